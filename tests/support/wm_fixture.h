// wm_fixture.h: WmTest, the usual fixture of an integration test: a private
// Xvfb, the manager started on it with the test's configuration, and a client.
// TearDown stops the manager while the client's windows still exist, so the
// check "every client window is back under the root" sees them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/support/client.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/manager.h"
#include "tests/support/probe.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

class WmTest : public ::testing::Test {
 protected:
  // Starts Xvfb (1024x768x24) and connects the client; the manager is started
  // by the test itself with StartManager, after any windows that must exist
  // before it.
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<Client>(*server_);
  }

  void TearDown() override {
    if (wm_) wm_->Stop();
    wm_.reset();
    client_.reset();
    server_.reset();
  }

  // Starts treskvane with config as its file and waits until it is ready.
  Manager& StartManager(const std::string& config) {
    wm_ = std::make_unique<Manager>(*server_, config);
    return *wm_;
  }
  Manager& StartManager(ManagerOptions options) {
    wm_ = std::make_unique<Manager>(*server_, std::move(options));
    return *wm_;
  }

  // Starts treskvane with config and the probe module; ready once the probe's
  // first round trip is answered.
  Manager& StartManager(const std::string& config, ProbeModule& probe) {
    ManagerOptions o;
    o.config = config;
    o.probe = &probe;
    return StartManager(std::move(o));
  }

  // wspec with WM_NAME and both halves of WM_CLASS set to name.
  static WindowSpec WithName(WindowSpec wspec, const std::string& name) {
    wspec.name = name;
    wspec.wm_class = std::make_pair(name, name);
    return wspec;
  }

  // Creates and maps the window wspec describes and waits until the manager
  // has framed it; what names it in a failure.
  Window MapFramed(const WindowSpec& wspec, const std::string& what = "the window") {
    Window w = client().CreateMapped(wspec);
    EXPECT_TRUE(WaitFramed(client(), w, what)) << what;
    return w;
  }

  // Waits until WM_STATE of w says state; what names the moment in a failure.
  bool WaitState(Window w, long state, const std::string& what) {
    return WaitFor(client().Dpy(), [&] { return client().WmState(w).value_or(-1) == state; },
                   kWaitTimeout, what + ": WM_STATE " + std::to_string(state));
  }

  // The icon label window named by the second word of WM_STATE, or None.
  Window LabelOf(Window w) {
    auto v = client().CardinalProperty(w, "WM_STATE", "WM_STATE");
    if (!v || v->size() < 2) return None;
    return static_cast<Window>((*v)[1]);
  }

  // Every client message and request sent to the manager before (by the
  // client, or by a tool such as wmctrl that has exited) has been handled:
  // the manager answers a frame extents request on an unmanaged window of
  // the client's, sent after them, in the order of its event queue. For
  // checks that something did not happen.
  bool SettleRequests() {
    if (settle_window_ == None) settle_window_ = client().Create(Placed(0, 0, 10, 10));
    client().DeleteProperty(settle_window_, "_NET_FRAME_EXTENTS");
    client().SendRootMessage(settle_window_, "_NET_REQUEST_FRAME_EXTENTS", {});
    return WaitFor(
        client().Dpy(),
        [&] { return client().CardinalProperty(settle_window_, "_NET_FRAME_EXTENTS").has_value(); },
        kWaitTimeout, "the manager's answer to a request sent after the others");
  }

  XServer& server() { return *server_; }
  Client& client() { return *client_; }
  Manager& wm() { return *wm_; }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Manager> wm_;

 private:
  Window settle_window_ = None;
};

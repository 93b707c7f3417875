// wm_fixture.h: WmTest, the usual fixture of an integration test: a private
// Xvfb, the manager started on it with the test's configuration, and a client.
// TearDown stops the manager while the client's windows still exist, so the
// check "every client window is back under the root" sees them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/client.h"
#include "tests/support/input.h"
#include "tests/support/manager.h"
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

  XServer& server() { return *server_; }
  Client& client() { return *client_; }
  Manager& wm() { return *wm_; }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Manager> wm_;
};

// moveresize_fixture.h: what the move, resize and placement tests share: the
// manager with a probe module and the move and resize bindings, a client
// connection that keeps working while the manager grabs the server (as the
// outline of a move or resize does), a wait for the geometry window that
// shows an interactive operation is under way, and frame geometry helpers.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace moveresize {

// The title font "fixed" gives titles of 16 pixels and handles of 7.
constexpr int kBorder = 7;
constexpr int kTitle = 16;


// Pixels of one root row (what the screen shows there, an outline included).
inline std::vector<unsigned long> Row(Display* dpy, Window root, int x, int y, int width) {
  std::vector<unsigned long> out;
  XImage* img = XGetImage(dpy, root, x, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
  if (!img) return out;
  for (int i = 0; i < width; i++) out.push_back(XGetPixel(img, i, 0));
  XDestroyImage(img);
  return out;
}

// Title drags move, handle drags resize.
constexpr const char* kBindings =
    "Mouse 1 T A Move\n"
    "Mouse 1 F A Resize\n"
    "Mouse 1 S A Resize\n";

using InteractiveTestBase = WmTest;

class InteractiveTest : public WmTest {
 protected:
  void Start(const std::string& config) {
    StartManager(std::string(kBindings) + config, probe_);
    RequireXTest(D());
    // Our requests (input and queries) go on while the manager holds the
    // server for an outline, as a user's hand and eyes would.
    XTestGrabControl(D(), True);
    XSync(D(), False);
    watch_ = XOpenDisplay(server().Display().c_str());
    ASSERT_NE(watch_, nullptr) << "a second connection to " << server().Display();
    XTestGrabControl(watch_, True);
    XSelectInput(watch_, DefaultRootWindow(watch_), SubstructureNotifyMask);
    XSync(watch_, False);
    geometry_id_ = FindGeometryWindow();
    ASSERT_NE(geometry_id_, static_cast<Window>(None)) << "the manager's geometry window";
  }

  // The geometry window: the drawing override-redirect child of the root that
  // start-up centres on the screen (menus and pan frames are elsewhere or
  // input-only).
  Window FindGeometryWindow() {
    for (Window child : client().Children(client().Root())) {
      auto a = client().Attributes(child);
      if (!a || !a->override_redirect || a->c_class != InputOutput) continue;
      if (a->x == 1024 / 2 - a->width / 2 && a->y == 768 / 2 - a->height / 2) return child;
    }
    return None;
  }

  void TearDown() override {
    if (watch_) XCloseDisplay(watch_);
    watch_ = nullptr;
    InteractiveTestBase::TearDown();
  }

  Display* D() { return client().Dpy(); }

  // Maps a window and waits for its frame.
  RootRect FrameRect(Window w) {
    Window f = FrameOf(client(), w);
    return f == None ? RootRect{} : client().RootGeometry(f).value_or(RootRect{});
  }

  // Waits until the frame of w has its top-left corner at (x, y).
  bool WaitFrameAt(Window w, int x, int y, const std::string& what) {
    bool ok = WaitFor(D(), [&] {
      RootRect r = FrameRect(w);
      return r.x == x && r.y == y;
    }, kWaitTimeout, what);
    if (!ok) ADD_FAILURE() << what << ": frame is at " << FrameRect(w);
    return ok;
  }

  // The manager maps the geometry window once it holds the pointer (and, for
  // an outline, the server) for an interactive move, resize or placement.
  // Watched through MapNotify events on a connection of its own that sends
  // nothing meanwhile: the X server stalls a client whose requests are
  // pending at the moment another client grabs the server, even an
  // impervious one, so no request of ours may be in flight then.
  bool WaitInteractive(const std::string& what) {
    XEvent ev;
    bool ok = WaitForEvent(
        watch_,
        [&](const XEvent& e) { return e.type == MapNotify && e.xmap.window == geometry_id_; },
        kWaitTimeout, "the geometry window of " + what + " mapped", &ev);
    geometry_ = ok ? ev.xmap.window : None;
    return ok;
  }
  bool WaitInteractiveOver(const std::string& what) {
    const Window g = geometry_;
    geometry_ = None;
    return WaitForEvent(
        watch_, [&](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == g; },
        kWaitTimeout, "the geometry window unmapped at the end of " + what);
  }
  // Whether the geometry window was mapped since the last wait for it (no
  // interactive operation may be running meanwhile).
  bool GeometryWindowShown() {
    XSync(watch_, False);
    bool shown = false;
    while (XPending(watch_) > 0) {
      XEvent e;
      XNextEvent(watch_, &e);
      if (e.type == MapNotify && e.xmap.window == geometry_id_) shown = true;
    }
    return shown;
  }
  // The geometry window while an interactive operation runs, else None.
  Window GeometryWindow() const { return geometry_; }

  Point PointerAt() {
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(D(), client().Root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  // Runs cmd as the probe module does, with w as its window.
  bool Run(const std::string& cmd, Window w) {
    return probe_.RunOn(w, cmd);
  }

  // The desk word of the last window configuration packet about w.
  std::optional<uint32_t> DeskOf(Window w) {
    std::optional<uint32_t> desk;
    for (const ProbeLine& l : probe_.Lines()) {
      if ((l.type == "PKT_ADD_WINDOW" || l.type == "PKT_CONFIGURE_WINDOW") && l.words.size() > 7 &&
          l.words[0] == w)
        desk = l.words[7];
    }
    return desk;
  }

  ProbeModule probe_{"probe"};
  Display* watch_ = nullptr;  // sees the geometry window come and go
  Window geometry_ = None;
  Window geometry_id_ = None;  // the manager's geometry window
};

// A wspec with the given size and a user-given position.
inline WindowSpec At(int x, int y, unsigned w = 200, unsigned h = 150) {
  return Placed(x, y, w, h);
}

// A wspec without any position hint: the manager chooses where it goes.
inline WindowSpec Unplaced(unsigned w = 200, unsigned h = 150, const std::string& name = "new") {
  WindowSpec s;
  s.width = w;
  s.height = h;
  s.user_position = false;
  s.name = name;
  return s;
}

}  // namespace moveresize

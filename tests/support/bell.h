// bell.h: BellWatch, a test's ear for the bell: its own XKB connection to the
// display, counting the bell notifications the server sends (XBell from the
// manager: a refused command, a failed Delete). Header-only.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <string>

#include "tests/support/wait.h"

// Counts the bells of the display through XKB bell notifications.
class BellWatch {
 public:
  explicit BellWatch(const std::string& display) {
    int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0, opcode = 0;
    dpy_ = XkbOpenDisplay(const_cast<char*>(display.c_str()), &event_base_, &error, &major, &minor, &opcode);
    if (!dpy_) {
      ADD_FAILURE() << "no XKB connection to " << display;
      return;
    }
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(dpy_, False);
  }
  ~BellWatch() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  BellWatch(const BellWatch&) = delete;
  BellWatch& operator=(const BellWatch&) = delete;
  // Waits for the next bell.
  bool WaitBell(const std::string& what) {
    return dpy_ && WaitForEvent(dpy_, [&](const XEvent& e) {
      return e.type == event_base_ && reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbBellNotify;
    }, kWaitTimeout, "the bell for " + what);
  }
  // Bells so far that no wait took.
  int Pending() {
    int n = 0;
    XSync(dpy_, False);
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == event_base_ && reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbBellNotify) n++;
    }
    return n;
  }

 private:
  Display* dpy_ = nullptr;
  int event_base_ = 0;
};

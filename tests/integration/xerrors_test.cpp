// xerrors_test.cpp: X errors that clients cause by vanishing under the
// manager's hands are expected races: the manager prints nothing about them
// and carries on serving.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/wm_fixture.h"

namespace {

using XErrorsTest = WmTest;

TEST_F(XErrorsTest, WindowsThatVanishAtOnceLeaveNoMessage) {
  Manager& m = StartManager("");
  Display* dpy = client().Dpy();
  // Each window is mapped, renamed, moved and destroyed in one burst, so the
  // manager meets it only after it has gone (BadWindow and friends).
  for (int i = 0; i < 40; ++i) {
    Window w = XCreateSimpleWindow(dpy, client().Root(), 20 + i, 20 + i, 100, 80, 0, 0, 0xffffff);
    // A user position: should the manager meet the window alive, it places
    // it without a server grab that would hold up the rest of the burst.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints(dpy, w, &hints);
    XStoreName(dpy, w, "gone");
    XMapWindow(dpy, w);
    if (i % 2) XMoveResizeWindow(dpy, w, 50, 50, 120, 90);
    XStoreName(dpy, w, "gone again");
    XDestroyWindow(dpy, w);
  }
  XSync(dpy, False);
  // The manager handles requests in order: once a window mapped after the
  // burst is framed, it has been through all of the burst.
  WindowSpec wspec;
  wspec.name = "after the burst";
  Window last = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFor(dpy, [&] { return client().Parent(last) != client().Root(); }, kWaitTimeout,
                      "the window mapped after the burst to be framed"));
  EXPECT_TRUE(m.Alive());
  EXPECT_EQ(m.CountInStderr("internal error"), 0) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("<<ERROR>>"), 0) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("Request "), 0) << m.Stderr();
}

}  // namespace

// xerrors_test.cpp: X errors that clients cause by vanishing under the
// manager's hands are expected races, and so are errors on what a client or
// a file hands the manager (a bogus icon mask, an image too big for the
// server): the manager prints no internal error about them and carries on
// serving.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

#include "tests/support/frame_pieces.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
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

// An icon mask the server cannot use: the client's fault, every time.
struct MaskCase {
  const char *name;
  bool freed;      // a pixmap the client freed, else one of depth 24
};

class BadIconMask : public WmTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(BadIconMask, LeavesNoMessageAndTheIconIsShown) {
  const MaskCase &c = GetParam();
  ProbeModule probe("badmask");
  Manager &m = StartManager("", probe);
  Display *dpy = client().Dpy();
  const Pixmap picture = XCreatePixmap(dpy, client().Root(), 16, 16, 1);
  const Pixmap mask = XCreatePixmap(dpy, client().Root(), 16, 16, c.freed ? 1 : 24);
  if (c.freed) XFreePixmap(dpy, mask);
  WindowSpec wspec = Placed(300, 200, 200, 100);
  wspec.name = "masked";
  XWMHints h{};
  h.flags = IconPixmapHint | IconMaskHint;
  h.icon_pixmap = picture;
  h.icon_mask = mask;
  wspec.hints = h;
  Window w = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFramed(client(), w, "the client"));
  // A client that keeps at it would fill the log with one report each time.
  for (int i = 0; i < 10; i++) {
    ASSERT_TRUE(probe.RunOn(w, "Iconify"));
    ASSERT_TRUE(WaitFor(dpy, [&] { return client().WmState(w).value_or(-1) == (i % 2 ? NormalState : IconicState); },
                        kWaitTimeout, "the window iconified or back"));
    if (i == 0) {
      auto state = client().CardinalProperty(w, "WM_STATE", "WM_STATE");
      ASSERT_TRUE(state && state->size() >= 2);
      EXPECT_TRUE(WaitFor(dpy, [&] { return client().Viewable(static_cast<Window>((*state)[1])); }, kWaitTimeout,
                          "the icon label shown"));
    }
  }
  ASSERT_TRUE(probe.RoundTrip());
  EXPECT_EQ(m.CountInStderr("internal error"), 0) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("Request "), 0) << m.Stderr();
  if (!c.freed) XFreePixmap(dpy, mask);
  XFreePixmap(dpy, picture);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadIconMask,
                         ::testing::Values(MaskCase{"Freed", true}, MaskCase{"NotABitmap", false}),
                         tresk_test::CaseName());

// An XPM wider than the server makes pixmaps: the image is refused once, as a
// file that cannot be loaded, and the button keeps its image.
TEST_F(XErrorsTest, AnImageTooWideForTheServerIsAFileThatCannotBeLoaded) {
  const std::string dir = MakeTempDir("xerrors");
  const std::string xpm = dir + "/wide.xpm";
  WriteFile(xpm, "/* XPM */\nstatic char *wide[] = {\n\"60000 1 1 1\",\n\". c #ff0000\",\n\"" +
                     std::string(60000, '.') + "\"\n};\n");
  ProbeModule probe("wideimage");
  Manager &m = StartManager("Mouse 1 2 A Nop\n", probe);
  m.AllowStderr("Couldn't load XPM file");
  ASSERT_TRUE(probe.Run("ButtonStyle 2 " + xpm));
  ASSERT_TRUE(probe.Run("Style \"*\" Icon " + xpm));
  WindowSpec wspec = Placed(100, 100, 200, 150);
  wspec.name = "after the wide image";
  Window w = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFramed(client(), w, "a client framed after the wide image"));
  ASSERT_TRUE(probe.RunOn(w, "Iconify"));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(w).value_or(-1) == IconicState; }, kWaitTimeout,
                      "the client iconified with its label"));
  ASSERT_TRUE(probe.RoundTrip());
  EXPECT_EQ(m.CountInStderr("in function ButtonStyle: <<ERROR>> Couldn't load XPM file"), 1) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("isn't the right size"), 0) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("internal error"), 0) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("Request "), 0) << m.Stderr();
}

}  // namespace

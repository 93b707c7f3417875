// colormaps_test.cpp: on an 8-bit PseudoColor screen, clients with their own
// colormaps get them installed as the pointer (or, with FollowsFocus, the
// focus) moves, in the order of WM_COLORMAP_WINDOWS, and get them back when
// another client installs its own; the root's crossing brings the default.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {


// Fixture that runs the manager on an 8-bit server together with one client and a probe module.
// Tests make colormaps, give them to windows before mapping, move the pointer or the focus, and
// then poll the server's list of installed colormaps. The client exists from SetUp on, but Start
// has to run before anything expects a frame.
class ColormapTest : public WmTest {
 protected:
  // Builds the server and client itself instead of calling the base SetUp, so that the client
  // connects to the 8-bit server.
  void SetUp() override {
    server_ = std::make_unique<XServer>(8);
    client_ = std::make_unique<Client>(*server_);
  }

  void Start(const std::string& config) {
    StartManager("Mouse 1 R N -\n" + config, probe_);
    RequireXTest(client().Dpy());
    // Parks the pointer outside the windows, which reach to about x 700 and y 250, so that a later
    // move into one is a real crossing.
    MovePointer(client().Dpy(), 1000, 750);
  }

  Display* D() { return client().Dpy(); }

  Colormap NewColormap() {
    // AllocNone leaves the cells unallocated: the tests compare colormap IDs and never colours.
    Colormap c = XCreateColormap(D(), client().Root(), DefaultVisual(D(), DefaultScreen(D())), AllocNone);
    colormaps_.push_back(c);
    return c;
  }

  // A client window with its own colormap, not mapped yet.
  Window WithColormap(int x, int y, Colormap cmap) {
    Window w = client().Create(Placed(x, y, 200, 150));
    // Set before the window is mapped, so the colormap is already there when the manager frames
    // it.
    XSetWindowColormap(D(), w, cmap);
    return w;
  }

  // A child of w with its own colormap.
  Window SubWindow(Window w, Colormap cmap) {
    XSetWindowAttributes attr;
    attr.colormap = cmap;
    // The child copies its parent's visual. X requires a window's colormap to have the window's
    // own visual, and NewColormap uses the default one.
    Window s = XCreateWindow(D(), w, 10, 10, 50, 50, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWColormap, &attr);
    XMapWindow(D(), s);
    return s;
  }

  // Returns void because ASSERT_TRUE needs it. A failure ends this helper and marks the test
  // failed, but the calling test runs on.
  void MapFramed(Window w) {
    client().Map(w);
    ASSERT_TRUE(WaitFramed(client(), w));
  }

  std::vector<Colormap> Installed() {
    int n = 0;
    Colormap* list = XListInstalledColormaps(D(), client().Root(), &n);
    // Copied before XFree releases Xlib's array. With n at 0 the range is empty and the result is
    // an empty vector.
    std::vector<Colormap> out(list, list + n);
    if (list) XFree(list);
    return out;
  }
  bool IsInstalled(Colormap c) {
    for (Colormap i : Installed())
      if (i == c) return true;
    return false;
  }
  // Polls because the manager installs colormaps in its own time. On a timeout it adds the IDs
  // that are installed instead, to compare with the wanted one.
  bool WaitInstalled(Colormap c, const std::string& what) {
    bool ok = WaitFor(D(), [&] { return IsInstalled(c); }, kWaitTimeout, what + " (" + Hex(c) + ") installed");
    if (!ok) {
      std::string got;
      for (Colormap i : Installed()) got += Hex(i) + " ";
      ADD_FAILURE() << "installed: " << got;
    }
    return ok;
  }

  void TearDown() override {
    // Freed before the base TearDown, while the client's display is still in use here.
    for (Colormap c : colormaps_) XFreeColormap(D(), c);
    WmTest::TearDown();
  }

  Colormap Default() { return DefaultColormap(D(), DefaultScreen(D())); }

  ProbeModule probe_{"probe"};
  std::vector<Colormap> colormaps_;
};

TEST_F(ColormapTest, ScreenHoldsOneColormap) {
  Start("");
  EXPECT_EQ(DefaultVisual(D(), DefaultScreen(D()))->c_class, PseudoColor);
  // With one slot, installing a colormap pushes out the one before it, so finding a colormap
  // installed means it was the last to go in. The other tests build on this.
  EXPECT_EQ(MaxCmapsOfScreen(DefaultScreenOfDisplay(D())), 1) << "the test needs a one-colormap screen";
}

TEST_F(ColormapTest, FollowsTheMouseByDefault) {
  Start("");
  Colormap ca = NewColormap(), cb = NewColormap();
  Window a = WithColormap(100, 100, ca);
  Window b = WithColormap(500, 100, cb);
  MapFramed(a);
  MapFramed(b);
  FramePieces pa = PiecesOf(client(), a), pb = PiecesOf(client(), b);
  MovePointer(D(), pa.ClientMiddle().x, pa.ClientMiddle().y);
  EXPECT_TRUE(WaitInstalled(ca, "A's colormap with the pointer in A"));
  MovePointer(D(), pb.ClientMiddle().x, pb.ClientMiddle().y);
  EXPECT_TRUE(WaitInstalled(cb, "B's colormap with the pointer in B"));
  // The title belongs to B's frame and not to B's own window, so cb has to give way here.
  MovePointer(D(), pb.TitleMiddle().x, pb.TitleMiddle().y);
  EXPECT_TRUE(WaitInstalled(Default(), "the default colormap on B's title"));
  MovePointer(D(), pa.ClientMiddle().x, pa.ClientMiddle().y);
  EXPECT_TRUE(WaitInstalled(ca, "A's colormap again"));
  MovePointer(D(), 1000, 750);
  EXPECT_TRUE(WaitInstalled(Default(), "the default colormap on the root"));
}

// A's list {s, a} is installed from the end: ca, then cs, which keeps the only slot. B's list {s1,
// s2} leaves out b itself, so cb follows the listed ones and stays.
TEST_F(ColormapTest, ColormapWindowsInstalledLastToFirst) {
  Start("");
  // A lists a subwindow and then itself: the subwindow's colormap ends up installed.
  Colormap ca = NewColormap(), cs = NewColormap();
  Window a = WithColormap(100, 100, ca);
  Window s = SubWindow(a, cs);
  Window list_a[] = {s, a};
  XSetWMColormapWindows(D(), a, list_a, 2);
  // B lists only subwindows: its own colormap goes in after them.
  Colormap cb = NewColormap(), c1 = NewColormap(), c2 = NewColormap();
  Window b = WithColormap(500, 100, cb);
  Window s1 = SubWindow(b, c1), s2 = SubWindow(b, c2);
  Window list_b[] = {s1, s2};
  XSetWMColormapWindows(D(), b, list_b, 2);
  MapFramed(a);
  MapFramed(b);

  // Watch the installations A brings: a ColormapNotify for each.
  XSelectInput(D(), a, StructureNotifyMask | PropertyChangeMask | ColormapChangeMask);
  XSelectInput(D(), s, ColormapChangeMask);
  // The event masks must be in force before the pointer moves, or the first notification could be
  // missed.
  XSync(D(), False);
  FramePieces pa = PiecesOf(client(), a), pb = PiecesOf(client(), b);
  MovePointer(D(), pa.ClientMiddle().x + 60, pa.ClientMiddle().y + 40);
  EXPECT_TRUE(WaitInstalled(cs, "the first colormap window's colormap, installed last"));
  // A's own colormap went in before the subwindow's and not again after it.
  std::vector<Colormap> sequence;
  XEvent ev;
  XSync(D(), False);
  // Takes only ColormapNotify events off the queue. Uninstalls are skipped, and so are events with
  // c_new set, which tell of a changed window attribute and not of an installation.
  while (XCheckTypedEvent(D(), ColormapNotify, &ev))
    if (ev.xcolormap.state == ColormapInstalled && !ev.xcolormap.c_new) sequence.push_back(ev.xcolormap.colormap);
  EXPECT_EQ(sequence, (std::vector<Colormap>{ca, cs}));

  MovePointer(D(), pb.ClientMiddle().x + 60, pb.ClientMiddle().y + 40);
  EXPECT_TRUE(WaitInstalled(cb, "B's own colormap after its subwindows'"));
}

TEST_F(ColormapTest, FollowsTheFocusWhenSet) {
  Start("ColormapFocus FollowsFocus\n");
  Colormap ca = NewColormap(), cb = NewColormap();
  Window a = WithColormap(100, 100, ca);
  Window b = WithColormap(500, 100, cb);
  MapFramed(a);
  MapFramed(b);
  ASSERT_TRUE(probe_.RunOn(a, "Focus 0"));
  EXPECT_TRUE(WaitInstalled(ca, "the focused A's colormap"));
  // Crossings install nothing now.
  FramePieces pb = PiecesOf(client(), b);
  MovePointer(D(), pb.ClientMiddle().x, pb.ClientMiddle().y);
  // That nothing happens cannot be waited for, so a round trip through the manager separates the
  // crossing from the check.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(IsInstalled(ca)) << "the pointer in B (click-to-focus, not focused) changes nothing";
  ASSERT_TRUE(probe_.RunOn(b, "Focus 0"));
  EXPECT_TRUE(WaitInstalled(cb, "the focused B's colormap"));
}

TEST_F(ColormapTest, ColormapInstalledByAnotherClientIsPutBack) {
  Start("");
  Colormap ca = NewColormap(), other = NewColormap();
  Window a = WithColormap(100, 100, ca);
  MapFramed(a);
  FramePieces pa = PiecesOf(client(), a);
  MovePointer(D(), pa.ClientMiddle().x, pa.ClientMiddle().y);
  ASSERT_TRUE(WaitInstalled(ca, "A's colormap"));
  // Takes the only slot from ca. The pointer stays in A, so no crossing can bring ca back, only
  // the manager's answer to the loss.
  XInstallColormap(D(), other);
  XSync(D(), False);
  EXPECT_TRUE(WaitInstalled(ca, "A's colormap put back after another was installed"));
}

TEST_F(ColormapTest, ClientChangingItsColormapGetsTheNewOne) {
  Start("");
  Colormap ca = NewColormap(), cnew = NewColormap();
  Window a = WithColormap(100, 100, ca);
  MapFramed(a);
  FramePieces pa = PiecesOf(client(), a);
  MovePointer(D(), pa.ClientMiddle().x, pa.ClientMiddle().y);
  ASSERT_TRUE(WaitInstalled(ca, "A's colormap"));
  // The pointer rests in A from here on, so the manager has to act on the changed attribute
  // itself.
  XSetWindowColormap(D(), a, cnew);
  XSync(D(), False);
  EXPECT_TRUE(WaitInstalled(cnew, "A's new colormap"));
}

}  // namespace

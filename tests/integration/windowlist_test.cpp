// windowlist_test.cpp: the WindowList menu as a user meets it on a private
// Xvfb: one entry per listed window below the title, desks lowest first with
// hot keys 1, 2, ... A, B; choosing an entry by hot key or pointer (XTest)
// brings its window forward, focused, on its desk, de-iconified; skipped
// windows take no entry; ShowCurrentDesk, ShowGeometry and UseIconNames
// change what is listed; a mini-icon shows in the left column.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

// The font "fixed" of the test server: 6 pixels wide, 13 high, so an entry
// is 17 pixels high and a title 21; a menu adds 2 above and 3 below.
constexpr int kCharW = 6;
constexpr int kEntry = 17;
constexpr int kTitle = kEntry + 4;
constexpr int MenuHeight(int entries) { return 2 + kTitle + entries * kEntry + 3; }


struct MenuWin {
  Window w = None;
  RootRect r;
};

const char kBindings[] =
    "Key F3 A A WindowList\n"
    "Key F4 A A WindowList ShowGeometry\n"
    "Key F5 A A WindowList UseIconNames\n"
    "Key F6 A A WindowList ShowCurrentDesk\n";

class WindowListTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    dir_ = MakeTempDir("windowlist");
    RequireXTest(D());
    XFontStruct *f = XLoadQueryFont(D(), "fixed");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ascent + f->descent + 4, kEntry) << "the layout numbers assume 'fixed' is 6x13";
    XFreeFont(D(), f);
  }

  Display *D() { return client().Dpy(); }

  void Start(const std::string &config = "") {
    StartManager(std::string(kBindings) + config, probe_);
  }

  // A window that is managed (WM_STATE normal), wherever its desk is.
  Window Managed(const std::string &name, int x, int y, const std::string &icon_name = "") {
    WindowSpec wspec = Placed(x, y, 160, 100);
    wspec.name = name;
    wspec.icon_name = icon_name.empty() ? name : icon_name;
    wspec.wm_class = std::make_pair(name, name);
    Window w = client().CreateMapped(wspec);
    EXPECT_TRUE(WaitFor(D(), [&] { return client().WmState(w).value_or(-1) == NormalState; }, kWaitTimeout,
                        name + " managed"));
    return w;
  }

  // The menu windows on the screen: mapped InputOutput override-redirect
  // children of the root, bottom to top.
  std::vector<MenuWin> Menus() {
    std::vector<MenuWin> out;
    XGrabServer(D());
    for (Window w : client().StackingOrder()) {
      auto a = client().Attributes(w);
      if (!a || !a->override_redirect || a->map_state != IsViewable || a->c_class != InputOutput) continue;
      auto r = client().RootGeometry(w);
      if (r) out.push_back({w, *r});
    }
    XUngrabServer(D());
    XSync(D(), False);
    return out;
  }

  std::vector<MenuWin> WaitMenus(size_t n, const std::string &what) {
    std::vector<MenuWin> m;
    WaitFor(D(), [&] { return (m = Menus()).size() == n; }, kWaitTimeout,
            std::to_string(n) + " menu window(s) mapped: " + what);
    return m;
  }

  // Pops the list up with key at (200, 200) and returns its window.
  MenuWin PopUp(KeySym key, const std::string &what) {
    MovePointer(D(), 200, 200);
    TypeKey(D(), key);
    auto m = WaitMenus(1, what);
    return m.empty() ? MenuWin{} : m[0];
  }

  // Chooses the entry with the hot key and waits until the menu is gone.
  void Choose(KeySym key, const std::string &what) {
    TypeKey(D(), key);
    WaitMenus(0, "the list closed after " + what);
  }

  bool WaitFocus(Window w, const std::string &what) {
    bool ok = WaitFor(D(), [&] { return client().Focus() == w; }, kWaitTimeout, what);
    if (!ok) ADD_FAILURE() << what << ": the focus is on " << Hex(client().Focus()) << ", not " << Hex(w);
    return ok;
  }

  int Count(Window w, int x, int y, int width, int height, unsigned long value) {
    return client().CountPixels(w, x, y, width, height, value);
  }

  std::string dir_;
  ProbeModule probe_{"winlist"};
};

TEST_F(WindowListTest, DesksAreListedLowestFirstAndAHotKeyBringsTheWindow) {
  Start("Style \"on2\" StartsOnDesk 2\n"
        "Style \"onminus1\" StartsOnDesk -1\n");
  // Made in an order unlike the desks', so the list order alone would not pass.
  Window onm1 = Managed("onminus1", 500, 100);
  Window on2 = Managed("on2", 100, 100);
  Window on0 = Managed("on0", 300, 100);

  struct Pick {
    KeySym key;
    Window w;
    const char *what;
  } picks[] = {{XK_1, onm1, "1: the window of desk -1"},
               {XK_2, on0, "2: the window of desk 0"},
               {XK_3, on2, "3: the window of desk 2"}};
  for (const Pick &p : picks) {
    SCOPED_TRACE(p.what);
    MenuWin m = PopUp(XK_F3, "the window list");
    ASSERT_NE(m.w, None);
    EXPECT_EQ(static_cast<int>(m.r.height), MenuHeight(3)) << "the title and three windows";
    Choose(p.key, p.what);
    EXPECT_TRUE(WaitFocus(p.w, p.what));
    EXPECT_TRUE(WaitFramed(client(), p.w, p.what)) << "its desk is shown";
  }
}

TEST_F(WindowListTest, TheTenthEntryHasHotKeyAAndTheEleventhB) {
  Start();
  // Each new click-to-focus window is focused, so the list starts with the
  // newest: the tenth entry is the second window made, the eleventh the first.
  std::vector<Window> windows;
  for (int i = 0; i < 11; i++) windows.push_back(Managed("w" + std::to_string(i), 20 + 40 * i, 20 + 30 * i));
  ASSERT_TRUE(WaitFocus(windows.back(), "the newest window focused"));

  MenuWin m = PopUp(XK_F3, "the window list of eleven");
  ASSERT_NE(m.w, None);
  EXPECT_EQ(static_cast<int>(m.r.height), MenuHeight(11));
  Choose(XK_a, "A");
  EXPECT_TRUE(WaitFocus(windows[1], "A: the tenth entry"));

  ASSERT_NE(PopUp(XK_F3, "the list again").w, None);
  Choose(XK_b, "B");
  EXPECT_TRUE(WaitFocus(windows[0], "B: the eleventh entry"));
}

TEST_F(WindowListTest, ChoosingAnIconifiedWindowDeIconifiesRaisesAndFocusesIt) {
  Start("Style \"other\" WindowListSkip\n");
  Window sleepy = Managed("sleepy", 100, 100);
  Window other = Managed("other", 150, 120);
  ASSERT_TRUE(probe_.RunOn(sleepy, "Iconify"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(sleepy).value_or(-1) == IconicState; }, kWaitTimeout,
                      "sleepy iconified"));

  MenuWin m = PopUp(XK_F3, "the window list");
  ASSERT_NE(m.w, None);
  EXPECT_EQ(static_cast<int>(m.r.height), MenuHeight(1)) << "the skipped window takes no entry";
  // Choose with the pointer: onto the first entry and click.
  MovePointer(D(), m.r.x + 20, m.r.y + 2 + kTitle + kEntry / 2);
  ClickButton(D(), 1);
  WaitMenus(0, "the list closed after the click");

  EXPECT_TRUE(WaitFor(D(), [&] { return client().WmState(sleepy).value_or(-1) == NormalState; }, kWaitTimeout,
                      "sleepy de-iconified"));
  EXPECT_TRUE(WaitFramed(client(), sleepy, "sleepy"));
  EXPECT_TRUE(WaitFocus(sleepy, "sleepy focused"));
  const Window sleepy_frame = FrameOf(client(), sleepy), other_frame = FrameOf(client(), other);
  auto order = client().StackingOrder();
  auto pos = [&](Window f) { return std::find(order.begin(), order.end(), f) - order.begin(); };
  EXPECT_GT(pos(sleepy_frame), pos(other_frame)) << "sleepy is raised above the other window";
}

TEST_F(WindowListTest, ShowCurrentDeskListsOnlyThatDesk) {
  Start("Style \"away\" StartsOnDesk 3\n");
  Managed("here", 100, 100);
  Managed("away", 300, 100);
  Managed("there", 500, 100);
  MenuWin all = PopUp(XK_F3, "all desks");
  EXPECT_EQ(static_cast<int>(all.r.height), MenuHeight(3));
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");
  MenuWin current = PopUp(XK_F6, "the current desk");
  EXPECT_EQ(static_cast<int>(current.r.height), MenuHeight(2)) << "the window of desk 3 is left out";
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");
}

TEST_F(WindowListTest, GeometryAndIconNamesWidenTheList) {
  Start();
  const std::string icon_name = "a much longer icon name";
  // Entries wider than the title "CurrentDesk: 0", so the labels set the width.
  const std::string name = "window name here";
  Window w = Managed(name, 100, 100, icon_name);
  ASSERT_TRUE(WaitFramed(client(), w, name));
  const RootRect frame = client().RootGeometry(FrameOf(client(), w)).value();

  MenuWin plain = PopUp(XK_F3, "the plain list");
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");

  // "0:+X+Yx160x100": desk, frame position and the client's size.
  const std::string geometry =
      "0:+" + std::to_string(frame.x) + "+" + std::to_string(frame.y) + "x160x100";
  MenuWin with_geometry = PopUp(XK_F4, "the list with geometry");
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");
  EXPECT_GE(static_cast<int>(with_geometry.r.width) - static_cast<int>(plain.r.width),
            static_cast<int>(geometry.size()) * kCharW)
      << "a right-hand column as wide as " << geometry;
  EXPECT_EQ(with_geometry.r.height, plain.r.height);

  MenuWin icon_names = PopUp(XK_F5, "the list of icon names");
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");
  EXPECT_EQ(static_cast<int>(icon_names.r.width) - static_cast<int>(plain.r.width),
            static_cast<int>(icon_name.size() - name.size()) * kCharW)
      << "the longer icon name";
}

TEST_F(WindowListTest, TheMiniIconIsTheLeftPicture) {
  WriteFile(dir_ + "/mini.xpm",
            "/* XPM */\nstatic char *mini[] = {\n\"8 8 1 1\",\n\"g c #00ff00\",\n"
            "\"gggggggg\",\n\"gggggggg\",\n\"gggggggg\",\n\"gggggggg\",\n"
            "\"gggggggg\",\n\"gggggggg\",\n\"gggggggg\",\n\"gggggggg\"};\n");
  Start("PixmapPath " + dir_ + "\nStyle \"mini\" MiniIcon mini.xpm\n");
  Managed("mini", 100, 100);
  MenuWin m = PopUp(XK_F3, "the list with a mini-icon");
  ASSERT_NE(m.w, None);
  XColor green, exact;
  ASSERT_TRUE(XAllocNamedColor(D(), DefaultColormap(D(), 0), "green", &green, &exact));
  EXPECT_TRUE(WaitFor(D(), [&] { return Count(m.w, 0, 0, 30, static_cast<int>(m.r.height), green.pixel) >= 64; },
                      kWaitTimeout, "the 8x8 green mini-icon in the left column"));
  TypeKey(D(), XK_Escape);
  WaitMenus(0, "closed by Escape");
}

}  // namespace

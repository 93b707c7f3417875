// menus_test.cpp: menus as a user meets them on a private Xvfb: the built-in
// default menu on a root click and its Exit, a configured menu with a title,
// separator, key hint, hot keys and a sub-menu, driven by pointer and keys
// (XTest), Menu staying up after a click, items the window's Motif hints
// forbid drawn etched, and bad input (orphan "+", missing pictures, a menu
// taller than the screen, an unknown menu name).
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"
#include "tests/support/casename.h"

namespace {

// The font "fixed" of the test server: 6 pixels wide, ascent 11, descent 2,
// so an entry is 17 pixels high and a title 21.
constexpr int kCharW = 6;
constexpr int kEntry = 17;
constexpr int kTitle = kEntry + 4;

struct MenuWin {
  Window w = None;
  RootRect r;
};

class MenuTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    dir_ = MakeTempDir("menus");
    Display* d = client().Dpy();
    RequireXTest(d);
    XFontStruct* f = XLoadQueryFont(d, "fixed");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ascent + f->descent + 4, kEntry) << "the layout numbers assume 'fixed' is 6x13";
    ASSERT_EQ(XTextWidth(f, "Exit", 4), 4 * kCharW);
    XFreeFont(d, f);
  }

  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  bool Exists(const std::string& name) const { return access(File(name).c_str(), F_OK) == 0; }

  // The menu windows on the screen: mapped InputOutput override-redirect
  // children of the root, bottom to top.
  std::vector<MenuWin> Menus() {
    std::vector<MenuWin> out;
    // One consistent picture: the manager may restack between the queries.
    XGrabServer(client().Dpy());
    for (Window w : client().StackingOrder()) {
      auto a = client().Attributes(w);
      if (!a || !a->override_redirect || a->map_state != IsViewable || a->c_class != InputOutput)
        continue;
      auto r = client().RootGeometry(w);
      if (r) out.push_back({w, *r});
    }
    XUngrabServer(client().Dpy());
    XSync(client().Dpy(), False);
    return out;
  }

  // Waits until exactly n menus are up and returns them.
  std::vector<MenuWin> WaitMenus(size_t n, const std::string& what) {
    std::vector<MenuWin> m;
    WaitFor(client().Dpy(), [&] { return (m = Menus()).size() == n; }, kWaitTimeout,
            std::to_string(n) + " menu window(s) mapped: " + what);
    return m;
  }

  unsigned long Pixel(Window w, int x, int y) {
    XImage* img = XGetImage(client().Dpy(), w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
  }

  // Waits until the pixel at (x, y) of w has the given value.
  bool WaitPixel(Window w, int x, int y, unsigned long want, const std::string& what) {
    unsigned long got = 0;
    bool ok = WaitFor(client().Dpy(), [&] { return (got = Pixel(w, x, y)) == want; }, kWaitTimeout,
                      what);
    if (!ok) ADD_FAILURE() << what << ": pixel (" << x << "," << y << ") is 0x" << std::hex << got
                           << ", expected 0x" << want;
    return ok;
  }

  // How many pixels of the rectangle have the value.
  int Count(Window w, int x, int y, int width, int height, unsigned long value) {
    return client().CountPixels(w, x, y, width, height, value);
  }

  unsigned long Named(const char* name) { return client().NamedPixel(name); }

  void WaitFile(const std::string& name) {
    WaitFor([&] { return Exists(name); }, kWaitTimeout, "the item's command to create " + File(name));
  }

  std::string dir_;
};

// The configured menu used by most cases, with the binding that opens it.
//   Root Menu (title)       y  2, h 21
//   &Touch one  Ctrl-T      y 23, h 17
//   (separator)             y 40, h  4
//   &Sub menu  (sub-menu)   y 44, h 17
//   Touch t&wo              y 61, h 17      height 78 + 3 = 81
// Widths: label column max("Sub menu" 48 + 15, 54) = 63 + 15, right column
// "Ctrl-T" 36 + 15, left 7: 78 + 51 + 7 = 136.
constexpr int kRootW = 136, kRootH = 81;
constexpr int kItemOneY = 23, kSepY = 40, kSubItemY = 44, kItemTwoY = 61;
// Sub: "Sub" title, "&Deep": 24 + 10 + 15 + 7 = 56 wide, 2 + 21 + 17 + 3 = 43 high.
constexpr int kSubW = 56, kSubH = 43, kDeepY = 23;

std::string RootMenuConfig(const std::string& dir) {
  return "AddToMenu RootMenu \"Root Menu\" Title\n"
         "+ \"&Touch one\tCtrl-T\" Exec touch " + dir + "/one\n"
         "+ \"\" Nop\n"
         "+ \"&Sub menu\" Popup SubMenu\n"
         "+ \"Touch t&wo\" Exec touch " + dir + "/two\n"
         "AddToMenu SubMenu \"Sub\" Title\n"
         "+ \"&Deep\" Exec touch " + dir + "/deep\n"
         "Key F2 A N Popup RootMenu\n"
         "Mouse 2 R N Popup RootMenu\n"
         "Mouse 3 R N Menu RootMenu\n";
}

TEST_F(MenuTest, DefaultMenuOnRootClickAndExitGivesClientsBack) {
  StartManager("");
  WindowSpec wspec;
  wspec.name = "client";
  Window c = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(c) != client().Root(); },
                      kWaitTimeout, "the client to be framed"));

  Display* d = client().Dpy();
  MovePointer(d, 300, 300);
  PressButton(d, 1);
  auto m = WaitMenus(1, "Default Menu after a button-1 press on the root");
  ASSERT_EQ(m.size(), 1u);
  // "Default Menu" (72) + 10, right column 15, left 7; title + one entry.
  EXPECT_EQ(m[0].r, (RootRect{302, 300, 104, 2 + kTitle + kEntry + 3, 0}));

  const unsigned long black = Named("black"), grey = Named("grey");
  // The title text is drawn in the text colour on the menu background.
  EXPECT_TRUE(WaitPixel(m[0].w, 4, 2 + kTitle / 2, grey, "the title's background"));
  // The background is there from the map on, the text once the title is painted.
  EXPECT_TRUE(WaitFor(d, [&] { return Count(m[0].w, 7, 2, 90, kTitle, black) > 20; }, kWaitTimeout,
                      "the title text \"Default Menu\" in black"))
      << Count(m[0].w, 7, 2, 90, kTitle, black) << " black pixels";

  // Onto "Exit": its bar takes the selected background (black).
  MovePointer(d, 302 + 30, 300 + 2 + kTitle + kEntry / 2);
  EXPECT_TRUE(WaitPixel(m[0].w, 4, 2 + kTitle + kEntry / 2, black, "the bar of the highlighted Exit"));
  ReleaseButton(d, 1);

  auto status = wm().WaitExit();
  ASSERT_TRUE(status.has_value()) << "choosing Exit ends the manager";
  EXPECT_EQ(*status, ExitedWith(0));
  EXPECT_EQ(client().Parent(c), client().Root()) << "the client is given back to the root";
}

TEST_F(MenuTest, PopUpFromKeyIsPlacedAndSizedAtThePointer) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  auto m = WaitMenus(1, "RootMenu after F2");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r, (RootRect{202, 200, kRootW, kRootH, 0}));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed by Escape");
  EXPECT_FALSE(Exists("one"));
}

TEST_F(MenuTest, ArrowKeysHighlightAndReturnRuns) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  auto m = WaitMenus(1, "RootMenu after F2");
  ASSERT_EQ(m.size(), 1u);
  const unsigned long black = Named("black"), grey = Named("grey");
  // The pointer starts just left of the menu; each key moves it one entry.
  TypeKey(d, XK_Right);
  TypeKey(d, XK_Down);
  TypeKey(d, XK_Down);  // (217, 234): window (15, 34), the first item
  EXPECT_TRUE(WaitPixel(m[0].w, 4, kItemOneY + 8, black, "the first item highlighted"));
  EXPECT_EQ(Pixel(m[0].w, 4, kItemTwoY + 8), grey) << "the last item is not highlighted";
  TypeKey(d, XK_Return);
  WaitFile("one");
  WaitMenus(0, "the menu closed after Return");
  EXPECT_FALSE(Exists("two"));
}

struct HotKeyCase {
  const char* name;
  KeySym key;
  std::vector<KeySym> modifiers;
  const char* file;
};

class MenuHotKey : public MenuTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(MenuHotKey, RunsItsItem) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  ASSERT_EQ(WaitMenus(1, "RootMenu after F2").size(), 1u);
  TypeKey(d, GetParam().key, GetParam().modifiers);
  WaitFile(GetParam().file);
  WaitMenus(0, "the menu closed after its hot key");
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuHotKey,
                         ::testing::Values(HotKeyCase{"t for Touch one", XK_t, {}, "one"},
                                           HotKeyCase{"w for Touch two", XK_w, {}, "two"},
                                           HotKeyCase{"Shift w", XK_w, {XK_Shift_L}, "two"}),
                         tresk_test::CaseName());

TEST_F(MenuTest, SubMenuOpensBesideItsItemAndEscapeClosesAllLevels) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  ASSERT_EQ(WaitMenus(1, "RootMenu after F2").size(), 1u);
  MovePointer(d, 202 + 30, 200 + kSubItemY + 8);
  auto m = WaitMenus(2, "the sub-menu opened by entering its item");
  ASSERT_EQ(m.size(), 2u);
  // Overlapping the parent by 3 pixels, its top level with the item's.
  EXPECT_EQ(m[1].r, (RootRect{202 + kRootW - 3, 200 + kSubItemY, kSubW, kSubH, 0}));
  // Into the sub-menu, onto its title: Escape then closes both levels.
  MovePointer(d, 202 + kRootW - 3 + 20, 200 + kSubItemY + 8);
  TypeKey(d, XK_Escape);
  WaitMenus(0, "every menu closed by Escape");
  EXPECT_FALSE(Exists("one"));
  EXPECT_FALSE(Exists("deep"));
}

// A menu and its sub-menu look the same every time they come up: the items
// are painted without the pointer having to cross them.
TEST_F(MenuTest, MenusAreDrawnEveryTimeTheyAreShown) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  const unsigned long black = Named("black");
  // Black pixels in the label column of the item at y, over n characters.
  auto text = [&](Window w, int y, int n = 8) { return Count(w, 12, y, n * kCharW, kEntry, black); };
  for (int showing = 1; showing <= 3; showing++) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    MovePointer(d, 200, 200);
    TypeKey(d, XK_F2);
    auto m = WaitMenus(1, "RootMenu after F2");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(WaitFor(d, [&] { return text(m[0].w, kItemOneY) > 10 && text(m[0].w, kItemTwoY) > 10; },
                        kWaitTimeout, "the texts of the first and last items"))
        << text(m[0].w, kItemOneY) << " and " << text(m[0].w, kItemTwoY) << " text pixels";
    MovePointer(d, 202 + 30, 200 + kSubItemY + 8);
    m = WaitMenus(2, "the sub-menu opened by entering its item");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(WaitFor(d, [&] { return text(m[1].w, kDeepY, 4) > 10; }, kWaitTimeout,
                        "the text of the sub-menu's item"))
        << text(m[1].w, kDeepY, 4) << " text pixels";
    // From the sub-menu's title Escape closes both levels.
    MovePointer(d, 202 + kRootW - 3 + 20, 200 + kSubItemY + 8);
    TypeKey(d, XK_Escape);
    WaitMenus(0, "every menu closed by Escape");
  }
}

TEST_F(MenuTest, ReleaseInASubMenuRunsItsItem) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  PressButton(d, 2);
  ASSERT_EQ(WaitMenus(1, "RootMenu while button 2 is held").size(), 1u);
  MovePointer(d, 202 + 30, 200 + kSubItemY + 8);
  auto m = WaitMenus(2, "the sub-menu");
  ASSERT_EQ(m.size(), 2u);
  const unsigned long black = Named("black");
  MovePointer(d, m[1].r.x + 20, m[1].r.y + kDeepY + 8);
  EXPECT_TRUE(WaitPixel(m[1].w, 4, kDeepY + 8, black, "Deep highlighted"));
  // The parent keeps its item highlighted while the sub-menu is open.
  EXPECT_EQ(Pixel(m[0].w, 4, kSubItemY + 8), black);
  ReleaseButton(d, 2);
  WaitFile("deep");
  WaitMenus(0, "all menus closed after the choice");
}

TEST_F(MenuTest, BackToAnotherParentItemClosesTheSubMenu) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  PressButton(d, 2);
  ASSERT_EQ(WaitMenus(1, "RootMenu while button 2 is held").size(), 1u);
  MovePointer(d, 202 + 30, 200 + kSubItemY + 8);
  ASSERT_EQ(WaitMenus(2, "the sub-menu").size(), 2u);
  // Straight onto "Touch two" of the parent: the sub-menu goes, that item is lit.
  MovePointer(d, 202 + 30, 200 + kItemTwoY + 8);
  auto m = WaitMenus(1, "the sub-menu closed");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(WaitPixel(m[0].w, 4, kItemTwoY + 8, Named("black"), "Touch two highlighted"));
  ReleaseButton(d, 2);
  WaitFile("two");
}

TEST_F(MenuTest, MenuStaysUpAfterAClickAndASecondClickRuns) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  ClickButton(d, 3);
  auto m = WaitMenus(1, "RootMenu after a button-3 click");
  ASSERT_EQ(m.size(), 1u);
  // Still up after the release: the pointer highlights items without a button held.
  MovePointer(d, 202 + 30, 200 + kItemTwoY + 8);
  EXPECT_TRUE(WaitPixel(m[0].w, 4, kItemTwoY + 8, Named("black"), "Touch two highlighted"));
  ASSERT_EQ(Menus().size(), 1u) << "the menu stays up after the click";
  ClickButton(d, 3);
  WaitFile("two");
  WaitMenus(0, "the menu closed after the second click");
}

TEST_F(MenuTest, SeparatorAndSelectedItemColours) {
  StartManager(RootMenuConfig(dir_));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  auto m = WaitMenus(1, "RootMenu after F2");
  ASSERT_EQ(m.size(), 1u);
  const unsigned long grey = Named("grey"), white = Named("white"), black = Named("black");
  EXPECT_TRUE(WaitPixel(m[0].w, 20, kItemOneY + 8, grey, "the menu background"));
  // The etched separator: a shadow line over a light line. The background is
  // there from the map on; the lines once the manager painted the items.
  auto level = [](unsigned long p) { return static_cast<int>((p >> 16) & 0xff); };
  EXPECT_TRUE(WaitFor(d, [&] {
    return Pixel(m[0].w, 20, kSepY + 1) != grey && Pixel(m[0].w, 20, kSepY + 2) != grey;
  }, kWaitTimeout, "the separator painted"));
  const unsigned long shadow = Pixel(m[0].w, 20, kSepY + 1);
  const unsigned long light = Pixel(m[0].w, 20, kSepY + 2);
  EXPECT_LT(level(shadow), level(grey)) << "shadow line 0x" << std::hex << shadow;
  EXPECT_NE(shadow, black);
  EXPECT_GT(level(light), level(grey)) << "light line 0x" << std::hex << light;
  // The highlighted item: a black bar with white text.
  MovePointer(d, 202 + 100, 200 + kItemOneY + 8);
  EXPECT_TRUE(WaitPixel(m[0].w, 4, kItemOneY + 8, black, "the bar of the first item"));
  // The bar is filled before its text is drawn.
  EXPECT_TRUE(WaitFor(d, [&] { return Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, white) > 10; },
                      kWaitTimeout, "white text on the bar"))
      << Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, white) << " white pixels";
  EXPECT_EQ(Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, grey), 0) << "no background in the bar";
  // The hot-key underline of "&Touch one" under the T, one pixel below the baseline.
  const int baseline = kItemOneY + 11 + 2;
  EXPECT_EQ(Count(m[0].w, 12, baseline + 1, kCharW - 1, 1, white), kCharW - 1) << "underline under T";
  // The right-hand label "Ctrl-T" starts at WidthLeft + Width - 5 = 80.
  EXPECT_GT(Count(m[0].w, 80, kItemOneY, 6 * kCharW, kEntry, white), 10) << "the key hint";
  // The sub-menu triangle, drawn in the text colour at the right of its item.
  EXPECT_GT(Count(m[0].w, kRootW - 16, kSubItemY, 12, kEntry, black), 10) << "the triangle";
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed by Escape");
}

TEST_F(MenuTest, ItemsTheMotifHintsForbidAreEtchedFromTheTitleButton) {
  StartManager("Style \"*\" MWMFunctions\n"
               "AddToMenu WinMenu \"Window\" Title\n"
               "+ \"Close\" Close\n"
               "+ \"Move\" Move\n"
               "Mouse 1 1 A Popup WinMenu\n");
  WindowSpec wspec;
  wspec.name = "noclose";
  wspec.x = 100;
  wspec.y = 100;
  // Functions: all except close.
  wspec.motif_hints = std::array<long, 5>{1, 0x21, 0, 0, 0};
  Window c = client().CreateMapped(wspec);
  Window frame = None;
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] {
    Window p = client().Parent(c);
    if (p == client().Root() || p == None) return false;
    frame = client().Parent(p);
    return frame != None && frame != client().Root() && client().Parent(frame) == client().Root();
  }, kWaitTimeout, "the client to be framed"));

  // The title bar is the widest child at the top; the title buttons lie on
  // it, the system-menu button (button 1) leftmost.
  RootRect title{}, button{};
  auto find_pieces = [&] {
    std::vector<RootRect> kids;
    title = RootRect{};
    auto client_rect = client().RootGeometry(c);
    if (!client_rect) return false;
    for (Window k : client().Children(frame)) {
      auto r = client().RootGeometry(k);
      if (!r || !client().Viewable(k)) continue;
      kids.push_back(*r);
      if (r->width > title.width && r->height < 40 && r->y < client_rect->y) title = *r;
    }
    button = RootRect{};
    button.x = 1 << 20;
    for (const RootRect& r : kids)
      if (r.y >= title.y && r.y + r.height <= title.y + title.height && r.width < title.width / 2 &&
          r.x < button.x)
        button = r;
    return title.width > 0 && button.x < title.x + static_cast<int>(title.width) / 2;
  };
  ASSERT_TRUE(WaitFor(client().Dpy(), find_pieces, kWaitTimeout,
                      "the frame's title bar with a left title button"));

  Display* d = client().Dpy();
  MovePointer(d, button.x + 3, button.y + 3);
  PressButton(d, 1);
  auto m = WaitMenus(1, "WinMenu from the title button");
  ASSERT_EQ(m.size(), 1u);
  auto f = client().RootGeometry(frame);
  ASSERT_TRUE(f.has_value());
  // The first button's place: at the title's left edge, just below the title bar.
  EXPECT_EQ(m[0].r.x, title.x + 1) << "frame at " << *f << ", title at " << title;
  EXPECT_EQ(m[0].r.y, title.y + static_cast<int>(title.height));

  const unsigned long black = Named("black"), grey = Named("grey");
  EXPECT_TRUE(WaitPixel(m[0].w, 4, 2 + kTitle / 2, grey, "the menu painted"));
  // "Close" below the title, "Move" below it, both at x 12.
  const int close_y = 2 + kTitle, move_y = close_y + kEntry;
  EXPECT_EQ(Count(m[0].w, 12, close_y, 5 * kCharW + 1, kEntry, black), 0)
      << "Close is etched, not in the text colour";
  EXPECT_LT(Count(m[0].w, 12, close_y, 5 * kCharW + 1, kEntry, grey), (5 * kCharW + 1) * kEntry)
      << "Close is drawn";
  EXPECT_GT(Count(m[0].w, 12, move_y, 4 * kCharW, kEntry, black), 10) << "Move is available";
  MovePointer(d, button.x - 50, button.y + 200);
  ReleaseButton(d, 1);
  WaitMenus(0, "the menu closed by a release off it");
}

TEST_F(MenuTest, BadInput) {
  std::string tall = "AddToMenu Tall \"Tall\" Title\n";
  for (int i = 0; i < 60; i++) tall += "+ \"Item " + std::to_string(i) + "\" Nop\n";
  StartManager("+ \"Orphan\" Exec touch " + File("orphan") + "\n" +
               "AddToMenu Pics \"*no-such-picture.xpm*Files\" Nop\n"
               "+ \"Plain\" Nop\n" + tall +
               "AddToMenu Solo \"Solo\" Title\n"
               "AddToMenu Solo\n"
               "Key F2 A N Popup Solo\n"
               "Key F3 A N Popup Pics\n"
               "Key F4 A N Popup Tall\n"
               "Key F5 A N Popup NoSuchMenu\n"
               "Key F7 A N MenuFont\n");
  wm().AllowStderr("No such menu NoSuchMenu");
  Display* d = client().Dpy();
  MovePointer(d, 200, 400);

  // A line with the menu name alone adds nothing: Solo keeps its one title.
  TypeKey(d, XK_F2);
  auto solo = WaitMenus(1, "Solo after F2");
  ASSERT_EQ(solo.size(), 1u);
  EXPECT_EQ(solo[0].r.height, static_cast<unsigned>(2 + kTitle + 3));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "Solo closed");

  // A missing picture leaves its markup in the label, which is measured as text.
  TypeKey(d, XK_F3);
  auto m = WaitMenus(1, "Pics after F3");
  ASSERT_EQ(m.size(), 1u);
  const int label = static_cast<int>(std::string("*no-such-picture.xpm*Files").size()) * kCharW;
  EXPECT_EQ(m[0].r.width, static_cast<unsigned>(label + 10 + 15 + 7));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "Pics closed");

  // A menu taller than the screen opens at the top.
  TypeKey(d, XK_F4);
  m = WaitMenus(1, "Tall after F4");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r.y, 0);
  EXPECT_EQ(m[0].r.height, static_cast<unsigned>(2 + kTitle + 60 * kEntry + 3));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "Tall closed");

  TypeKey(d, XK_F5);
  WaitFor([&] { return wm().CountInStderr("No such menu NoSuchMenu") == 1; }, kWaitTimeout,
          "the error for an unknown menu");
  EXPECT_FALSE(Exists("orphan")) << "\"+\" without a menu adds nothing";
  // MenuFont without a name: the message, and the menus keep their font.
  TypeKey(d, XK_F7);
  ASSERT_TRUE(WaitFor([&] { return wm().CountInStderr("Couldn't load font 'NULL' or 'fixed'") == 1; },
                      kWaitTimeout, "the message of MenuFont without a name"));
  TypeKey(d, XK_F2);
  solo = WaitMenus(1, "Solo after MenuFont without a name");
  ASSERT_EQ(solo.size(), 1u);
  EXPECT_EQ(solo[0].r.height, static_cast<unsigned>(2 + kTitle + 3));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "Solo closed");
  EXPECT_TRUE(wm().Alive());
}


// A solid 8x6 red XPM and a 10x20 one for the side.
std::string SolidXpm(int w, int h) {
  std::string x = "/* XPM */\nstatic char *p[] = {\n\"" + std::to_string(w) + " " + std::to_string(h) +
                  " 1 1\",\n\". c #ff0000\",\n";
  for (int j = 0; j < h; j++) x += "\"" + std::string(w, '.') + (j + 1 < h ? "\",\n" : "\"};\n");
  return x;
}

TEST_F(MenuTest, PicturesSidePictureAndSideColour) {
  WriteFile(File("pic.xpm"), SolidXpm(8, 6));
  WriteFile(File("side.xpm"), SolidXpm(10, 20));
  StartManager("PixmapPath " + dir_ + "\n"
               "AddToMenu \"Pics@side.xpm@^blue^\" \"*pic.xpm*Files\" Exec touch " + File("files") + "\n"
               "+ \"%pic.xpm%Left\" Exec touch " + File("left") + "\n"
               "Key F2 A N Popup Pics\n");
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  auto m = WaitMenus(1, "Pics after F2");
  ASSERT_EQ(m.size(), 1u);
  // Columns: left 8 + 3 + 7, labels "Files" 30 + 10, right 15, side strip 10 + 3.
  // Items: "Files" with its picture above (17 + 6), "Left" (17).
  const int W = 18 + 40 + 15 + 13, H = 2 + 23 + 17 + 3;
  EXPECT_EQ(m[0].r, (RootRect{202, 200, static_cast<unsigned>(W), static_cast<unsigned>(H), 0}));
  const unsigned long red = Named("red"), blue = Named("blue"), black = Named("black");
  EXPECT_TRUE(WaitPixel(m[0].w, 5, H - 20 - 3 + 5, red, "the side picture at the bottom of the strip"));
  EXPECT_EQ(Pixel(m[0].w, 5, 8), blue) << "the side colour above the side picture";
  EXPECT_EQ(Pixel(m[0].w, (W - 8) / 2 + 2, 2 + 1 + 2), red) << "the picture above \"Files\"";
  EXPECT_EQ(Pixel(m[0].w, 13 + 9 + 2, 25 + 17 / 2 - 3 + 2), red) << "the left picture of \"Left\"";
  // The label text below its picture, in the label column after the strip.
  EXPECT_GT(Count(m[0].w, 13 + 18 + 5, 2 + 6, 5 * kCharW, kEntry, black), 10) << "\"Files\" drawn";
  TypeKey(d, XK_Escape);
  WaitMenus(0, "Pics closed");
}

TEST_F(MenuTest, MenuColorsAndMenuFont) {
  StartManager("MenuFont no-such-font-anywhere\n"
               "MenuColors black grey white red\n"
               "MenuColors yellow navy\n" + RootMenuConfig(dir_));
  EXPECT_TRUE(WaitFor([&] { return wm().CountInStderr("can't get font no-such-font-anywhere") >= 1; },
                      kWaitTimeout, "the message that an unknown menu font falls back to 'fixed'"));
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  auto m = WaitMenus(1, "RootMenu after F2");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r, (RootRect{202, 200, kRootW, kRootH, 0})) << "laid out in 'fixed'";
  EXPECT_TRUE(WaitPixel(m[0].w, 20, kItemOneY + 1, Named("navy"), "the new background"));
  // The background is there from the map on, the text once the item is painted.
  EXPECT_TRUE(WaitFor(d, [&] { return Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, Named("yellow")) > 10; },
                      kWaitTimeout, "the first item's text in the new text colour"))
      << Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, Named("yellow")) << " yellow pixels";
  // Two tokens leave the selected colours as they were.
  MovePointer(d, 202 + 100, 200 + kItemOneY + 8);
  EXPECT_TRUE(WaitPixel(m[0].w, 4, kItemOneY + 8, Named("red"), "the selected bar still red"));
  EXPECT_TRUE(WaitFor(d, [&] { return Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, Named("white")) > 10; },
                      kWaitTimeout, "the selected item's text still white"))
      << Count(m[0].w, 12, kItemOneY, 9 * kCharW, kEntry, Named("white")) << " white pixels";
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed");
}

TEST_F(MenuTest, FixedPositionFromTheRightEdge) {
  StartManager(RootMenuConfig(dir_) + "Key F6 A N Popup RootMenu -10 20\n");
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  TypeKey(d, XK_F6);
  auto m = WaitMenus(1, "RootMenu at its fixed position");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r, (RootRect{1024 - kRootW - 10, 20, kRootW, kRootH, 0}));
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed");
  // The position belongs to that look-up only.
  TypeKey(d, XK_F2);
  m = WaitMenus(1, "RootMenu at the pointer");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].r.x, 202);
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed");
}

TEST_F(MenuTest, DoubleClickOnMenuRunsTheDefaultAction) {
  // A long click time: the double click is recognised however slow the machine.
  StartManager("ClickTime 5000\n" + RootMenuConfig(dir_) +
               "Mouse 1 R N Menu RootMenu \"Exec touch " + File("default") + "\"\n");
  Display* d = client().Dpy();
  MovePointer(d, 200, 200);
  ClickButton(d, 1);
  ASSERT_EQ(WaitMenus(1, "RootMenu after the first click").size(), 1u);
  ClickButton(d, 1);  // off the items: closes the menu
  WaitMenus(0, "the menu closed by the second click");
  WaitFile("default");

  // Moved away (more than 3 pixels both ways) and back: no default action.
  unlink(File("default").c_str());
  ClickButton(d, 1);
  ASSERT_EQ(WaitMenus(1, "RootMenu again").size(), 1u);
  MovePointer(d, 190, 190);
  MovePointer(d, 200, 200);
  ClickButton(d, 1);
  WaitMenus(0, "the menu closed");
  ASSERT_TRUE(wm().Alive());
  // Barrier: a further key menu opens and closes only after the click was handled.
  TypeKey(d, XK_F2);
  ASSERT_EQ(WaitMenus(1, "RootMenu from F2").size(), 1u);
  TypeKey(d, XK_Escape);
  WaitMenus(0, "the menu closed");
  EXPECT_FALSE(Exists("default"));
}

TEST_F(MenuTest, DestroyMenuAlsoFromAnOpenMenusItem) {
  StartManager("AddToMenu Gone \"x\" Nop\n"
               "DestroyMenu Gone\n"
               "Key F3 A N Popup Gone\n"
               "AddToMenu Parent \"Parent\" Title\n"
               "+ \"&Child\" Popup Child\n"
               "AddToMenu Child \"&Kill parent\" DestroyMenu Parent\n"
               "Key F2 A N Popup Parent\n");
  wm().AllowStderr("No such menu");
  Display* d = client().Dpy();
  TypeKey(d, XK_F3);
  ASSERT_TRUE(WaitFor([&] { return wm().CountInStderr("No such menu Gone") == 1; }, kWaitTimeout,
                      "the error for the destroyed menu"));

  MovePointer(d, 200, 200);
  TypeKey(d, XK_F2);
  ASSERT_EQ(WaitMenus(1, "Parent").size(), 1u);
  MovePointer(d, 202 + 20, 200 + 2 + kTitle + 8);
  auto m = WaitMenus(2, "Child beside Parent");
  ASSERT_EQ(m.size(), 2u);
  // The chosen item destroys the menu still open around it.
  TypeKey(d, XK_k);
  WaitMenus(0, "both closed");
  TypeKey(d, XK_F2);
  ASSERT_TRUE(WaitFor([&] { return wm().CountInStderr("No such menu Parent") == 1; }, kWaitTimeout,
                      "Parent gone"));
  EXPECT_TRUE(wm().Alive());
}
}  // namespace

// monitors_test.cpp: several monitors as a user meets them. Two heads side by
// side (a Xephyr with Xinerama over two 640x480 screens, nested in the test's
// Xvfb): Maximize fills the head that holds the window's centre (less a
// panel's strut on that head), placement
// works on the head under the pointer, menus and the window list stay on one
// head, and so does the geometry window of a move. A screen that shrinks (xrandr --fb on an Xvfb started larger, as a
// laptop leaving its dock): windows on the lost part come back, the pan
// frames move to the new edges, Maximize fills the new size, and growing
// again moves nothing; also while a move or resize is in progress.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/casename.h"
#include "tests/support/client.h"
#include "tests/support/input.h"
#include "tests/support/manager.h"
#include "tests/support/probe.h"
#include "tests/support/run.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

namespace {


// The frame a 200x150 client gets: handles of 7 and a title of 16.
constexpr int kFrameW = 214, kFrameH = 180;

const RootRect kLeftHead{0, 0, 640, 480, 0}, kRightHead{640, 0, 640, 480, 0};

bool Inside(const RootRect& r, const RootRect& head) {
  return r.x >= head.x && r.y >= head.y &&
         r.x + static_cast<int>(r.width + 2 * r.border) <= head.x + static_cast<int>(head.width) &&
         r.y + static_cast<int>(r.height + 2 * r.border) <= head.y + static_cast<int>(head.height);
}

// The servers of a case (the last one is the screen the manager runs on), a
// client on it, the manager with a probe, and what the cases look at.
class MonitorsTest : public ::testing::Test {
 protected:
  // Takes server as the screen of the case (after any server it is nested in).
  void Use(std::unique_ptr<XServer> server) {
    servers_.push_back(std::move(server));
    client_ = std::make_unique<Client>(Screen());
  }
  void TearDown() override {
    if (wm_) wm_->Stop();
    wm_.reset();
    client_.reset();
    while (!servers_.empty()) servers_.pop_back();  // the nested one first
  }

  XServer& Screen() { return *servers_.back(); }
  void Start(const std::string& config = "") {
    ManagerOptions o;
    o.config = config;
    o.probe = &probe_;
    wm_ = std::make_unique<Manager>(Screen(), std::move(o));
  }

  Client& client() { return *client_; }
  Display* D() { return client_->Dpy(); }

  Window Mapped(const WindowSpec& wspec, const std::string& what) {
    Window w = client().CreateMapped(wspec);
    EXPECT_TRUE(WaitFramed(client(), w, what));
    return w;
  }
  RootRect FrameRect(Window w) { return FrameRectOf(client(), w); }
  bool WaitFrame(Window w, const RootRect& want, const std::string& what) {
    return WaitFrameRect(client(), w, want, what);
  }
  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  std::vector<std::unique_ptr<XServer>> servers_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Manager> wm_;
  ProbeModule probe_{"probe"};
};

class TwoHeadsTest : public MonitorsTest {
 protected:
  void SetUp() override {
    servers_.push_back(std::make_unique<XServer>(24, 1280, 1024));
    Use(std::make_unique<XServer>(*servers_[0], std::vector<std::string>{"640x480", "640x480"}));
  }

  void Pointer(int x, int y) {
    XWarpPointer(D(), None, client().Root(), 0, 0, 0, 0, x, y);
    XSync(D(), False);
  }

  // The mapped override-redirect InputOutput windows (menus), bottom to top.
  std::vector<RootRect> Menus() {
    std::vector<RootRect> out;
    for (Window w : client().StackingOrder()) {
      auto a = client().Attributes(w);
      if (!a || !a->override_redirect || a->map_state != IsViewable || a->c_class != InputOutput)
        continue;
      if (auto r = client().RootGeometry(w)) out.push_back(*r);
    }
    return out;
  }
};

TEST_F(TwoHeadsTest, TheServerHasTwoHeads) {
  // What the other cases rely on: one root over both heads.
  EXPECT_EQ(DisplayWidth(D(), 0), 1280);
  EXPECT_EQ(DisplayHeight(D(), 0), 480);
}

struct MaxCase {
  std::string name;
  int x;            // the frame's left edge (and the client's asked x)
  RootRect want;    // the maximized frame
};
void PrintTo(const MaxCase& c, std::ostream* out) { *out << c.name; }

class TwoHeadsMaximize : public TwoHeadsTest, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(TwoHeadsMaximize, FillsTheHeadThatHoldsTheCentre) {
  const MaxCase& c = GetParam();
  Start();
  Window w = Mapped(Placed(c.x, 100, 200, 150), c.name);
  ASSERT_EQ(FrameRect(w), (RootRect{c.x, 100, kFrameW, kFrameH, 0}));
  ASSERT_TRUE(Run("Maximize", w));
  EXPECT_TRUE(WaitFrame(w, c.want, "Maximize"));
  ASSERT_TRUE(Run("Maximize", w));
  EXPECT_TRUE(WaitFrame(w, {c.x, 100, kFrameW, kFrameH, 0}, "the second Maximize restores"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoHeadsMaximize,
    ::testing::Values(
        MaxCase{"OnTheRightHead", 800, kRightHead},
        MaxCase{"OnTheLeftHead", 40, kLeftHead},
        // Centre at 639: the last column of the left head.
        MaxCase{"AcrossTheSeamCentreLeft", 639 - kFrameW / 2, kLeftHead},
        // Centre at 640: the first column of the right head.
        MaxCase{"CentredOnTheSeam", 640 - kFrameW / 2, kRightHead}),
    tresk_test::CaseName());

TEST_F(TwoHeadsTest, APanelOnOneHeadShrinksOnlyThatHeadsMaximize) {
  Start();
  // A 30-pixel panel along the bottom of the right head only.
  WindowSpec panel = Placed(640, 450, 640, 30);
  panel.name = "panel";
  Window d = client().Create(panel);
  const long dock = static_cast<long>(client().Intern("_NET_WM_WINDOW_TYPE_DOCK"));
  client().SetProperty(d, "_NET_WM_WINDOW_TYPE", "ATOM", 32, &dock, 1);
  client().SetCardinalProperty(d, "_NET_WM_STRUT_PARTIAL", {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 640, 1279});
  client().Map(d);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(d); }, kWaitTimeout, "the panel shown"));
  ASSERT_TRUE(probe_.RoundTrip());

  Window right = Mapped(Placed(800, 100, 200, 150), "right");
  Window left = Mapped(Placed(100, 100, 200, 150), "left");
  ASSERT_TRUE(Run("Maximize", right));
  EXPECT_TRUE(WaitFrame(right, {640, 0, 640, 450, 0}, "the right head above the panel"));
  ASSERT_TRUE(Run("Maximize", left));
  EXPECT_TRUE(WaitFrame(left, kLeftHead, "the whole left head"));
}

TEST_F(TwoHeadsTest, PartialMaximizeKeepsItsMeaningInsideTheHead) {
  Start();
  Window w = Mapped(Placed(800, 100, 200, 150), "w");
  ASSERT_TRUE(Run("Maximize 100 0", w));
  EXPECT_TRUE(WaitFrame(w, {640, 100, 640, kFrameH, 0}, "Maximize 100 0: the head's width"));
  ASSERT_TRUE(Run("Maximize 100 0", w));
  ASSERT_TRUE(WaitFrame(w, {800, 100, kFrameW, kFrameH, 0}, "restored"));
  ASSERT_TRUE(Run("Maximize 50 50", w));
  EXPECT_TRUE(WaitFrame(w, {640, 0, 320, 240, 0}, "Maximize 50 50: a quarter of the head"));
  ASSERT_TRUE(Run("Maximize 50 50", w));
  ASSERT_TRUE(WaitFrame(w, {800, 100, kFrameW, kFrameH, 0}, "restored"));
  ASSERT_TRUE(Run("Maximize 300p 0p", w));
  EXPECT_TRUE(WaitFrame(w, {640, 100, 300, kFrameH, 0}, "Maximize 300p 0p: at the head's edge"));
}

// A window without a position hint, so that the manager places it.
WindowSpec Unplaced(const std::string& name) {
  WindowSpec wspec;
  wspec.width = 200;
  wspec.height = 150;
  wspec.user_position = false;
  wspec.name = name;
  return wspec;
}

TEST_F(TwoHeadsTest, SmartPlacementUsesTheHeadUnderThePointer) {
  Start("Style \"*\" SmartPlacement");
  Pointer(900, 300);
  Window a = Mapped(Unplaced("a"), "a");
  EXPECT_EQ(FrameRect(a), (RootRect{641, 1, kFrameW, kFrameH, 0})) << "the right head's corner";
  Window b = Mapped(Unplaced("b"), "b");
  EXPECT_EQ(FrameRect(b), (RootRect{641 + kFrameW + 2, 1, kFrameW, kFrameH, 0}))
      << "beside the first window on the right head";
  Pointer(100, 300);
  Window c = Mapped(Unplaced("c"), "c");
  EXPECT_EQ(FrameRect(c), (RootRect{1, 1, kFrameW, kFrameH, 0})) << "the left head's corner";
  // A window that asks for a place keeps it, wherever the pointer is.
  Pointer(900, 300);
  Window d = Mapped(Placed(300, 250, 200, 150), "d");
  EXPECT_EQ(FrameRect(d), (RootRect{300, 250, kFrameW, kFrameH, 0}));
}

TEST_F(TwoHeadsTest, CascadeStaysOnTheHeadUnderThePointer) {
  Start("Style \"*\" RandomPlacement");
  Pointer(900, 300);
  for (int i = 0; i < 12; i++) {
    const std::string name = "w" + std::to_string(i);
    Window w = Mapped(Unplaced(name), name);
    EXPECT_TRUE(Inside(FrameRect(w), kRightHead)) << name << " at " << FrameRect(w);
  }
}

TEST_F(TwoHeadsTest, RootMenuNearTheSeamStaysOnOneHead) {
  Start();
  RequireXTest(D());
  // The built-in root menu, while button 1 is held on the root.
  for (int x : {600, 630, 639, 640, 1270}) {
    MovePointer(D(), x, 200);
    PressButton(D(), 1);
    std::vector<RootRect> menus;
    ASSERT_TRUE(WaitFor(D(), [&] { return (menus = Menus()).size() == 1; }, kWaitTimeout,
                        "the root menu up"));
    const RootRect& m = menus[0];
    EXPECT_TRUE(Inside(m, kLeftHead) || Inside(m, kRightHead))
        << "menu opened at x " << x << " lies at " << m;
    // Released far from the menu, it closes without choosing anything.
    MovePointer(D(), x < 640 ? 1270 : 5, 470);
    ReleaseButton(D(), 1);
    ASSERT_TRUE(WaitFor(D(), [&] { return Menus().empty(); }, kWaitTimeout, "the menu closed"));
  }
}

TEST_F(TwoHeadsTest, GeometryWindowOfAMoveOpensOnTheWindowsHead) {
  Start("Mouse 1 T A Move\nOpaqueMoveSize 100");
  RequireXTest(D());
  for (int x : {800, 100}) {
    Window w = Mapped(Placed(x, 200, 200, 150), "w" + std::to_string(x));
    const Point grab = PiecesOf(client(), w).TitleMiddle();
    MovePointer(D(), grab.x, grab.y);
    PressButton(D(), 1);
    // The move is opaque: no server grab keeps this connection waiting.
    std::vector<RootRect> shown;
    ASSERT_TRUE(WaitFor(D(), [&] { return (shown = Menus()).size() == 1; }, kWaitTimeout,
                        "the geometry window up"));
    EXPECT_TRUE(Inside(shown[0], x < 640 ? kLeftHead : kRightHead))
        << "the geometry window lies at " << shown[0];
    ReleaseButton(D(), 1);
    ASSERT_TRUE(WaitFor(D(), [&] { return Menus().empty(); }, kWaitTimeout, "the move over"));
  }
}

TEST_F(TwoHeadsTest, WindowListNearTheSeamStaysOnOneHead) {
  Start("Mouse 3 R A WindowList");
  RequireXTest(D());
  for (int i = 0; i < 3; i++) Mapped(Placed(50 + 40 * i, 50, 200, 150), "w" + std::to_string(i));
  MovePointer(D(), 635, 300);
  ClickButton(D(), 3);
  std::vector<RootRect> menus;
  ASSERT_TRUE(WaitFor(D(), [&] { return (menus = Menus()).size() == 1; }, kWaitTimeout,
                      "the window list up"));
  EXPECT_TRUE(Inside(menus[0], kLeftHead)) << "the window list lies at " << menus[0];
  PressKey(D(), XK_Escape);
  ReleaseKey(D(), XK_Escape);
  ASSERT_TRUE(WaitFor(D(), [&] { return Menus().empty(); }, kWaitTimeout, "the list closed"));
}

// --- the screen changes size -------------------------------------------

constexpr int kWide = 2560, kNarrow = 1280, kHigh = 1024;

class ScreenSizeTest : public MonitorsTest {
 protected:
  void SetUp() override { Use(std::make_unique<XServer>(24, kWide, kHigh)); }

  // The root's size as the server has it now.
  std::pair<unsigned, unsigned> RootSize() {
    auto r = client().RootGeometry(client().Root());
    return r ? std::make_pair(r->width, r->height) : std::make_pair(0u, 0u);
  }

  // Gives the screen the new size with xrandr, as a user would; waits until
  // the manager has handled it (a probe round trip after the root changed)
  // unless it is busy with a move (which serves no module meanwhile).
  void Resize(int width, int height, bool round_trip = true) {
    const char* xrandr = "/usr/bin/xrandr";
    ASSERT_EQ(access(xrandr, X_OK), 0) << "xrandr (install x11-xserver-utils; ./test.sh does)";
    // The Xvfb output keeps its mode, which a narrower screen cannot hold:
    // it is turned off as the screen shrinks.
    std::vector<std::string> args{"-d", Screen().Display(), "--fb",
                                  std::to_string(width) + "x" + std::to_string(height)};
    if (width < kWide) args.insert(args.begin() + 2, {"--output", "screen", "--off"});
    const RunResult r = RunProgram(xrandr, args);
    ASSERT_EQ(r.status, 0) << "xrandr " << r.err;
    ASSERT_TRUE(WaitFor(D(), [&] {
      return RootSize() == std::make_pair(static_cast<unsigned>(width), static_cast<unsigned>(height));
    }, kWaitTimeout, "the root at the new size"));
    if (round_trip) {
      ASSERT_TRUE(probe_.RoundTrip());
    }
  }

  // The pan frames: the 2-pixel InputOnly children of the root.
  std::vector<RootRect> PanFrames() {
    std::vector<RootRect> out;
    for (Window w : client().Children(client().Root())) {
      auto a = client().Attributes(w);
      if (!a || a->c_class != InputOnly || a->override_redirect) continue;
      if (a->width != 2 && a->height != 2) continue;
      if (auto r = client().RootGeometry(w)) out.push_back(*r);
    }
    return out;
  }
  bool HasPanFrame(const RootRect& want) {
    for (const RootRect& r : PanFrames())
      if (r == want) return true;
    return false;
  }
};

// Monitors set by hand (xrandr --setmonitor): two halves of the wide screen
// and one without area, which is ignored. The list is read again when RandR
// tells of the change.
TEST_F(ScreenSizeTest, MonitorsSetAtRunTimeAndAZeroSizedOne) {
  Start();
  Window right = Mapped(Placed(1800, 300, 200, 150), "right");
  Window left = Mapped(Placed(100, 300, 200, 150), "left");
  const std::string display = Screen().Display();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-d", display, "--setmonitor", "zero", "0/0x0/0+0+0", "none"},
        std::vector<std::string>{"-d", display, "--setmonitor", "left", "1280/100x1024/100+0+0",
                                 "screen"},
        std::vector<std::string>{"-d", display, "--setmonitor", "right",
                                 "1280/100x1024/100+1280+0", "none"}}) {
    const RunResult r = RunProgram("/usr/bin/xrandr", args);
    ASSERT_EQ(r.status, 0) << "xrandr " << args[3] << ": " << r.err;
  }
  ASSERT_TRUE(probe_.RoundTrip());
  ASSERT_TRUE(Run("Maximize", right));
  EXPECT_TRUE(WaitFrameRect(client(), right, {1280, 0, 1280, kHigh, 0}, "the right half"));
  ASSERT_TRUE(Run("Maximize", left));
  EXPECT_TRUE(WaitFrameRect(client(), left, {0, 0, 1280, kHigh, 0}, "the left half"));
}

// A client whose minimum size is larger than the narrow screen.
WindowSpec WithMinimum(int x, int y, unsigned width, unsigned height) {
  WindowSpec wspec = Placed(x, y, width, height);
  wspec.normal_hints->flags |= PMinSize;
  wspec.normal_hints->min_width = static_cast<int>(width);
  wspec.normal_hints->min_height = static_cast<int>(height);
  return wspec;
}

TEST_F(ScreenSizeTest, ShrinkingBringsBackEveryWindowAndGrowingMovesNothing) {
  Start();
  ASSERT_TRUE(HasPanFrame({kWide - 2, 2, 2, kHigh - 4, 0})) << "the right pan frame at first";
  Window kept = Mapped(Placed(100, 100, 200, 150), "kept");
  Window lost = Mapped(Placed(1800, 300, 200, 150), "lost");
  Window edge = Mapped(Placed(1200, 500, 200, 150), "edge");
  Window large = Mapped(Placed(1500, 40, 1100, 900), "large");
  Window wider = Mapped(Placed(1400, 600, 1400, 200), "wider");
  Window minimum = Mapped(WithMinimum(2000, 50, 1600, 300), "minimum");
  Window huge = Mapped(Placed(0, 800, 2700, 100), "huge");
  ASSERT_EQ(FrameRect(huge), (RootRect{0, 800, 2714, 130, 0}));

  Resize(kNarrow, kHigh);
  EXPECT_EQ(FrameRect(kept), (RootRect{100, 100, kFrameW, kFrameH, 0})) << "kept";
  EXPECT_EQ(FrameRect(lost), (RootRect{kNarrow - kFrameW, 300, kFrameW, kFrameH, 0}))
      << "lost: at the new right edge";
  EXPECT_EQ(FrameRect(edge), (RootRect{1200, 500, kFrameW, kFrameH, 0}))
      << "edge: still partly on the screen";
  EXPECT_EQ(FrameRect(large), (RootRect{kNarrow - 1114, 40, 1114, 930, 0})) << "large: moved only";
  EXPECT_EQ(FrameRect(wider), (RootRect{0, 600, kNarrow, 230, 0})) << "wider: as wide as the screen";
  EXPECT_EQ(FrameRect(minimum), (RootRect{0, 50, 1614, 330, 0}))
      << "minimum: its minimum size, from the left edge";
  EXPECT_EQ(FrameRect(huge), (RootRect{0, 800, 2714, 130, 0}))
      << "huge: larger than the screen before, left as it is";
  for (Window w : {kept, lost, edge, large, wider, minimum, huge})
    EXPECT_TRUE(client().Viewable(w)) << "every window still shown";

  EXPECT_TRUE(HasPanFrame({kNarrow - 2, 2, 2, kHigh - 4, 0})) << "the right pan frame";
  EXPECT_TRUE(HasPanFrame({0, 0, kNarrow, 2, 0})) << "the top pan frame";
  EXPECT_FALSE(HasPanFrame({kWide - 2, 2, 2, kHigh - 4, 0})) << "no pan frame at the old edge";
  bool geometry_centred = false;
  for (Window c : client().Children(client().Root())) {
    auto a = client().Attributes(c);
    if (a && a->override_redirect && a->c_class == InputOutput &&
        a->x == kNarrow / 2 - a->width / 2 && a->y == kHigh / 2 - a->height / 2)
      geometry_centred = true;
  }
  EXPECT_TRUE(geometry_centred) << "the geometry window centred on the new screen";

  ASSERT_TRUE(Run("Maximize", kept));
  EXPECT_TRUE(WaitFrameRect(client(), kept, {0, 0, kNarrow, kHigh, 0}, "Maximize: the new size"));
  ASSERT_TRUE(Run("Maximize", kept));
  ASSERT_TRUE(WaitFrameRect(client(), kept, {100, 100, kFrameW, kFrameH, 0}, "restored"));

  std::vector<RootRect> before;
  for (Window w : {kept, lost, edge, large, wider, minimum}) before.push_back(FrameRect(w));
  Resize(kWide, kHigh);
  size_t i = 0;
  for (Window w : {kept, lost, edge, large, wider, minimum})
    EXPECT_EQ(FrameRect(w), before[i++]) << "growing moves nothing";
  EXPECT_TRUE(HasPanFrame({kWide - 2, 2, 2, kHigh - 4, 0})) << "the right pan frame back";
  ASSERT_TRUE(Run("Maximize", kept));
  EXPECT_TRUE(WaitFrameRect(client(), kept, {0, 0, kWide, kHigh, 0}, "Maximize: the whole again"));
}

TEST_F(ScreenSizeTest, MaximizedWindowsAndIconsComeBackToo) {
  Start();
  Window max = Mapped(Placed(1700, 200, 200, 150), "max");
  ASSERT_TRUE(Run("Maximize", max));
  ASSERT_TRUE(WaitFrameRect(client(), max, {0, 0, kWide, kHigh, 0}, "maximized"));
  Window iconic = Mapped(Placed(100, 100, 200, 150), "iconic");
  ASSERT_TRUE(Run("Iconify", iconic));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(iconic).value_or(-1) == IconicState; },
                      kWaitTimeout, "iconified"));
  auto state = client().CardinalProperty(iconic, "WM_STATE", "WM_STATE");
  ASSERT_TRUE(state && state->size() >= 2);
  const Window label = static_cast<Window>((*state)[1]);
  ASSERT_TRUE(Run("Move 2200p 900p", iconic));
  ASSERT_TRUE(WaitFor(D(), [&] {
    auto r = client().RootGeometry(label);
    return r && r->x >= 2000;
  }, kWaitTimeout, "the icon moved to the right half"));

  Resize(kNarrow, kHigh);
  EXPECT_EQ(FrameRect(max), (RootRect{0, 0, kNarrow, kHigh, 0})) << "the maximized window fits";
  auto icon = client().RootGeometry(label);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(Inside(*icon, {0, 0, kNarrow, kHigh, 0})) << "the icon label at " << *icon;
  // Restored, it goes to a place on the new screen, not back to the lost half.
  ASSERT_TRUE(Run("Maximize", max));
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameRect(max).width == kFrameW; }, kWaitTimeout,
                      "restored"));
  EXPECT_TRUE(Inside(FrameRect(max), {0, 0, kNarrow, kHigh, 0})) << FrameRect(max);
  ASSERT_TRUE(Run("Iconify", iconic));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(iconic).value_or(-1) == NormalState; },
                      kWaitTimeout, "de-iconified"));
  EXPECT_EQ(FrameRect(iconic), (RootRect{100, 100, kFrameW, kFrameH, 0}));
}

// What a pager or the program itself sends to change a window's state.
void SendState(Client& c, Window w, long action, const std::string& state) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = c.Intern("_NET_WM_STATE");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = action;
  ev.xclient.data.l[1] = static_cast<long>(c.Intern(state));
  ev.xclient.data.l[3] = 1;
  XSendEvent(c.Dpy(), c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  c.Sync();
}

TEST_F(ScreenSizeTest, AFullscreenWindowFollowsTheScreen) {
  Start();
  Window w = Mapped(Placed(1800, 300, 200, 150), "film");
  SendState(client(), w, 1, "_NET_WM_STATE_FULLSCREEN");
  ASSERT_TRUE(WaitFrameRect(client(), w, {0, 0, kWide, kHigh, 0}, "fullscreen"));
  Resize(kNarrow, kHigh);
  EXPECT_EQ(FrameRect(w), (RootRect{0, 0, kNarrow, kHigh, 0})) << "the whole new screen";
  SendState(client(), w, 0, "_NET_WM_STATE_FULLSCREEN");
  EXPECT_TRUE(WaitFrameRect(client(), w, {kNarrow - kFrameW, 300, kFrameW, kFrameH, 0},
                            "back to a rectangle on the new screen"));
}

// An opaque move holds no server grab, so the screen can change under it.
TEST_F(ScreenSizeTest, ShrinkingDuringAMoveLosesNothing) {
  Start("Mouse 1 T A Move\nOpaqueMoveSize 100");
  RequireXTest(D());
  Window w = Mapped(Placed(1800, 300, 200, 150), "w");
  const FramePieces p = PiecesOf(client(), w);
  ASSERT_NE(p.title, static_cast<Window>(None));
  const Point grab = p.TitleMiddle();
  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitFor(D(), [&] {
    for (Window c : client().Children(client().Root())) {
      auto a = client().Attributes(c);
      if (a && a->override_redirect && a->c_class == InputOutput && a->map_state == IsViewable)
        return true;
    }
    return false;
  }, kWaitTimeout, "the geometry window of the move"));
  MovePointer(D(), grab.x - 30, grab.y + 20);
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameRect(w).x == 1800 - 30; }, kWaitTimeout,
                      "the window follows the pointer"));
  Resize(kNarrow, kHigh, false);
  MovePointer(D(), 600, 400);
  ReleaseButton(D(), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  ASSERT_TRUE(WaitFramed(client(), w, "w after the move"));
  EXPECT_TRUE(Inside(FrameRect(w), {0, 0, kNarrow, kHigh, 0}))
      << "the window ends on the screen: " << FrameRect(w);
  EXPECT_TRUE(wm_->Alive());
}

}  // namespace

// monitors_test.cpp: several monitors as a user meets them. Two heads side by
// side (a Xephyr with Xinerama over two 640x480 screens, nested in the test's
// Xvfb): Maximize fills the head that holds the window's centre, placement
// works on the head under the pointer, menus and the window list stay on one
// head.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

namespace {

std::string Hex(Window w) {
  char buf[32];
  snprintf(buf, sizeof(buf), "0x%lx", w);
  return buf;
}

// The frame a 200x150 client gets: handles of 7 and a title of 16.
constexpr int kFrameW = 214, kFrameH = 180;

const RootRect kLeftHead{0, 0, 640, 480, 0}, kRightHead{640, 0, 640, 480, 0};

bool Inside(const RootRect& r, const RootRect& head) {
  return r.x >= head.x && r.y >= head.y &&
         r.x + static_cast<int>(r.width + 2 * r.border) <= head.x + static_cast<int>(head.width) &&
         r.y + static_cast<int>(r.height + 2 * r.border) <= head.y + static_cast<int>(head.height);
}

class TwoHeadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<XServer>(24, 1280, 1024);
    heads_ = std::make_unique<XServer>(*host_, std::vector<std::string>{"640x480", "640x480"});
    client_ = std::make_unique<Client>(*heads_);
  }
  void TearDown() override {
    if (wm_) wm_->Stop();
    wm_.reset();
    client_.reset();
    heads_.reset();
    host_.reset();
  }

  void Start(const std::string& config = "") {
    ManagerOptions o;
    o.config = config;
    o.probe = &probe_;
    wm_ = std::make_unique<Manager>(*heads_, std::move(o));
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
  bool Run(const std::string& cmd, Window w) { return probe_.Run("!window " + Hex(w) + " " + cmd); }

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

  std::unique_ptr<XServer> host_, heads_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Manager> wm_;
  ProbeModule probe_{"probe"};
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

}  // namespace

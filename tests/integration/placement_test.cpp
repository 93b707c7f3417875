// placement_test.cpp: where new windows go: smart placement beside the
// windows already there, the cascade of random placement, placement by hand
// with the pointer (and Shift-button-1 starting a resize), positions given by
// the user or the program and their gravity, the desk of transients and of
// windows saved in WM_DESKTOP, and a client that dies while being placed.
#include "tests/integration/moveresize_fixture.h"

namespace moveresize {
namespace {

class PlacementTest : public InteractiveTest {};

// The frame of a 200 x 150 client: handles of 7 and a title of 16.
constexpr int kFrameW = 200 + 2 * kBorder;
constexpr int kFrameH = 150 + 2 * kBorder + kTitle;

TEST_F(PlacementTest, SmartPlacementFillsFromTheTopLeft) {
  Start("Style \"*\" SmartPlacement\n");
  Window a = MapFramed(Unplaced(), "the first window");
  EXPECT_TRUE(WaitFrameAt(a, 1, 1, "the first window at (1, 1)"));
  Window b = MapFramed(Unplaced(), "the second window");
  EXPECT_TRUE(WaitFrameAt(b, 1 + kFrameW + 2, 1, "the second window beside the first"));
  EXPECT_FALSE(GeometryWindowShown()) << "nothing was placed by hand";
}

TEST_F(PlacementTest, RandomPlacementCascades) {
  Start("Style \"*\" RandomPlacement\n");
  Window a = MapFramed(Unplaced(), "the first window");
  EXPECT_TRUE(WaitFrameAt(a, kTitle, 2 * kTitle, "the first window one step into the cascade"));
  Window b = MapFramed(Unplaced(), "the second window");
  EXPECT_TRUE(WaitFrameAt(b, 2 * kTitle, 4 * kTitle, "the second window one step further"));
}

TEST_F(PlacementTest, WithoutAPolicyTheUserPlacesTheWindow) {
  Start("");
  MovePointer(D(), 50, 50);
  Window w = client().CreateMapped(Unplaced());
  ASSERT_TRUE(WaitInteractive("the placement"));
  MovePointer(D(), 200, 150);
  MovePointer(D(), 300, 200);
  ClickButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the placement"));
  ASSERT_TRUE(WaitFramed(client(), w, "the placed window"));
  EXPECT_TRUE(WaitFrameAt(w, 300, 200, "the frame where the user clicked"));
}

TEST_F(PlacementTest, ShiftButtonOneEndsThePlacementWithAResize) {
  Start("");
  WindowSpec s = Unplaced();
  s.normal_hints = XSizeHints{};
  s.normal_hints->flags = PResizeInc;
  s.normal_hints->width_inc = s.normal_hints->height_inc = 10;
  Window w = client().CreateMapped(s);
  ASSERT_TRUE(WaitInteractive("the placement"));
  MovePointer(D(), 300, 200);
  PressKey(D(), XK_Shift_L);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the placement"));
  ASSERT_TRUE(WaitInteractive("the resize that follows"));
  // Out past the bottom-right corner, then 60 further: 6 more cells each way.
  MovePointer(D(), 300 + kFrameW, 200 + kFrameH);
  MovePointer(D(), 300 + kFrameW + 60, 200 + kFrameH + 60);
  ReleaseButton(D(), 1);
  ReleaseKey(D(), XK_Shift_L);
  ASSERT_TRUE(WaitInteractiveOver("the resize"));
  EXPECT_TRUE(WaitFrameAt(w, 300, 200, "the frame where the user clicked"));
  EXPECT_TRUE(WaitFor(D(), [&] {
    auto g = client().RootGeometry(w);
    return g && g->width == 260 && g->height == 210;
  }, kWaitTimeout, "the client resized to 260 x 210"))
      << "client is " << client().RootGeometry(w).value_or(RootRect{});
}

TEST_F(PlacementTest, GivenPositionsAreKeptUnlessNoPPosition) {
  Start("Style \"*\" SmartPlacement\nStyle \"noprog\" NoPPosition\n");
  Window user = MapFramed(At(123, 400), "the user-positioned window");
  EXPECT_TRUE(WaitFrameAt(user, 123, 400, "USPosition kept"));

  WindowSpec prog = Unplaced();
  prog.x = 500;
  prog.y = 300;
  prog.normal_hints = XSizeHints{};
  prog.normal_hints->flags = PPosition;
  prog.wm_class = std::make_pair("prog", "Prog");
  Window p = MapFramed(prog, "the program-positioned window");
  EXPECT_TRUE(WaitFrameAt(p, 500, 300, "PPosition kept"));

  prog.wm_class = std::make_pair("noprog", "NoProg");
  Window n = MapFramed(prog, "the NoPPosition window");
  // The two windows lower down leave the top-left spot free.
  EXPECT_TRUE(WaitFrameAt(n, 1, 1, "PPosition ignored: smart-placed at (1, 1)"));
}

TEST_F(PlacementTest, GravityPlacesTheFrameCornerOnTheRequestedCorner) {
  Start("");
  WindowSpec s = At(600, 400);
  s.normal_hints->flags |= PWinGravity;
  s.normal_hints->win_gravity = SouthEastGravity;
  Window w = MapFramed(s, "the south-east window");
  // The frame's bottom-right corner is where the client's was asked to be.
  EXPECT_TRUE(WaitFrameAt(w, 600 + 200 - kFrameW, 400 + 150 - kFrameH, "the frame ending at (800, 550)"));
}

TEST_F(PlacementTest, TransientOpensOnItsMainWindowsDesk) {
  Start("Style \"main\" StartsOnDesk 2\n");
  WindowSpec main = At(100, 100);
  main.wm_class = std::make_pair("main", "Main");
  Window m = client().CreateMapped(main);
  ASSERT_TRUE(probe_.RoundTrip());
  WindowSpec dialog = At(150, 150);
  dialog.transient_for = m;
  Window d = client().CreateMapped(dialog);
  ASSERT_TRUE(probe_.WaitForLine(0, [&](const ProbeLine& l) {
    return l.type == "PKT_ADD_WINDOW" && !l.words.empty() && l.words[0] == d;
  }, "PKT_ADD_WINDOW of the transient") >= 0);
  EXPECT_EQ(DeskOf(m), std::optional<uint32_t>(2));
  EXPECT_EQ(DeskOf(d), std::optional<uint32_t>(2));
}

TEST_F(PlacementTest, SavedDeskIsRestoredAndTheMarkRemoved) {
  // As a restart leaves it: the desk in WM_DESKTOP of a window that exists
  // when the manager starts.
  Window w = client().CreateMapped(At(100, 100));
  const long desk = 3;
  client().SetProperty(w, "WM_DESKTOP", "WM_DESKTOP", 32, &desk, 1);
  client().Sync();
  Start("");
  // Captured onto desk 3, which is not shown: framed but not viewable.
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the existing window framed"));
  ASSERT_TRUE(probe_.Run("Send_WindowList"));
  EXPECT_EQ(DeskOf(w), std::optional<uint32_t>(3));
  EXPECT_FALSE(client().CardinalProperty(w, "WM_DESKTOP").has_value())
      << "WM_DESKTOP is read once and removed";
}

TEST_F(PlacementTest, ClientDestroyedWhilePlacedLeavesNoTrace) {
  Start("");
  // The manager serves modules once its start-up is done: its own windows
  // are all there.
  ASSERT_TRUE(probe_.RoundTrip());
  const size_t before = client().Children(client().Root()).size();
  Window w = client().CreateMapped(Unplaced(200, 150, "short-lived"));
  ASSERT_TRUE(WaitInteractive("the placement"));
  client().Destroy(w);
  MovePointer(D(), 300, 200);
  ClickButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the placement"));
  ASSERT_TRUE(probe_.RoundTrip()) << "the manager goes on";
  EXPECT_EQ(client().Children(client().Root()).size(), before) << "no frame was left behind";
  Window next = MapFramed(At(100, 100), "a window after it");
  EXPECT_TRUE(WaitFrameAt(next, 100, 100, "the next window framed as usual"));
}

}  // namespace
}  // namespace moveresize

// move_test.cpp: moving windows as a user does: Move with arguments, a title
// drag that moves a small window opaquely and a large one as an outline,
// Escape putting it back, edge resistance, and the keys that steer the
// pointer during a move.
#include "tests/integration/moveresize_fixture.h"

#include <unistd.h>

#include <vector>

#include "tests/support/tempdir.h"

namespace moveresize {
namespace {

class MoveTest : public InteractiveTest {};

TEST_F(MoveTest, MoveWithArgumentsActsAtOnce) {
  Start("");
  Window w = MapFramed(At(100, 100), "the client");
  ASSERT_TRUE(Run("Move 50 50", w));
  EXPECT_TRUE(WaitFrameAt(w, 512, 384, "Move 50 50: the frame at the middle of the screen"));
  ASSERT_TRUE(Run("Move 10p 20p", w));
  EXPECT_TRUE(WaitFrameAt(w, 10, 20, "Move 10p 20p: the frame at pixel (10, 20)"));
  // A module's command ends right after its last number.
  ASSERT_TRUE(Run("Move 30p 20", w));
  EXPECT_TRUE(WaitFrameAt(w, 30, 768 * 20 / 100, "Move 30p 20: pixel 30, 20 % down"));
  // Nothing waited for the pointer: no interactive move was started.
  EXPECT_FALSE(GeometryWindowShown());
}

TEST_F(MoveTest, SmallWindowFollowsTheDragOpaquely) {
  Start("");
  // 164 x 130 frame: below 5 % of the screen.
  Window w = MapFramed(At(100, 100, 150, 100), "the small client");
  FramePieces p = PiecesOf(client(), w);
  ASSERT_NE(p.title, static_cast<Window>(None));
  const RootRect start = p.frame_rect;
  const Point grab = p.TitleMiddle();

  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  MovePointer(D(), grab.x + 50, grab.y + 30);
  EXPECT_TRUE(WaitFrameAt(w, start.x + 50, start.y + 30, "the frame following the pointer"));
  MovePointer(D(), grab.x + 200, grab.y + 120);
  EXPECT_TRUE(WaitFrameAt(w, start.x + 200, start.y + 120, "the frame following further"));
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  EXPECT_TRUE(WaitFrameAt(w, start.x + 200, start.y + 120, "the frame where it was dropped"));
  // The client has moved with its frame.
  auto g = client().RootGeometry(w);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x, start.x + 200 + kBorder);
  EXPECT_EQ(g->y, start.y + 120 + kBorder + kTitle);
}

TEST_F(MoveTest, LargeWindowMovesAsAnOutlineAndLandsOnRelease) {
  Start("");
  // 414 x 330 frame: above 5 % of the screen.
  Window w = MapFramed(At(100, 100, 400, 300), "the large client");
  FramePieces p = PiecesOf(client(), w);
  ASSERT_NE(p.title, static_cast<Window>(None));
  const RootRect start = p.frame_rect;
  const Point grab = p.TitleMiddle();
  // The bottom edge of the outline will run over bare root here.
  const int row_y = start.y + 30 + static_cast<int>(start.height);
  const int row_x = start.x + 70;
  const std::vector<unsigned long> before = Row(D(), client().Root(), row_x, row_y, 80);

  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  MovePointer(D(), grab.x + 50, grab.y + 30);
  EXPECT_TRUE(WaitFor(D(), [&] { return Row(D(), client().Root(), row_x, row_y, 80) != before; },
                      kWaitTimeout, "the outline drawn at the pointer"));
  EXPECT_EQ(FrameRect(w), start) << "the frame stays put while the outline moves";
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  EXPECT_TRUE(WaitFrameAt(w, start.x + 50, start.y + 30, "the frame where the outline was"));
  // The outline is erased: the row just below the moved frame shows the root again.
  EXPECT_EQ(Row(D(), client().Root(), row_x, row_y, 80), before);
}

// The frame a dragged window uncovers is painted again while the drag goes
// on, not only once the button is released.
TEST_F(MoveTest, AFrameUncoveredByADragIsPaintedWhileTheButtonIsDown) {
  Start("");
  Window below = MapFramed(At(100, 100), "the window below");
  // Mapped last, the dragged window has the focus: the frame below keeps its
  // unfocused colours throughout.
  Window top = MapFramed(At(600, 450, 150, 100), "the dragged window");
  const RootRect below_rect = FrameRect(below);
  auto screen_over_below = [&] { return client().ScreenPixels(below_rect); };
  std::vector<unsigned long> before;
  ASSERT_TRUE(WaitFor(
      D(),
      [&] {
        auto now = screen_over_below();
        const bool steady = !now.empty() && now == before;
        before = now;
        return steady;
      },
      kWaitTimeout, "the frame below painted"));

  // Its client puts the dragged window over the title and the left handles
  // of the frame below.
  XMoveWindow(D(), top, 90, 95);
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameRect(top).x < 150; }, kWaitTimeout,
                      "the dragged window over the frame below"));
  ASSERT_NE(screen_over_below(), before) << "the frame below is covered";

  FramePieces p = PiecesOf(client(), top);
  const RootRect start = p.frame_rect;
  const Point grab = p.TitleMiddle();
  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  // Away in small steps, as a hand moves: the window is far from the frame
  // below after the first dozen.
  for (int i = 1; i <= 40; i++) MovePointer(D(), grab.x + 12 * i, grab.y + 9 * i);
  EXPECT_TRUE(WaitFrameAt(top, start.x + 480, start.y + 360, "the frame following the pointer"));
  EXPECT_TRUE(WaitFor(D(), [&] { return screen_over_below() == before; }, kWaitTimeout,
                      "the uncovered frame painted as before, the button still down"));
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  EXPECT_TRUE(WaitFor(D(), [&] { return screen_over_below() == before; }, kWaitTimeout,
                      "the uncovered frame as before after the release"));
}

TEST_F(MoveTest, EscapePutsTheWindowBack) {
  Start("");
  Window small = MapFramed(At(100, 100, 150, 100), "the small client");
  Window large = MapFramed(At(300, 300, 400, 300), "the large client");
  for (Window w : {small, large}) {
    SCOPED_TRACE(w == small ? "opaque move" : "outline move");
    FramePieces p = PiecesOf(client(), w);
    const RootRect start = p.frame_rect;
    const Point grab = p.TitleMiddle();
    MovePointer(D(), grab.x, grab.y);
    PressButton(D(), 1);
    ASSERT_TRUE(WaitInteractive("the move"));
    MovePointer(D(), grab.x - 60, grab.y - 40);
    if (w == small) {
      EXPECT_TRUE(WaitFrameAt(w, start.x - 60, start.y - 40, "the frame following"));
    }
    TypeKey(D(), XK_Escape);
    ASSERT_TRUE(WaitInteractiveOver("the move"));
    ReleaseButton(D(), 1);
    EXPECT_TRUE(WaitFrameAt(w, start.x, start.y, "the frame back where it was"));
    // The next press only once the manager saw this button up (it answers
    // its module back in its event loop), or it is taken for this one held.
    ASSERT_TRUE(probe_.RoundTrip()) << "the manager back in its event loop after the move";
  }
}

// A press the server delivered while its window still had the focus is an
// ordinary press, also when the manager, busy meanwhile, gave the focus to a
// newly mapped window before it read the press: the binding runs, the move
// starts (it is no focus click that only focuses).
TEST_F(MoveTest, PressOnTheFocusedWindowMovesItWhileANewWindowTakesTheFocus) {
  Start("");
  Window w = MapFramed(At(100, 100, 150, 100), "the focused client");
  ASSERT_TRUE(probe_.RoundTrip());
  ASSERT_EQ(client().Focus(), w);
  FramePieces p = PiecesOf(client(), w);
  const RootRect start = p.frame_rect;
  const Point grab = p.TitleMiddle();
  // The manager runs a command that lasts until the marker is gone.
  const std::string busy = MakeTempDir("move") + "/busy";
  probe_.Send("PipeRead \"touch " + busy + "; while [ -e " + busy + " ]; do sleep 0.01; done\"");
  ASSERT_TRUE(WaitFor([&] { return access(busy.c_str(), F_OK) == 0; }, kWaitTimeout,
                      "the manager busy with the command"));
  // Meanwhile a new window asks to be mapped, then the user presses on the
  // title of the focused one.
  Window newer = client().CreateMapped(At(500, 300, 150, 100));
  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  unlink(busy.c_str());
  ASSERT_TRUE(WaitInteractive("the move started by the press"));
  MovePointer(D(), grab.x + 40, grab.y + 20);
  EXPECT_TRUE(WaitFrameAt(w, start.x + 40, start.y + 20, "the frame following the pointer"));
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  EXPECT_TRUE(WaitFramed(client(), newer, "the new window"));
}

struct ResistCase {
  const char* what;
  int resistance;
  int push_x, push_y;  // how far past the right (positive) or left (negative) edge
  int want_x, want_y;  // where the 164 x 130 frame lands
};

class EdgeResistanceTest : public InteractiveTest,
                           public ::testing::WithParamInterface<ResistCase> {};

TEST_P(EdgeResistanceTest, WindowSticksAtTheEdgeWithinTheResistance) {
  const ResistCase& c = GetParam();
  Start("EdgeResistance 0 " + std::to_string(c.resistance) + "\n");
  Window w = MapFramed(At(300, 300, 150, 100), "the client");
  FramePieces p = PiecesOf(client(), w);
  const RootRect start = p.frame_rect;
  ASSERT_EQ(start.width, 164u);
  ASSERT_EQ(start.height, 130u);
  const Point grab = p.TitleMiddle();
  const int target_x = c.push_x >= 0 ? 1024 - 164 + c.push_x : c.push_x;
  const int target_y = c.push_y >= 0 ? 768 - 130 + c.push_y : c.push_y;

  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  MovePointer(D(), grab.x + target_x - start.x, grab.y + target_y - start.y);
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  EXPECT_TRUE(WaitFrameAt(w, c.want_x, c.want_y, c.what));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeResistanceTest,
    ::testing::Values(
        ResistCase{"30 past the bottom-right sticks at the edges", 40, 30, 30, 1024 - 164, 768 - 130},
        ResistCase{"30 past the top-left sticks at 0", 40, -30, -30, 0, 0},
        ResistCase{"without resistance it goes partly off screen", 0, 30, 30, 1024 - 164 + 30,
                   768 - 130 + 30}),
    [](const ::testing::TestParamInfo<ResistCase>& info) {
      return std::string(info.index == 0 ? "BottomRight" : info.index == 1 ? "TopLeft" : "None");
    });

TEST_F(MoveTest, KeysSteerThePointerAndReturnEndsTheMove) {
  Start("");
  Window w = MapFramed(At(100, 100, 150, 100), "the client");
  FramePieces p = PiecesOf(client(), w);
  const RootRect start = p.frame_rect;
  const Point grab = p.TitleMiddle();
  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  const Point p0 = PointerAt();

  TypeKey(D(), XK_Right);
  ASSERT_TRUE(WaitFor(D(), [&] { return PointerAt().x != p0.x; }, kWaitTimeout, "Right moving the pointer"));
  const int step = PointerAt().x - p0.x;
  EXPECT_GT(step, 1) << "Right moves by the menu item height";
  EXPECT_NE(step, 100);
  EXPECT_EQ(PointerAt().y, p0.y);

  TypeKey(D(), XK_Right, {XK_Control_L});
  EXPECT_TRUE(WaitFor(D(), [&] { return PointerAt().x == p0.x + step + 1; }, kWaitTimeout,
                      "Control-Right moving the pointer by 1"));
  TypeKey(D(), XK_Down, {XK_Shift_L});
  EXPECT_TRUE(WaitFor(D(), [&] { return PointerAt().y == p0.y + 100; }, kWaitTimeout,
                      "Shift-Down moving the pointer by 100"));
  TypeKey(D(), XK_Left);
  EXPECT_TRUE(WaitFor(D(), [&] { return PointerAt().x == p0.x + 1; }, kWaitTimeout,
                      "Left moving the pointer back by the step"));
  TypeKey(D(), XK_Up, {XK_Control_L});
  EXPECT_TRUE(WaitFor(D(), [&] { return PointerAt().y == p0.y + 99; }, kWaitTimeout,
                      "Control-Up moving the pointer by 1"));
  // The frame followed the pointer (a small window moves opaquely).
  EXPECT_TRUE(WaitFrameAt(w, start.x + 1, start.y + 99, "the frame following the keys"));

  TypeKey(D(), XK_Return);
  ASSERT_TRUE(WaitInteractiveOver("the move"));
  ReleaseButton(D(), 1);
  EXPECT_TRUE(WaitFrameAt(w, start.x + 1, start.y + 99, "the frame where Return left it"));
}

}  // namespace
}  // namespace moveresize

// resize_test.cpp: resizing windows as a user does: Resize with arguments, a
// corner drag that snaps a terminal-like client to whole cells and keeps the
// opposite corner in place, minimum and maximum sizes, Escape, and the edge
// chosen where the pointer leaves the window.
#include "tests/integration/moveresize_fixture.h"

namespace moveresize {
namespace {

class ResizeTest : public InteractiveTest {
 protected:
  // A client with base 4 x 4 and cells of 6 x 13, 80 x 24 cells big.
  Window Terminal(int x, int y) {
    WindowSpec s = At(x, y, 4 + 80 * 6, 4 + 24 * 13);
    s.normal_hints->flags |= PBaseSize | PResizeInc | PMinSize;
    s.normal_hints->base_width = s.normal_hints->base_height = 4;
    s.normal_hints->min_width = s.normal_hints->min_height = 4;
    s.normal_hints->width_inc = 6;
    s.normal_hints->height_inc = 13;
    return MapFramed(s, "the terminal");
  }

  RootRect ClientRect(Window w) { return client().RootGeometry(w).value_or(RootRect{}); }

  // Drags from the bottom-right (or top-left) corner handle by (dx, dy).
  void DragCorner(Window w, bool bottom_right, int dx, int dy) {
    const RootRect f = FrameRect(w);
    const int px = bottom_right ? f.x + static_cast<int>(f.width) - 3 : f.x + 2;
    const int py = bottom_right ? f.y + static_cast<int>(f.height) - 3 : f.y + 2;
    MovePointer(D(), px, py);
    PressButton(D(), 1);
    ASSERT_TRUE(WaitInteractive("the resize"));
    MovePointer(D(), px + dx / 2, py + dy / 2);
    MovePointer(D(), px + dx, py + dy);
    EXPECT_EQ(FrameRect(w), f) << "only the outline changes during the drag";
    ReleaseButton(D(), 1);
    ASSERT_TRUE(WaitInteractiveOver("the resize"));
    // The manager answers its module only back in its event loop, once it
    // saw the buttons up: a next press before that would be taken for the
    // button of this drag still held.
    ASSERT_TRUE(probe_.RoundTrip()) << "the manager back in its event loop after the resize";
  }

  bool WaitClientSize(Window w, unsigned width, unsigned height, const std::string& what) {
    bool ok = WaitFor(D(), [&] {
      RootRect r = ClientRect(w);
      return r.width == width && r.height == height;
    }, kWaitTimeout, what);
    if (!ok) ADD_FAILURE() << what << ": client is " << ClientRect(w);
    return ok;
  }
};

TEST_F(ResizeTest, ResizeWithArgumentsGivesTheClientSize) {
  Start("");
  Window w = MapFramed(At(100, 100), "the client");
  ASSERT_TRUE(Run("Resize 50 50", w));
  EXPECT_TRUE(WaitClientSize(w, 512, 384, "Resize 50 50: half the screen for the client"));
  EXPECT_EQ(FrameRect(w).x, 100);
  EXPECT_EQ(FrameRect(w).y, 100);
  ASSERT_TRUE(Run("Resize 300p 200p", w));
  EXPECT_TRUE(WaitClientSize(w, 300, 200, "Resize 300p 200p"));
  EXPECT_FALSE(GeometryWindowShown());
}

TEST_F(ResizeTest, BottomRightCornerSnapsToCellsAndKeepsTheTopLeft) {
  Start("");
  Window w = Terminal(100, 100);
  const RootRect before = FrameRect(w);
  // 61 pixels right and 27 down: ten more columns and two more rows.
  DragCorner(w, true, 61, 27);
  EXPECT_TRUE(WaitClientSize(w, 4 + 90 * 6, 4 + 26 * 13, "the terminal at 90 x 26 cells"));
  EXPECT_EQ(FrameRect(w).x, before.x);
  EXPECT_EQ(FrameRect(w).y, before.y);
}

TEST_F(ResizeTest, TopLeftCornerKeepsTheBottomRight) {
  Start("");
  Window w = Terminal(200, 200);
  const RootRect before = FrameRect(w);
  // 20 pixels left and up: three whole columns (18) and one row (13).
  DragCorner(w, false, -20, -20);
  EXPECT_TRUE(WaitClientSize(w, 4 + 83 * 6, 4 + 25 * 13, "the terminal at 83 x 25 cells"));
  const RootRect after = FrameRect(w);
  EXPECT_EQ(after.x + after.width, before.x + before.width);
  EXPECT_EQ(after.y + after.height, before.y + before.height);
}

TEST_F(ResizeTest, MinimumAndMaximumSizesHold) {
  Start("");
  WindowSpec s = At(200, 200, 200, 150);
  s.normal_hints->flags |= PMinSize | PMaxSize;
  s.normal_hints->min_width = 100;
  s.normal_hints->min_height = 80;
  s.normal_hints->max_width = 300;
  s.normal_hints->max_height = 200;
  Window w = MapFramed(s, "the limited client");
  // Short of the screen edges, where the view would scroll.
  DragCorner(w, true, 150, 100);
  EXPECT_TRUE(WaitClientSize(w, 300, 200, "the client at its maximum size"));
  // Past the opposite edge the drag stops counting: stay right of and below it.
  DragCorner(w, true, -250, -200);
  EXPECT_TRUE(WaitClientSize(w, 100, 80, "the client at its minimum size"));
}

TEST_F(ResizeTest, EscapeLeavesTheSizeUnchanged) {
  Start("");
  Window w = Terminal(100, 100);
  const RootRect before = FrameRect(w);
  const RootRect client_before = ClientRect(w);
  MovePointer(D(), before.x + static_cast<int>(before.width) - 3,
              before.y + static_cast<int>(before.height) - 3);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the resize"));
  MovePointer(D(), before.x + static_cast<int>(before.width) + 100,
              before.y + static_cast<int>(before.height) + 100);
  TypeKey(D(), XK_Escape);
  ASSERT_TRUE(WaitInteractiveOver("the resize"));
  ReleaseButton(D(), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(FrameRect(w), before);
  EXPECT_EQ(ClientRect(w), client_before);
}

TEST_F(ResizeTest, EdgeIsChosenWhereThePointerLeavesTheWindow) {
  Start("");
  Window w = MapFramed(At(300, 300, 200, 200), "the client");
  const RootRect before = FrameRect(w);
  MovePointer(D(), before.x + 100, before.y + 100);
  // From a module: no handle pressed, nothing happens until the pointer leaves.
  probe_.SendOn(w, "Resize");
  ASSERT_TRUE(WaitInteractive("the resize"));
  MovePointer(D(), before.x + 120, before.y + 90);
  // Out through the top quarter of the left edge: the top-left corner follows.
  MovePointer(D(), before.x - 1, before.y + 20);
  MovePointer(D(), before.x - 41, before.y - 20);
  ClickButton(D(), 1);
  ASSERT_TRUE(WaitInteractiveOver("the resize"));
  ASSERT_TRUE(probe_.RoundTrip());
  const RootRect after = FrameRect(w);
  EXPECT_EQ(after.x + after.width, before.x + before.width) << "the right edge stays";
  EXPECT_EQ(after.y + after.height, before.y + before.height) << "the bottom edge stays";
  EXPECT_EQ(after.width, before.width + 40);
  EXPECT_EQ(after.height, before.height + 40);
}

}  // namespace
}  // namespace moveresize

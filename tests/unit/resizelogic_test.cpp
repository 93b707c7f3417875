// resizelogic_test.cpp: size limits of the client's hints (ConstrainFrameSize),
// the edges an interactive resize drags, its outline and the size text.
#include <gtest/gtest.h>
// X headers after gtest: their None macro breaks gtest.
#include "winops/resizelogic.h"
#include "tests/support/casename.h"

namespace {

// Drives the size limits and the interactive resize with plain numbers, without any window. Free,
// Terminal, Aspect and With build the SizeLimits that the tables and drags share.
// ConstrainFrameSize is checked alone first, then through drags, where StartResizeDrag makes a
// state that ResizeDragStep updates for each pointer position. The state carries over from step to
// step, so the order of the steps matters, above all when the drag starts with NoPiece and its
// direction is still open. ResizeOutline and SizeText are then checked on the resulting geometry.
SizeLimits Free() {
  SizeLimits l{};
  l.MinWidth = l.MinHeight = 1;
  l.MaxWidth = l.MaxHeight = 32767;
  l.WidthInc = l.HeightInc = 1;
  return l;
}

SizeLimits Terminal() {  // base 4 x 4, cells of 6 x 13
  // Only base, minimum and increments differ from Free, so the maximum stays at 32767 and does not
  // interfere with the drags below.
  SizeLimits l = Free();
  l.BaseWidth = l.BaseHeight = 4;
  l.MinWidth = l.MinHeight = 4;
  l.WidthInc = 6;
  l.HeightInc = 13;
  return l;
}

// The first pair is the smallest allowed width to height ratio and the second pair the largest:
// Aspect(1, 1, 10, 1) allows from square up to ten times as wide as high.
SizeLimits Aspect(int minx, int miny, int maxx, int maxy) {
  SizeLimits l = Free();
  l.HasAspect = true;
  l.MinAspectX = minx;
  l.MinAspectY = miny;
  l.MaxAspectX = maxx;
  l.MaxAspectY = maxy;
  return l;
}

// Takes the limits by value, so the change touches only the copy it returns. A plain function
// pointer is enough because the lambdas in the table capture nothing.
SizeLimits With(SizeLimits l, void (*change)(SizeLimits &)) {
  change(l);
  return l;
}

// The motions tell which dimension the user is dragging, 0 for none; they decide which side gives
// way when the aspect ratio is corrected.
struct ConstrainCase {
  const char *what;
  SizeLimits limits;
  int border_width, title_height;
  int xmotion, ymotion;
  int width, height;       // frame size in
  int want_w, want_h;      // frame size out
};

class ConstrainSizeTable : public ::testing::TestWithParam<ConstrainCase> {};

TEST_P(ConstrainSizeTable, GivesTheAllowedFrameSize) {
  const ConstrainCase &c = GetParam();
  int w = c.width, h = c.height;
  // w and h go in and come out as frame sizes, but the limits apply to the client inside. With
  // border 5 and title 20, a frame of 300 x 200 holds a client of 290 x 170; whole cells give 47 *
  // 6 + 4 = 286 and 12 * 13 + 4 = 160, so the frame becomes 296 x 190.
  ConstrainFrameSize(c.limits, c.border_width, c.title_height, c.xmotion, c.ymotion, &w, &h);
  EXPECT_EQ(w, c.want_w) << c.what;
  EXPECT_EQ(h, c.want_h) << c.what;
}

// With a minimum ratio of 1:1, 100 x 200 is too narrow. It widens to 200 x 200, or shortens to 100
// x 100 if the width is being dragged or the maximum width forbids widening. Corrections are cut
// to whole increments: for 4:3 and steps of 10, 100 x 105 first becomes 100 x 100, then lacks 33
// in width and gains 30. Increments are applied after the minimum and maximum, which is why a
// minimum of 10 with steps of 6 ends at 6. Aspect terms with a zero leave the size as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ConstrainSizeTable,
    ::testing::Values(
        ConstrainCase{"no limits keep the size", Free(), 5, 20, 0, 0, 210, 175, 210, 175},
        ConstrainCase{"decorations are kept out of the client size", Free(), 5, 20, 0, 0, 10,
                      10, 11, 31},
        ConstrainCase{"increments truncate towards the base", Terminal(), 5, 20, 0, 0, 300, 200,
                      296, 190},
        ConstrainCase{"an exact cell size stays", Terminal(), 5, 20, 0, 0, 494, 346, 494, 346},
        ConstrainCase{"minimum", With(Free(), [](SizeLimits &l) { l.MinWidth = 100; l.MinHeight = 80; }),
                      0, 0, 0, 0, 50, 50, 100, 80},
        ConstrainCase{"maximum", With(Free(), [](SizeLimits &l) { l.MaxWidth = 200; l.MaxHeight = 100; }),
                      0, 0, 0, 0, 500, 500, 200, 100},
        ConstrainCase{"increments after the maximum never exceed it",
                      With(Free(), [](SizeLimits &l) { l.MaxWidth = 100; l.WidthInc = 7; }), 0, 0,
                      0, 0, 500, 50, 98, 50},
        ConstrainCase{"increments after the minimum may fall below it",
                      With(Free(), [](SizeLimits &l) { l.MinWidth = 10; l.WidthInc = 6; }), 0, 0,
                      0, 0, 5, 50, 6, 50},
        ConstrainCase{"aspect ignored without the flag",
                      With(Aspect(1, 1, 1, 1), [](SizeLimits &l) { l.HasAspect = false; }), 0, 0,
                      0, 0, 100, 200, 100, 200},
        ConstrainCase{"too narrow widens first", Aspect(1, 1, 10, 1), 0, 0, 0, 0, 100, 200, 200,
                      200},
        ConstrainCase{"too narrow while dragging the width shortens", Aspect(1, 1, 10, 1), 0, 0,
                      1, 0, 100, 200, 100, 100},
        ConstrainCase{"too narrow, widening blocked by the maximum, shortens",
                      With(Aspect(1, 1, 10, 1), [](SizeLimits &l) { l.MaxWidth = 150; }), 0, 0, 0,
                      0, 100, 200, 100, 100},
        ConstrainCase{"too narrow, shortening blocked by the minimum, widens",
                      With(Aspect(1, 1, 10, 1), [](SizeLimits &l) { l.MinHeight = 150; }), 0, 0,
                      -1, 0, 100, 200, 200, 200},
        ConstrainCase{"too wide grows the height first", Aspect(1, 10, 1, 1), 0, 0, 0, 0, 300,
                      100, 300, 300},
        ConstrainCase{"too wide while dragging the height narrows", Aspect(1, 10, 1, 1), 0, 0, 0,
                      -1, 300, 100, 100, 100},
        ConstrainCase{"too wide, narrowing blocked by the minimum, grows the height",
                      With(Aspect(1, 10, 1, 1), [](SizeLimits &l) { l.MinWidth = 200; }), 0, 0, 0,
                      1, 300, 100, 300, 300},
        ConstrainCase{"aspect corrections come in whole increments",
                      With(Aspect(4, 3, 10, 1), [](SizeLimits &l) { l.WidthInc = l.HeightInc = 10; }),
                      0, 0, 0, 0, 100, 105, 130, 100},
        ConstrainCase{"aspect 1/0 does not divide by zero", Aspect(1, 0, 1, 0), 0, 0, 0, 0, 100,
                      200, 100, 200},
        ConstrainCase{"aspect 0/1 for the maximum does not divide by zero", Aspect(0, 1, 0, 1),
                      0, 0, 0, 0, 300, 100, 300, 100},
        ConstrainCase{"aspect 0/0 does not divide by zero", Aspect(0, 0, 0, 0), 0, 0, 0, 0, 300,
                      100, 300, 100},
        ConstrainCase{"huge aspect terms do not overflow", Aspect(2000000000, 1, 2000000000, 1),
                      0, 0, 0, 0, 300, 100, 300, 100}),
    tresk_test::CaseNameBy(&ConstrainCase::what));

TEST(ResizeDrag, BottomRightCornerKeepsTheTopLeftFixed) {
  // Frame at (100, 100), 494 x 346: a terminal of 80 x 24 cells.
  const SizeLimits lim = Terminal();
  // The pointer starts on the frame's last pixel: 100 + 494 - 1 = 593 and 100 + 346 - 1 = 445.
  ResizeDragState s = StartResizeDrag(100, 100, 494, 346, 0, 593, 445, ResizePiece::BottomRight);
  // The sign names the moving edge: -1 is the right or bottom one, 1 the left or top one, and 0
  // means that dimension is not dragged.
  EXPECT_EQ(s.xmotion, -1);
  EXPECT_EQ(s.ymotion, -1);
  // 61 extra pixels hold ten cells of 6 and 27 hold two rows of 13; the remainder of one pixel
  // each way is dropped.
  ASSERT_TRUE(ResizeDragStep(s, 593 + 61, 445 + 27, lim, 5, 20));
  EXPECT_EQ(s.dragx, 100);
  EXPECT_EQ(s.dragy, 100);
  EXPECT_EQ(s.dragWidth, 494 + 60);   // ten more cells
  EXPECT_EQ(s.dragHeight, 346 + 26);  // two more rows
  EXPECT_EQ(SizeText(lim, 5, 20, s.dragWidth, s.dragHeight), "   90 x 26   ");
}

TEST(ResizeDrag, TopLeftCornerKeepsTheBottomRightFixedWhenConstrained) {
  const SizeLimits lim = Terminal();
  ResizeDragState s = StartResizeDrag(100, 100, 494, 346, 0, 100, 100, ResizePiece::TopLeft);
  ASSERT_TRUE(ResizeDragStep(s, 100 - 20, 100 - 20, lim, 5, 20));
  // 20 pixels give 3 whole cells (18) and one row (13).
  EXPECT_EQ(s.dragWidth, 494 + 18);
  EXPECT_EQ(s.dragHeight, 346 + 13);
  // When the size is cut to whole cells, the origin has to move with it: x ends at 82, not 80, so
  // that the right edge stays at 594. Without that the far corner would jitter during the drag.
  EXPECT_EQ(s.dragx + s.dragWidth, 100 + 494);
  EXPECT_EQ(s.dragy + s.dragHeight, 100 + 346);
}

TEST(ResizeDrag, MinimumAndMaximumHoldWhileDragging) {
  SizeLimits lim = Free();
  lim.MinWidth = 100;
  lim.MinHeight = 50;
  lim.MaxWidth = 300;
  lim.MaxHeight = 200;
  ResizeDragState s = StartResizeDrag(0, 0, 200, 100, 0, 199, 99, ResizePiece::BottomRight);
  ResizeDragStep(s, 10, 10, lim, 0, 0);
  EXPECT_EQ(s.dragWidth, 100);
  EXPECT_EQ(s.dragHeight, 50);
  // The same state goes on from the size held at the minimum, which must not keep the outline from
  // growing again.
  ResizeDragStep(s, 900, 900, lim, 0, 0);
  EXPECT_EQ(s.dragWidth, 300);
  EXPECT_EQ(s.dragHeight, 200);
}

TEST(ResizeDrag, SidesMoveOneDimensionOnly) {
  ResizeDragState s = StartResizeDrag(100, 100, 200, 200, 0, 150, 100, ResizePiece::TopSide);
  EXPECT_EQ(s.xmotion, 0);
  EXPECT_EQ(s.ymotion, 1);
  // The pointer's x of 400 has no effect on a top side drag. Moving y from 100 to 60 adds 40 to
  // the height and leaves the bottom at 300.
  ResizeDragStep(s, 400, 60, Free(), 0, 0);
  EXPECT_EQ(s.dragWidth, 200);
  EXPECT_EQ(s.dragx, 100);
  EXPECT_EQ(s.dragy, 60);
  EXPECT_EQ(s.dragHeight, 240);

  s = StartResizeDrag(100, 100, 200, 200, 0, 100, 150, ResizePiece::LeftSide);
  EXPECT_EQ(s.xmotion, 1);
  EXPECT_EQ(s.ymotion, 0);
}

struct LeaveCase {
  const char *what;
  int x, y;  // first position outside (or inside) the 200 x 200 window at (100, 100)
  int xmotion, ymotion;
};

class ResizeDirection : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(ResizeDirection, IsDecidedWhereThePointerLeaves) {
  const LeaveCase &c = GetParam();
  // NoPiece leaves the direction open, and the pointer starts in the middle of the window; the
  // single step that follows has to decide it.
  ResizeDragState s = StartResizeDrag(100, 100, 200, 200, 0, 200, 200, ResizePiece::NoPiece);
  ResizeDragStep(s, c.x, c.y, Free(), 0, 0);
  EXPECT_EQ(s.xmotion, c.xmotion) << c.what;
  EXPECT_EQ(s.ymotion, c.ymotion) << c.what;
}

// Leaving within a quarter of a side's length from a corner drags that corner, otherwise only the
// side. A quarter is 50 pixels here, so y = 120 on the left edge lies above 150 and picks the
// top-left corner, while y = 200 moves the left side alone. The last row inside, y = 299, already
// counts as leaving.
INSTANTIATE_TEST_SUITE_P(
    Table, ResizeDirection,
    ::testing::Values(LeaveCase{"inside: undecided", 150, 150, 0, 0},
                      LeaveCase{"top quarter of the left edge", 99, 120, 1, 1},
                      LeaveCase{"middle of the left edge", 99, 200, 1, 0},
                      LeaveCase{"bottom quarter of the right edge", 300, 280, -1, -1},
                      LeaveCase{"middle of the bottom edge", 200, 300, 0, -1},
                      LeaveCase{"left quarter of the top edge", 120, 99, 1, 1},
                      LeaveCase{"right quarter of the bottom edge", 290, 299, -1, -1}),
    tresk_test::CaseNameBy(&LeaveCase::what));

TEST(ResizeDrag, UndecidedDragChangesNothingUntilThePointerLeaves) {
  ResizeDragState s = StartResizeDrag(100, 100, 200, 200, 0, 200, 200, ResizePiece::NoPiece);
  // The false result tells the caller that no direction is decided yet and the outline is
  // unchanged.
  EXPECT_FALSE(ResizeDragStep(s, 180, 190, Free(), 0, 0));
  EXPECT_EQ(s.dragWidth, 200);
  EXPECT_EQ(s.dragHeight, 200);
  // Leaving through the top quarter of the left edge drags the top-left corner.
  EXPECT_TRUE(ResizeDragStep(s, 99, 120, Free(), 0, 0));
  ResizeDragStep(s, 80, 90, Free(), 0, 0);
  EXPECT_EQ(s.dragx + s.dragWidth, 300);
  EXPECT_EQ(s.dragy + s.dragHeight, 300);
  // The edge keeps the pointer's distance from it when the direction was decided.
  EXPECT_EQ(s.dragx, 81);
  // At the decision the pointer was at (99, 120) and the corner at (100, 100), so the offsets are
  // 1 and -20. The pointer at (80, 90) then gives 80 + 1 = 81 and 90 - 20 = 70.
  EXPECT_EQ(s.dragy, 70);
}

TEST(ResizeOutline, RunsAlongTheMiddleOfTheBorder) {
  ResizeDragState s = StartResizeDrag(100, 100, 200, 150, 0, 0, 0, ResizePiece::NoPiece);
  // The outline is moved in by half the border of 6, so it starts at 100 + 3 and is 6 shorter each
  // way. In the second case the value of 1 adds 2 to both dimensions but leaves the corner at 103.
  EXPECT_EQ(ResizeOutline(s, 0, 6), (OutlineRect{103, 103, 194, 144}));
  s = StartResizeDrag(100, 100, 200, 150, 1, 0, 0, ResizePiece::NoPiece);
  EXPECT_EQ(ResizeOutline(s, 1, 6), (OutlineRect{103, 103, 196, 146}));
}

TEST(SizeText, CountsIncrementsFromTheBaseSize) {
  // Decorations and base come off before counting: (494 - 10 - 4) / 6 = 80 columns and (346 - 30 -
  // 4) / 13 = 24 rows. Free has base 0 and increment 1, so its counts are plain pixels.
  EXPECT_EQ(SizeText(Terminal(), 5, 20, 494, 346), "   80 x 24   ");
  EXPECT_EQ(SizeText(Free(), 0, 0, 512, 384), "  512 x 384  ");
  // More than four digits make a longer text; the drawing keeps 13 characters.
  EXPECT_EQ(SizeText(Free(), 0, 0, 12345, 7), " 12345 x 7    ");
}

}  // namespace

// movelogic_test.cpp: edge resistance and the position text of the
// interactive move.
#include "winops/movelogic.h"

#include <gtest/gtest.h>
#include "tests/support/casename.h"

namespace {

struct ResistCase {
  const char *what;
  // Both are in pixels. The border comes off the far limit once, not once per side: with 2 the
  // right limit is 1024 - 200 - 2 = 822.
  int resistance, frame_border;
  int x, y;            // the corner the pointer asks for
  int want_x, want_y;  // where the 200 x 100 rectangle ends up
};

class EdgeResistance : public ::testing::TestWithParam<ResistCase> {};

TEST_P(EdgeResistance, SnapsOnlyWithinTheResistance) {
  const ResistCase &c = GetParam();
  int x = c.x, y = c.y;
  // x and y go in as the requested corner and are overwritten with the resisted one, so they must
  // be copies of the case's values.
  ApplyEdgeResistance(c.resistance, 1024, 768, 200, 100, c.frame_border, &x, &y);
  EXPECT_EQ(x, c.want_x) << c.what;
  EXPECT_EQ(y, c.want_y) << c.what;
}

// The far limits are 1024 - 200 = 824 and 768 - 100 = 668. The overshoot must be strictly less
// than the resistance to stick: 863 is 39 past and returns to 824, while 864 is 40 past and stays.
INSTANTIATE_TEST_SUITE_P(
    Table, EdgeResistance,
    ::testing::Values(
        ResistCase{"inside the screen stays", 40, 0, 300, 300, 300, 300},
        ResistCase{"30 past the right edge sticks", 40, 0, 854, 300, 824, 300},
        ResistCase{"exactly at the right edge stays", 40, 0, 824, 300, 824, 300},
        ResistCase{"39 past the right edge sticks", 40, 0, 863, 300, 824, 300},
        ResistCase{"40 past the right edge is free", 40, 0, 864, 300, 864, 300},
        ResistCase{"30 past the left edge sticks at 0", 40, 0, -30, 300, 0, 300},
        ResistCase{"40 past the left edge is free", 40, 0, -40, 300, -40, 300},
        ResistCase{"22 past the bottom sticks", 40, 0, 300, 690, 300, 668},
        ResistCase{"30 above the top sticks at 0", 40, 0, 300, -30, 300, 0},
        ResistCase{"a corner sticks in both directions", 40, 0, 850, 680, 824, 668},
        ResistCase{"the frame border is kept on screen", 40, 2, 854, 300, 822, 300},
        ResistCase{"no resistance: right edge free", 0, 0, 854, 300, 854, 300},
        ResistCase{"no resistance: left edge free", 0, 0, -30, -1, -30, -1},
        ResistCase{"no resistance: 0 stays 0", 0, 0, 0, 0, 0, 0}),
    tresk_test::CaseNameBy(&ResistCase::what));

// The sign counts towards the four columns, and a space surrounds each number. Longer values widen
// the text instead of being cut, as +12345 does.
TEST(PositionText, SignedLeftJustifiedInFourColumns) {
  EXPECT_EQ(PositionText(1024, 0), " +1024 +0   ");
  EXPECT_EQ(PositionText(5, -3), " +5   -3   ");
  EXPECT_EQ(PositionText(-1024, 12345), " -1024 +12345 ");
}

}  // namespace

// placelogic_test.cpp: gravity factors and gravity-corrected positions, smart
// placement over lists of rectangles, the cascade of random placement.
#include <gtest/gtest.h>
// X headers after gtest: their None macro breaks gtest.
#include <X11/X.h>

#include "winops/placelogic.h"

#include <vector>
#include "tests/support/casename.h"

namespace {

struct GravityCase {
  const char *name;
  bool flag;
  int gravity;
  int gx, gy;
};

class Gravity : public ::testing::TestWithParam<GravityCase> {};

TEST_P(Gravity, FactorsFollowTheTable) {
  const GravityCase &c = GetParam();
  int gx = 99, gy = 99;
  GravityFactors(c.flag, c.gravity, &gx, &gy);
  EXPECT_EQ(gx, c.gx) << "gravity " << c.gravity << (c.flag ? "" : " without the flag");
  EXPECT_EQ(gy, c.gy) << "gravity " << c.gravity << (c.flag ? "" : " without the flag");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Gravity,
    ::testing::Values(GravityCase{"Forget", true, ForgetGravity, 0, 0},
                      GravityCase{"NorthWest", true, NorthWestGravity, -1, -1},
                      GravityCase{"North", true, NorthGravity, 0, -1},
                      GravityCase{"NorthEast", true, NorthEastGravity, 1, -1},
                      GravityCase{"West", true, WestGravity, -1, 0},
                      GravityCase{"Center", true, CenterGravity, 0, 0},
                      GravityCase{"East", true, EastGravity, 1, 0},
                      GravityCase{"SouthWest", true, SouthWestGravity, -1, 1},
                      GravityCase{"South", true, SouthGravity, 0, 1},
                      GravityCase{"SouthEast", true, SouthEastGravity, 1, 1},
                      GravityCase{"Static", true, StaticGravity, 0, 0},
                      GravityCase{"unknown 11", true, 11, 0, 0}, GravityCase{"unknown 1000", true, 1000, 0, 0},
                      GravityCase{"unknown -1", true, -1, 0, 0},
                      GravityCase{"SouthEast without the flag", false, SouthEastGravity, -1, -1}),
    tresk_test::CaseName());

TEST(GravityAdjustPosition, NorthWestPutsTheFrameCornerOnTheRequest) {
  // A client border of 2 that the frame replaces: the frame's outer corner
  // (client x + border - frame border) lands on the requested x.
  int x = 100, y = 50;
  GravityAdjustPosition(-1, -1, 0, 2, 5, 20, &x, &y);
  EXPECT_EQ(x + 2 - 0, 100);
  EXPECT_EQ(y + 2 - 0, 50);
}

TEST(GravityAdjustPosition, SouthEastKeepsTheBottomRightCorner) {
  // Client 200 x 100 asked for at (100, 50) without a border; frame with
  // handles of 5 and a title of 20: the frame's bottom-right corner is where
  // the client's was asked to be.
  int x = 100, y = 50;
  GravityAdjustPosition(1, 1, 0, 0, 5, 20, &x, &y);
  EXPECT_EQ(x + 200 + 2 * 5, 100 + 200);
  EXPECT_EQ(y + 100 + 2 * 5 + 20, 50 + 100);
}

TEST(GravityAdjustPosition, CenterAndStaticKeepThePosition) {
  int x = 100, y = 50;
  GravityAdjustPosition(0, 0, 1, 3, 5, 20, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

struct SmartCase {
  const char *what;
  std::vector<PlacedRect> others;
  int width, height;
  bool found;
  int x, y;
};

class SmartPlacement : public ::testing::TestWithParam<SmartCase> {};

TEST_P(SmartPlacement, FindsTheFirstFreeSpot) {
  const SmartCase &c = GetParam();
  int x = 0, y = 0;
  EXPECT_EQ(SmartPlacementScan(c.others, c.width, c.height, 1024, 768, &x, &y), c.found)
      << c.what;
  EXPECT_EQ(x, c.x) << c.what;
  EXPECT_EQ(y, c.y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmartPlacement,
    ::testing::Values(
        SmartCase{"empty screen", {}, 200, 100, true, 1, 1},
        SmartCase{"beside the first with a two-pixel gap", {{1, 1, 200, 100}}, 200, 100, true,
                  203, 1},
        SmartCase{"below a full-width window", {{0, 0, 1024, 100}}, 200, 100, true, 1, 102},
        SmartCase{"between two windows where it fits",
                  {{0, 0, 300, 300}, {600, 0, 424, 300}}, 200, 100, true, 302, 1},
        SmartCase{"past a gap that is too narrow",
                  {{0, 0, 300, 300}, {400, 0, 624, 300}}, 200, 100, true, 1, 302},
        SmartCase{"a window lower down does not matter", {{0, 500, 1024, 268}}, 200, 100, true, 1,
                  1},
        SmartCase{"no room anywhere", {{0, 0, 1024, 768}}, 10, 10, false, -1, -1},
        SmartCase{"as tall as the screen", {}, 100, 768, false, -1, -1},
        SmartCase{"taller than the screen", {}, 100, 1000, false, -1, -1},
        SmartCase{"as wide as the screen", {}, 1024, 100, false, -1, -1}),
    tresk_test::CaseNameBy(&SmartCase::what));

TEST(Cascade, StepsRightAndDownAndWrapsAtHalfTheScreen) {
  int cx = 0, cy = 0;
  NextCascadePosition(20, 1024, 768, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 40);
  NextCascadePosition(20, 1024, 768, &cx, &cy);
  EXPECT_EQ(cx, 40);
  EXPECT_EQ(cy, 80);
  cx = 500;
  cy = 380;
  NextCascadePosition(20, 1024, 768, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 40);
  cx = 512 - 20;
  cy = 384 - 40;
  NextCascadePosition(20, 1024, 768, &cx, &cy);
  EXPECT_EQ(cx, 512);  // half the screen is not yet past it
  EXPECT_EQ(cy, 384);
}

RandomPlacementInput Input(int x, int y, int cw, int ch) {
  RandomPlacementInput in{};
  in.X = x;
  in.Y = y;
  in.BorderWidth = 5;
  in.TitleHeight = 20;
  in.ClientWidth = cw;
  in.ClientHeight = ch;
  in.FrameWidth = cw + 10;
  in.FrameHeight = ch + 30;
  in.ScreenWidth = 1024;
  in.ScreenHeight = 768;
  return in;
}

TEST(RandomPlacement, KeepsAPositionThatFits) {
  RandomPlacementResult r = RandomPlacementPosition(Input(20, 40, 200, 100));
  EXPECT_EQ(r.AttrX, 20);
  EXPECT_EQ(r.AttrY, 40);
  EXPECT_EQ(r.GravityDX, 20);
  EXPECT_EQ(r.GravityDY, 40);
  EXPECT_FALSE(r.ResetCascadeX);
  EXPECT_FALSE(r.ResetCascadeY);
}

TEST(RandomPlacement, PullsBackAFrameThatEndsPastTheScreen) {
  // Client 300 x 1000 at (900, 40): the frame ends at the right edge, and the
  // tall window is pushed up so that its bottom meets the screen bottom.
  RandomPlacementResult r = RandomPlacementPosition(Input(900, 40, 300, 1000));
  EXPECT_TRUE(r.ResetCascadeX);
  EXPECT_TRUE(r.ResetCascadeY);
  EXPECT_EQ(r.AttrX + 300 + 10, 1024);
  EXPECT_EQ(r.AttrY + 1000 + 30, 768);
}

}  // namespace

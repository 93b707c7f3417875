// monitorlogic_test.cpp: the monitor list made from RandR's and Xinerama's
// heads, the monitor at a point, work areas under struts, and the way a frame
// goes back inside an area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/monitorlogic.h"
#include "tests/support/casename.h"

// Found by gtest through the argument's namespace (the global one).
std::ostream &operator<<(std::ostream &out, const MonitorRect &r) {
  return out << r.Width << "x" << r.Height << "+" << r.X << "+" << r.Y;
}

namespace {

using Rects = std::vector<MonitorRect>;

const MonitorRect kLeft{0, 0, 640, 480}, kRight{640, 0, 640, 480};

TEST(UsableMonitors, ClipsDropsAndFallsBackToTheScreen) {
  // Zero-sized, negative, wholly off-screen and repeated heads go; a head
  // reaching past the screen is cut at its edge.
  const Rects heads{{0, 0, 0, 480},    {0, 0, 640, -5},   {5000, 0, 100, 100},
                    kLeft,             {640, 0, 900, 480}, kLeft,
                    {-100, 0, 50, 480}};
  EXPECT_EQ(UsableMonitors(heads, 1280, 480), (Rects{kLeft, kRight}));
  EXPECT_EQ(UsableMonitors({}, 1280, 480), (Rects{{0, 0, 1280, 480}}));
  EXPECT_EQ(UsableMonitors({{0, 0, 0, 0}}, 1280, 480), (Rects{{0, 0, 1280, 480}}));
  // Far coordinates do not wrap around onto the screen.
  EXPECT_EQ(UsableMonitors({{2147483000, 0, 2000, 480}}, 1280, 480), (Rects{{0, 0, 1280, 480}}));
}

TEST(ChooseMonitors, RandRUnlessXineramaKnowsMoreHeads) {
  // A Xinerama server whose RandR describes its first screen only.
  EXPECT_EQ(ChooseMonitors({kLeft}, {kLeft, kRight}, 1280, 480), (Rects{kLeft, kRight}));
  // RandR's own list wins otherwise (also against an equally long one).
  EXPECT_EQ(ChooseMonitors({kLeft, kRight}, {{0, 0, 1280, 480}}, 1280, 480),
            (Rects{kLeft, kRight}));
  EXPECT_EQ(ChooseMonitors({kRight}, {kLeft}, 1280, 480), (Rects{kRight}));
  // A RandR screen with every CRTC off lists no monitor.
  EXPECT_EQ(ChooseMonitors({}, {}, 1280, 1024), (Rects{{0, 0, 1280, 1024}}));
  // Xinerama heads with no area do not outnumber RandR's.
  EXPECT_EQ(ChooseMonitors({kLeft}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, 1280, 480), (Rects{kLeft}));
}

struct AtCase {
  std::string name;
  Rects monitors;
  int x, y;
  int expected;
};

void PrintTo(const AtCase &c, std::ostream *out) { *out << c.name; }

class MonitorAt : public ::testing::TestWithParam<AtCase> {};

TEST_P(MonitorAt, HoldsOrIsNearest) {
  const AtCase &c = GetParam();
  EXPECT_EQ(MonitorIndexAt(c.monitors, c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonitorAt,
    ::testing::Values(
        AtCase{"LeftHead", {kLeft, kRight}, 100, 100, 0},
        AtCase{"LastColumnOfLeftHead", {kLeft, kRight}, 639, 0, 0},
        AtCase{"FirstColumnOfRightHead", {kLeft, kRight}, 640, 479, 1},
        AtCase{"BelowRightHeadIsNearestToIt", {kLeft, kRight}, 900, 2000, 1},
        AtCase{"LeftOfTheScreenIsNearestToLeftHead", {kLeft, kRight}, -50, 100, 0},
        // An L-shaped layout: the gap below the left head is nearer to it.
        AtCase{"GapOfAnLShapedLayout", {{0, 0, 640, 200}, {640, 0, 640, 480}}, 100, 300, 0},
        AtCase{"ZeroSizedMonitorIgnored", {{0, 0, 0, 0}, kRight}, 10, 10, 1},
        AtCase{"NoMonitorWithArea", {{0, 0, 0, 480}}, 10, 10, -1},
        AtCase{"EmptyList", {}, 10, 10, -1},
        AtCase{"OverlappingFirstWins", {{0, 0, 800, 480}, {400, 0, 800, 480}}, 500, 10, 0}),
    tresk_test::CaseName());

struct AreaCase {
  std::string name;
  MonitorRect monitor;
  std::vector<Strut> struts;
  MonitorRect expected;
};

void PrintTo(const AreaCase &c, std::ostream *out) { *out << c.name; }

class WorkAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(WorkAreaTest, MonitorMinusItsStruts) {
  const AreaCase &c = GetParam();
  EXPECT_EQ(WorkArea(c.monitor, c.struts, 1280, 480), c.expected);
}

// A partial strut with one side set.
Strut Side(char side, int size, int start, int end) {
  Strut s;
  switch (side) {
    case 'l': s.Left = size, s.LeftStartY = start, s.LeftEndY = end; break;
    case 'r': s.Right = size, s.RightStartY = start, s.RightEndY = end; break;
    case 't': s.Top = size, s.TopStartX = start, s.TopEndX = end; break;
    default: s.Bottom = size, s.BottomStartX = start, s.BottomEndX = end; break;
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkAreaTest,
    ::testing::Values(
        AreaCase{"NoStruts", kRight, {}, kRight},
        AreaCase{"FullBottomPanelOnEveryHead",
                 kRight,
                 {FullEdgeStrut(0, 0, 0, 30, 1280, 480)},
                 {640, 0, 640, 450}},
        AreaCase{"BottomPanelOnLeftHeadOnly", kRight, {Side('b', 30, 0, 639)}, kRight},
        AreaCase{"BottomPanelOnLeftHeadSeenThere", kLeft, {Side('b', 30, 0, 639)},
                 {0, 0, 640, 450}},
        AreaCase{"TopAndLeftTogether",
                 kLeft,
                 {Side('t', 20, 0, 1279), Side('l', 48, 0, 479)},
                 {48, 20, 592, 460}},
        AreaCase{"RightStripOnRightHead", kRight, {Side('r', 100, 0, 479)}, {640, 0, 540, 480}},
        AreaCase{"RightStripMissesLeftHead", kLeft, {Side('r', 100, 0, 479)}, kLeft},
        AreaCase{"LeftStripWiderThanLeftHeadReachesIntoRightOne",
                 kRight,
                 {Side('l', 700, 0, 479)},
                 {700, 0, 580, 480}},
        AreaCase{"LeftStripWiderThanLeftHeadLeavesItWhole", kLeft, {Side('l', 700, 0, 479)},
                 kLeft},
        AreaCase{"LargestOfTwoStrutsOnOneSide",
                 kLeft,
                 {Side('t', 20, 0, 1279), Side('t', 35, 0, 100)},
                 {0, 35, 640, 445}},
        AreaCase{"StrutLargerThanScreenIsClampedAndIgnored",
                 kLeft,
                 {FullEdgeStrut(0, 0, 99999, 0, 1280, 480)},
                 kLeft},
        AreaCase{"NegativeStrutReservesNothing", kLeft, {FullEdgeStrut(-40, -40, -40, -40, 1280, 480)},
                 kLeft},
        AreaCase{"EndBeforeStartReservesNothing", kLeft, {Side('l', 40, 300, 100)}, kLeft},
        AreaCase{"RangeBelowTheMonitorMisses",
                 {0, 0, 640, 200},
                 {Side('l', 40, 250, 479)},
                 {0, 0, 640, 200}}),
    tresk_test::CaseName());

TEST(WorkArea, WholeScreenForTheDesktopWorkArea) {
  const std::vector<Strut> struts{FullEdgeStrut(0, 0, 24, 0, 1280, 480), Side('b', 30, 640, 1279)};
  EXPECT_EQ(WorkArea({0, 0, 1280, 480}, struts, 1280, 480), (MonitorRect{0, 24, 1280, 426}));
}

TEST(WhollyOffScreen, AnyPixelOnTheScreenKeepsIt) {
  EXPECT_TRUE(WhollyOffScreen({1280, 10, 300, 200}, 1280, 1024));
  EXPECT_TRUE(WhollyOffScreen({-300, 10, 300, 200}, 1280, 1024));
  EXPECT_TRUE(WhollyOffScreen({10, 1024, 300, 200}, 1280, 1024));
  EXPECT_FALSE(WhollyOffScreen({1279, 1023, 300, 200}, 1280, 1024));
  EXPECT_FALSE(WhollyOffScreen({-299, -199, 300, 200}, 1280, 1024));
}

TEST(PlaceInsideArea, MovesTheLeastAndKeepsTheSize) {
  const MonitorRect area{0, 0, 1280, 1024};
  // Past the right edge: ends at it, y kept.
  EXPECT_EQ(PlaceInsideArea({1800, 300, 400, 200}, area), (MonitorRect{880, 300, 400, 200}));
  EXPECT_EQ(PlaceInsideArea({-500, -20, 400, 200}, area), (MonitorRect{0, 0, 400, 200}));
  EXPECT_EQ(PlaceInsideArea({100, 100, 400, 200}, area), (MonitorRect{100, 100, 400, 200}));
  // Too large for the area: at its left and top edge, size kept.
  EXPECT_EQ(PlaceInsideArea({1500, 900, 2000, 1500}, area), (MonitorRect{0, 0, 2000, 1500}));
  EXPECT_EQ(PlaceInsideArea({2000, 10, 50, 50}, {640, 0, 640, 480}),
            (MonitorRect{1230, 10, 50, 50}));
}

}  // namespace

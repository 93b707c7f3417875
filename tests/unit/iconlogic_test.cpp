// iconlogic_test.cpp: icon arithmetic without a display: packing icons into
// an icon box over lists of icons already there (left to right, then down,
// 3 pixels apart, kept on the page, a full box), page origins, wrapping onto
// the screen, clamping a new icon to the screen and the focused label width.
#include <gtest/gtest.h>

#include "winops/iconlogic.h"

#include <optional>
#include <string>
#include <vector>
#include "tests/support/casename.h"

namespace {

// The expected positions below are worked out for this screen size, so changing it means
// recomputing them.
constexpr int kW = 1024, kH = 768;

// The box is given by its left, top, right and bottom edges, not by a size. The page offset is
// added to the result: left edge 10 on page 1024 gives 1034. An empty want means that the box is
// full, which differs from a spot at 0,0.
struct BoxCase {
  std::string what;
  int box[4];
  int bx, by;
  int w, h;
  std::vector<IconArea> others;
  std::optional<IconSpot> want;
};

// Candidates advance on a 3-pixel grid from the box corner and need 3 clear pixels. After an icon
// 40 wide, 40 + 3 = 43 rounds up to 45; below a row 67 high, 67 + 3 = 70 rounds up to 72. An icon
// at 50 leaves only 2 pixels beside a 48-pixel one at 0, so the search goes on to 50 + 48 + 3 =
// 101, rounded up to 102.
class IconBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(IconBox, FindsTheFirstFreeSpot) {
  const BoxCase &c = GetParam();
  const auto got = FindIconBoxSpot(c.box, c.bx, c.by, c.w, c.h, kW, kH, c.others);
  // Stops on a mismatch, so when got holds a spot below, want holds one too and may be
  // dereferenced.
  ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
  if (got) {
    EXPECT_EQ(*got, *c.want) << c.what << ": got (" << got->X << "," << got->Y << ")";
  }
}

// Icons of 48 x 67 (a 44 x 44 picture with its frame and a 19-pixel label).
INSTANTIATE_TEST_SUITE_P(
    Packing, IconBox,
    ::testing::Values(
        BoxCase{"an empty box: its top-left corner", {10, 20, 400, 300}, 0, 0, 48, 67, {}, IconSpot{10, 20}},
        BoxCase{"the second icon: to the right, on the 3-pixel grid, 3 pixels clear",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{0, 0, 48, 67}}, IconSpot{51, 0}},
        BoxCase{"a narrower first icon leaves a gap of at least 3",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{0, 0, 40, 67}}, IconSpot{45, 0}},
        BoxCase{"the third icon goes on in the row",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{0, 0, 48, 67}, {51, 0, 48, 67}}, IconSpot{102, 0}},
        BoxCase{"a full row: the next row starts below, 3 pixels clear",
                {0, 0, 110, 300}, 0, 0, 48, 67, {{0, 0, 48, 67}, {51, 0, 48, 67}}, IconSpot{0, 72}},
        BoxCase{"a gap in the row is used first",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{0, 0, 48, 67}, {153, 0, 48, 67}}, IconSpot{51, 0}},
        BoxCase{"icons outside the box do not matter",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{500, 500, 48, 67}}, IconSpot{0, 0}},
        BoxCase{"a full box: nothing",
                {0, 0, 98, 70}, 0, 0, 48, 67, {{0, 0, 48, 67}}, std::nullopt},
        BoxCase{"the page of the frame shifts the box",
                {10, 20, 400, 300}, 1024, -768, 48, 67, {}, IconSpot{1034, -748}},
        BoxCase{"a box beyond the screen edge: moved in 2 pixels from the edge",
                {1000, 0, 1100, 300}, 0, 0, 48, 67, {}, IconSpot{974, 0}},
        BoxCase{"at the bottom: moved up 2 pixels from the edge",
                {0, 740, 400, 1000}, 0, 0, 48, 67, {}, IconSpot{0, 699}},
        BoxCase{"an icon larger than the box still gets the corner",
                {5, 5, 30, 30}, 0, 0, 48, 67, {}, IconSpot{5, 5}},
        BoxCase{"an icon touching at 3 pixels is free",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{0, 70, 48, 67}, {51, 0, 48, 67}}, IconSpot{0, 0}},
        BoxCase{"an icon 2 pixels away is not",
                {0, 0, 400, 300}, 0, 0, 48, 67, {{50, 0, 48, 67}}, IconSpot{102, 0}}),
    tresk_test::CaseNameBy(&BoxCase::what));

// Each spot found is fed back as an occupied area, as when icons are placed one after another.
// Three fit in 160 pixels, the third ending at 102 + 48 = 150; a fourth at 153 would end at 201,
// so it opens the row at 72.
TEST(IconBox, PacksAListOfIconsLeftToRightThenDown) {
  const int box[4] = {0, 0, 160, 768};
  std::vector<IconArea> placed;
  std::vector<IconSpot> spots;
  for (int i = 0; i < 5; i++) {
    auto spot = FindIconBoxSpot(box, 0, 0, 48, 67, kW, kH, placed);
    ASSERT_TRUE(spot) << "icon " << i;
    spots.push_back(*spot);
    placed.push_back({spot->X, spot->Y, 48, 67});
  }
  const std::vector<IconSpot> want{{0, 0}, {51, 0}, {102, 0}, {0, 72}, {51, 72}};
  EXPECT_EQ(spots, want);
}

// The result is relative to the viewport. For a frame at -900 with the viewport at 1024 the middle
// is -900 + 1024 + 100 = 224 on the desktop, which lies on page 0, and 0 - 1024 = -1024.
TEST(IconPage, OriginOfThePageThatHoldsTheFrameMiddle) {
  EXPECT_EQ(PageOrigin(100, 0, 200, kW), 0);
  EXPECT_EQ(PageOrigin(1000, 0, 200, kW), 1024) << "middle at 1100: the next page";
  EXPECT_EQ(PageOrigin(100, 1024, 200, kW), 0) << "viewport on page 2, frame on it";
  EXPECT_EQ(PageOrigin(-900, 1024, 200, kW), -1024) << "frame on the page left of the view";
}

// C++'s remainder keeps the sign of the dividend, so -5 % 1024 is -5; a negative position needs
// the screen size added to reach 1019, while -1024 must give 0 and not 1024.
TEST(IconPage, WrapIntoScreen) {
  EXPECT_EQ(WrapIntoScreen(100, kW), 100);
  EXPECT_EQ(WrapIntoScreen(1100, kW), 76);
  EXPECT_EQ(WrapIntoScreen(-5, kW), 1019);
  EXPECT_EQ(WrapIntoScreen(-1024, kW), 0);
}

// This clamp leaves 1 pixel at the far edges, 1024 - 48 - 1 = 975 and 768 - 67 - 1 = 700, where
// the icon box search leaves 2 and gives 974 and 699.
TEST(IconPosition, ClampedToTheScreen) {
  EXPECT_EQ(ClampIconPosition(-10, -3, 48, 67, kW, kH), (IconSpot{0, 0}));
  EXPECT_EQ(ClampIconPosition(100, 200, 48, 67, kW, kH), (IconSpot{100, 200}));
  EXPECT_EQ(ClampIconPosition(1000, 0, 48, 67, kW, kH), (IconSpot{975, 0}));
  EXPECT_EQ(ClampIconPosition(0, 750, 48, 67, kW, kH), (IconSpot{0, 700}))
      << "picture and label both stay on the screen";
}

// A focused label is as wide as the larger of picture and text + 6. Centring 126 under a 48-pixel
// picture at 100 gives 100 + (48 - 126) / 2 = 61. The text is then centred in the label but never
// starts before 3.
TEST(IconLabel, FocusedWidensToTheNameUnfocusedIsThePictureWidth) {
  EXPECT_EQ(IconLabelPlacement(false, 100, 48, 120, kW), (IconLabelBox{100, 48}));
  EXPECT_EQ(IconLabelPlacement(true, 100, 48, 120, kW), (IconLabelBox{61, 126}))
      << "text + 6, centred under the picture";
  EXPECT_EQ(IconLabelPlacement(true, 100, 48, 20, kW), (IconLabelBox{100, 48}))
      << "a short name keeps the picture width";
  EXPECT_EQ(IconTextX(126, 120), 3);
  EXPECT_EQ(IconTextX(48, 20), 14);
  EXPECT_EQ(IconTextX(48, 120), 3) << "a cut name starts 3 pixels in";
}

// The limits are the screen edges, stretched to the picture where it hangs over. At the right edge
// centring gives 1004 - 73 = 931, which would end at 1097, so the label moves back to 1024 - 166 =
// 858. For a label wider than the screen both limits clash and the left one must win, or it would
// start at -100.
TEST(IconLabel, AWidenedLabelStaysOnTheScreen) {
  struct Case {
    const char *what;
    int icon_x, image_width, label_width, want;
  } cases[] = {
      {"centred where it fits", 100, 48, 126, 61},
      {"at the left edge", 0, 20, 166, 0},
      {"near the left edge", 10, 20, 166, 0},
      {"at the right edge", kW - 20, 20, 166, kW - 166},
      {"wider than the screen starts at its left edge", 400, 20, kW + 100, 0},
      {"a picture partly off to the left takes its label along", -30, 20, 166, -30},
      {"a picture partly off to the right takes its label along", kW - 10, 20, 166, kW + 10 - 166},
      {"a label no wider than the picture is not moved", -30, 48, 48, -30},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IconLabelX(c.icon_x, c.image_width, c.label_width, kW), c.want) << c.what;
  // Checks that the placement applies the same limit: 160 + 6 = 166 centred under a picture at 0
  // would start at -73.
  EXPECT_EQ(IconLabelPlacement(true, 0, 20, 160, kW), (IconLabelBox{0, 166}));
}

}  // namespace

// neticonlogic_test.cpp: the pictures of _NET_WM_ICON (core/neticonlogic.cpp):
// the images found in well-formed and malformed properties, the choice of a
// size, scaling, and the mini icon laid over its background with its mask.
#include <gtest/gtest.h>

#include "core/neticonlogic.h"

#include <string>
#include <vector>

#include "tests/support/casename.h"

namespace {

constexpr long kRed = 0xFFFF0000L, kClear = 0x0000FF00L;

// A one-pixel-high image of width pixels.
std::vector<long> Wide(int width) {
  std::vector<long> v{width, 1};
  v.resize(2 + static_cast<size_t>(width), kRed);
  return v;
}

struct ImagesCase {
  const char *name;
  std::vector<long> items;
  std::vector<NetIconImage> want;
};

class ImagesTable : public ::testing::TestWithParam<ImagesCase> {};

TEST_P(ImagesTable, OnlyImagesThatAreWhollyThereCount) {
  EXPECT_EQ(NetIconImages(GetParam().items), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImagesTable,
    ::testing::Values(
        ImagesCase{"two sizes", {2, 2, kRed, kRed, kRed, kRed, 1, 1, kRed}, {{2, 2, 2}, {1, 1, 8}}},
        ImagesCase{"a trailing item is no image", {1, 1, kRed, 7}, {{1, 1, 2}}},
        ImagesCase{"shorter than it claims", {2, 2, kRed, kRed, kRed}, {}},
        ImagesCase{"the second shorter than it claims", {1, 1, kRed, 4, 4, kRed, kRed},
                   {{1, 1, 2}}},
        ImagesCase{"huge width", {100000, 1, kRed}, {}},
        ImagesCase{"huge both ways", {0x7fffffffL, 0x7fffffffL, kRed}, {}},
        ImagesCase{"negative sizes", {-1, -1, kRed}, {}},
        ImagesCase{"zero width", {0, 5}, {}},
        ImagesCase{"a bad size ends the list", {1, 1, kRed, 0, 0, 1, 1, kRed}, {{1, 1, 2}}},
        ImagesCase{"the largest side taken", Wide(1024), {{1024, 1, 2}}},
        ImagesCase{"one pixel too wide", Wide(1025), {}},
        ImagesCase{"one item", {3}, {}},
        ImagesCase{"empty", {}, {}}),
    tresk_test::CaseName());

// The images of a property of squares of these sides.
std::vector<NetIconImage> Squares(std::vector<int> sides) {
  std::vector<NetIconImage> out;
  for (int s : sides) out.push_back({s, s, 0});
  return out;
}

TEST(ChooseNetIcon, TheSmallestThatIsLargeEnoughElseTheLargest) {
  const std::vector<NetIconImage> sizes = Squares({48, 16, 32});
  EXPECT_EQ(ChooseNetIcon(sizes, 16), 1) << "the exact size";
  EXPECT_EQ(ChooseNetIcon(sizes, 20), 2) << "32 is scaled down, not 16 up";
  EXPECT_EQ(ChooseNetIcon(sizes, 64), 0) << "none is large enough: the largest";
  EXPECT_EQ(ChooseNetIcon({}, 16), -1);
  EXPECT_EQ(ChooseNetIcon({{64, 16, 0}, {16, 16, 0}}, 32), 0) << "by the longer side";
}

TEST(ScaleNetIcon, AveragesByAlphaAndRepeatsWhenGrowing) {
  // A 2 x 2 image: red and clear on top, red and half-clear blue below.
  const std::vector<long> items{2, 2, kRed, kClear, kRed, 0x800000FFL};
  const NetIconImage image{2, 2, 2};
  EXPECT_EQ(ScaleNetIcon(items, image, 2, 2),
            (std::vector<uint32_t>{0xFFFF0000u, 0u, 0xFFFF0000u, 0x800000FFu}))
      << "the same size keeps every pixel (a clear pixel keeps no colour)";
  // Alpha (255 + 0 + 255 + 128) / 4; the colour only of the visible pixels.
  const std::vector<uint32_t> one = ScaleNetIcon(items, image, 1, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0] >> 24, 160u);
  EXPECT_EQ((one[0] >> 8) & 0xff, 0u) << "the clear green pixel lends nothing";
  EXPECT_EQ((one[0] >> 16) & 0xff, 204u) << "red, weighted: 2 * 255 * 255 / 638";
  EXPECT_EQ(one[0] & 0xff, 51u) << "blue, weighted: 128 * 255 / 638";
  EXPECT_EQ(ScaleNetIcon({1, 1, kRed}, {1, 1, 2}, 3, 2), std::vector<uint32_t>(6, 0xFFFF0000u));
  EXPECT_TRUE(ScaleNetIcon(items, image, 0, 4).empty());
}

TEST(NetMiniIcon, FitsCentresAndLaysOverTheBackground) {
  // A 2 x 1 image, opaque red and half-transparent white, into a 4 x 4 box
  // over black: 4 x 2, rows 1 and 2.
  const std::vector<long> items{2, 1, kRed, 0x80FFFFFFL};
  MiniIconPixels m;
  ASSERT_TRUE(NetMiniIcon(items, 4, 4, 0x000000, &m));
  ASSERT_EQ(m.Width, 4);
  ASSERT_EQ(m.Height, 4);
  const std::vector<uint8_t> opaque{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(m.Opaque, opaque);
  EXPECT_EQ(m.Rgb[0], 0x000000u) << "outside the image: the background";
  EXPECT_EQ(m.Rgb[4], 0xFF0000u);
  EXPECT_EQ(m.Rgb[7], 0x808080u) << "half white over black";

  ASSERT_TRUE(NetMiniIcon({1, 1, 0x40FFFFFFL}, 1, 1, 0x0000FF, &m));
  EXPECT_EQ(m.Opaque, std::vector<uint8_t>{0}) << "less than half alpha is left out";
}

TEST(NetMiniIcon, MalformedPropertiesGiveNone) {
  MiniIconPixels m;
  EXPECT_FALSE(NetMiniIcon({2, 2, kRed}, 16, 16, 0, &m));
  EXPECT_FALSE(NetMiniIcon({100000, 100000}, 16, 16, 0, &m));
  EXPECT_FALSE(NetMiniIcon({}, 16, 16, 0, &m));
  EXPECT_FALSE(NetMiniIcon({1, 1, kRed}, 0, 16, 0, &m));
}

}  // namespace

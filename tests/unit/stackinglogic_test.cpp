// stackinglogic_test.cpp: which stacking layer a window stands in when its
// bits disagree (fullscreen, desktop type, kept below, on top), and the order
// of the on-top layer (winops/stackinglogic.cpp).
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include "winops/stackinglogic.h"

#include "core/ewmhlogic.h"
#include "core/screen.h"
#include "tests/support/casename.h"

namespace {

struct LayerCase {
  const char *name;
  uint32_t flags, net_state, net_type;
  uint8_t want;
};

class StackLayerTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(StackLayerTest, PrecedenceOfTheBits) {
  const LayerCase &c = GetParam();
  EXPECT_EQ(StackLayerOf(c.flags, c.net_state, c.net_type), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackLayerTest,
    ::testing::Values(
        LayerCase{"normal", 0, 0, 0, STACK_NORMAL},
        LayerCase{"on top", WF_ON_TOP, 0, 0, STACK_ON_TOP},
        LayerCase{"dialog type stays normal", 0, 0, NT_DIALOG, STACK_NORMAL},
        LayerCase{"kept below", 0, NS_BELOW, 0, STACK_BELOW},
        LayerCase{"desktop", 0, 0, NT_DESKTOP, STACK_DESKTOP},
        LayerCase{"fullscreen", 0, NS_FULLSCREEN, 0, STACK_ON_TOP},
        LayerCase{"fullscreen wins over below", 0, NS_FULLSCREEN | NS_BELOW, 0, STACK_ON_TOP},
        LayerCase{"fullscreen wins over the desktop type", 0, NS_FULLSCREEN, NT_DESKTOP,
                  STACK_ON_TOP},
        LayerCase{"below wins over on top", WF_ON_TOP, NS_BELOW, 0, STACK_BELOW},
        LayerCase{"the desktop type wins over below", 0, NS_BELOW, NT_DESKTOP, STACK_DESKTOP},
        LayerCase{"the desktop type wins over on top", WF_ON_TOP, 0, NT_DESKTOP,
                  STACK_DESKTOP}),
    tresk_test::CaseName());

TEST(OnTopLayerOrderTest, FullscreenFirstThenTheNewerStamp) {
  EXPECT_TRUE(OnTopLayerAbove(true, 1, false, 9)) << "fullscreen above a newer on-top window";
  EXPECT_FALSE(OnTopLayerAbove(false, 9, true, 1));
  EXPECT_TRUE(OnTopLayerAbove(false, 5, false, 4)) << "the newer stamp first";
  EXPECT_FALSE(OnTopLayerAbove(false, 4, false, 5));
  EXPECT_TRUE(OnTopLayerAbove(true, 7, true, 3));
  EXPECT_FALSE(OnTopLayerAbove(true, 3, true, 3)) << "a window is not above itself";
}

}  // namespace

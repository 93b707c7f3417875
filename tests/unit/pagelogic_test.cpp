// pagelogic_test.cpp: where Scroll takes the view, with and without
// wrap-around, and how one axis of edge scrolling moves view and pointer.
#include <gtest/gtest.h>

#include "virtual/pagelogic.h"

namespace {

// A 3 x 3 desk of 1024 x 768 pages.
const DeskGeometry kDesk{1024, 768, 2048, 1536};

TEST(ScrollTarget, PlainWrapAroundAndPixelAmounts) {
  struct Case {
    const char *what;
    int vx, vy, x, y, unitx, unity, nx, ny;
  };
  // An amount is a percentage of its unit, so 50 with unit 768 gives 384, and a unit of 100 turns
  // it into pixels. From 100000 on, the amount counts in thousandths of that and wraps: at x =
  // 2048 one page more would be 3072, past the limit of 2048, so x becomes 0 and y moves on by
  // 768.
  const Case cases[] = {
      {"one page right", 0, 0, 100, 0, 1024, 768, 1024, 0},
      {"past the right edge is left to the clamp", 2048, 0, 100, 0, 1024, 768, 3072, 0},
      {"half a page down", 0, 0, 0, 50, 1024, 768, 0, 384},
      {"50 pixels right", 0, 0, 50, 0, 100, 100, 50, 0},
      {"wrap right from the right-most page: next row", 2048, 0, 100000, 0, 1024, 768, 0, 768},
      {"wrap right from the bottom-right page: top row", 2048, 1536, 100000, 0, 1024, 768, 0, 0},
      {"wrap left from the left-most page: previous row", 0, 768, -100000, 0, 1024, 768, 2048, 0},
      {"wrap left from the top-left page: bottom row", 0, 0, -100000, 0, 1024, 768, 2048, 1536},
      {"wrap down from the bottom page: next column", 0, 1536, 0, 100000, 1024, 768, 1024, 0},
      {"wrap up from the top page of the first column", 0, 0, 0, -100000, 1024, 768, 2048, 1536},
      {"wrap within the desk moves like a plain scroll", 0, 0, 100000, 0, 1024, 768, 1024, 0},
      {"99999 is no wrap", 0, 0, 99999, 0, 100, 100, 99999, 0},
  };
  for (const Case &c : cases) {
    // No case expects -1, so an output that is never written fails.
    int nx = -1, ny = -1;
    ScrollTarget(kDesk, c.vx, c.vy, c.x, c.y, c.unitx, c.unity, &nx, &ny);
    EXPECT_EQ(nx, c.nx) << c.what;
    EXPECT_EQ(ny, c.ny) << c.what;
  }
}

TEST(PagingAxis, StepsWarpsAndWraps) {
  struct Case {
    const char *what;
    int p, v, vmax, step;
    bool wrap;
    int dv, p_out;
  };
  // The pointer moves against the view to stay at its desk place: 1023 - 100 = 923. A full page
  // step would put it at 1022 - 1024 = -2, so it is held at 3 instead. Without wrap, dv is not cut
  // to the desk limits: at v = 0 it is still -100.
  const Case cases[] = {
      {"right edge, one page step: pointer to x = 3", 1022, 0, 2048, 1024, false, 1024, 3},
      {"right edge, small step: pointer keeps its desk place", 1023, 0, 2048, 100, false, 100,
       923},
      {"left edge: view left, pointer inward", 0, 1024, 2048, 100, false, -100, 100},
      {"left edge of the left-most page without wrap", 0, 0, 2048, 100, false, -100, 3},
      {"right edge of the right-most page with wrap: left-most, pointer near the left", 1022,
       2048, 2048, 100, true, -2048, 3},
      {"left edge of the left-most page with wrap: right-most, pointer near the right", 1, 0,
       2048, 100, true, 2048, 1021},
      {"not at an edge", 500, 0, 2048, 100, false, 0, 500},
      {"a desk one page wide never scrolls", 1023, 0, 0, 100, false, 0, 1021},
  };
  for (const Case &c : cases) {
    // Two cases expect dv to be 0, so starting from 99 proves that the function writes it.
    int dv = 99, p_out = -99;
    PagingAxis(c.p, c.p, c.v, c.vmax, c.step, 1024, c.wrap, &dv, &p_out);
    EXPECT_EQ(dv, c.dv) << c.what;
    EXPECT_EQ(p_out, c.p_out) << c.what;
  }
}

}  // namespace

// pagelogic.cpp: Scroll targets and edge-scrolling steps as plain arithmetic.
#include "virtual/pagelogic.h"

void ScrollTarget(const DeskGeometry &g, int vx, int vy, int x, int y, int unitx, int unity,
                  int *nx, int *ny) {
  bool wrapx = false, wrapy = false;
  // An amount beyond 99999 either way asks for wrapping and is scaled down by 1000: 100000 becomes
  // 100 with wrapx set, one full screen when unitx is the screen width.
  if (x > 99999 || x < -99999) {
    wrapx = true;
    x /= 1000;
  }
  if (y > 99999 || y < -99999) {
    wrapy = true;
    y /= 1000;
  }
  // Integer arithmetic in long so that large pixel amounts cannot overflow.
  long lx = vx + static_cast<long>(x) * unitx / 100;
  long ly = vy + static_cast<long>(y) * unity / 100;

  // Running off the right end continues at the left, one screen lower, and from the bottom row
  // back at the top; the left end mirrors this.
  if (wrapx) {
    if (lx > g.VxMax) {
      lx = 0;
      ly += g.ScreenHeight;
      if (ly > g.VyMax) ly = 0;
    } else if (lx < 0) {
      lx = g.VxMax;
      ly -= g.ScreenHeight;
      if (ly < 0) ly = g.VyMax;
    }
  }
  if (wrapy) {
    if (ly > g.VyMax) {
      ly = 0;
      lx += g.ScreenWidth;
      if (lx > g.VxMax) lx = 0;
    } else if (ly < 0) {
      ly = g.VyMax;
      lx -= g.ScreenWidth;
      if (lx < 0) lx = g.VxMax;
    }
  }
  auto clampInt = [](long value) {
    if (value > 0x7fffffffL) return 0x7fffffff;
    if (value < -0x7fffffffL) return -0x7fffffff;
    return static_cast<int>(value);
  };
  *nx = clampInt(lx);
  *ny = clampInt(ly);
}

void PagingAxis(int p_in, int p, int v, int vmax, int step, int size, bool wrap, int *dv,
                int *p_out) {
  int d = 0;
  if (vmax != 0) {
    if (p < 2)
      d = -step;
    else if (p >= size - 2)
      d = step;
  }
  int out;
  // Without wrap an overshooting d stays whole: v = 50 with step 100 still gives -100, and
  // MoveViewport clamps the sum.
  if (v + d < 0) {
    if (wrap) {
      d = vmax;
      out = p + size;
    } else {
      out = p_in;
    }
  } else if (v + d > vmax) {
    if (wrap) {
      d = -vmax;
      out = p - size;
    } else {
      out = p_in;
    }
  } else {
    // The pointer moves against the view to stay over the same desk spot: p = 999, d = 100 gives
    // 899.
    out = p - d;
  }
  // Keep the pointer off the pan frames.
  if (out < 3) out = 3;
  if (out >= size - 2) out = size - 3;
  *dv = d;
  *p_out = out;
}

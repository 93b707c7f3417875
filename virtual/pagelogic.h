// pagelogic.h: the arithmetic of the virtual desktop, on plain values: the
// target of a Scroll with its wrap-around, and where edge scrolling moves the
// view and the pointer. The X side is virtual/desks.cpp and virtual/paging.cpp.
#pragma once

// The size of the desk as the view sees it.
struct DeskGeometry {
  int ScreenWidth, ScreenHeight;
  int VxMax, VyMax;
};

// The viewport a Scroll by (x, y) in units (unitx, unity), the units of
// GetTwoArguments, leads to from (vx, vy), with wrap-around for amounts
// beyond +-99999. The result is not clamped; MoveViewport does that.
void ScrollTarget(const DeskGeometry &g, int vx, int vy, int x, int y, int unitx, int unity,
                  int *nx, int *ny);

// One axis of edge scrolling: the pointer is at p (its value on entry is
// p_in, the caller's coordinate, kept when the view cannot move further),
// the viewport at v (0..vmax), the step is step, the screen size is size.
// Gives the viewport change *dv and the new pointer coordinate *p_out.
void PagingAxis(int p_in, int p, int v, int vmax, int step, int size, bool wrap, int *dv,
                int *p_out);

// placelogic.cpp: gravity, smart placement and the cascade of new windows as
// plain arithmetic (no Xlib calls: part of the pure library).
#include "winops/placelogic.h"

namespace {

// (x factor, y factor) by X window gravity, ForgetGravity to StaticGravity.
constexpr int gravity_offsets[11][2] = {
    {0, 0},    // Forget
    {-1, -1},  // NorthWest
    {0, -1},   // North
    {1, -1},   // NorthEast
    {-1, 0},   // West
    {0, 0},    // Center
    {1, 0},    // East
    {-1, 1},   // SouthWest
    {0, 1},    // South
    {1, 1},    // SouthEast
    {0, 0},    // Static
};

}  // namespace

void GravityFactors(bool has_win_gravity, int win_gravity, int *xoff, int *yoff) {
  const int g = has_win_gravity ? win_gravity : 1;  // NorthWest
  // The table has a row for gravities 0 to 10 only, so anything outside that range must be turned
  // away before it is used as an index.
  if (g < 0 || g > 10) {
    *xoff = *yoff = 0;
    return;
  }
  *xoff = gravity_offsets[g][0];
  *yoff = gravity_offsets[g][1];
}

void GravityAdjustPosition(int gx, int gy, int frame_border, int client_border_width,
                           int border_width, int title_height, int *x, int *y) {
  *x -= (frame_border - client_border_width) * gx;
  *y -= (frame_border - client_border_width) * gy;
  // Only bottom and right gravities also subtract the decoration. With gx 1, frame border 1,
  // client border 0 and border width 5, x 100 becomes 99, then 89.
  if (gy > 0) *y -= 2 * border_width + title_height;
  if (gx > 0) *x -= 2 * border_width;
}

bool SmartPlacementScan(const std::vector<PlacedRect> &others, int width, int height,
                        int screen_width, int screen_height, int *x, int *y) {
  *x = *y = -1;
  if (height >= screen_height) return false;

  bool found = false;
  int test_x = 0, test_y = 0;
  // A rectangle as wide as the screen never enters the inner loop, so found stays false and the
  // scan fails.
  while (test_y + height < screen_height && !found) {
    test_x = 0;
    while (test_x + width < screen_width && !found) {
      found = true;
      for (const PlacedRect &o : others) {
        if (o.X <= test_x + width && test_x <= o.X + o.Width && o.Y <= test_y + height &&
            test_y <= o.Y + o.Height) {
          found = false;
          // The increment below then clears the touching edge, and the new column is tested
          // against the whole list again.
          test_x = o.X + o.Width;  // skip past the window in the way
          break;
        }
      }
      // This also runs after a hit, as does the row increment. With one window of 100 x 50 at (0,
      // 0), a 200 x 100 rectangle first fits at column 101, and the result is (102, 1).
      test_x += 1;
    }
    test_y += 1;
  }
  if (!found) return false;
  *x = test_x;
  *y = test_y;
  return true;
}

void NextCascadePosition(int title_height, int screen_width, int screen_height, int *cascade_x,
                         int *cascade_y) {
  *cascade_x += title_height;
  // With title height 20 and width 1000, 500 advances to 520, which exceeds 500 and wraps to 20.
  if (*cascade_x > screen_width / 2) *cascade_x = title_height;
  *cascade_y += 2 * title_height;
  if (*cascade_y > screen_height / 2) *cascade_y = 2 * title_height;
}

RandomPlacementResult RandomPlacementPosition(const RandomPlacementInput &in) {
  RandomPlacementResult r{};
  r.AttrX = in.X - in.ClientBorderWidth;
  r.AttrY = in.Y - in.ClientBorderWidth;
  const int frame_x = in.X - in.FrameBorder;
  const int frame_y = in.Y - in.FrameBorder;
  if (frame_x + in.FrameWidth + 2 * in.BorderWidth > in.ScreenWidth) {
    r.AttrX = in.ScreenWidth - in.ClientWidth - in.ClientBorderWidth + in.FrameBorder -
              2 * in.BorderWidth;
    r.ResetCascadeX = true;
  }
  if (frame_y + 2 * in.BorderWidth + in.TitleHeight + in.FrameHeight > in.ScreenHeight) {
    r.AttrY = in.ScreenHeight - in.ClientHeight - in.ClientBorderWidth + in.FrameBorder -
              in.TitleHeight - 2 * in.BorderWidth;
    r.ResetCascadeY = true;
  }
  // Taken after both corrections, so the reference point follows a position that was pulled back.
  r.GravityDX = r.AttrX - in.FrameBorder;
  r.GravityDY = r.AttrY - in.FrameBorder;
  return r;
}

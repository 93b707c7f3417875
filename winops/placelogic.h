// placelogic.h: the arithmetic of placing a new window, without X calls: the
// gravity factors, the frame position a client's requested position gives
// under its gravity, the first free spot among other windows (smart
// placement) and the cascade of random placement. winops/placement.cpp
// gathers the values from the window records and applies the results.
#pragma once

#include <vector>

// The gravity factors (x, y) of an X window gravity: -1 the reference point is
// the left (top) side, 1 the right (bottom), 0 the middle or none. Without the
// PWinGravity flag NorthWest; unknown gravities give (0, 0).
void GravityFactors(bool has_win_gravity, int win_gravity, int *xoff, int *yoff);

// The client position (*x, *y) to record for a client that asked for (*x, *y)
// with gravity factors (gx, gy), so that its frame's corner on the gravity's
// side lands where the client's own corner was asked to be.
void GravityAdjustPosition(int gx, int gy, int frame_border, int client_border_width,
                           int border_width, int title_height, int *x, int *y);

// Another window as smart placement sees it: its frame's outer rectangle.
struct PlacedRect {
  int X, Y, Width, Height;
};

// The first spot, scanning rows from the top and columns from the left, where
// a width x height rectangle touches none of others (far edges inclusive) on a
// screen_width x screen_height screen. The result is one pixel right of and
// below the free spot found ((1, 1) on an empty screen). False, with (-1, -1),
// when there is none or the rectangle is not shorter than the screen.
bool SmartPlacementScan(const std::vector<PlacedRect> &others, int width, int height,
                        int screen_width, int screen_height, int *x, int *y);

// Advances the cascade (*cascade_x, *cascade_y) by one title height right and
// two down, wrapping when half the screen is passed; the new values are the
// next position.
void NextCascadePosition(int title_height, int screen_width, int screen_height, int *cascade_x,
                         int *cascade_y);

// What random placement records for a window whose frame goes at (x, y).
struct RandomPlacementInput {
  int X, Y;                            // the position chosen (cascade or free spot)
  int ClientBorderWidth, FrameBorder;  // the client's own border, the frame's X border
  int BorderWidth, TitleHeight;        // the window's decoration sizes
  int FrameWidth, FrameHeight;
  int ClientWidth, ClientHeight;       // the client's size as captured
  int ScreenWidth, ScreenHeight;
};
struct RandomPlacementResult {
  int AttrX, AttrY;          // the client position to record
  int GravityDX, GravityDY;  // the reference point
  bool ResetCascadeX, ResetCascadeY;  // the window was pushed back on screen
};
// A frame that would end past the right or bottom screen edge is pulled back
// to end at it, and the cascade in that direction starts again.
RandomPlacementResult RandomPlacementPosition(const RandomPlacementInput &in);

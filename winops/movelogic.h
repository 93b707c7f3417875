// movelogic.h: the arithmetic of the interactive move, without X calls: the
// edge resistance that makes a dragged window stick to the screen edges and
// the position text of the geometry window. winops/move.cpp does the X side.
#pragma once

#include <string>

// Applies edge resistance of resistance pixels to the top-left corner
// (*xl, *yt) of a width x height rectangle on a screen_width x screen_height
// screen. A rectangle whose right (bottom) edge is pushed less than resistance
// pixels past the screen edge is pulled back to end at it (frame_border is the
// X border of the frame); then a left (top) edge less than resistance pixels
// left of (above) 0 goes to 0. Resistance 0 changes nothing.
void ApplyEdgeResistance(int resistance, int screen_width, int screen_height, int width,
                         int height, int frame_border, int *xl, int *yt);

// The text of the geometry window for desk position (x, y): " %+-4d %+-4d ",
// e.g. " +1024 +0   " and " +5   -3   ".
std::string PositionText(int x, int y);

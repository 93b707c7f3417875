// relief.h: the arithmetic behind the three-dimensional look of frames, with
// no X calls: the hilite and shadow colour channels derived from a face
// colour, and the line segments that draw the relief of a decoration piece or
// a title button. decor/draw.cpp allocates the colours and draws the lines.
#pragma once

#include <vector>

// One channel (16-bit X colour value) of the shadow of a colour: 60 %.
unsigned ShadowChannel(unsigned c);

// One channel of the hilite of a colour: 140 % of the channel (at least a
// fifth of white's), never brighter than white's channel w.
unsigned HiliteChannel(unsigned c, unsigned w);

// Which graphics context draws a segment.
enum class ReliefPen { Light, Shadow, Black };

struct ReliefLine {
  ReliefPen Pen;
  int X1, Y1, X2, Y2;
  bool operator==(const ReliefLine &) const = default;
};

// What kind of decoration piece a relief is drawn on.
enum class ReliefPiece {
  Side,         // a border handle; the hilite bit chooses which edge
  TopLeft,      // corner handles
  TopRight,
  BottomLeft,
  BottomRight,
  Other         // frame without handles, feedback window, icon
};

// The lines of the relief of rectangle (x, y, w, h), in drawing order. For a
// side, hilite is 1 (top), 2 (right), 4 (bottom) or 8 (left); any other value
// draws nothing. Row and column 0 are never drawn.
std::vector<ReliefLine> WindowReliefLines(ReliefPiece piece, int x, int y, int w, int h,
                                          int hilite);

// The lines of a raised or pressed title button over (x, y, w, h).
std::vector<ReliefLine> ButtonReliefLines(int x, int y, int w, int h, bool pressed);

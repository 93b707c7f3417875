// relief.cpp: colour channels of the hilite and shadow, and the relief line
// lists of decoration pieces and title buttons. Pure arithmetic; the drawing
// itself is in decor/draw.cpp.
#include "decor/relief.h"

#include <algorithm>

// Computes bevel colours and line segments for frame pieces and title buttons, using integer
// arithmetic and no shared state. The channel functions multiply before dividing, so fractions are
// cut off only at the end: 65535 gives a shadow of 39321. The line functions return segments with
// inclusive end points, and their order matters where two segments share a pixel, because the
// later one wins.
unsigned ShadowChannel(unsigned c) { return c * 60 / 100; }

// The floor of w / 5 keeps black from yielding a black hilite: c = 0 with w = 65535 gives 13107 *
// 140 / 100 = 18349. A bright c = 60000 would reach 84000 and is capped at 65535.
unsigned HiliteChannel(unsigned c, unsigned w) {
  unsigned v = std::max(c, w / 5) * 140 / 100;
  return std::min(w, v);
}

std::vector<ReliefLine> WindowReliefLines(ReliefPiece piece, int x, int y, int w, int h,
                                          int hilite) {
  const int right = x + w - 1, bottom = y + h - 1;
  using P = ReliefPen;
  switch (piece) {
    case ReliefPiece::Side:
      // Matches single values, not a mask: a combination such as 3 falls to the default and yields
      // no lines.
      switch (hilite) {
        case 1:
          return {{P::Light, x, y + 1, right, y + 1}};
        case 2:
          return {{P::Black, right, y, right, bottom}, {P::Shadow, right - 1, y, right - 1, bottom}};
        case 4:
          return {{P::Black, x, bottom, right, bottom},
                  {P::Shadow, x, bottom - 1, right, bottom - 1}};
        case 8:
          return {{P::Light, x + 1, y, x + 1, bottom}};
        default:
          return {};
      }
    case ReliefPiece::TopLeft:
      return {{P::Light, x + 1, y + 1, x + 1, bottom}, {P::Light, x + 1, y + 1, right, y + 1}};
    // Light and Shadow meet at (right - 1, y + 1); Shadow comes later and takes that pixel.
    case ReliefPiece::TopRight:
      return {{P::Light, x, y + 1, right - 1, y + 1},
              {P::Black, right, y, right, bottom},
              {P::Shadow, right - 1, y + 1, right - 1, bottom}};
    case ReliefPiece::BottomLeft:
      return {{P::Light, x + 1, y, x + 1, bottom - 1},
              {P::Black, x, bottom, right, bottom},
              {P::Shadow, x + 1, bottom - 1, right, bottom - 1}};
    case ReliefPiece::BottomRight:
      return {{P::Black, right, y, right, bottom},
              {P::Black, x, bottom, right, bottom},
              {P::Shadow, right - 1, y, right - 1, bottom - 1},
              {P::Shadow, x, bottom - 1, right - 1, bottom - 1}};
    case ReliefPiece::Other:
      break;
  }
  // Reached through Other, which gets a full bevel and, like the corners, ignores hilite.
  return {{P::Light, x + 1, y + 1, right - 1, y + 1},   {P::Light, x + 1, y + 1, x + 1, bottom - 1},
          {P::Shadow, x + 1, bottom - 1, right - 1, bottom - 1},
          {P::Shadow, right - 1, y + 1, right - 1, bottom - 1},
          {P::Black, x, bottom, right, bottom},        {P::Black, right, y, right, bottom}};
}

// The raised and pressed lists cover different inner pixels: raised draws the inner bottom and
// right, pressed the inner top and left. Drawing one over the other therefore leaves some old
// lines behind.
std::vector<ReliefLine> ButtonReliefLines(int x, int y, int w, int h, bool pressed) {
  const int right = x + w - 1, bottom = y + h - 1;
  using P = ReliefPen;
  if (!pressed)
    return {{P::Light, x, y, right - 1, y},
            {P::Light, x, y, x, bottom - 1},
            {P::Shadow, x + 1, bottom - 1, right - 1, bottom - 1},
            {P::Shadow, right - 1, y + 1, right - 1, bottom - 1},
            {P::Black, x, bottom, right, bottom},
            {P::Black, right, y, right, bottom}};
  // Light starts one pixel in, at x + 1 and y + 1, so the black lines keep their end pixels at the
  // bottom left and top right.
  return {{P::Black, x, y, right, y},
          {P::Black, x, y, x, bottom},
          {P::Shadow, x + 1, y + 1, right - 1, y + 1},
          {P::Shadow, x + 1, y + 1, x + 1, bottom - 1},
          {P::Light, x + 1, bottom, right, bottom},
          {P::Light, right, y + 1, right, bottom}};
}

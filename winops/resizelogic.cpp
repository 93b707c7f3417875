// resizelogic.cpp: size limits, the dragged edges of an interactive resize
// and the size text, as plain arithmetic (no Xlib calls: part of the pure
// library). Products of sizes and aspect terms are taken in 64 bits.
#include "winops/resizelogic.h"

#include <algorithm>
#include <cstdio>

namespace {

using i64 = long long;

// a when b is 1 (or not a usable increment), else a truncated to a multiple of b.
i64 makemult(i64 a, i64 b) { return b <= 1 ? a : (a / b) * b; }

// Increments end up as divisors, so a zero or negative one counts as 1 and the division stays
// defined.
int AtLeastOne(int inc) { return inc < 1 ? 1 : inc; }

}  // namespace

SizeLimits SizeLimitsFromHints(const XSizeHints &hints) {
  SizeLimits l{};
  l.MinWidth = hints.min_width;
  l.MinHeight = hints.min_height;
  l.MaxWidth = hints.max_width;
  l.MaxHeight = hints.max_height;
  l.BaseWidth = hints.base_width;
  l.BaseHeight = hints.base_height;
  l.WidthInc = hints.width_inc;
  l.HeightInc = hints.height_inc;
  // PAspect is the only flag looked at; the other fields are copied as they stand, so they must
  // already hold usable values. The aspect terms below are copied either way and count only when
  // HasAspect is set.
  l.HasAspect = (hints.flags & PAspect) != 0;
  l.MinAspectX = hints.min_aspect.x;
  l.MinAspectY = hints.min_aspect.y;
  l.MaxAspectX = hints.max_aspect.x;
  l.MaxAspectY = hints.max_aspect.y;
  return l;
}

// Works on the client size: borders and title come off first and go back on at the end, because
// the hints describe the client area only.
void ConstrainFrameSize(const SizeLimits &limits, int border_width, int title_height,
                        int xmotion, int ymotion, int *width, int *height) {
  const i64 minw = limits.MinWidth, minh = limits.MinHeight;
  const i64 maxw = limits.MaxWidth, maxh = limits.MaxHeight;
  const i64 incw = AtLeastOne(limits.WidthInc), inch = AtLeastOne(limits.HeightInc);

  i64 dw = i64{*width} - 2 * border_width;
  i64 dh = i64{*height} - 2 * border_width - title_height;

  dw = std::max(dw, minw);
  dh = std::max(dh, minh);
  // The maximum is applied after the minimum, so it wins if the two contradict each other.
  dw = std::min(dw, maxw);
  dh = std::min(dh, maxh);

  // Counts whole increments from the base size. With base 4, increment 6 and a clamped width of
  // 493, 489 / 6 gives 81 steps and the width becomes 490.
  dw = limits.BaseWidth + ((dw - limits.BaseWidth) / incw) * incw;
  dh = limits.BaseHeight + ((dh - limits.BaseHeight) / inch) * inch;

  if (limits.HasAspect) {
    const i64 minAX = limits.MinAspectX, minAY = limits.MinAspectY;
    const i64 maxAX = limits.MaxAspectX, maxAY = limits.MaxAspectY;
    // A ratio such as 1/0 or 0/0 means nothing and would divide by zero below.
    if (minAX > 0 && minAY > 0 && minAX * dh > minAY * dw) {  // too narrow
      // Widening comes first unless a vertical edge is being dragged, which would pull that edge
      // away from the pointer. For a minimum ratio of 1/1 and 100 x 150 with increments of 1,
      // delta is 50 and the result 150 x 150; while xmotion is set, the height drops to 100
      // instead.
      if (xmotion == 0) {
        i64 delta = makemult(minAX * dh / minAY - dw, incw);
        if (dw + delta <= maxw) dw += delta;
      }
      // Tested again because the widening may have been skipped, refused by the maximum or cut
      // short by makemult.
      if (minAX * dh > minAY * dw) {
        i64 delta = makemult(dh - minAY * dw / minAX, inch);
        if (dh - delta >= minh) {
          dh -= delta;
        } else {
          // The height can't shrink that far without passing its minimum, so the width grows after
          // all, even if it is the dragged dimension.
          delta = makemult(minAX * dh / minAY - dw, incw);
          if (dw + delta <= maxw) dw += delta;
        }
      }
    }
    // Mirror of the case above: the height grows first unless ymotion is set, then the width
    // shrinks, and growing the height is the last resort.
    if (maxAX > 0 && maxAY > 0 && maxAX * dh < maxAY * dw) {  // too wide
      if (ymotion == 0) {
        i64 delta = makemult(maxAY * dw / maxAX - dh, inch);
        if (dh + delta <= maxh) dh += delta;
      }
      if (maxAX * dh < maxAY * dw) {
        i64 delta = makemult(dw - maxAX * dh / maxAY, incw);
        if (dw - delta >= minw) {
          dw -= delta;
        } else {
          delta = makemult(maxAY * dw / maxAX - dh, inch);
          if (dh + delta <= maxh) dh += delta;
        }
      }
    }
  }

  *width = static_cast<int>(dw + 2 * border_width);
  *height = static_cast<int>(dh + 2 * border_width + title_height);
}

ResizeDragState StartResizeDrag(int frame_x, int frame_y, int frame_width, int frame_height,
                                int frame_border, int root_x, int root_y, ResizePiece piece) {
  ResizeDragState s{};
  s.dragx = frame_x;
  s.dragy = frame_y;
  s.dragWidth = frame_width;
  s.dragHeight = frame_height;
  s.XOffset = root_x - s.dragx;
  s.YOffset = root_y - s.dragy;
  s.dragx += frame_border;
  s.dragy += frame_border;
  s.origx = s.dragx;
  s.origy = s.dragy;
  s.origWidth = s.dragWidth;
  s.origHeight = s.dragHeight;

  switch (piece) {
    case ResizePiece::TopSide: s.ymotion = 1; break;
    case ResizePiece::RightSide: s.xmotion = -1; break;
    case ResizePiece::BottomSide: s.ymotion = -1; break;
    case ResizePiece::LeftSide: s.xmotion = 1; break;
    case ResizePiece::TopLeft: s.xmotion = 1; s.ymotion = 1; break;
    case ResizePiece::TopRight: s.xmotion = -1; s.ymotion = 1; break;
    case ResizePiece::BottomLeft: s.xmotion = 1; s.ymotion = -1; break;
    case ResizePiece::BottomRight: s.xmotion = -1; s.ymotion = -1; break;
    case ResizePiece::NoPiece: break;
  }
  // For a bottom or right edge the offset is measured from the far side. In a frame at x 100 that
  // is 200 wide, a press at 295 gives 195, which becomes 5.
  if (s.ymotion == -1) s.YOffset = s.dragHeight - s.YOffset;
  if (s.xmotion == -1) s.XOffset = s.dragWidth - s.XOffset;
  return s;
}

bool ResizeDragStep(ResizeDragState &s, int x, int y, const SizeLimits &limits, int border_width,
                    int title_height) {
  const int right = s.origx + s.origWidth - 1;
  const int bottom = s.origy + s.origHeight - 1;

  // The direction is chosen once and then kept; while the pointer is still inside the rectangle
  // both motions stay 0 and nothing is applied.
  if (s.xmotion == 0 && s.ymotion == 0) {
    if (s.origy < y && y < bottom) {
      // Left through a side: the edge, and the corner when in its quarter.
      if (x <= s.origx || x >= right) {
        s.xmotion = x <= s.origx ? 1 : -1;
        if (y <= s.origy + s.origHeight / 4)
          s.ymotion = 1;
        else if (y >= bottom - s.origHeight / 4)
          s.ymotion = -1;
      }
    } else {
      s.ymotion = y <= s.origy ? 1 : -1;
      if (x <= s.origx + s.origWidth / 4)
        s.xmotion = 1;
      else if (x >= right - s.origWidth / 4)
        s.xmotion = -1;
    }
    if (s.xmotion != 0 || s.ymotion != 0) {
      // Offsets are taken anew where the pointer crossed, replacing those of the start. Leaving 3
      // pixels left of origx gives XOffset -3, so the width starts unchanged and grows by 10 when
      // the pointer goes 10 further.
      s.XOffset = x - s.dragx;
      s.YOffset = y - s.dragy;
      if (s.ymotion == -1) s.YOffset = s.dragHeight - s.YOffset;
      if (s.xmotion == -1) s.XOffset = s.dragWidth - s.XOffset;
    }
  }

  bool applied = false;
  // Each axis is handled on its own. Once the pointer passes the opposite edge, that axis keeps
  // its last size instead of turning inside out.
  if (s.ymotion == 1 && y < bottom) {
    s.dragy = y - s.YOffset;
    s.dragHeight = (s.origy + s.origHeight - y) + s.YOffset;
    applied = true;
  } else if (s.ymotion == -1 && y > s.origy) {
    s.dragy = s.origy;
    s.dragHeight = (y - s.origy + 1) + s.YOffset;
    applied = true;
  }
  if (s.xmotion == 1 && x < right) {
    s.dragx = x - s.XOffset;
    s.dragWidth = (s.origx + s.origWidth - x) + s.XOffset;
    applied = true;
  } else if (s.xmotion == -1 && x > s.origx) {
    s.dragx = s.origx;
    s.dragWidth = (x - s.origx + 1) + s.XOffset;
    applied = true;
  }

  if (applied) {
    ConstrainFrameSize(limits, border_width, title_height, s.xmotion, s.ymotion, &s.dragWidth,
                       &s.dragHeight);
    // The opposite edge stays where it was, whatever size the hints allowed.
    if (s.xmotion == 1) s.dragx = s.origx + s.origWidth - s.dragWidth;
    // With origy 100, origHeight 200 and a constrained height of 150, dragy becomes 150 and the
    // bottom stays at 300.
    if (s.ymotion == 1) s.dragy = s.origy + s.origHeight - s.dragHeight;
  }
  return applied;
}

// Steps out from the inner corner to the outer one, then in by half the border. With dragx 101,
// width 200, frame_border 1 and border_width 6, X is 103 and Width 196.
OutlineRect ResizeOutline(const ResizeDragState &s, int frame_border, int border_width) {
  return {s.dragx - frame_border + border_width / 2, s.dragy - frame_border + border_width / 2,
          s.dragWidth + 2 * frame_border - border_width,
          s.dragHeight + 2 * frame_border - border_width};
}

std::string SizeText(const SizeLimits &limits, int border_width, int title_height, int width,
                     int height) {
  // Removing the base leaves whole increments: width 494 with borders of 5, base 4 and increment 6
  // shows 80.
  const int cols = (width - 2 * border_width - limits.BaseWidth) / AtLeastOne(limits.WidthInc);
  const int rows = (height - title_height - 2 * border_width - limits.BaseHeight) /
                   AtLeastOne(limits.HeightInc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %4d x %-4d ", cols, rows);
  return buffer;
}

// iconlogic.cpp: icon placement and label arithmetic (see iconlogic.h). Pure:
// plain values in and out, no Xlib calls.
#include "winops/iconlogic.h"

#include <algorithm>

// The % operator keeps the sign of v, so -10 on a size of 1000 gives -10 and then 990. A size of
// zero or less returns v as is, which also avoids dividing by zero.
int WrapIntoScreen(int v, int size) {
  if (size <= 0) return v;
  int r = v % size;
  if (r < 0) r += size;
  return r;
}

int PageOrigin(int pos, int v, int extent, int page_size) {
  if (page_size <= 0) return 0;
  // With pos 900, v 1000, extent 400 and pages of 1000, the middle is at 2100 on the desk, so the
  // page edge is 2000 - 1000 = 1000.
  return ((pos + v + extent / 2) / page_size) * page_size - v;
}

IconSpot ClampIconPosition(int def_x, int def_y, int width, int height, int screen_width,
                           int screen_height) {
  int x = std::max(def_x, 0);
  int y = std::max(def_y, 0);
  if (x + width >= screen_width) x = screen_width - width - 1;
  if (y + height >= screen_height) y = screen_height - height - 1;
  return {x, y};
}

namespace {

// Whether o lies within 3 pixels of the w x h icon at (cx, cy).
bool Crowds(const IconArea &o, int cx, int cy, int w, int h) {
  // The comparisons are strict, so a gap of exactly 3 is free: beside an icon at 0 that is 50
  // wide, 53 passes and 52 does not.
  return o.X < cx + w + 3 && cx < o.X + o.Width + 3 && o.Y < cy + h + 3 &&
         cy < o.Y + o.Height + 3;
}

}  // namespace

std::optional<IconSpot> FindIconBoxSpot(const int box[4], int bx, int by, int w, int h,
                                        int screen_width, int screen_height,
                                        const std::vector<IconArea> &others) {
  const int x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
  // An icon larger than the box is tried at every grid point of the box.
  const int fw = (w >= x2 - x1) ? 0 : w;
  const int fh = (h >= y2 - y1) ? 0 : h;
  for (int ty = by + y1; ty + fh < by + y2; ty += 3) {
    for (int tx = bx + x1; tx + fw < bx + x2; tx += 3) {
      int cx = tx, cy = ty;
      if (cx + w > screen_width + bx - 2) cx = screen_width + bx - 2 - w;
      if (cy + h > screen_height + by - 2) cy = screen_height + by - 2 - h;
      // Done after the far edges, so an icon larger than the page starts at the page's corner.
      if (cx < bx) cx = bx;
      if (cy < by) cy = by;
      bool free = true;
      for (const IconArea &o : others) {
        if (Crowds(o, cx, cy, w, h)) {
          free = false;
          break;
        }
      }
      if (free) return IconSpot{cx, cy};
    }
  }
  // AutoPlace then leaves the icon where it is.
  return std::nullopt;
}

int IconLabelX(int icon_x, int image_width, int label_width, int screen_width) {
  int x = icon_x - (label_width - image_width) / 2;
  if (label_width <= image_width) return x;
  x = std::min(x, std::max(screen_width, icon_x + image_width) - label_width);
  // The left limit comes last and wins, so a label wider than the screen still shows its start.
  return std::max(x, std::min(0, icon_x));
}

IconLabelBox IconLabelPlacement(bool focused, int icon_x, int image_width, int text_width,
                                int screen_width) {
  if (!focused) return {icon_x, image_width};
  const int width = std::max(text_width + 6, image_width);
  return {IconLabelX(icon_x, image_width, width, screen_width), width};
}

int IconTextX(int label_width, int text_width) {
  // An unfocused label may be narrower than its text: 56 against 80 gives -12, raised to 3, so the
  // name's beginning stays visible.
  return std::max((label_width - text_width) / 2, 3);
}

// layout.cpp: frame geometry formulas (title, buttons, handles, parent and
// client), the synthetic ConfigureNotify geometry, configure requests and the
// folding of released windows onto the screen. No X calls.
#include "decor/layout.h"

#include <X11/X.h>

FrameLayout ComputeFrameLayout(const FrameLayoutInput &in) {
  FrameLayout out{};
  const int w = in.W, h = in.H, bw = in.BorderWidth, fb = in.FrameBorder;
  out.TitleHeight = in.TitleHeight;
  out.CornerSize = in.CornerSize;
  for (auto &r : out.Left) r = {0, 0, 0, 0};
  for (auto &r : out.Right) r = {0, 0, 0, 0};

  if (in.Resized) {
    if (in.HasTitle) out.TitleHeight = in.ScrTitleHeight + fb;
    out.TitleWidth = w - 2 * bw + fb;
    if (out.TitleWidth < 1) out.TitleWidth = 1;
    if (in.HasTitle) {
      out.TitleX = (w - bw <= bw) ? -10 : bw;
      out.TitleY = bw;
      const int th = out.TitleHeight;
      // The system-menu button takes the mini-icon's size when there is one.
      int bwid = in.ButtonWidth, bhei = in.ButtonHeight;
      if (in.MiniIconWidth > 0 || in.MiniIconHeight > 0) {
        bwid = in.MiniIconWidth;
        bhei = in.MiniIconHeight;
      }
      int x = bw + 3;
      if (in.LeftButtonCount > 0 && in.LeftPresent[0]) {
        int by = ((th - bhei) >> 1) + bw + 1;
        int bx = (x + bwid >= w - bw) ? -bwid : x;
        out.Left[0] = {bx, by, bwid, bhei};
        x = bx + bwid + 2;
      }
      const int by = ((th - in.ButtonHeight) >> 1) + bw + 1;
      for (int i = 1; i < in.LeftButtonCount && i < 5; i++) {
        if (!in.LeftPresent[i]) continue;
        int bx = (x + in.ButtonWidth >= w - bw) ? -in.ButtonWidth : x;
        out.Left[i] = {bx, by, in.ButtonWidth, in.ButtonHeight};
        x = bx + in.ButtonWidth + 2;
      }
      x = w - bw + fb - 2;
      for (int i = 0; i < in.RightButtonCount && i < 5; i++) {
        if (!in.RightPresent[i]) continue;
        x -= in.ButtonWidth;
        int bx = (x <= bw) ? -in.ButtonWidth : x;
        out.Right[i] = {bx, by, in.ButtonWidth, in.ButtonHeight};
        // The close button stands apart from the others.
        if (i == 0) x -= 2;
      }
    }
    if (in.HasBorder) {
      int cs = in.ScrTitleHeight + fb + bw;
      if (w < 2 * cs) cs = w / 3;
      if (h < 2 * cs) cs = h / 3;
      out.CornerSize = cs;
      int xw = w - 2 * cs + fb, yh = h - 2 * cs;
      if (xw < 2) xw = 2;
      if (yh < 2) yh = 2;
      out.Sides[0] = {cs, 0, xw, bw};
      out.Sides[1] = {w - bw + fb, cs, bw, yh};
      out.Sides[2] = {cs, h - bw + fb, xw, bw + fb};
      out.Sides[3] = {0, cs, bw, yh};
      for (int i = 0; i < 4; i++)
        out.Corners[i] = {(i & 1) ? w - cs + fb : 0, i < 2 ? 0 : h - cs, cs, cs};
    }
  }
  out.ClientWidth = w - 2 * bw;
  out.ClientHeight = h - out.TitleHeight - 2 * bw;
  out.Parent = {bw - fb, bw + out.TitleHeight - fb, out.ClientWidth, out.ClientHeight};
  return out;
}

int TitleTextX(int left_buttons, int button_width, int first_width) {
  const int base = button_width * left_buttons + 6;
  if (left_buttons <= 0) return base;
  const int buttons_end = 3 + first_width + (left_buttons - 1) * (button_width + 2);
  return buttons_end + 1 > base ? buttons_end + 1 : base;
}

ClientGeometry ClientGeometryInFrame(int x, int y, int w, int h, int border_width,
                                     int title_height, int frame_border) {
  return {x + border_width, y + title_height + border_width, w - 2 * border_width,
          h - 2 * border_width - title_height, frame_border};
}

LayoutRect FrameForConfigureRequest(unsigned mask, int x, int y, int width, int height,
                                    LayoutRect frame, int border_width, int title_height,
                                    int frame_border) {
  LayoutRect r = frame;
  if (mask & CWX) r.X = x - border_width - frame_border;
  if (mask & CWY) r.Y = y - border_width - title_height - frame_border;
  if (mask & CWWidth) r.W = width + 2 * border_width;
  if (mask & CWHeight) r.H = height + title_height + 2 * border_width;
  return r;
}

int FoldOntoScreen(int v, int half, int size) {
  if (size <= 0) return v;
  if (v < -half || v > size - half) {
    v = v % size;  // C++ keeps the sign of v
    if (v < -half) v += size;
  }
  return v;
}

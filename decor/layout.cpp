// layout.cpp: frame geometry formulas (title, buttons, handles, parent and
// client), the synthetic ConfigureNotify geometry, configure requests and the
// folding of released windows onto the screen. No X calls.
#include "decor/layout.h"

#include <X11/X.h>

namespace {

// The left title buttons from x 3 inside the border, the system-menu button
// first at the mini-icon's size when there is one; a button that no longer
// fits goes off the frame (negative x).
void LayOutLeftButtons(const FrameLayoutInput &in, FrameLayout *out) {
  const int w = in.W, bw = in.BorderWidth, th = out->TitleHeight;
  int bwid = in.ButtonWidth, bhei = in.ButtonHeight;
  if (in.MiniIconWidth > 0 || in.MiniIconHeight > 0) {
    bwid = in.MiniIconWidth;
    bhei = in.MiniIconHeight;
  }
  int x = bw + 3;
  if (in.LeftButtonCount > 0 && in.LeftPresent[0]) {
    const int by = ((th - bhei) >> 1) + bw + 1;
    const int bx = (x + bwid >= w - bw) ? -bwid : x;
    out->Left[0] = {bx, by, bwid, bhei};
    x = bx + bwid + 2;
  }
  const int by = ((th - in.ButtonHeight) >> 1) + bw + 1;
  for (int i = 1; i < in.LeftButtonCount && i < 5; i++) {
    if (!in.LeftPresent[i]) continue;
    const int bx = (x + in.ButtonWidth >= w - bw) ? -in.ButtonWidth : x;
    out->Left[i] = {bx, by, in.ButtonWidth, in.ButtonHeight};
    x = bx + in.ButtonWidth + 2;
  }
}

// The right title buttons from the right border inwards; the close button
// (the first) stands 2 pixels apart from the others.
void LayOutRightButtons(const FrameLayoutInput &in, FrameLayout *out) {
  const int bw = in.BorderWidth;
  const int by = ((out->TitleHeight - in.ButtonHeight) >> 1) + bw + 1;
  int x = in.W - bw + in.FrameBorder - 2;
  for (int i = 0; i < in.RightButtonCount && i < 5; i++) {
    if (!in.RightPresent[i]) continue;
    x -= in.ButtonWidth;
    const int bx = (x <= bw) ? -in.ButtonWidth : x;
    out->Right[i] = {bx, by, in.ButtonWidth, in.ButtonHeight};
    if (i == 0) x -= 2;
  }
}

// The title bar across the top inside the border, with its buttons.
void LayOutTitle(const FrameLayoutInput &in, FrameLayout *out) {
  const int w = in.W, bw = in.BorderWidth;
  out->TitleHeight = in.ScrTitleHeight + in.FrameBorder;
  out->TitleX = (w - bw <= bw) ? -10 : bw;
  out->TitleY = bw;
  LayOutLeftButtons(in, out);
  LayOutRightButtons(in, out);
}

// The four side handles and the four corners; a corner is as long as the
// title is high plus the border, at most a third of a short frame.
void LayOutHandles(const FrameLayoutInput &in, FrameLayout *out) {
  const int w = in.W, h = in.H, bw = in.BorderWidth, fb = in.FrameBorder;
  int cs = in.ScrTitleHeight + fb + bw;
  if (w < 2 * cs) cs = w / 3;
  if (h < 2 * cs) cs = h / 3;
  out->CornerSize = cs;
  int xw = w - 2 * cs + fb, yh = h - 2 * cs;
  if (xw < 2) xw = 2;
  if (yh < 2) yh = 2;
  out->Sides[0] = {cs, 0, xw, bw};
  out->Sides[1] = {w - bw + fb, cs, bw, yh};
  out->Sides[2] = {cs, h - bw + fb, xw, bw + fb};
  out->Sides[3] = {0, cs, bw, yh};
  for (int i = 0; i < 4; i++)
    out->Corners[i] = {(i & 1) ? w - cs + fb : 0, i < 2 ? 0 : h - cs, cs, cs};
}

}  // namespace

FrameLayout ComputeFrameLayout(const FrameLayoutInput &in) {
  FrameLayout out{};
  out.TitleHeight = in.TitleHeight;
  out.CornerSize = in.CornerSize;
  for (auto &r : out.Left) r = {0, 0, 0, 0};
  for (auto &r : out.Right) r = {0, 0, 0, 0};

  // Only a new size moves the pieces; a move keeps them where they are.
  if (in.Resized) {
    out.TitleWidth = in.W - 2 * in.BorderWidth + in.FrameBorder;
    if (out.TitleWidth < 1) out.TitleWidth = 1;
    if (in.HasTitle) LayOutTitle(in, &out);
    if (in.HasBorder) LayOutHandles(in, &out);
  }
  const int bw = in.BorderWidth, fb = in.FrameBorder;
  out.ClientWidth = in.W - 2 * bw;
  out.ClientHeight = in.H - out.TitleHeight - 2 * bw;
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

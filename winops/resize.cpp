// resize.cpp: the Resize command with and without arguments, the interactive
// resize with its outline (the dragged edges chosen by the pressed handle or
// where the pointer leaves the window), the size feedback and ConstrainSize.
// The arithmetic: winops/resizelogic.cpp.
#include "winops/resize.h"

#include <X11/keysym.h>

#include <string>

#include "commands/arguments.h"
#include "commands/clienthints.h"
#include "commands/functions.h"
#include "commands/handlers.h"
#include "core/ewmh.h"
#include "core/colormaps.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "lib/text.h"
#include "menus/interact.h"
#include "virtual/paging.h"
#include "winops/grab.h"
#include "winops/move.h"
#include "winops/resizelogic.h"

namespace {

// The one interactive resize that can run; xmotion and ymotion stay 0
// outside it, so other callers of ConstrainSize get both aspect corrections.
ResizeDragState rs;
// The size the geometry window shows.
int last_width, last_height;

void DrawResizeOutline(ManagedWindow *t) {
  const OutlineRect r = ResizeOutline(rs, t->FrameBorder, t->BorderWidth);
  MoveOutline(Scr.RootWindow, r.X, r.Y, r.Width, r.Height);
}

// The decoration piece a press on window pressed is, for t.
ResizePiece PieceOf(ManagedWindow *t, Window pressed) {
  if (pressed == None || pressed == Scr.RootWindow) return ResizePiece::NoPiece;
  static const ResizePiece sides[4] = {ResizePiece::TopSide, ResizePiece::RightSide,
                                       ResizePiece::BottomSide, ResizePiece::LeftSide};
  static const ResizePiece corners[4] = {ResizePiece::TopLeft, ResizePiece::TopRight,
                                         ResizePiece::BottomLeft, ResizePiece::BottomRight};
  for (int i = 0; i < 4; i++) {
    if (pressed == t->SideWindows[i]) return sides[i];
    if (pressed == t->CornerWindows[i]) return corners[i];
  }
  return ResizePiece::NoPiece;
}

// The interactive part of resize_window: eventp started it.
void InteractiveResize(ManagedWindow *t, XEvent *eventp) {
  InstallRootColormap();
  if (menuFromFrameOrWindowOrTitlebar) XFlush(dpy);
  if (!GrabEm(MOVE)) {
    XBell(dpy, 0);
    UninstallRootColormap();
    return;
  }
  XGrabServer(dpy);
  // Wrapping the view around while dragging an edge would tear the outline.
  const uint32_t wrap_bits = Scr.GlobalFlags & (EdgeWrapX | EdgeWrapY);
  Scr.GlobalFlags &= ~(EdgeWrapX | EdgeWrapY);

  int fx = t->FrameX, fy = t->FrameY;
  unsigned fw = static_cast<unsigned>(t->FrameWidth), fh = static_cast<unsigned>(t->FrameHeight);
  XGetGeometry(dpy, t->FrameWindow, &JunkRoot, &fx, &fy, &fw, &fh, &JunkBW, &JunkDepth);
  int px, py;
  if (eventp != nullptr) {
    px = eventp->xbutton.x_root;
    py = eventp->xbutton.y_root;
  } else {
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &px, &py, &JunkX, &JunkY,
                  &JunkMask);
  }
  rs = StartResizeDrag(fx, fy, static_cast<int>(fw), static_cast<int>(fh), t->FrameBorder, px, py,
                       PieceOf(t, PressedW));

  MapGeometryWindow(MonitorAt(fx + static_cast<int>(fw) / 2, fy + static_cast<int>(fh) / 2));
  last_width = last_height = 0;
  DisplaySize(t, rs.origWidth, rs.origHeight, true);
  DrawResizeOutline(t);

  const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
  bool finished = false, aborted = false;
  while (!finished) {
    XEvent ev;
    // A signal that ends or restarts the manager ends the resize as Escape does.
    if (!NextInteractiveEvent(KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | ButtonMotionMask | ExposureMask,
                              &ev)) {
      aborted = true;
      break;
    }
    // Only the newest of the motions queued in a row counts, once an edge is
    // being dragged; until then every motion is looked at, so that the edge
    // is the one the pointer crossed however fast it went. A release or key
    // queued behind the motions is handled next, in its order.
    if (ev.type == MotionNotify && (rs.xmotion != 0 || rs.ymotion != 0)) {
      XEvent next;
      while (NextQueuedMotion(&next)) {
        StashEventTime(&next);
        ev = next;
      }
    }
    if (ev.type == KeyPress) Keyboard_shortcuts(&ev, ButtonRelease);

    switch (ev.type) {
      case KeyPress:
        if (ev.xkey.keycode == escape) {
          aborted = true;
          finished = true;
        }
        break;
      case ButtonPress:
        XAllowEvents(dpy, ReplayPointer, CurrentTime);
        break;
      case ButtonRelease:
        finished = true;
        break;
      case MotionNotify: {
        int x = ev.xmotion.x_root, y = ev.xmotion.y_root;
        int dx = 0, dy = 0;
        HandlePaging(Scr.EdgeScrollX, Scr.EdgeScrollY, &x, &y, &dx, &dy, false);
        // The view moved under the window: so did its rectangles.
        rs.origx -= dx;
        rs.origy -= dy;
        rs.dragx -= dx;
        rs.dragy -= dy;
        DoResize(x, y, t);
        break;
      }
      default:
        MoveOutline(Scr.RootWindow, 0, 0, 0, 0);
        Event = ev;
        DispatchEvent();
        DrawResizeOutline(t);
        break;
    }
  }

  MoveOutline(Scr.RootWindow, 0, 0, 0, 0);
  if (Scr.GeometryWindow != None) XUnmapWindow(dpy, Scr.GeometryWindow);
  if (!aborted) {
    ConstrainSize(t, &rs.dragWidth, &rs.dragHeight);
    SetupFrame(t, rs.dragx - t->FrameBorder, rs.dragy - t->FrameBorder, rs.dragWidth,
               rs.dragHeight, false);
  }
  UninstallRootColormap();
  XUngrabServer(dpy);
  UngrabEm();
  Scr.GlobalFlags |= wrap_bits;
  rs.xmotion = rs.ymotion = 0;
}

}  // namespace

void ConstrainSize(ManagedWindow *t, int *width, int *height) {
  ConstrainFrameSize(SizeLimitsFromHints(t->SizeHints), t->BorderWidth, t->TitleHeight,
                     rs.xmotion, rs.ymotion, width, height);
}

void DisplaySize(ManagedWindow *t, int width, int height, bool Init) {
  if (width == last_width && height == last_height) return;
  last_width = width;
  last_height = height;
  if (Scr.GeometryWindow == None) return;
  const std::string text =
      SizeText(SizeLimitsFromHints(t->SizeHints), t->BorderWidth, t->TitleHeight, width, height);
  ClearGeometryWindow(t, Init);
  if (Scr.StdFont.Font == nullptr || Scr.NormalGC == nullptr) return;
  const int text_width =
      TextWidth(dpy, Scr.StdFont.Font, text.c_str(), static_cast<int>(text.size()));
  // Sizes of more than four digits do not fit: the first 13 characters are shown.
  const int count = text.size() < 13 ? static_cast<int>(text.size()) : 13;
  DrawText(dpy, Scr.GeometryWindow, Scr.NormalGC, Scr.StdFont.Font,
           (Scr.SizeStringWidth - (text_width - 10)) / 2, Scr.StdFont.Ascent + 3, text.c_str(),
           count);
}

void DoResize(int x_root, int y_root, ManagedWindow *t) {
  if (ResizeDragStep(rs, x_root, y_root, SizeLimitsFromHints(t->SizeHints), t->BorderWidth,
                     t->TitleHeight))
    DrawResizeOutline(t);
  DisplaySize(t, rs.dragWidth, rs.dragHeight, false);
}

TRESK_HANDLER(resize_window) {
  if (DeferExecution(eventp, &w, &tmp_win, &context, MOVE, ButtonPress)) return;
  if (tmp_win == nullptr) return;
  ManagedWindow *t = tmp_win;

  if (!check_allowed_function2(F_RESIZE, t)) {
    XBell(dpy, 0);
    return;
  }

  int val1, val2, unit1, unit2;
  const int n = GetTwoArguments(action, &val1, &val2, &unit1, &unit2);
  if (t->Flags & WF_MAXIMIZED) {
    t->Flags &= ~WF_MAXIMIZED;
    EwmhWindowState(t);
  }
  if (t->Flags & WF_ICONIFIED) return;

  SetOutlineWidth(t->BorderWidth);

  if (n == 2) {
    int width = val1 * unit1 / 100 + 2 * t->BorderWidth;
    int height = val2 * unit2 / 100 + 2 * t->BorderWidth + t->TitleHeight;
    ConstrainSize(t, &width, &height);
    SetupFrame(t, t->FrameX, t->FrameY, width, height, false);
    return;
  }
  InteractiveResize(t, eventp);
}

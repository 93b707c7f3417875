// move.cpp: the Move command, the interactive move (opaque or outline), its
// tracking loop shared with hand placement, the XOR outline and the position
// feedback. Edge resistance and the position text: winops/movelogic.cpp;
// the pointer grab and the steering keys: winops/grab.cpp.
#include "winops/move.h"

#include <X11/keysym.h>

#include <string>

#include "commands/arguments.h"
#include "commands/clienthints.h"
#include "commands/functions.h"
#include "commands/handlers.h"
#include "core/colormaps.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "lib/text.h"
#include "lib/packets.h"
#include "menus/interact.h"
#include "modules/broadcast.h"
#include "virtual/paging.h"
#include "winops/grab.h"
#include "winops/iconlogic.h"
#include "winops/movelogic.h"

namespace {

// The rectangle MoveOutline drew last; all 0 when nothing is drawn.
int outline_x, outline_y, outline_w, outline_h;

void DrawRect(Window root, int x, int y, int w, int h) {
  if (Scr.DrawGC == nullptr) return;
  XDrawRectangle(dpy, root, Scr.DrawGC, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

// Puts the icon of t at (x, y): the picture there, the label centred below it.
void PlaceIconWindows(ManagedWindow *t, int x, int y) {
  t->IconX = x;
  t->IconLabelX = IconLabelX(x, t->IconImageWidth, t->IconLabelWidth, Scr.ScreenWidth);
  t->IconY = y;
  if (t->IconImageWindow != None)
    XMoveWindow(dpy, t->IconImageWindow, t->IconX, y);
  else if (t->IconLabelWindow != None)
    XMoveWindow(dpy, t->IconLabelWindow, t->IconLabelX, y + t->IconImageHeight);
}

// Draws text centred in the geometry window's text area.
void DrawGeometryText(const std::string &text, int count) {
  if (Scr.StdFont.Font == nullptr || Scr.NormalGC == nullptr) return;
  const int width = TextWidth(dpy, Scr.StdFont.Font, text.c_str(), static_cast<int>(text.size()));
  DrawText(dpy, Scr.GeometryWindow, Scr.NormalGC, Scr.StdFont.Font,
           (Scr.SizeStringWidth - (width - 10)) / 2, Scr.StdFont.Ascent + 3, text.c_str(), count);
}

}  // namespace

void SetOutlineWidth(int border_width) {
  if (Scr.DrawGC == nullptr) return;
  XGCValues values;
  values.line_width = border_width > 1 ? border_width - 1 : 0;
  XChangeGC(dpy, Scr.DrawGC, GCLineWidth, &values);
}

void MoveOutline(Window root, int x, int y, int w, int h) {
  if (x == outline_x && y == outline_y && w == outline_w && h == outline_h) return;
  // XOR: drawing the old rectangle again erases it.
  if (outline_w != 0 || outline_h != 0) DrawRect(root, outline_x, outline_y, outline_w, outline_h);
  outline_x = x;
  outline_y = y;
  outline_w = w;
  outline_h = h;
  if (w != 0 || h != 0) DrawRect(root, x, y, w, h);
}

void CentreGeometryWindow(const MonitorRect &mon) {
  if (Scr.GeometryWindow == None) return;
  // The size it was made with; the same centring as at start-up.
  const int width = Scr.SizeStringWidth + 10, height = Scr.StdFont.Height + 6;
  XMoveWindow(dpy, Scr.GeometryWindow, mon.X + mon.Width / 2 - width / 2,
              mon.Y + mon.Height / 2 - height / 2);
}

void MapGeometryWindow(const MonitorRect &mon) {
  if (Scr.GeometryWindow == None) return;
  // With one monitor it stays where start-up (or a new size) centred it.
  if (MonitorList().size() > 1) CentreGeometryWindow(mon);
  XMapRaised(dpy, Scr.GeometryWindow);
}

void ClearGeometryWindow(ManagedWindow *t, bool Init) {
  if (Init) {
    XClearWindow(dpy, Scr.GeometryWindow);
    if (Scr.Depth >= 2)
      RelieveWindow(t, Scr.GeometryWindow, 0, 0, Scr.SizeStringWidth + 10,
                    Scr.StdFont.Height + 6, Scr.StdReliefGC, Scr.StdShadowGC, 15);
  } else {
    XClearArea(dpy, Scr.GeometryWindow, 5, 3, static_cast<unsigned>(Scr.SizeStringWidth),
               static_cast<unsigned>(Scr.StdFont.Height), False);
  }
}

void DisplayPosition(ManagedWindow *t, int x, int y, bool Init) {
  if (Scr.GeometryWindow == None) return;
  const std::string text = PositionText(x, y);
  ClearGeometryWindow(t, Init);
  DrawGeometryText(text, static_cast<int>(text.size()));
}

void moveLoop(ManagedWindow *t, int XOffset, int YOffset, int Width, int Height, int *FinalX,
              int *FinalY, bool opaque, bool AddWindow) {
  const Window root = Scr.RootWindow;
  const bool icon = (t->Flags & WF_ICONIFIED) != 0;
  // Where Escape puts the window back: an opaque icon move changes IconX as
  // it goes, so the start is remembered here.
  const int start_x = icon ? t->IconX : t->FrameX;
  const int start_y = icon ? t->IconY : t->FrameY;
  const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);

  int xl, yt;
  XQueryPointer(dpy, root, &JunkRoot, &JunkChild, &xl, &yt, &JunkX, &JunkY, &JunkMask);
  xl += XOffset;
  yt += YOffset;
  if (AddWindow) MoveOutline(root, xl, yt, Width, Height);
  DisplayPosition(t, xl + Scr.Vx, yt + Scr.Vy, true);

  // Escape, or a signal that ends or restarts the manager: the window goes
  // back where it was.
  auto put_back = [&] {
    if (!opaque) MoveOutline(root, 0, 0, 0, 0);
    *FinalX = start_x;
    *FinalY = start_y;
  };

  bool finished = false;
  while (!finished) {
    XEvent ev;
    // The frames a window dragged opaquely uncovers are painted as it goes.
    if (!NextInteractiveEvent(KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | ButtonMotionMask | ExposureMask,
                              &ev, opaque)) {
      put_back();
      break;
    }

    if (ev.type == MotionNotify) {
      // Only the newest of the motions queued in a row counts; a press,
      // release or key behind them is handled next, in its order.
      XEvent next;
      while (NextQueuedMotion(&next)) {
        StashEventTime(&next);
        ev = next;
      }
    }
    if (ev.type == KeyPress) Keyboard_shortcuts(&ev, ButtonRelease);

    bool release = ev.type == ButtonRelease;
    switch (ev.type) {
      case KeyPress:
        if (ev.xkey.keycode == escape) {
          put_back();
          finished = true;
        }
        break;
      case ButtonPress:
        XAllowEvents(dpy, ReplayPointer, CurrentTime);
        if (ev.xbutton.button == 1 && (ev.xbutton.state & ShiftMask)) {
          NeedToResizeToo = 1;
          release = true;
        }
        break;
      case MotionNotify: {
        xl = ev.xmotion.x_root;
        yt = ev.xmotion.y_root;
        int dx = 0, dy = 0;
        HandlePaging(Scr.ScreenWidth, Scr.ScreenHeight, &xl, &yt, &dx, &dy, false);
        xl += XOffset;
        yt += YOffset;
        ApplyEdgeResistance(Scr.MoveResistance, Scr.ScreenWidth, Scr.ScreenHeight, Width, Height,
                            t->FrameBorder, &xl, &yt);
        if (!opaque)
          MoveOutline(root, xl, yt, Width, Height);
        else if (icon)
          PlaceIconWindows(t, xl, yt);
        else
          XMoveWindow(dpy, t->FrameWindow, xl, yt);
        DisplayPosition(t, xl + Scr.Vx, yt + Scr.Vy, false);
        break;
      }
      case ButtonRelease:
        break;
      default:
        if (!opaque) MoveOutline(root, 0, 0, 0, 0);
        Event = ev;
        DispatchEvent();
        if (!opaque) MoveOutline(root, xl, yt, Width, Height);
        break;
    }

    if (release && !finished) {
      if (!opaque) MoveOutline(root, 0, 0, 0, 0);
      xl = ev.xbutton.x_root + XOffset;
      yt = ev.xbutton.y_root + YOffset;
      ApplyEdgeResistance(Scr.MoveResistance, Scr.ScreenWidth, Scr.ScreenHeight, Width, Height,
                          t->FrameBorder, &xl, &yt);
      *FinalX = xl;
      *FinalY = yt;
      finished = true;
    }
  }
}

bool InteractiveMove(Window *w, ManagedWindow *t, int *FinalX, int *FinalY, XEvent *eventp) {
  InstallRootColormap();
  if (menuFromFrameOrWindowOrTitlebar) XFlush(dpy);
  int DragX, DragY;
  if (eventp != nullptr) {
    DragX = eventp->xbutton.x_root;
    DragY = eventp->xbutton.y_root;
  } else {
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &DragX, &DragY, &JunkX, &JunkY,
                  &JunkMask);
  }

  if (!GrabEm(MOVE)) {
    XBell(dpy, 0);
    UninstallRootColormap();
    return false;
  }

  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0;
  if (!XGetGeometry(dpy, *w, &JunkRoot, &x, &y, &width, &height, &border, &JunkDepth)) {
    UninstallRootColormap();
    UngrabEm();
    return false;
  }
  const long long area = static_cast<long long>(width) * height;
  const bool opaque =
      area < static_cast<long long>(Scr.OpaqueSize) * Scr.ScreenWidth * Scr.ScreenHeight / 100;
  const bool icon_window = (t->Flags & WF_ICONIFIED) != 0;
  if (!opaque) {
    XGrabServer(dpy);
    if (icon_window) XUnmapWindow(dpy, *w);
  }
  const int Width = static_cast<int>(width + border);
  const int Height = static_cast<int>(height + border);

  MapGeometryWindow(MonitorAt(x + Width / 2, y + Height / 2));
  moveLoop(t, x - DragX, y - DragY, Width, Height, FinalX, FinalY, opaque, false);
  if (Scr.GeometryWindow != None) XUnmapWindow(dpy, Scr.GeometryWindow);

  UninstallRootColormap();
  if (!opaque) XUngrabServer(dpy);
  UngrabEm();
  return true;
}

TRESK_HANDLER(move_window) {
  if (DeferExecution(eventp, &w, &tmp_win, &context, MOVE, ButtonPress)) return;
  if (tmp_win == nullptr) return;
  ManagedWindow *t = tmp_win;
  if (!check_allowed_function2(F_MOVE, t)) {
    XBell(dpy, 0);
    return;
  }

  SetOutlineWidth(t->BorderWidth);

  const bool icon = (t->Flags & WF_ICONIFIED) != 0;
  Window target = t->FrameWindow;
  if (icon) {
    if (t->IconImageWindow != None) {
      target = t->IconImageWindow;
      if (t->IconLabelWindow != None) XUnmapWindow(dpy, t->IconLabelWindow);
    } else {
      target = t->IconLabelWindow;
    }
    if (target == None) return;  // an iconified window without an icon
  }

  int x, y, xunit, yunit;
  int FinalX = icon ? t->IconX : t->FrameX;
  int FinalY = icon ? t->IconY : t->FrameY;
  if (GetTwoArguments(action, &x, &y, &xunit, &yunit) == 2) {
    FinalX = x * xunit / 100;
    FinalY = y * yunit / 100;
  } else if (!InteractiveMove(&target, t, &FinalX, &FinalY, eventp)) {
    if (icon && t->IconImageWindow != None && t->IconLabelWindow != None)
      XMapWindow(dpy, t->IconLabelWindow);
    return;
  }

  if (!icon) {
    SetupFrame(t, FinalX, FinalY, t->FrameWidth, t->FrameHeight, false);
    return;
  }

  t->Flags |= WF_ICON_MOVED;
  SetIconPlace(t, FinalX, FinalY);
  // The label was unmapped for the move (beside a picture, or during an
  // outline move of the label alone).
  if (t->IconLabelWindow != None) XMapWindow(dpy, t->IconLabelWindow);
  if (t->IconImageWindow != None) XMapWindow(dpy, t->IconImageWindow);
}

void SetIconPlace(ManagedWindow *t, int x, int y) {
  t->IconX = x;
  t->IconLabelX = IconLabelX(x, t->IconImageWidth, t->IconLabelWidth, Scr.ScreenWidth);
  t->IconY = y;
  Broadcast(PKT_ICON_LOCATION, 7, static_cast<uint32_t>(t->ClientWindow),
            static_cast<uint32_t>(t->FrameWindow), t->Id, static_cast<uint32_t>(t->IconX),
            static_cast<uint32_t>(y), static_cast<uint32_t>(t->IconLabelWidth),
            static_cast<uint32_t>(t->IconLabelHeight + t->IconImageHeight));
  if (t->IconLabelWindow != None)
    XMoveWindow(dpy, t->IconLabelWindow, t->IconLabelX, y + t->IconImageHeight);
  if (t->IconImageWindow != None) XMoveWindow(dpy, t->IconImageWindow, t->IconX, y);
}

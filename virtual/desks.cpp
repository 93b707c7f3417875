// desks.cpp: the viewport and the desks. Frames are held in screen
// coordinates, so moving the view moves every frame that does not travel with
// it; changing desks hides one desk's windows and shows another's.
#include "virtual/desks.h"

#include <vector>

#include "commands/arguments.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/release.h"
#include "decor/frame.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/pagelogic.h"
#include "virtual/paging.h"
#include "winops/focus.h"
#include "winops/icons.h"

bool TravelsWithView(const ManagedWindow *t) {
  return (t->Flags & WF_STICKY) ||
         ((t->Flags & WF_ICONIFIED) && (t->Flags & WF_STICKY_ICON));
}

// Windows that also take the new desk when the desk changes: those that
// travel with the view and windows hidden together with their main window.
// The icon windows of an iconified window on a desk not shown are unmapped
// too (WF_ICON_UNMAPPED), but such a window stays on its desk: only on the
// desk shown do unmapped icon windows mean "hidden with its main window".
static bool TravelsWithDesk(const ManagedWindow *t, int shown_desk) {
  return TravelsWithView(t) || ((t->Flags & WF_ICON_UNMAPPED) && t->Desk == shown_desk);
}

// Icons of sticky windows are placed again after the view or desk changed.
static void ReplaceStickyIcons() {
  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
    if (((t->Flags & WF_STICKY_ICON) || (t->Flags & WF_STICKY)) && (t->Flags & WF_ICONIFIED) &&
        !(t->Flags & WF_ICON_MOVED) && !(t->Flags & WF_ICON_UNMAPPED))
      AutoPlace(t);
  }
}

void MoveViewport(int newx, int newy, bool grab) {
  if (grab) XGrabServer(dpy);
  if (newx > Scr.VxMax) newx = Scr.VxMax;
  if (newy > Scr.VyMax) newy = Scr.VyMax;
  if (newx < 0) newx = 0;
  if (newy < 0) newy = 0;

  int deltax = Scr.Vx - newx;
  int deltay = Scr.Vy - newy;
  Scr.Vx = newx;
  Scr.Vy = newy;
  Broadcast(PKT_NEW_PAGE, 5, static_cast<uint32_t>(Scr.Vx), static_cast<uint32_t>(Scr.Vy),
            static_cast<uint32_t>(Scr.CurrentDesk), static_cast<uint32_t>(Scr.VxMax),
            static_cast<uint32_t>(Scr.VyMax));

  if (deltax != 0 || deltay != 0) {
    for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
      if (TravelsWithView(t)) continue;
      if (!(t->Flags & WF_STICKY_ICON)) {
        t->IconX += deltax;
        t->IconLabelX += deltax;
        t->IconY += deltay;
        if (t->IconImageWindow != None)
          XMoveWindow(dpy, t->IconImageWindow, t->IconX, t->IconY);
        if (t->IconLabelWindow != None)
          XMoveWindow(dpy, t->IconLabelWindow, t->IconLabelX, t->IconY + t->IconImageHeight);
        if (!(t->Flags & WF_ICON_UNMAPPED))
          Broadcast(PKT_ICON_LOCATION, 7, static_cast<uint32_t>(t->ClientWindow),
                    static_cast<uint32_t>(t->FrameWindow), t->Id,
                    static_cast<uint32_t>(t->IconX), static_cast<uint32_t>(t->IconY),
                    static_cast<uint32_t>(t->IconLabelWidth),
                    static_cast<uint32_t>(t->IconLabelHeight + t->IconImageHeight));
      }
      SetupFrame(t, t->FrameX + deltax, t->FrameY + deltay, t->FrameWidth, t->FrameHeight,
                 false);
    }
    ReplaceStickyIcons();
  }
  checkPanFrames();
  EwmhViewportChanged();

  // Pointer motion from before the jump must not be acted on.
  XEvent oldevent;
  while (XCheckTypedEvent(dpy, MotionNotify, &oldevent)) StashEventTime(&oldevent);
  if (grab) XUngrabServer(dpy);
}

// Hides the windows of hidden in stacking order from the bottom up: each
// unmap then uncovers only what stays shown, not the frames still to go.
static void UnmapBottomUp(const std::vector<ManagedWindow *> &hidden) {
  for (ManagedWindow *t : BottomUp(hidden)) UnmapIt(t);
}

void changeDesks(int delta, int desk) {
  int old = Scr.CurrentDesk;
  if (delta == 0) {
    Scr.CurrentDesk = desk;
    if (Scr.CurrentDesk == old) return;
  } else {
    Scr.CurrentDesk = old + delta;
  }
  Broadcast(PKT_NEW_DESK, 1, static_cast<uint32_t>(Scr.CurrentDesk));

  ManagedWindow *FocusWin = nullptr;
  std::vector<ManagedWindow *> hidden, shown;
  XGrabServer(dpy);
  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
    if (TravelsWithDesk(t, old)) {
      t->Desk = Scr.CurrentDesk;
      if (!(t->Flags & WF_STICKY)) EwmhWindowDesk(t);
      if (Scr.Focus == t) t->FocusDesk = old;
    } else if (t->Desk == old) {
      t->FocusDesk = (Scr.Focus == t) ? old : -1;
      hidden.push_back(t);
    } else if (t->Desk == Scr.CurrentDesk) {
      shown.push_back(t);
      if (t->FocusDesk == Scr.CurrentDesk) FocusWin = t;
    }
  }
  // The old desk goes first, so that the new one is exposed only once.
  UnmapBottomUp(hidden);
  for (ManagedWindow *t : shown) MapIt(t);
  XUngrabServer(dpy);
  ReplaceStickyIcons();
  EwmhDesktopsChanged();

  if (FocusWin != nullptr && (FocusWin->Flags & WF_CLICK_TO_FOCUS))
    SetFocus(FocusWin->ClientWindow, FocusWin, true);
  else
    SetFocus(Scr.FocusParkWindow, nullptr, true);
}

TRESK_HANDLER(changeDesks_func) {
  int val1 = 0, val2 = 0, unit1, unit2;
  // A missing or unreadable number counts as 0.
  GetTwoArguments(action, &val1, &val2, &unit1, &unit2);
  changeDesks(val1, val2);
}

TRESK_HANDLER(goto_page_func) {
  int x, y, unitx, unity;
  if (GetTwoArguments(action, &x, &y, &unitx, &unity) != 2) {
    tresk_msg(ERR, "goto_page_func", "GotoPage requires two arguments");
    return;
  }
  if (unitx != Scr.ScreenWidth || unity != Scr.ScreenHeight)
    tresk_msg(ERR, "goto_page_func", "GotoPage arguments should be unitless");
  long nx = static_cast<long>(x) * Scr.ScreenWidth;
  long ny = static_cast<long>(y) * Scr.ScreenHeight;
  // Anything past the desk ends at its edge; keep the product in range too.
  if (nx > Scr.VxMax) nx = Scr.VxMax;
  if (ny > Scr.VyMax) ny = Scr.VyMax;
  if (nx < 0) nx = 0;
  if (ny < 0) ny = 0;
  MoveViewport(static_cast<int>(nx), static_cast<int>(ny), true);
}

TRESK_HANDLER(scroll) {
  int x = 0, y = 0, unitx, unity;
  // The count is not looked at: whatever was read is used.
  GetTwoArguments(action, &x, &y, &unitx, &unity);
  DeskGeometry g{Scr.ScreenWidth, Scr.ScreenHeight, Scr.VxMax, Scr.VyMax};
  int nx, ny;
  ScrollTarget(g, Scr.Vx, Scr.Vy, x, y, unitx, unity, &nx, &ny);
  MoveViewport(nx, ny, true);
}

TRESK_HANDLER(changeWindowsDesk) {
  if (DeferExecution(eventp, &w, &tmp_win, &context, SELECT, ButtonRelease)) return;
  if (tmp_win == nullptr) return;

  long value = 0;
  GetOneArgument(action, &value);
  int desk = static_cast<int>(value);
  if (desk == tmp_win->Desk) return;

  if (!TravelsWithDesk(tmp_win, Scr.CurrentDesk)) {
    if (tmp_win->Desk == Scr.CurrentDesk) {
      tmp_win->Desk = desk;
      UnmapIt(tmp_win);
    } else if (desk == Scr.CurrentDesk) {
      tmp_win->Desk = desk;
      if (tmp_win->Flags & WF_ICONIFIED) AutoPlace(tmp_win);
      MapIt(tmp_win);
    } else {
      tmp_win->Desk = desk;
    }
  }
  EwmhWindowDesk(tmp_win);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, tmp_win);
}

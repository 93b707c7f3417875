// focus.cpp: SetFocus (list order, focus-click grabs, input hint, lenient
// windows, WM_TAKE_FOCUS), HandleHardFocus, FocusOn and WarpOn, and the
// commands Focus and WarpToWindow. Repainting and the focus packet follow
// from the FocusIn event (core/input.cpp), not from here.
#include "winops/focus.h"

#include <X11/Xatom.h>
#include <X11/extensions/sync.h>

#include <cstring>

#include <cstdint>
#include <initializer_list>

#include "commands/arguments.h"
#include "commands/tokenizer.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/release.h"
#include "decor/frame.h"
#include "virtual/desks.h"
#include "winops/grab.h"
#include "winops/stacking.h"

namespace {

bool ClickToFocus(const ManagedWindow *t) { return t && (t->Flags & WF_CLICK_TO_FOCUS); }

// The property CatchUpWithServerTime appends nothing to.
Atom TimeProbeAtom() {
  static Atom atom = XInternAtom(dpy, "_TRESK_SERVER_TIME", False);
  return atom;
}

// XIfEvent predicate: the PropertyNotify of that append.
Bool IsTimeProbeEvent(Display *, XEvent *e, XPointer) {
  return e->type == PropertyNotify && e->xproperty.window == Scr.FocusParkWindow &&
                 e->xproperty.atom == TimeProbeAtom()
             ? True
             : False;
}

// WM_HINTS says the client never takes the focus itself.
// Docks and notifications never take it either.
bool RefusesInput(const ManagedWindow *t) {
  if (t->NetType & (NT_DOCK | NT_NOTIFICATION)) return true;
  return t->WmHints && (t->WmHints->flags & InputHint) && !t->WmHints->input;
}

void FocusWindow(Window w, ManagedWindow *Fw) {
  // Stamped with the server's time now: the server ignores a change stamped
  // earlier than the focus it has, which may be newer than the newest event
  // seen here (set after a focused window went, or with CurrentTime).
  CatchUpWithServerTime();
  XSetInputFocus(dpy, w, RevertToParent, lastTimestamp);
  Scr.LastFocusedClient = None;
  Scr.Focus = Fw;
}

void ParkFocus() {
  FocusWindow(Scr.FocusParkWindow, nullptr);
}

// The point FocusOn and WarpOn look at: the middle of the frame, or of the
// icon label of an iconified window.
void ReferencePoint(const ManagedWindow *t, int *x, int *y) {
  if (t->Flags & WF_ICONIFIED) {
    *x = t->IconLabelX + t->IconLabelWidth / 2;
    *y = t->IconY + t->IconImageHeight + (Scr.IconFont.Height + 6) / 2;
  } else {
    *x = t->FrameX + t->FrameWidth / 2;
    *y = t->FrameY + t->FrameHeight / 2;
  }
}

// Moves the viewport to the page that holds (px, py) of the screen.
void ShowPageOf(int px, int py) {
  int x = ((px + Scr.Vx) / Scr.ScreenWidth) * Scr.ScreenWidth;
  int y = ((py + Scr.Vy) / Scr.ScreenHeight) * Scr.ScreenHeight;
  MoveViewport(x, y, true);
}

bool WhollyOffScreen(const ManagedWindow *t) {
  return t->FrameX + t->FrameWidth < 0 || t->FrameY + t->FrameHeight < 0 ||
         t->FrameX > Scr.ScreenWidth || t->FrameY > Scr.ScreenHeight;
}

void RescueOntoScreen(ManagedWindow *t) {
  SetupFrame(t, 0, 0, t->FrameWidth, t->FrameHeight, false);
}

bool TargetWindow(XEvent *eventp, Window *w, ManagedWindow **tmp_win, unsigned long *context) {
  if (DeferExecution(eventp, w, tmp_win, context, SELECT, ButtonRelease)) return false;
  return *tmp_win != nullptr;
}

}  // namespace

// The modifier states a focus click may come with: none, Shift, and either
// with Caps Lock on. The press handler focuses on each of them.
static constexpr unsigned kFocusClickModifiers[] = {0u, ShiftMask, LockMask,
                                                    ShiftMask | LockMask};

void GrabFocusButtons(ManagedWindow *t) {
  if (t == nullptr || t->FrameWindow == None || t->FocusButtonsGrabbed) return;
  t->FocusButtonsGrabbed = true;
  t->FocusGrabSerial = NextRequest(dpy);
  for (unsigned i = 0; i < 3; ++i) {
    if (!(Scr.ButtonsToGrab & (1u << i))) continue;
    for (unsigned mods : kFocusClickModifiers)
      XGrabButton(dpy, i + 1, mods, t->FrameWindow, True, ButtonPressMask, GrabModeSync,
                  GrabModeAsync, None, Scr.Cursors[SYS]);
  }
}

void UngrabFocusButtons(ManagedWindow *t) {
  if (t == nullptr || t->FrameWindow == None || !t->FocusButtonsGrabbed) return;
  t->FocusButtonsGrabbed = false;
  for (unsigned i = 0; i < 3; ++i) {
    if (!(Scr.ButtonsToGrab & (1u << i))) continue;
    for (unsigned mods : kFocusClickModifiers) XUngrabButton(dpy, i + 1, mods, t->FrameWindow);
  }
}


namespace {

// The SYNC extension's SERVERTIME counter (the server's clock in
// milliseconds, the clock of event time stamps), or None without it.
XSyncCounter ServerTimeCounter() {
  static XSyncCounter counter = None;
  static bool tried = false;
  if (tried) return counter;
  tried = true;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XSyncQueryExtension(dpy, &event_base, &error_base) ||
      !XSyncInitialize(dpy, &major, &minor))
    return counter;
  int n = 0;
  XSyncSystemCounter *list = XSyncListSystemCounters(dpy, &n);
  for (int i = 0; list && i < n; i++)
    if (list[i].name && strcmp(list[i].name, "SERVERTIME") == 0) counter = list[i].counter;
  if (list) XSyncFreeSystemCounterList(list);
  return counter;
}

// The server's time now: one reply (the counter's value), no event, so no
// walk of the event queue (thousands of events long in a burst); else the
// PropertyNotify of an empty append to a property of the park window.
bool ServerTimeNow(uint32_t *now) {
  if (XSyncCounter counter = ServerTimeCounter()) {
    XSyncValue value;
    if (!XSyncQueryCounter(dpy, counter, &value)) return false;
    *now = static_cast<uint32_t>(XSyncValueLow32(value));
    return true;
  }
  static bool selected = false;
  if (!selected) {
    XSelectInput(dpy, Scr.FocusParkWindow, KeyPressMask | FocusChangeMask | PropertyChangeMask);
    selected = true;
  }
  XChangeProperty(dpy, Scr.FocusParkWindow, TimeProbeAtom(), XA_STRING, 8, PropModeAppend,
                  nullptr, 0);
  // The event is queued once the round trip is over; without it (an error)
  // the stamp stays as it was, and nothing waits.
  XSync(dpy, False);
  XEvent ev;
  if (!XCheckIfEvent(dpy, &ev, IsTimeProbeEvent, nullptr)) return false;
  *now = static_cast<uint32_t>(ev.xproperty.time);
  return true;
}

}  // namespace

void CatchUpWithServerTime() {
  if (Scr.FocusParkWindow == None) return;
  uint32_t now = 0;
  if (!ServerTimeNow(&now)) return;
  // Only the stamp: StashEventTime would also run a pending HandleHardFocus
  // from inside this focus change.
  const uint32_t last = static_cast<uint32_t>(lastTimestamp);
  if (now > last || last - now > 30000) lastTimestamp = now;
}

bool TakesGivenFocus(const ManagedWindow *t) {
  return (t->Flags & WF_LENIENT) || !RefusesInput(t);
}

void SetFocus(Window w, ManagedWindow *Fw, bool reorder) {
  if (reorder && Fw && Fw != Scr.Focus) {
    UnlinkWindow(Fw);
    LinkWindowFirst(&Scr.WindowList, Fw);
  }

  if (Scr.ScreenCount > 1) {
    Window root, child;
    int rx, ry, wx, wy;
    unsigned int mask;
    if (!XQueryPointer(dpy, Scr.RootWindow, &root, &child, &rx, &ry, &wx, &wy, &mask)) {
      if (ClickToFocus(Scr.ClickFocusWindow)) GrabFocusButtons(Scr.ClickFocusWindow);
      Scr.ClickFocusWindow = nullptr;
      Scr.Focus = nullptr;
      XSetInputFocus(dpy, Scr.FocusParkWindow, RevertToParent, lastTimestamp);
      return;
    }
  }

  if (Fw && Fw->Desk != Scr.CurrentDesk) {
    Fw = nullptr;
    w = Scr.FocusParkWindow;
  }

  if (ClickToFocus(Scr.ClickFocusWindow) && Scr.ClickFocusWindow != Fw) {
    GrabFocusButtons(Scr.ClickFocusWindow);
    Scr.ClickFocusWindow = nullptr;
  }
  if (ClickToFocus(Fw)) {
    UngrabFocusButtons(Fw);
    Scr.ClickFocusWindow = Fw;
  }

  if (Fw && (Fw->Flags & WF_ICONIFIED) && Fw->IconLabelWindow != None) w = Fw->IconLabelWindow;
  if (Fw) Fw->FocusSerial = NextRequest(dpy);

  if (Fw && !TakesGivenFocus(Fw)) {
    // The client keeps the focus where it is unless nothing on this desk has it.
    if (Scr.Focus == nullptr || Scr.Focus->Desk != Scr.CurrentDesk) ParkFocus();
  } else {
    FocusWindow(w, Fw);
  }

  if (Fw && (Fw->Flags & WF_TAKES_FOCUS))
    send_clientmessage(Fw->ClientWindow, _XA_WM_TAKE_FOCUS, lastTimestamp);
}

bool FocusGivenAfter(const ManagedWindow *t, unsigned long serial) {
  return t && t->FocusSerial != 0 && serial < t->FocusSerial;
}

void HandleHardFocus(ManagedWindow *t) {
  FocusOnNextTimeStamp = t;
  Scr.Focus = nullptr;
  Window root, child;
  int x = 0, y = 0, wx, wy;
  unsigned int mask;
  XQueryPointer(dpy, Scr.RootWindow, &root, &child, &x, &y, &wx, &wy, &mask);
  GrabEm(WAIT);
  XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, x + 2, y + 2);
  XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, x, y);
  UngrabEm();
}

void FocusOn(ManagedWindow *t, bool bring) {
  if (t == nullptr) return;
  if (bring && t->Desk != Scr.CurrentDesk) changeDesks(0, t->Desk);
  if (bring) {
    int px, py;
    ReferencePoint(t, &px, &py);
    ShowPageOf(px, py);
    RaiseWindow(t);
    KeepOnTop();
    if (WhollyOffScreen(t)) {
      RescueOntoScreen(t);
      if (!(t->Flags & WF_CLICK_TO_FOCUS))
        XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, 2, 2);
    }
    UngrabEm();
  }
  SetFocus(t->ClientWindow, t, true);
}

void WarpOn(ManagedWindow *t, int x, int xunit, int y, int yunit) {
  if (t == nullptr) return;
  if ((t->Flags & WF_ICONIFIED) && t->IconLabelWindow == None) return;
  if (t->Desk != Scr.CurrentDesk) changeDesks(0, t->Desk);

  int px, py;
  ReferencePoint(t, &px, &py);
  ShowPageOf(px, py);

  if (t->Flags & WF_ICONIFIED) {
    px = t->IconLabelX + t->IconLabelWidth / 2 + 2;
    py = t->IconY + t->IconImageHeight + (Scr.IconFont.Height + 6) / 2 + 2;
  } else {
    px = xunit == Scr.ScreenWidth ? t->FrameX + 2 + (t->FrameWidth - 4) * x / 100
                                  : t->FrameX + 2 + x;
    py = yunit == Scr.ScreenHeight ? t->FrameY + 2 + (t->FrameHeight - 4) * y / 100
                                   : t->FrameY + 2 + y;
  }
  if (x >= 0 && y >= 0) XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, px, py);

  RaiseWindow(t);
  KeepOnTop();
  if (WhollyOffScreen(t)) {
    RescueOntoScreen(t);
    XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, 2, 2);
  }
  UngrabEm();
}

TRESK_HANDLER(focus_func) {
  if (!TargetWindow(eventp, &w, &tmp_win, &context)) return;
  long bring = 1;
  if (!GetOneArgument(action, &bring)) bring = 1;
  FocusOn(tmp_win, bring != 0);
}

TRESK_HANDLER(warp_func) {
  if (!TargetWindow(eventp, &w, &tmp_win, &context)) return;
  int x = 0, y = 0, xunit = Scr.ScreenWidth, yunit = Scr.ScreenHeight;
  if (GetTwoArguments(action, &x, &y, &xunit, &yunit) != 2) {
    x = y = 0;
    xunit = Scr.ScreenWidth;
    yunit = Scr.ScreenHeight;
  }
  WarpOn(tmp_win, x, xunit, y, yunit);
}

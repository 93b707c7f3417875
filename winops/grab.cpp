// grab.cpp: the pointer grab shared by every interactive operation (the
// keyboard focus is parked meanwhile and given back after), and the keys
// that steer the pointer during such an operation.
#include "winops/grab.h"

#include <X11/keysym.h>

#include "core/globals.h"
#include "core/helpers.h"
#include "winops/focus.h"

bool GrabEm(int cursor) {
  XSync(dpy, False);
  if (Scr.FocusBeforeGrab == nullptr) Scr.FocusBeforeGrab = Scr.Focus;
  SetFocus(Scr.FocusParkWindow, nullptr, false);
  const unsigned int mask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                            LeaveWindowMask | PointerMotionMask | ButtonMotionMask;
  int status = GrabNotViewable;
  // Another client may hold the pointer for a moment (a menu it pops down).
  for (int attempt = 0; attempt < 1000; attempt++) {
    status = XGrabPointer(dpy, Scr.RootWindow, True, mask, GrabModeAsync, GrabModeAsync,
                          Scr.RootWindow, Scr.Cursors[cursor], CurrentTime);
    if (status == GrabSuccess) break;
    sleep_a_little(1000);
  }
  XSync(dpy, False);
  return status == GrabSuccess;
}

void UngrabEm() {
  XSync(dpy, False);
  XUngrabPointer(dpy, CurrentTime);
  if (Scr.FocusBeforeGrab != nullptr && Scr.FocusBeforeGrab->ClientWindow != None)
    SetFocus(Scr.FocusBeforeGrab->ClientWindow, Scr.FocusBeforeGrab, false);
  Scr.FocusBeforeGrab = nullptr;
  XSync(dpy, False);
}

namespace {

// XCheckIfEvent predicate of NextQueuedMotion: true for a motion, until the
// scan meets a button or key event (the state lives in *arg).
Bool MotionBeforeOtherInput(Display *, XEvent *e, XPointer arg) {
  bool *blocked = reinterpret_cast<bool *>(arg);
  if (*blocked) return False;
  switch (e->type) {
    case MotionNotify:
      return True;
    case ButtonPress:
    case ButtonRelease:
    case KeyPress:
    case KeyRelease:
      *blocked = true;
      return False;
    default:
      return False;
  }
}

}  // namespace

bool NextQueuedMotion(XEvent *ev) {
  bool blocked = false;
  return XCheckIfEvent(dpy, ev, MotionBeforeOtherInput, reinterpret_cast<XPointer>(&blocked));
}

void Keyboard_shortcuts(XEvent *ev, int ReturnEvent) {
  int step = Scr.MenuEntryHeight;
  if (ev->xkey.state & ControlMask) step = 1;
  if (ev->xkey.state & ShiftMask) step = 100;

  int dx = 0, dy = 0;
  KeySym keysym = XLookupKeysym(&ev->xkey, 0);
  switch (keysym) {
    case XK_Left: case XK_h: case XK_b: dx = -step; break;
    case XK_Right: case XK_l: case XK_f: dx = step; break;
    case XK_Up: case XK_k: case XK_p: dy = -step; break;
    case XK_Down: case XK_j: case XK_n: dy = step; break;
    case XK_Return: case XK_space: ev->type = ReturnEvent; break;
    case XK_Escape: ev->xkey.keycode = XKeysymToKeycode(dpy, XK_Escape); break;
    default: break;
  }

  Window child;
  unsigned int mask;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &child, &JunkX, &JunkY, &JunkX, &JunkY, &mask);
  ev->xany.window = child;
  if (dx != 0 || dy != 0) {
    XWarpPointer(dpy, None, None, 0, 0, 0, 0, dx, dy);
    ev->type = MotionNotify;
    ev->xmotion.x += dx;
    ev->xmotion.y += dy;
    ev->xmotion.x_root += dx;
    ev->xmotion.y_root += dy;
  }
}

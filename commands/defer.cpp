// defer.cpp: DeferExecution, the shared step by which a window command that
// was not invoked on a window lets the user click the target window.
#include <X11/Xlib.h>

#include "commands/functions.h"
#include "core/events.h"
#include "core/globals.h"
#include "winops/grab.h"

// Turns a command that has no target window into one that has, by grabbing the pointer and running
// its own event loop until FinishEvent arrives. The window clicked is then resolved to its record
// through TreskContext, and context is recomputed from the event. Each path after the grab calls
// UngrabEm before returning. A return of 1 can leave w, tmp_win and context already changed.
int DeferExecution(XEvent *eventp, Window *w, ManagedWindow **tmp_win, unsigned long *context,
                   int cursor, int FinishEvent) {
  Window original_w = *w;

  // With a window context already set, no click is needed. The exception is a ButtonRelease
  // command started by a ButtonPress: the loop below must still wait for that release.
  if (*context != C_ROOT && *context != C_NO_CONTEXT) {
    if (FinishEvent == ButtonPress ||
        (FinishEvent == ButtonRelease && eventp->type != ButtonPress))
      return 0;
  }

  if (!GrabEm(cursor)) {
    XBell(dpy, 0);
    return 1;
  }

  bool finished = false;
  while (!finished) {
    if (!NextInteractiveEvent(KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                  PointerMotionMask | ButtonMotionMask | ExposureMask |
                                  VisibilityChangeMask,
                              eventp)) {
      // The manager ends or restarts: no window is chosen.
      UngrabEm();
      return 1;
    }
    if (eventp->type == KeyPress) Keyboard_shortcuts(eventp, FinishEvent);
    if (eventp->type == FinishEvent) finished = true;
    if (eventp->type == ButtonPress) XAllowEvents(dpy, ReplayPointer, CurrentTime);
    if (eventp->type != KeyPress && eventp->type != ButtonPress &&
        eventp->type != ButtonRelease) {
      // Keep the screen painted while the user chooses.
      Event = *eventp;
      // DispatchEvent takes no argument and works on the global Event, hence the copy.
      DispatchEvent();
    }
  }

  *w = eventp->xany.window;
  // An event reported on the root or the focus park window names the window under the pointer in
  // subwindow.
  if ((*w == Scr.RootWindow || *w == Scr.FocusParkWindow) && eventp->xbutton.subwindow != None) {
    *w = eventp->xbutton.subwindow;
    eventp->xany.window = *w;
  }
  if (*w == Scr.RootWindow) {
    *context = C_ROOT;
    XBell(dpy, 0);
    UngrabEm();
    return 1;
  }
  XPointer data;
  if (XFindContext(dpy, *w, TreskContext, &data) == XCNOENT) {
    *tmp_win = nullptr;
    XBell(dpy, 0);
    UngrabEm();
    return 1;
  }
  *tmp_win = reinterpret_cast<ManagedWindow *>(data);

  // Parent and client count as one window, so both sides are reduced to the client before the
  // comparison.
  if (*w == (*tmp_win)->ParentWindow) *w = (*tmp_win)->ClientWindow;
  if (original_w == (*tmp_win)->ParentWindow) original_w = (*tmp_win)->ClientWindow;

  // Pressing on one window and releasing on another fails this test, and the command is abandoned.
  if (*w == original_w || original_w == Scr.RootWindow || original_w == None ||
      original_w == Scr.FocusParkWindow ||
      (*w == (*tmp_win)->FrameWindow && original_w == (*tmp_win)->ClientWindow)) {
    *context = GetContext(*tmp_win, eventp, &JunkChild);
    UngrabEm();
    return 0;
  }
  *context = C_ROOT;
  XBell(dpy, 0);
  UngrabEm();
  return 1;
}

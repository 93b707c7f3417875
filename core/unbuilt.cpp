// unbuilt.cpp: stand-ins for manager functions whose subsystems are not built
// yet, so that everything links. Each does the least that keeps the caller
// correct; the file that builds the real function removes its stand-in here.
#include "core/unbuilt.h"

#include "core/colormaps.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/structure.h"




// Stand-ins for what capture and the client request handlers call from the
// window operations not built yet. Weak, so the real definitions win as soon
// as they are linked; each does the least that keeps a framed window right.
#include <X11/Xutil.h>

// STAND-IN (icons): WM_STATE is written as the icon code will write it.
__attribute__((weak)) void SetMapStateProp(ManagedWindow *t, int state) {
  long data[2] = {state, static_cast<long>(t->IconLabelWindow)};
  XChangeProperty(dpy, t->ClientWindow, _XA_WM_STATE, _XA_WM_STATE, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(data), 2);
}
// STAND-IN (icons): an iconified window is only hidden; it has no icon yet.
__attribute__((weak)) void Iconify(ManagedWindow *t, int, int) {
  if (!t) return;
  XWindowAttributes attr;
  long mask = 0;
  if (XGetWindowAttributes(dpy, t->ClientWindow, &attr)) mask = attr.your_event_mask;
  XSelectInput(dpy, t->ClientWindow, mask & ~StructureNotifyMask);
  XUnmapWindow(dpy, t->ClientWindow);
  XSelectInput(dpy, t->ClientWindow, mask);
  XUnmapWindow(dpy, t->FrameWindow);
  t->Flags &= ~WF_MAPPED;
  t->Flags |= WF_ICONIFIED;
  t->IconifyDesk = t->Desk;
  SetMapStateProp(t, IconicState);
}
__attribute__((weak)) void DeIconify(ManagedWindow *t) {
  if (!t) return;
  t->Flags |= WF_MAPPED;
  t->Flags &= ~(WF_ICONIFIED | WF_ICON_UNMAPPED);
  XMapWindow(dpy, t->ClientWindow);
  if (t->Desk == Scr.CurrentDesk) {
    XMapWindow(dpy, t->FrameWindow);
    t->Flags |= WF_MAP_PENDING;
  }
  SetMapStateProp(t, NormalState);
}
__attribute__((weak)) void CreateIconWindow(ManagedWindow *, int, int) {}
__attribute__((weak)) void DrawIconWindow(ManagedWindow *) {}
__attribute__((weak)) void RedoIconName(ManagedWindow *) {}
__attribute__((weak)) void AutoPlace(ManagedWindow *) {}

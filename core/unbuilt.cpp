// unbuilt.cpp: stand-ins for manager functions whose subsystems are not built
// yet, so that everything links. Each does the least that keeps the caller
// correct; the file that builds the real function removes its stand-in here.
#include "core/unbuilt.h"

#include "core/colormaps.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/structure.h"

void MoveViewport(int, int, bool) {}
void initPanFrames() {}
void checkPanFrames() {}
void changeDesks(int, int) {}
void raisePanFrames() {}
void HandlePaging(int, int, int *, int *, int *dx, int *dy, bool) { *dx = *dy = 0; }



// Stand-ins for what capture and the client request handlers call from the
// window operations not built yet. Weak, so the real definitions win as soon
// as they are linked; each does the least that keeps a framed window right.
#include <X11/Xutil.h>

#include "winops/placement.h"

// STAND-IN (placement): keeps the client's own position, corrected for its
// window gravity, and takes the desk from the style, a transient's leader or
// a saved WM_DESKTOP.
__attribute__((weak)) int PlaceWindow(ManagedWindow *t, unsigned long style_flags, int desk) {
  static const int offsets[11][2] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                     {1, 0},  {-1, 1},  {0, 1},  {1, 1},  {0, 0}};
  int gx = -1, gy = -1;
  if (t->SizeHints.flags & PWinGravity) {
    int g = t->SizeHints.win_gravity;
    gx = (g >= 0 && g < 11) ? offsets[g][0] : 0;
    gy = (g >= 0 && g < 11) ? offsets[g][1] : 0;
  }
  constexpr unsigned long sticky = 0x4, starts_on_desk = 0x10000;
  if (style_flags & sticky) {
    t->Desk = Scr.CurrentDesk;
  } else if (style_flags & starts_on_desk) {
    t->Desk = desk;
  } else {
    t->Desk = Scr.CurrentDesk;
    if ((t->Flags & WF_TRANSIENT) && t->TransientFor != None && t->TransientFor != Scr.RootWindow)
      for (ManagedWindow *o = Scr.WindowList.Next; o; o = o->Next)
        if (o->ClientWindow == t->TransientFor) t->Desk = o->Desk;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, t->ClientWindow, _XA_WM_DESKTOP, 0, 1, True, _XA_WM_DESKTOP,
                           &type, &format, &n, &after, &data) == Success &&
        data && type == _XA_WM_DESKTOP && format == 32 && n >= 1)
      t->Desk = static_cast<int>(reinterpret_cast<long *>(data)[0]);
    if (data) XFree(data);
  }
  t->GravityDX = t->Attributes.x;
  t->GravityDY = t->Attributes.y;
  t->Attributes.x -= (t->FrameBorder - t->ClientBorderWidth) * gx;
  t->Attributes.y -= (t->FrameBorder - t->ClientBorderWidth) * gy;
  if (gy > 0) t->Attributes.y -= 2 * t->BorderWidth + t->TitleHeight;
  if (gx > 0) t->Attributes.x -= 2 * t->BorderWidth;
  return 1;
}
// STAND-IN (resize): the size hints are not applied yet.
__attribute__((weak)) void ConstrainSize(ManagedWindow *, int *, int *) {}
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

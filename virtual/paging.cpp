// paging.cpp: edge scrolling. Four input-only strips along the screen edges
// catch the pointer; entering one scrolls the view (after the resistance)
// and warps the pointer so that it keeps its place on the desk.
#include "virtual/paging.h"

#include <initializer_list>

#include "core/events.h"
#include "core/shutdown.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/desks.h"
#include "virtual/pagelogic.h"
#include "winops/move.h"

namespace {

// One pan frame: its index, rectangle and cursor.
struct Strip {
  int index, x, y, w, h, cursor;
};

// The four strips along the edges of the whole screen as it is now.
void PanStrips(Strip strips[4]) {
  const int W = Scr.ScreenWidth, H = Scr.ScreenHeight;
  strips[0] = {PAN_TOP, 0, 0, W, 2, TOP};
  strips[1] = {PAN_LEFT, 0, 2, 2, H - 4, LEFT};
  strips[2] = {PAN_RIGHT, W - 2, 2, 2, H - 4, RIGHT};
  strips[3] = {PAN_BOTTOM, 0, H - 2, W, 2, BOTTOM};
}

// X refuses zero sizes; a screen under 5 pixels high still gets its strips.
unsigned Extent(int length) { return length > 0 ? static_cast<unsigned>(length) : 1u; }

}  // namespace

void initPanFrames() {
  XSetWindowAttributes attributes;
  attributes.event_mask = EnterWindowMask | LeaveWindowMask | VisibilityChangeMask;
  const unsigned long valuemask = CWEventMask | CWCursor;
  Strip strips[4];
  PanStrips(strips);
  for (const Strip &s : strips) {
    attributes.cursor = Scr.Cursors[s.cursor];
    Scr.PanFrames[s.index].Win =
        XCreateWindow(dpy, Scr.RootWindow, s.x, s.y, Extent(s.w), Extent(s.h), 0, CopyFromParent,
                      InputOnly, CopyFromParent, valuemask, &attributes);
    Scr.PanFrames[s.index].IsMapped = 0;
  }
}

void placePanFrames() {
  Strip strips[4];
  PanStrips(strips);
  for (const Strip &s : strips)
    if (Scr.PanFrames[s.index].Win != None)
      XMoveResizeWindow(dpy, Scr.PanFrames[s.index].Win, s.x, s.y, Extent(s.w), Extent(s.h));
  checkPanFrames();
  // A strip that arrives under the pointer (which the server has just pushed
  // inside the smaller screen) must not scroll the view: the pointer did not
  // push an edge. Its crossing is dropped; the next push scrolls.
  XSync(dpy, False);
  XEvent ev;
  for (const Strip &s : strips)
    if (Scr.PanFrames[s.index].Win != None)
      while (XCheckTypedWindowEvent(dpy, Scr.PanFrames[s.index].Win, EnterNotify, &ev)) {
      }
}

static void MapPanFrame(int i) {
  XMapRaised(dpy, Scr.PanFrames[i].Win);
  Scr.PanFrames[i].IsMapped = 1;
}

static void UnmapPanFrame(int i) {
  XUnmapWindow(dpy, Scr.PanFrames[i].Win);
  Scr.PanFrames[i].IsMapped = 0;
}

void checkPanFrames() {
  if (!(Scr.GlobalFlags & WindowsCaptured)) return;
  const bool wrapX = Scr.GlobalFlags & EdgeWrapX;
  const bool wrapY = Scr.GlobalFlags & EdgeWrapY;

  if (Scr.EdgeScrollY == 0) {
    UnmapPanFrame(PAN_TOP);
    UnmapPanFrame(PAN_BOTTOM);
  }
  if (Scr.EdgeScrollX == 0) {
    UnmapPanFrame(PAN_LEFT);
    UnmapPanFrame(PAN_RIGHT);
    if (Scr.EdgeScrollY == 0) return;
  }

  // Each strip is mapped where the view has room in its direction or wraps
  // around there, and unmapped at its edge of the desk otherwise.
  struct Rule {
    int index;
    bool hasRoom, wrap;
  };
  const Rule rules[4] = {
      {PAN_LEFT, Scr.Vx > 0, wrapX},
      {PAN_RIGHT, Scr.Vx < Scr.VxMax, wrapX},
      {PAN_TOP, Scr.Vy > 0, wrapY},
      {PAN_BOTTOM, Scr.Vy < Scr.VyMax, wrapY},
  };
  for (const Rule &r : rules) {
    const bool wanted = r.hasRoom || r.wrap;
    if (!wanted && Scr.PanFrames[r.index].IsMapped)
      UnmapPanFrame(r.index);
    else if (wanted && !Scr.PanFrames[r.index].IsMapped)
      MapPanFrame(r.index);
  }
}

void raisePanFrames() {
  for (int i : {PAN_TOP, PAN_LEFT, PAN_RIGHT, PAN_BOTTOM})
    if (Scr.PanFrames[i].IsMapped) XRaiseWindow(dpy, Scr.PanFrames[i].Win);
}

void HandlePaging(int step_x, int step_y, int *x, int *y, int *dx, int *dy, bool grab) {
  *dx = 0;
  *dy = 0;
  Broadcast(PKT_PAGING_EDGE, 2, static_cast<uint32_t>(*x), static_cast<uint32_t>(*y));

  if (Scr.ScrollResistance > 9999 || (step_x == 0 && step_y == 0)) return;

  const bool atX = Scr.VxMax != 0 && (*x <= 1 || *x >= Scr.ScreenWidth - 2);
  const bool atY = Scr.VyMax != 0 && (*y <= 1 || *y >= Scr.ScreenHeight - 2);
  if (!atX && !atY) return;

  for (int waited = 0; waited < Scr.ScrollResistance; waited += 10) {
    if (StopOrRestartPending()) return;
    sleep_a_little(10000);
    for (int i : {PAN_TOP, PAN_BOTTOM, PAN_LEFT, PAN_RIGHT}) {
      if (XCheckWindowEvent(dpy, Scr.PanFrames[i].Win, LeaveWindowMask, &Event)) {
        StashEventTime(&Event);
        return;
      }
    }
  }

  int px, py;
  unsigned int mask;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &px, &py, &JunkX, &JunkY, &mask);
  MoveOutline(Scr.RootWindow, 0, 0, 0, 0);

  PagingAxis(*x, px, Scr.Vx, Scr.VxMax, step_x, Scr.ScreenWidth, Scr.GlobalFlags & EdgeWrapX, dx,
             x);
  PagingAxis(*y, py, Scr.Vy, Scr.VyMax, step_y, Scr.ScreenHeight, Scr.GlobalFlags & EdgeWrapY,
             dy, y);

  if (*dx != 0 || *dy != 0) {
    if (grab) XGrabServer(dpy);
    XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, *x, *y);
    const int oldVx = Scr.Vx, oldVy = Scr.Vy;
    MoveViewport(Scr.Vx + *dx, Scr.Vy + *dy, false);
    // Report the change the viewport really made: at a desk edge without
    // wrap-around the clamp may have left it where it was.
    *dx = Scr.Vx - oldVx;
    *dy = Scr.Vy - oldVy;
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, x, y, &JunkX, &JunkY, &mask);
    if (grab) XUngrabServer(dpy);
  }
}

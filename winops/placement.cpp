// placement.cpp: PlaceWindow, the desk and position of a newly captured
// window: the desk from the style, its group, its transient-for window or a
// saved WM_DESKTOP, the switch to that desk, and the position the client
// asked for (corrected for gravity) or one chosen smartly, by cascade or by
// hand. The arithmetic: winops/placelogic.cpp.
#include "winops/placement.h"

#include <vector>

#include "commands/styles.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/monitors.h"
#include "core/properties.h"
#include "core/release.h"
#include "virtual/desks.h"
#include "winops/grab.h"
#include "winops/move.h"
#include "winops/placelogic.h"

namespace {

bool HasWindowGroup(const ManagedWindow *t) {
  return t->WmHints != nullptr && (t->WmHints->flags & WindowGroupHint) != 0;
}

// The desk of a window that does not start on a given one: the current desk,
// then its group's, then its main window's, then the one saved in WM_DESKTOP.
int ChooseDesk(ManagedWindow *t, std::optional<int> saved_desk) {
  int desk = Scr.CurrentDesk;
  if (HasWindowGroup(t)) {
    const Window group = t->WmHints->window_group;
    if (group != None && group != Scr.RootWindow) {
      for (ManagedWindow *o = Scr.WindowList.Next; o != nullptr; o = o->Next) {
        if (o->ClientWindow == group || (HasWindowGroup(o) && o->WmHints->window_group == group))
          desk = o->Desk;
      }
    }
  }
  if ((t->Flags & WF_TRANSIENT) && t->TransientFor != None && t->TransientFor != Scr.RootWindow) {
    for (ManagedWindow *o = Scr.WindowList.Next; o != nullptr; o = o->Next)
      if (o->ClientWindow == t->TransientFor) desk = o->Desk;
  }
  // Written at a restart; used once and removed.
  if (saved_desk) {
    desk = *saved_desk;
    XDeleteProperty(dpy, t->ClientWindow, _XA_WM_DESKTOP);
  }
  return desk;
}

// Whether the manager chooses the position rather than keeping the client's.
bool ManagerChoosesPosition(const ManagedWindow *t, unsigned long style_flags) {
  if (t->Flags & WF_TRANSIENT) return false;
  if (t->SizeHints.flags & USPosition) return false;
  if (!(style_flags & SF_NO_PPOSITION) && (t->SizeHints.flags & PPosition)) return false;
  if (PPosOverride) return false;
  if (t->WmHints != nullptr && (t->WmHints->flags & StateHint) &&
      t->WmHints->initial_state == IconicState)
    return false;
  return true;
}

void SmartSpot(ManagedWindow *t, unsigned long style_flags, const MonitorRect &area, int *x,
               int *y) {
  *x = *y = -1;
  if (style_flags & SF_SMART_PLACEMENT)
    SmartPlacement(t, t->FrameWidth + 2 * t->FrameBorder, t->FrameHeight + 2 * t->FrameBorder,
                   area, x, y);
}

// Hand placement: the user drags an outline and clicks. False when the client
// disappeared meanwhile (the record is then freed).
bool PlaceByHand(ManagedWindow *t, int *x, int *y) {
  if (!GrabEm(POSITION)) {
    XBell(dpy, 0);
    *x = *y = 0;
    return true;
  }
  ServerGrab grab(dpy);
  if (!XGetGeometry(dpy, t->ClientWindow, &JunkRoot, &JunkX, &JunkY, &JunkWidth, &JunkHeight,
                    &JunkBW, &JunkDepth)) {
    FreeWindowRecord(t);
    grab.Release();
    UngrabEm();  // the pointer must not stay grabbed
    return false;
  }
  MapGeometryWindow(MonitorUnderPointer());
  moveLoop(t, 0, 0, t->FrameWidth, t->FrameHeight, x, y, false, true);
  if (Scr.GeometryWindow != None) XUnmapWindow(dpy, Scr.GeometryWindow);
  grab.Release();
  UngrabEm();
  return true;
}

}  // namespace

void GetGravityOffsets(ManagedWindow *t, int *xoff, int *yoff) {
  GravityFactors((t->SizeHints.flags & PWinGravity) != 0, t->SizeHints.win_gravity, xoff, yoff);
}

void SmartPlacement(ManagedWindow *t, int width, int height, const MonitorRect &area, int *x,
                    int *y) {
  // The scan works in the area's own coordinates.
  std::vector<PlacedRect> others;
  for (ManagedWindow *o = Scr.WindowList.Next; o != nullptr; o = o->Next) {
    if (o == t || o->Desk != Scr.CurrentDesk || (o->Flags & WF_ICONIFIED)) continue;
    others.push_back({o->FrameX - area.X, o->FrameY - area.Y, o->FrameWidth + 2 * o->FrameBorder,
                      o->FrameHeight + 2 * o->FrameBorder});
  }
  if (SmartPlacementScan(others, width, height, area.Width, area.Height, x, y)) {
    *x += area.X;
    *y += area.Y;
  }
}

int PlaceWindow(ManagedWindow *t, unsigned long style_flags, int desk,
                std::optional<int> saved_desk) {
  int gx, gy;
  GetGravityOffsets(t, &gx, &gy);

  if (style_flags & SF_STICKY)
    t->Desk = Scr.CurrentDesk;
  else if (style_flags & SF_STARTS_ON_DESK)
    t->Desk = desk;
  else
    t->Desk = ChooseDesk(t, saved_desk);

  if (!PPosOverride && !(t->Flags & WF_NO_DESK_SWITCH)) changeDesks(0, t->Desk);

  int cx, cy;
  if (!PPosOverride && EwmhCentredPosition(t, t->FrameWidth + 2 * t->FrameBorder,
                                           t->FrameHeight + 2 * t->FrameBorder, &cx, &cy)) {
    t->Attributes.x = cx - t->ClientBorderWidth + t->FrameBorder;
    t->Attributes.y = cy - t->ClientBorderWidth + t->FrameBorder;
    t->GravityDX = cx;
    t->GravityDY = cy;
    return 1;
  }

  if (!ManagerChoosesPosition(t, style_flags) || EwmhKeepsItsPosition(t)) {
    t->GravityDX = t->Attributes.x;
    t->GravityDY = t->Attributes.y;
    GravityAdjustPosition(gx, gy, t->FrameBorder, t->ClientBorderWidth, t->BorderWidth,
                          t->TitleHeight, &t->Attributes.x, &t->Attributes.y);
    return 1;
  }

  const MonitorRect area = WorkAreaUnderPointer();
  int x, y;
  SmartSpot(t, style_flags, area, &x, &y);
  if (!(style_flags & SF_RANDOM_PLACEMENT)) {
    if (x < 0 && !PlaceByHand(t, &x, &y)) return 0;
    t->Attributes.x = x - t->ClientBorderWidth + t->FrameBorder;
    t->Attributes.y = y - t->ClientBorderWidth + t->FrameBorder;
    t->GravityDX = x;
    t->GravityDY = y;
    return 1;
  }

  // The cascade counts from the area's corner; random placement keeps the
  // frame inside the area, worked out in the area's own coordinates.
  if (x < 0) {
    NextCascadePosition(Scr.TitleHeight, area.Width, area.Height, &Scr.CascadeX, &Scr.CascadeY);
    x = area.X + Scr.CascadeX;
    y = area.Y + Scr.CascadeY;
  }
  RandomPlacementInput in{};
  in.X = x - area.X;
  in.Y = y - area.Y;
  in.ClientBorderWidth = t->ClientBorderWidth;
  in.FrameBorder = t->FrameBorder;
  in.BorderWidth = t->BorderWidth;
  in.TitleHeight = t->TitleHeight;
  in.FrameWidth = t->FrameWidth;
  in.FrameHeight = t->FrameHeight;
  in.ClientWidth = t->Attributes.width;
  in.ClientHeight = t->Attributes.height;
  in.ScreenWidth = area.Width;
  in.ScreenHeight = area.Height;
  const RandomPlacementResult r = RandomPlacementPosition(in);
  t->Attributes.x = area.X + r.AttrX;
  t->Attributes.y = area.Y + r.AttrY;
  t->GravityDX = area.X + r.GravityDX;
  t->GravityDY = area.Y + r.GravityDY;
  if (r.ResetCascadeX) Scr.CascadeX = 0;
  if (r.ResetCascadeY) Scr.CascadeY = 0;
  return 1;
}

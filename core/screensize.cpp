// screensize.cpp: following a change of the screen size: the kept size, the
// desktop size and the pan frames, then the windows and icons that the new
// size left out. The rectangles are worked out by core/monitorlogic.cpp.
#include "core/screensize.h"

#include <algorithm>

#include "commands/settings.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "decor/frame.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/paging.h"
#include "winops/move.h"
#include "winops/resize.h"

namespace {

MonitorRect OuterFrame(const ManagedWindow *t) {
  return {t->FrameX, t->FrameY, t->FrameWidth + 2 * t->FrameBorder,
          t->FrameHeight + 2 * t->FrameBorder};
}

// The icon's picture and label together.
MonitorRect IconRect(const ManagedWindow *t) {
  const int left = std::min(t->IconX, t->IconLabelX);
  const int right = std::max(t->IconX + t->IconImageWidth, t->IconLabelX + t->IconLabelWidth);
  return {left, t->IconY, std::max(right - left, 1),
          std::max(t->IconImageHeight + t->IconLabelHeight, 1)};
}

// The desk in root coordinates of the view.
MonitorRect DeskRect() {
  return {-Scr.Vx, -Scr.Vy, Scr.VxMax + Scr.ScreenWidth, Scr.VyMax + Scr.ScreenHeight};
}

// True when r (root coordinates of the view) has no pixel on the desk.
bool OffTheDesk(const MonitorRect &r) {
  const MonitorRect desk = DeskRect();
  return WhollyOffScreen({r.X - desk.X, r.Y - desk.Y, r.Width, r.Height}, desk.Width,
                         desk.Height);
}

MonitorRect CentreArea(const MonitorRect &r) {
  return WorkAreaAt(r.X + r.Width / 2, r.Y + r.Height / 2);
}

// Where the frame rectangle r (outer size) of t goes: inside the work area
// of the monitor nearest to it, shrunk only where it is larger than that
// area and then held to t's size hints.
MonitorRect FitFrame(ManagedWindow *t, const MonitorRect &r) {
  const MonitorRect area = CentreArea(r);
  const int border = 2 * t->FrameBorder;
  int width = r.Width - border, height = r.Height - border;
  if (r.Width > area.Width || r.Height > area.Height) {
    width = std::min(r.Width, area.Width) - border;
    height = std::min(r.Height, area.Height) - border;
    ConstrainSize(t, &width, &height);
  }
  MonitorRect placed = PlaceInsideArea({r.X, r.Y, width + border, height + border}, area);
  placed.Width = width;
  placed.Height = height;
  return placed;
}

// True when r was on the old screen and the new one leaves it out: wholly
// off it, or too large for it where it fitted the old one (a window the user
// made larger than the screen stays so).
bool LeftOut(const MonitorRect &r, int old_width, int old_height) {
  if (WhollyOffScreen(r, old_width, old_height)) return false;
  return WhollyOffScreen(r, Scr.ScreenWidth, Scr.ScreenHeight) ||
         (r.Width > Scr.ScreenWidth && r.Width <= old_width) ||
         (r.Height > Scr.ScreenHeight && r.Height <= old_height);
}

// t's rectangle to go back to, kept in x, y, width, height (frame sizes),
// brought onto the new screen when it left it out.
void BringBackRestore(ManagedWindow *t, int *x, int *y, int *width, int *height, int old_width,
                      int old_height) {
  const MonitorRect rect{*x, *y, *width + 2 * t->FrameBorder, *height + 2 * t->FrameBorder};
  if (*width <= 0 || !LeftOut(rect, old_width, old_height)) return;
  const MonitorRect r = FitFrame(t, rect);
  *x = r.X;
  *y = r.Y;
  *width = r.Width;
  *height = r.Height;
}

void BringBackFrame(ManagedWindow *t, int old_width, int old_height) {
  const MonitorRect frame = OuterFrame(t);
  if ((t->NetState & NS_FULLSCREEN) && LeftOut(frame, old_width, old_height)) {
    // Fullscreen is exactly the monitor, struts or not.
    const MonitorRect m = MonitorAt(frame.X + frame.Width / 2, frame.Y + frame.Height / 2);
    SetupFrame(t, m.X, m.Y, m.Width, m.Height, true);
  } else if (LeftOut(frame, old_width, old_height)) {
    const MonitorRect r = FitFrame(t, frame);
    SetupFrame(t, r.X, r.Y, r.Width, r.Height, true);
  } else if (OffTheDesk(frame)) {
    // A window of another page that the smaller desk left out.
    const MonitorRect inside = PlaceInsideArea(frame, DeskRect());
    SetupFrame(t, inside.X, inside.Y, t->FrameWidth, t->FrameHeight, true);
  }
  // The rectangles a maximized or fullscreen window goes back to must be
  // reachable too.
  if (t->Flags & WF_MAXIMIZED)
    BringBackRestore(t, &t->SavedX, &t->SavedY, &t->SavedWidth, &t->SavedHeight, old_width,
                     old_height);
  if (t->NetState & NS_FULLSCREEN)
    BringBackRestore(t, &t->FullRestore[0], &t->FullRestore[1], &t->FullRestore[2],
                     &t->FullRestore[3], old_width, old_height);
}

void BringBackIcon(ManagedWindow *t, int old_width, int old_height) {
  if (!(t->Flags & WF_ICONIFIED)) return;
  if (t->IconImageWindow == None && t->IconLabelWindow == None) return;
  const MonitorRect icon = IconRect(t);
  if (!LeftOut(icon, old_width, old_height)) return;
  const MonitorRect placed = PlaceInsideArea(icon, CentreArea(icon));
  SetIconPlace(t, t->IconX + placed.X - icon.X, t->IconY + placed.Y - icon.Y);
}

}  // namespace

void HandleScreenSizeChange(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const int old_width = Scr.ScreenWidth, old_height = Scr.ScreenHeight;
  if (width == old_width && height == old_height) {
    ReadMonitors();
    return;
  }
  // The desk keeps its number of pages; the view stays where it is unless
  // the smaller desk ends before it (the windows keep their places on the
  // screen either way).
  const int columns = old_width > 0 ? Scr.VxMax / old_width + 1 : 1;
  const int rows = old_height > 0 ? Scr.VyMax / old_height + 1 : 1;
  Scr.ScreenWidth = width;
  Scr.ScreenHeight = height;
  Scr.VxMax = DeskSizeMax(columns, width);
  Scr.VyMax = DeskSizeMax(rows, height);
  Scr.Vx = std::min(Scr.Vx, Scr.VxMax);
  Scr.Vy = std::min(Scr.Vy, Scr.VyMax);
  ReadMonitors();
  placePanFrames();
  CentreGeometryWindow({0, 0, width, height});

  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
    BringBackFrame(t, old_width, old_height);
    BringBackIcon(t, old_width, old_height);
  }
  Broadcast(PKT_NEW_PAGE, 5, static_cast<uint32_t>(Scr.Vx), static_cast<uint32_t>(Scr.Vy),
            static_cast<uint32_t>(Scr.CurrentDesk), static_cast<uint32_t>(Scr.VxMax),
            static_cast<uint32_t>(Scr.VyMax));
}

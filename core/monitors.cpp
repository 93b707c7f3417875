// monitors.cpp: reads the monitor list from RandR or Xinerama, keeps it and
// the struts of the dock windows, answers "which monitor" questions and
// routes RandR's notifications and the root's ConfigureNotify to
// core/screensize.cpp. The arithmetic is core/monitorlogic.cpp.
#include "core/monitors.h"

#include <X11/extensions/Xinerama.h>
// Xrandr.h brings Xrender.h, whose Picture (an XID) would clash with the
// manager's own record of that name; nothing here uses either.
#define Picture XRenderPictureId
#include <X11/extensions/Xrandr.h>
#undef Picture

#include "core/globals.h"
#include "core/screensize.h"

namespace {

bool HaveRandR = false;      // the server speaks RandR at all
bool HaveMonitors = false;   // ... and it is 1.5 or later (XRRGetMonitors)
int RandREventBase = -1;
bool HaveXinerama = false;

std::vector<MonitorRect> Monitors;
std::vector<Strut> Struts;
std::vector<void (*)()> Listeners;

void TellListeners() {
  for (void (*callback)() : Listeners) callback();
}

std::vector<MonitorRect> RandRHeads() {
  std::vector<MonitorRect> heads;
  if (!HaveMonitors) return heads;
  int count = 0;
  XRRMonitorInfo *info = XRRGetMonitors(dpy, Scr.RootWindow, True, &count);
  if (info == nullptr) return heads;
  for (int i = 0; i < count; i++)
    heads.push_back({info[i].x, info[i].y, info[i].width, info[i].height});
  XRRFreeMonitors(info);
  return heads;
}

std::vector<MonitorRect> XineramaHeads() {
  std::vector<MonitorRect> heads;
  if (!HaveXinerama || !XineramaIsActive(dpy)) return heads;
  int count = 0;
  XineramaScreenInfo *info = XineramaQueryScreens(dpy, &count);
  if (info == nullptr) return heads;
  for (int i = 0; i < count; i++)
    heads.push_back({info[i].x_org, info[i].y_org, info[i].width, info[i].height});
  XFree(info);
  return heads;
}

MonitorRect PointerPosition() {
  int x = 0, y = 0;
  unsigned mask;
  if (!XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &x, &y, &JunkX, &JunkY, &mask))
    x = y = 0;  // the pointer is on another screen
  return {x, y, 0, 0};
}

// The manager follows the root's size as the server answers for it now. The
// sizes that events carry are not used: on a server run with Xinerama, RandR
// and the root's ConfigureNotify speak of its first screen only.
void FollowRootSize() {
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  Window root;
  if (!XGetGeometry(dpy, Scr.RootWindow, &root, &x, &y, &width, &height, &border, &depth)) return;
  HandleScreenSizeChange(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

void InitMonitors() {
  int error_base = 0, major = 0, minor = 0;
  HaveRandR = XRRQueryExtension(dpy, &RandREventBase, &error_base) &&
              XRRQueryVersion(dpy, &major, &minor);
  if (HaveRandR) {
    HaveMonitors = major > 1 || (major == 1 && minor >= 5);
    int mask = RRScreenChangeNotifyMask;
    // Outputs and CRTCs change without a new screen size when a monitor is
    // turned on or off or moved inside the screen.
    if (major > 1 || minor >= 2) mask |= RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;
    XRRSelectInput(dpy, Scr.RootWindow, mask);
  } else {
    RandREventBase = -1;
  }
  int event_base = 0;
  HaveXinerama = XineramaQueryExtension(dpy, &event_base, &error_base);
  ReadMonitors();
}

void ReadMonitors() {
  Monitors = ChooseMonitors(RandRHeads(), XineramaHeads(), Scr.ScreenWidth, Scr.ScreenHeight);
  TellListeners();
}

int RandRScreenChangeEventType() {
  return RandREventBase < 0 ? -1 : RandREventBase + RRScreenChangeNotify;
}

void HandleRandRNotify() {
  // Updates the screen size Xlib keeps (DisplayWidth/Height).
  XRRUpdateConfiguration(&Event);
  FollowRootSize();
}

bool IsRootConfigureNotify(const XEvent &e) {
  return e.type == ConfigureNotify && e.xconfigure.window == Scr.RootWindow;
}

void HandleConfigureNotify() {
  if (!IsRootConfigureNotify(Event)) return;
  if (HaveRandR) XRRUpdateConfiguration(&Event);
  FollowRootSize();
}

const std::vector<MonitorRect> &MonitorList() { return Monitors; }

MonitorRect MonitorAt(int x, int y) {
  const int i = MonitorIndexAt(Monitors, x, y);
  if (i < 0) return {0, 0, Scr.ScreenWidth, Scr.ScreenHeight};
  return Monitors[static_cast<size_t>(i)];
}

MonitorRect WorkAreaAt(int x, int y) {
  return WorkArea(MonitorAt(x, y), Struts, Scr.ScreenWidth, Scr.ScreenHeight);
}

MonitorRect MonitorUnderPointer() {
  const MonitorRect p = PointerPosition();
  return MonitorAt(p.X, p.Y);
}

MonitorRect WorkAreaUnderPointer() {
  const MonitorRect p = PointerPosition();
  return WorkAreaAt(p.X, p.Y);
}

MonitorRect ScreenWorkArea() {
  return WorkArea({0, 0, Scr.ScreenWidth, Scr.ScreenHeight}, Struts, Scr.ScreenWidth,
                  Scr.ScreenHeight);
}

void SetStruts(const std::vector<Strut> &struts) {
  Struts = struts;
  TellListeners();
}

const std::vector<Strut> &StrutList() { return Struts; }

void AddMonitorListener(void (*callback)()) { Listeners.push_back(callback); }

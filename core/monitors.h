// monitors.h: the monitors of the screen and the struts of dock windows. The
// monitor list comes from RandR 1.5 (XRRGetMonitors), else Xinerama, else it
// is the whole screen; it is read at start-up and again on every RandR
// notification. The arithmetic is core/monitorlogic.cpp.
//
// Use: MonitorAt / WorkAreaAt for "the monitor of this point" (a window's
// centre, the pointer); ScreenWorkArea for the screen-wide work area
// (_NET_WORKAREA); SetStruts when the dock windows' struts change;
// AddMonitorListener for anything that must follow a change of the list, the
// struts or the screen size.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "core/monitorlogic.h"

// Looks for RandR and Xinerama, asks for RandR's notifications on the root
// and reads the monitor list. Needs Scr.ScreenWidth/Height; runs before the
// first window is placed.
void InitMonitors();

// Reads the monitor list again for the current Scr.ScreenWidth/Height and
// tells the listeners.
void ReadMonitors();

// The event type of RandR's screen-change notification, or -1 without RandR;
// the dispatch table routes it (and RRNotify, one above) to HandleRandRNotify.
int RandRScreenChangeEventType();

// A RandR notification in Event: Xlib learns the new screen size, and the
// manager follows it (HandleScreenSizeChange; the same size only reads the
// monitor list again).
void HandleRandRNotify();

// A ConfigureNotify in Event: when it is the root's, the manager follows its
// new size as above (servers without RandR say it only this way).
void HandleConfigureNotify();
// Whether HandleConfigureNotify does anything with e: only the root's own
// ConfigureNotify counts (frames and clients report theirs there too).
bool IsRootConfigureNotify(const XEvent &e);

// The monitors, never empty, each with area, inside the screen.
const std::vector<MonitorRect> &MonitorList();

// The monitor that holds root point (x, y), else the nearest one.
MonitorRect MonitorAt(int x, int y);

// MonitorAt(x, y) minus the struts on it: where maximized and newly placed
// windows go.
MonitorRect WorkAreaAt(int x, int y);

// The monitor under the pointer, and its work area.
MonitorRect MonitorUnderPointer();
MonitorRect WorkAreaUnderPointer();

// The whole screen minus every strut.
MonitorRect ScreenWorkArea();

// Replaces the strut list (one entry per dock window; order does not matter)
// and tells the listeners.
void SetStruts(const std::vector<Strut> &struts);

// The struts given last to SetStruts.
const std::vector<Strut> &StrutList();

// callback runs after every change of the monitor list, the struts or the
// screen size (the new values are in place when it runs). Kept for the life
// of the process; adding one twice runs it twice.
void AddMonitorListener(void (*callback)());

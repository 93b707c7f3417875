// monitorlogic.h: the arithmetic of monitors as pure functions of plain
// values: cleaning the head lists that RandR and Xinerama report, the monitor
// that holds a point, the work area of a monitor minus the struts of dock
// windows, and where a window that fell off a shrunk screen goes back. The X
// side (reading the lists, the notifications, the kept state) is core/monitors.cpp.
#pragma once

#include <vector>

// A rectangle in root coordinates: a monitor, a work area or a frame.
struct MonitorRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const MonitorRect &) const = default;
};

// The space one dock window reserves along the screen edges, as in
// _NET_WM_STRUT_PARTIAL: Left pixels from the left screen edge for the rows
// LeftStartY..LeftEndY (inclusive), and so on. Values are root coordinates of
// the whole screen, not of a monitor. A side whose value is 0, or whose end is
// before its start, reserves nothing.
struct Strut {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  int LeftStartY = 0, LeftEndY = 0;
  int RightStartY = 0, RightEndY = 0;
  int TopStartX = 0, TopEndX = 0;
  int BottomStartX = 0, BottomEndX = 0;
  bool operator==(const Strut &) const = default;
};

// The strut of a plain _NET_WM_STRUT (left, right, top, bottom): every side
// spans its whole screen edge.
Strut FullEdgeStrut(int left, int right, int top, int bottom, int screen_width,
                    int screen_height);

// The heads an extension reported, ready for use: each clipped to the
// screen, those left without area dropped (zero-sized or wholly off the
// screen), repeats of one rectangle (cloned outputs) kept once. When nothing
// is left, the one monitor is the whole screen.
std::vector<MonitorRect> UsableMonitors(const std::vector<MonitorRect> &heads, int screen_width,
                                        int screen_height);

// The monitor list from RandR's and Xinerama's lists: RandR's, unless
// Xinerama reports more usable heads (a server run with Xinerama whose RandR
// describes only its first screen). Cleaned as by UsableMonitors.
std::vector<MonitorRect> ChooseMonitors(const std::vector<MonitorRect> &randr,
                                        const std::vector<MonitorRect> &xinerama,
                                        int screen_width, int screen_height);

// The index of the monitor that holds (x, y); when none does, of the one
// nearest to it; the first such in list order. Monitors without area are
// never chosen; -1 when no monitor has any.
int MonitorIndexAt(const std::vector<MonitorRect> &monitors, int x, int y);

// The part of monitor mon that no strut reserves. A strut counts on the
// monitor when its reserved strip overlaps it; values are clamped to the
// screen first. When the struts would leave no width (or no height), the
// monitor keeps its whole width (height): a dock that claims everything
// must not shrink windows to nothing.
MonitorRect WorkArea(const MonitorRect &mon, const std::vector<Strut> &struts, int screen_width,
                     int screen_height);

// True when frame (its outer rectangle) has no pixel on a screen_width x
// screen_height screen.
bool WhollyOffScreen(const MonitorRect &frame, int screen_width, int screen_height);

// Frame moved the least distance that puts it inside area, its size kept. A
// frame larger than the area in one direction starts at the area's left (top)
// edge, so that its title stays reachable.
MonitorRect PlaceInsideArea(const MonitorRect &frame, const MonitorRect &area);

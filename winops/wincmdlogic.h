// wincmdlogic.h: the arithmetic and parsing of the window commands as pure
// functions of plain values: the conditions of Next, Prev and None (parsing,
// matching one window, the order in which the window list is scanned), the
// maximized frame rectangle and the pointer step of CursorMove. The X side is
// winops/wincmds.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The conditions in brackets at the start of a Next/Prev/None line.
struct CirculateConditions {
  bool Iconic = false;         // "iconic"
  bool NotIconic = false;      // "!iconic"
  bool CurrentDesk = false;    // "CurrentDesk"
  bool Visible = false;        // "Visible"
  bool NotVisible = false;     // "!Visible"
  bool CurrentScreen = false;  // "CurrentScreen"
  bool CirculateHit = false;   // "CirculateHit": CirculateSkip windows are candidates too
  bool CirculateHitIcon = false;  // "CirculateHitIcon": likewise for CirculateSkipIcon icons
  std::string Pattern = "*";   // the last other word
};

struct CirculateParse {
  bool Ok = true;        // false: "[" without "]" (nothing may run)
  bool HasAction = true; // false: no line at all
  CirculateConditions Conditions;
  const char *Rest = nullptr;  // the command after the conditions (into the line)
};

// Reads the optional "[...]" conditions at the start of action (leading white
// space skipped). Without "[", Rest is the whole line and there are no
// conditions. Words are compared ignoring case; an empty word ends the list.
CirculateParse ParseCirculateConditions(const char *action);

// What the matching needs to know of one window.
struct CirculateCandidate {
  const char *Name = nullptr;
  const char *IconName = nullptr;
  const char *ResClass = nullptr;  // may be null
  const char *ResName = nullptr;   // may be null
  uint32_t Flags = 0;              // WF_ bits
  int Desk = 0;
  int FrameX = 0, FrameY = 0, FrameWidth = 0, FrameHeight = 0;
};

// True when the window satisfies every condition and the name pattern
// matches its name, icon name, class or resource name.
bool CirculateMatches(const CirculateConditions &c, const CirculateCandidate &w, int current_desk,
                      int screen_width, int screen_height);

// The index of the first match when the list of count windows (0 the front,
// most recently focused) is scanned from beside focus (-1: none) in
// direction (1 towards the front, -1 towards the back), wrapping at the end,
// at most three passes; the focused window is tried only after wrapping.
// -1 when nothing matches.
int CirculateScan(int count, int focus, int direction, const std::function<bool(int)> &matches);

struct FrameRect {
  int X, Y, Width, Height;
};

// The frame of a window being maximized from frame r into area (the work
// area of its monitor) with the values and units of "Maximize": a width value
// above 0 gives width value*unit/100 at the area's left edge, a height value
// above 0 likewise at its top; both 0 give the whole area.
FrameRect MaximizedFrame(FrameRect r, int val1, int val2, int unit1, int unit2, FrameRect area);

// The viewport step (Dx, Dy) and the pull-back of the pointer (Ax, Ay) of
// CursorMove with the pointer at (px, py) near a screen edge; the step is
// clamped to the desktop, the pull-back is not.
struct CursorEdgeStep {
  int Dx = 0, Dy = 0, Ax = 0, Ay = 0;
};
CursorEdgeStep CursorMoveStep(int px, int py, int screen_width, int screen_height,
                              int edge_scroll_x, int edge_scroll_y, int vx, int vy, int vx_max,
                              int vy_max);

// ewmhlogic.h: the desktop hints (EWMH) as pure functions of plain values:
// the state and type bits and their atom names, which states follow from the
// window flags, the add/remove/toggle of a state request, the number and names
// of the desktops, the desktop value of a window, the frame extents, the
// allowed actions, the decoding of move/resize requests and of struts. The X
// side (atoms, properties, client messages) is core/ewmh.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/monitorlogic.h"

// Bits of ManagedWindow::NetState: the states of _NET_WM_STATE, in the order
// of NetStateNames. Sticky, hidden, above and the skip states also follow
// from WF_ bits (ReportedNetState).
constexpr uint32_t NS_MODAL = 0x1;
constexpr uint32_t NS_STICKY = 0x2;
constexpr uint32_t NS_MAXIMIZED_VERT = 0x4;
constexpr uint32_t NS_MAXIMIZED_HORZ = 0x8;
constexpr uint32_t NS_SKIP_TASKBAR = 0x10;
constexpr uint32_t NS_SKIP_PAGER = 0x20;
constexpr uint32_t NS_HIDDEN = 0x40;
constexpr uint32_t NS_FULLSCREEN = 0x80;
constexpr uint32_t NS_ABOVE = 0x100;
constexpr uint32_t NS_BELOW = 0x200;
constexpr uint32_t NS_DEMANDS_ATTENTION = 0x400;
constexpr int NS_COUNT = 11;
constexpr uint32_t NS_MAXIMIZED = NS_MAXIMIZED_VERT | NS_MAXIMIZED_HORZ;

// "_NET_WM_STATE_MODAL" ... : the atom name of state bit 1 << i.
extern const char *const NetStateNames[NS_COUNT];

// Bits of ManagedWindow::NetType: the window types of _NET_WM_WINDOW_TYPE
// the manager treats apart (normal windows have none).
constexpr uint32_t NT_DOCK = 0x1;
constexpr uint32_t NT_DESKTOP = 0x2;
constexpr uint32_t NT_DIALOG = 0x4;
constexpr uint32_t NT_UTILITY = 0x8;
constexpr uint32_t NT_TOOLBAR = 0x10;
constexpr uint32_t NT_SPLASH = 0x20;
constexpr uint32_t NT_NOTIFICATION = 0x40;
constexpr uint32_t NT_MENU = 0x80;     // menus, drop-down and pop-up menus, combo boxes
constexpr uint32_t NT_TOOLTIP = 0x100;
constexpr uint32_t NT_NORMAL = 0x200;
// The types shown without a frame.
constexpr uint32_t NT_UNFRAMED = NT_DOCK | NT_DESKTOP | NT_SPLASH | NT_NOTIFICATION | NT_MENU |
                                 NT_TOOLTIP;

// One known window type: its atom name and its bit.
struct NetTypeName {
  const char *Name;
  uint32_t Bit;
};
extern const NetTypeName NetTypeNames[];
extern const int NetTypeNameCount;

// The states to report for a window: the kept bits (kept) with the ones its
// WF_ flags say: sticky, hidden (iconified), above (on top), skip taskbar
// (window-list skip), skip pager (circulate skip); maximized without kept
// directions counts as both. Above and below follow the stacking layer of
// the window (of NT_ type net_type): a window kept on top that asks to be
// below stands below and reports below only; a fullscreen window stands on
// top and reports no below state.
uint32_t ReportedNetState(uint32_t wflags, uint32_t kept, uint32_t net_type);

// The states after a request: action 0 removes the bits which, 1 adds them,
// 2 toggles each; any other action changes nothing.
uint32_t ApplyNetStateAction(uint32_t state, uint32_t which, long action);

// _NET_NUMBER_OF_DESKTOPS: the larger of the DeskCount setting (at least 1)
// and 1 + the highest desk the view or a window is on (negative desks count
// for nothing). Capped at kMaxNetDesktops.
constexpr int kMaxNetDesktops = 1024;
int NetDesktopCount(int desk_count_setting, int current_desk, const std::vector<int> &window_desks);

// _NET_DESKTOP_NAMES: count names separated (and ended) by NUL bytes; desk i
// is names[i] when given and not empty, else its number.
std::string NetDesktopNames(const std::vector<std::string> &names, int count);

// _NET_WM_DESKTOP of a window: 0xFFFFFFFF for a sticky one, else its desk;
// false for a window on a negative desk (which has none).
bool NetWmDesktop(int desk, bool sticky, uint32_t *value);

// What a client's desktop number asks: false when out of range (below 0 or
// at or above count, and not 0xFFFFFFFF); *sticky for 0xFFFFFFFF (all).
bool NetDeskRequest(long value, int count, int *desk, bool *sticky);

// _NET_FRAME_EXTENTS of a frame: left, right, top, bottom in pixels.
struct NetExtents {
  long Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const NetExtents &) const = default;
};
NetExtents FrameExtents(int border_width, int title_height, int frame_border);

// The Motif function bits (MWM_FUNC_MOVE, _RESIZE, _MAXIMIZE) that a
// window's states forbid whatever its hints say: a fullscreen window keeps
// its monitor's rectangle, so it is not moved (its icon is), resized or
// maximized until it leaves fullscreen.
uint32_t FunctionsRefusedByState(uint32_t wflags, uint32_t net_state);

// Whether the window command code (F_MOVE, F_RESIZE_CODE, F_MAXIMIZE ...)
// is refused by those states.
bool CommandRefusedByState(int code, uint32_t wflags, uint32_t net_state);

// Bits of the allowed actions, in the order of NetActionNames.
constexpr int NA_COUNT = 11;
extern const char *const NetActionNames[NA_COUNT];
// The allowed actions of a window with these WF_ flags, Motif function bits
// and NS_ states (AllowedFunction and CommandRefusedByState decide move,
// resize, minimize, maximize, close).
uint32_t AllowedNetActions(uint32_t wflags, uint32_t allowed_functions, uint32_t net_state);

// Whether showing the desktop iconifies this window (and whether mapping
// such a window ends that mode): a framed one (no dock, desktop, splash,
// notification, menu or tooltip) on the current desk or sticky, shown, that
// its hints let iconify.
bool ShowDesktopHides(uint32_t net_type, uint32_t wflags, uint32_t allowed_functions, int desk,
                      int current_desk);

// A _NET_MOVERESIZE_WINDOW request: which of x, y, width, height it gives
// (CWX, CWY, CWWidth, CWHeight bits), its gravity (0: the window's own) and
// the values. Sizes below 1 are dropped from the mask.
struct NetMoveResize {
  unsigned Mask = 0;
  int Gravity = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
};
NetMoveResize DecodeNetMoveResize(long flags, long x, long y, long width, long height);

// _NET_WM_MOVERESIZE directions.
constexpr long NET_MOVERESIZE_SIZE_TOPLEFT = 0;
constexpr long NET_MOVERESIZE_SIZE_LEFT = 7;
constexpr long NET_MOVERESIZE_MOVE = 8;
constexpr long NET_MOVERESIZE_SIZE_KEYBOARD = 9;
constexpr long NET_MOVERESIZE_MOVE_KEYBOARD = 10;
constexpr long NET_MOVERESIZE_CANCEL = 11;

// For a size direction 0..7: the point of a frame (x, y, w, h) the pointer
// should grab so that the resize moves that edge or corner: the corner
// itself, or the middle of the edge. False for other directions.
bool MoveResizeGrabPoint(long direction, int x, int y, int w, int h, int *px, int *py);

// The strut a dock's property gives: 12 values (_NET_WM_STRUT_PARTIAL) or 4
// (_NET_WM_STRUT, whole edges). Negative values count as 0; values are
// clamped to the screen. False for another count.
bool StrutFromProperty(const std::vector<long> &values, int screen_width, int screen_height,
                       Strut *out);

// ewmhlogic.cpp: the pure arithmetic of the desktop hints: state bits from
// window flags, state requests, desktop count and names, frame extents,
// allowed actions, move/resize requests and struts. No Xlib calls; the X side
// is core/ewmh.cpp.
#include "core/ewmhlogic.h"

#include <X11/X.h>

#include <algorithm>

#include "commands/decorhints.h"
#include "core/screen.h"
#include "winops/stackinglogic.h"

// Turns window flags, state bits and raw request or property values into what the desktop hints
// carry, and back. Nothing is remembered between calls, so order does not matter: a result depends
// on the arguments and the constant tables here. Refusals build on one another:
// FunctionsRefusedByState answers CommandRefusedByState, which AllowedNetActions asks in turn.
// Functions that can fail return false and hand their result out through pointers.
const char *const NetStateNames[NS_COUNT] = {
    "_NET_WM_STATE_MODAL",          "_NET_WM_STATE_STICKY",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_SKIP_TASKBAR",   "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_HIDDEN",         "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",          "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_DEMANDS_ATTENTION",
};

// Names and bits are not one to one: four menu-like names share NT_MENU, so a bit does not lead
// back to a single name.
const NetTypeName NetTypeNames[] = {
    {"_NET_WM_WINDOW_TYPE_DOCK", NT_DOCK},
    {"_NET_WM_WINDOW_TYPE_DESKTOP", NT_DESKTOP},
    {"_NET_WM_WINDOW_TYPE_DIALOG", NT_DIALOG},
    {"_NET_WM_WINDOW_TYPE_UTILITY", NT_UTILITY},
    {"_NET_WM_WINDOW_TYPE_TOOLBAR", NT_TOOLBAR},
    {"_NET_WM_WINDOW_TYPE_SPLASH", NT_SPLASH},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", NT_NOTIFICATION},
    {"_NET_WM_WINDOW_TYPE_MENU", NT_MENU},
    {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", NT_MENU},
    {"_NET_WM_WINDOW_TYPE_POPUP_MENU", NT_MENU},
    {"_NET_WM_WINDOW_TYPE_COMBO", NT_MENU},
    {"_NET_WM_WINDOW_TYPE_TOOLTIP", NT_TOOLTIP},
    {"_NET_WM_WINDOW_TYPE_NORMAL", NT_NORMAL},
};
// Counted here because the header declares the array without a bound, where sizeof cannot work.
const int NetTypeNameCount = static_cast<int>(sizeof(NetTypeNames) / sizeof(NetTypeNames[0]));

// Name i belongs to bit 1 << i, and AllowedNetActions writes those shifts as literals: a name
// inserted here means renumbering there.
const char *const NetActionNames[NA_COUNT] = {
    "_NET_WM_ACTION_MOVE",          "_NET_WM_ACTION_RESIZE",
    "_NET_WM_ACTION_MINIMIZE",      "_NET_WM_ACTION_STICK",
    "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
    "_NET_WM_ACTION_FULLSCREEN",    "_NET_WM_ACTION_CHANGE_DESKTOP",
    "_NET_WM_ACTION_CLOSE",         "_NET_WM_ACTION_ABOVE",
    "_NET_WM_ACTION_BELOW",
};

uint32_t ReportedNetState(uint32_t wflags, uint32_t kept, uint32_t net_type) {
  // These five come from the flags alone; a kept NS_HIDDEN would otherwise still be reported after
  // the window is de-iconified.
  uint32_t s = kept & ~(NS_STICKY | NS_HIDDEN | NS_ABOVE | NS_SKIP_TASKBAR | NS_SKIP_PAGER);
  const uint8_t layer = StackLayerOf(wflags, kept, net_type);
  if (wflags & WF_STICKY) s |= NS_STICKY;
  if (wflags & WF_ICONIFIED) s |= NS_HIDDEN;
  // Both tests count: a window flagged on top may stand in a lower layer, and a fullscreen one is
  // in the top layer without the flag.
  if ((wflags & WF_ON_TOP) && layer == STACK_ON_TOP) s |= NS_ABOVE;
  if (layer == STACK_ON_TOP) s &= ~NS_BELOW;
  if (wflags & WF_LIST_SKIP) s |= NS_SKIP_TASKBAR;
  if (wflags & WF_CIRCULATE_SKIP) s |= NS_SKIP_PAGER;
  // The flag decides whether the window is maximized, the kept bits in which direction: kept 0x4
  // stays 0x4, none kept becomes 0xC.
  if (!(wflags & WF_MAXIMIZED))
    s &= ~NS_MAXIMIZED;
  else if (!(s & NS_MAXIMIZED))
    s |= NS_MAXIMIZED;
  return s;
}

uint32_t ApplyNetStateAction(uint32_t state, uint32_t which, long action) {
  switch (action) {
    case 0:
      return state & ~which;
    case 1:
      return state | which;
    case 2:
      // Each bit flips by itself: state 0x4 toggled with 0xC gives 0x8, not 0xC.
      return state ^ which;
    default:
      return state;
  }
}

int NetDesktopCount(int desk_count_setting, int current_desk,
                    const std::vector<int> &window_desks) {
  long n = desk_count_setting < 1 ? 1 : desk_count_setting;
  n = std::max<long>(n, static_cast<long>(current_desk) + 1);
  // With setting 4, current desk 2 and windows on desks 6 and -1, the candidates are 4, 3, 7 and
  // 0, so the count is 7.
  for (int d : window_desks) n = std::max<long>(n, static_cast<long>(d) + 1);
  return static_cast<int>(std::min<long>(n, kMaxNetDesktops));
}

std::string NetDesktopNames(const std::vector<std::string> &names, int count) {
  std::string out;
  for (int i = 0; i < count; i++) {
    const size_t k = static_cast<size_t>(i);
    if (k < names.size() && !names[k].empty())
      out += names[k];
    else
      out += std::to_string(i);
    // The NULs are part of the data, so take the length from size(). Names {"web", ""} with count
    // 3 give web, 1 and 2, each ended by a NUL.
    out += '\0';
  }
  return out;
}

bool NetWmDesktop(int desk, bool sticky, uint32_t *value) {
  // Tested before the desk, so a sticky window has a value even on a negative desk.
  if (sticky) {
    *value = 0xFFFFFFFFu;
    return true;
  }
  if (desk < 0) return false;
  *value = static_cast<uint32_t>(desk);
  return true;
}

bool NetDeskRequest(long value, int count, int *desk, bool *sticky) {
  // Format-32 items arrive in a long; a client may have sign-extended -1.
  const uint32_t v = static_cast<uint32_t>(value);
  *sticky = v == 0xFFFFFFFFu;
  if (*sticky) return true;
  // The unsigned comparison also catches negatives: -2 becomes 0xFFFFFFFE. With count 4, 3 passes
  // and 4 fails; *desk is then left unwritten.
  if (v >= static_cast<uint32_t>(count)) return false;
  *desk = static_cast<int>(v);
  return true;
}

NetExtents FrameExtents(int border_width, int title_height, int frame_border) {
  // Border 5, frame border 1 and title 20 give 6, 6, 26, 6; a negative sum counts as 0.
  const long side = std::max(0, border_width + frame_border);
  return {side, side, side + std::max(0, title_height), side};
}

uint32_t FunctionsRefusedByState(uint32_t wflags, uint32_t net_state) {
  if (!(net_state & NS_FULLSCREEN)) return 0;
  const uint32_t move = (wflags & WF_ICONIFIED) ? 0 : MWM_FUNC_MOVE;
  return move | MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE;
}

bool CommandRefusedByState(int code, uint32_t wflags, uint32_t net_state) {
  const uint32_t refused = FunctionsRefusedByState(wflags, net_state);
  switch (code) {
    case F_MOVE:
      return refused & MWM_FUNC_MOVE;
    case F_RESIZE_CODE:
      return refused & MWM_FUNC_RESIZE;
    case F_MAXIMIZE:
      return refused & MWM_FUNC_MAXIMIZE;
    default:
      return false;
  }
}

uint32_t AllowedNetActions(uint32_t wflags, uint32_t allowed_functions, uint32_t net_state) {
  // The actions move, resize and maximize are those of the window, not of
  // its icon: a fullscreen window has none of them, iconified or not.
  auto hints = [&](int code) { return AllowedFunction(code, wflags, allowed_functions) != 0; };
  auto ok = [&](int code) {
    // Without the mask, FunctionsRefusedByState would leave move allowed for an iconified
    // fullscreen window.
    return hints(code) && !CommandRefusedByState(code, wflags & ~WF_ICONIFIED, net_state);
  };
  uint32_t a = 0;
  if (ok(F_MOVE)) a |= 1u << 0;
  if (ok(F_RESIZE_CODE)) a |= 1u << 1;
  // AllowedFunction lets an iconified window de-iconify; minimize asks the
  // same of the window when shown.
  if (AllowedFunction(F_ICONIFY, wflags & ~WF_ICONIFIED, allowed_functions)) a |= 1u << 2;
  // Stick, change desktop, above and below depend on no hint or state, so the result has at least
  // 0x688.
  a |= 1u << 3;  // stick
  if (ok(F_MAXIMIZE)) a |= (1u << 4) | (1u << 5);
  // Fullscreen stays allowed while fullscreen: leaving it is the way back.
  if (hints(F_MAXIMIZE)) a |= 1u << 6;
  a |= 1u << 7;  // change desktop
  if (ok(F_CLOSE)) a |= 1u << 8;
  a |= (1u << 9) | (1u << 10);  // above, below
  return a;
}

bool ShowDesktopHides(uint32_t net_type, uint32_t wflags, uint32_t allowed_functions, int desk,
                      int current_desk) {
  if (net_type & NT_UNFRAMED) return false;
  // Needed before the last test, since AllowedFunction lets an iconified window de-iconify and
  // could answer yes.
  if (wflags & WF_ICONIFIED) return false;
  if (!(wflags & WF_STICKY) && desk != current_desk) return false;
  return AllowedFunction(F_ICONIFY, wflags, allowed_functions) != 0;
}

NetMoveResize DecodeNetMoveResize(long flags, long x, long y, long width, long height) {
  NetMoveResize r;
  r.Gravity = static_cast<int>(flags & 0xff);
  // StaticGravity is the highest X gravity; anything above falls back to 0, the window's own.
  if (r.Gravity > StaticGravity) r.Gravity = 0;
  // X coordinates are signed 16-bit, so 40000 becomes 32767 instead of wrapping.
  auto clamp = [](long v) { return static_cast<int>(std::clamp<long>(v, -32768, 32767)); };
  if (flags & (1L << 8)) r.Mask |= CWX, r.X = clamp(x);
  if (flags & (1L << 9)) r.Mask |= CWY, r.Y = clamp(y);
  // The size is tested before clamping; a dropped one leaves both its mask bit and its field at 0.
  if ((flags & (1L << 10)) && width >= 1) r.Mask |= CWWidth, r.Width = clamp(width);
  if ((flags & (1L << 11)) && height >= 1) r.Mask |= CWHeight, r.Height = clamp(height);
  return r;
}

bool MoveResizeGrabPoint(long direction, int x, int y, int w, int h, int *px, int *py) {
  // This also keeps the index into the two tables within 0..7.
  if (direction < NET_MOVERESIZE_SIZE_TOPLEFT || direction > NET_MOVERESIZE_SIZE_LEFT)
    return false;
  // Directions run clockwise from the top-left corner.
  static const int kx[8] = {0, 1, 2, 2, 2, 1, 0, 0};
  // 0 is the near side, 1 the middle, 2 the last pixel inside. For a frame at 100,50 of 200 x 100,
  // direction 3 (right edge) gives 299,100.
  static const int ky[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  const int i = static_cast<int>(direction);
  *px = x + (kx[i] == 0 ? 0 : kx[i] == 1 ? w / 2 : w - 1);
  *py = y + (ky[i] == 0 ? 0 : ky[i] == 1 ? h / 2 : h - 1);
  return true;
}

bool StrutFromProperty(const std::vector<long> &values, int screen_width, int screen_height,
                       Strut *out) {
  // Values past the twelfth are ignored; 5 to 11 values are refused, with *out untouched.
  if (values.size() != 4 && values.size() < 12) return false;
  auto v = [&](size_t i, int limit) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    return static_cast<int>(std::clamp<long>(values[i], 0, std::max(0, limit)));
  };
  if (values.size() == 4) {
    *out = FullEdgeStrut(v(0, screen_width), v(1, screen_width), v(2, screen_height),
                         v(3, screen_height), screen_width, screen_height);
    return true;
  }
  Strut s;
  s.Left = v(0, screen_width);
  s.Right = v(1, screen_width);
  s.Top = v(2, screen_height);
  s.Bottom = v(3, screen_height);
  // Ranges run along their edge, so left and right are limited by the height, top and bottom by
  // the width.
  s.LeftStartY = v(4, screen_height);
  s.LeftEndY = v(5, screen_height);
  s.RightStartY = v(6, screen_height);
  s.RightEndY = v(7, screen_height);
  s.TopStartX = v(8, screen_width);
  s.TopEndX = v(9, screen_width);
  s.BottomStartX = v(10, screen_width);
  s.BottomEndX = v(11, screen_width);
  *out = s;
  return true;
}

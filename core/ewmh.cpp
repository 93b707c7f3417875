// ewmh.cpp: the desktop hints on the X side: atoms, the check window, the
// root properties (desks, pages, work area, client lists, active window), the
// properties of each managed window, the capture-time reads, and the client
// messages, which run the commands a user would run. Pure parts:
// core/ewmhlogic.cpp; fullscreen layout: decor/frame.cpp.
#include "core/ewmh.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/arguments.h"
#include "commands/decorhints.h"
#include "commands/styles.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "core/neticon.h"
#include "core/properties.h"
#include "core/showdesktop.h"
#include "core/structure.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "virtual/desks.h"
#include "winops/icons.h"
#include "winops/stacking.h"

namespace {

enum AtomIndex {
  A_SUPPORTED,
  A_SUPPORTING_WM_CHECK,
  A_CLIENT_LIST,
  A_CLIENT_LIST_STACKING,
  A_NUMBER_OF_DESKTOPS,
  A_DESKTOP_NAMES,
  A_CURRENT_DESKTOP,
  A_DESKTOP_GEOMETRY,
  A_DESKTOP_VIEWPORT,
  A_WORKAREA,
  A_ACTIVE_WINDOW,
  A_CLOSE_WINDOW,
  A_MOVERESIZE_WINDOW,
  A_WM_MOVERESIZE,
  A_RESTACK_WINDOW,
  A_REQUEST_FRAME_EXTENTS,
  A_WM_NAME,
  A_WM_DESKTOP,
  A_WM_WINDOW_TYPE,
  A_WM_STATE,
  A_WM_ALLOWED_ACTIONS,
  A_WM_STRUT,
  A_WM_STRUT_PARTIAL,
  A_FRAME_EXTENTS,
  A_SHOWING_DESKTOP,
  A_WM_ICON,
  A_UTF8_STRING,
  A_RESTORE,
  A_SHOWN_GROUP,
  A_COUNT
};

const char *const kAtomNames[A_COUNT] = {
    "_NET_SUPPORTED",          "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING", "_NET_NUMBER_OF_DESKTOPS", "_NET_DESKTOP_NAMES",
    "_NET_CURRENT_DESKTOP",    "_NET_DESKTOP_GEOMETRY",    "_NET_DESKTOP_VIEWPORT",
    "_NET_WORKAREA",           "_NET_ACTIVE_WINDOW",       "_NET_CLOSE_WINDOW",
    "_NET_MOVERESIZE_WINDOW",  "_NET_WM_MOVERESIZE",       "_NET_RESTACK_WINDOW",
    "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_NAME",          "_NET_WM_DESKTOP",
    "_NET_WM_WINDOW_TYPE",     "_NET_WM_STATE",            "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_STRUT",           "_NET_WM_STRUT_PARTIAL",    "_NET_FRAME_EXTENTS",
    "_NET_SHOWING_DESKTOP",    "_NET_WM_ICON",             "UTF8_STRING",
    // The frame rectangles to go back to from maximized and fullscreen,
    // kept on the client so that a restarted manager finds them.
    "_TRESK_RESTORE",
    // While the desktop is shown, on the root: the window that had the
    // focus, then the windows to bring back, so that a restarted manager
    // goes on showing it.
    "_TRESK_SHOWN_DESKTOP",
};

Atom atoms[A_COUNT];
Atom state_atoms[NS_COUNT];
Atom action_atoms[NA_COUNT];
std::vector<Atom> type_atoms;  // parallel to NetTypeNames
bool ready = false;

Window check_window = None;
int desk_count_setting = 4;
std::vector<std::string> desk_names;
int announced_desks = 0;
// The client windows in mapping order; a window that went leaves a None
// until the next flush writes the list again.
std::vector<Window> client_list;
std::unordered_map<Window, size_t> client_index;  // where each is in client_list
bool client_list_dirty = false;
// The client windows bottom to top, as the manager's own restacks leave
// them; a restack it cannot follow (a client's, relative to a sibling) makes
// the next flush ask the server.
std::list<Window> stacking;
std::unordered_map<Window, std::list<Window>::iterator> stacking_index;
bool stacking_known = true;
bool stacking_dirty = false;
// Since the last write: new windows put on top only (appended to the
// property then), or any other change (the whole list written again).
std::vector<Window> stacking_appended;
bool stacking_rewrite = false;
// The non-sticky windows counted on each desk (for the number of desks).
std::map<int, int> windows_on_desk;

struct DockStrut {
  Window Client;
  Strut Value;
};
std::vector<DockStrut> struts;
// The strut the capture batch read of the window being captured.
std::vector<DockStrut> captured_struts;

void Put32(Window w, int atom, Atom type, const long *values, int count) {
  XChangeProperty(dpy, w, atoms[atom], type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(values), count);
}

template <typename List>
void PutWindows(int atom, const List &list) {
  std::vector<long> v(list.begin(), list.end());
  Put32(Scr.RootWindow, atom, XA_WINDOW, v.data(), static_cast<int>(v.size()));
}

// client_list without the windows that went.
void CompactClientList() {
  size_t k = 0;
  for (Window w : client_list) {
    if (w == None) continue;
    client_index[w] = k;
    client_list[k++] = w;
  }
  client_list.resize(k);
}

// Puts w at the top (or the bottom) of the stacking list.
void StackAt(Window w, bool top) {
  auto at = stacking_index.find(w);
  if (at == stacking_index.end()) {
    stacking_index[w] = stacking.insert(top ? stacking.end() : stacking.begin(), w);
    if (top && !stacking_rewrite)
      stacking_appended.push_back(w);
    else
      stacking_rewrite = true;
    return;
  }
  if (top && at->second == std::prev(stacking.end())) return;  // there already
  stacking.splice(top ? stacking.end() : stacking.begin(), stacking, at->second);
  stacking_rewrite = true;
}

void ForgetStacking(Window w) {
  auto at = stacking_index.find(w);
  if (at == stacking_index.end()) return;
  stacking.erase(at->second);
  stacking_index.erase(at);
  stacking_rewrite = true;
}

// _NET_CLIENT_LIST_STACKING: the new windows on top appended, or the whole
// list when anything else changed.
void WriteStacking() {
  if (stacking_rewrite) {
    PutWindows(A_CLIENT_LIST_STACKING, stacking);
  } else if (!stacking_appended.empty()) {
    std::vector<long> v(stacking_appended.begin(), stacking_appended.end());
    XChangeProperty(dpy, Scr.RootWindow, atoms[A_CLIENT_LIST_STACKING], XA_WINDOW, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char *>(v.data()),
                    static_cast<int>(v.size()));
  }
  stacking_rewrite = false;
  stacking_appended.clear();
}

// t counts on its desk unless it is sticky; it no longer counts where it was.
void CountDesk(ManagedWindow *t, bool gone) {
  if (t->NetDeskCounted) {
    auto it = windows_on_desk.find(t->NetCountedDesk);
    if (it != windows_on_desk.end() && --it->second <= 0) windows_on_desk.erase(it);
    t->NetDeskCounted = false;
  }
  if (gone || (t->Flags & WF_STICKY)) return;
  windows_on_desk[t->Desk]++;
  t->NetDeskCounted = true;
  t->NetCountedDesk = t->Desk;
}

ManagedWindow *RecordOf(Window w) {
  if (w == None) return nullptr;
  XPointer data = nullptr;
  if (XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  return reinterpret_cast<ManagedWindow *>(data);
}

int DeskCountNow() {
  std::vector<int> highest;
  if (!windows_on_desk.empty()) highest.push_back(windows_on_desk.rbegin()->first);
  return NetDesktopCount(desk_count_setting, Scr.CurrentDesk, highest);
}

void WriteViewport(int count) {
  std::vector<long> v;
  for (int i = 0; i < count; i++) {
    v.push_back(Scr.Vx);
    v.push_back(Scr.Vy);
  }
  Put32(Scr.RootWindow, A_DESKTOP_VIEWPORT, XA_CARDINAL, v.data(), static_cast<int>(v.size()));
}

void WriteWorkArea(int count) {
  const MonitorRect area = ScreenWorkArea();
  std::vector<long> v;
  for (int i = 0; i < count; i++) {
    v.insert(v.end(), {area.X, area.Y, area.Width, area.Height});
  }
  Put32(Scr.RootWindow, A_WORKAREA, XA_CARDINAL, v.data(), static_cast<int>(v.size()));
}

void WriteDeskCountIfChanged() {
  if (DeskCountNow() != announced_desks) EwmhDesktopsChanged();
}

void WorkAreaListener() {
  if (ready) EwmhDesktopsChanged();
}

void SupportedList() {
  std::vector<long> v;
  for (int i = 0; i < A_COUNT; i++)
    if (i != A_UTF8_STRING && i != A_RESTORE && i != A_SHOWN_GROUP) v.push_back(static_cast<long>(atoms[i]));
  for (Atom a : state_atoms) v.push_back(static_cast<long>(a));
  for (Atom a : action_atoms) v.push_back(static_cast<long>(a));
  for (Atom a : type_atoms) v.push_back(static_cast<long>(a));
  Put32(Scr.RootWindow, A_SUPPORTED, XA_ATOM, v.data(), static_cast<int>(v.size()));
}

// Runs a command line on t (null: on the root) as a binding would, with a
// button release at the pointer as its event (an icon goes near the pointer).
void Run(const std::string &line, ManagedWindow *t) {
  XEvent ev{};
  ev.xbutton.type = ButtonRelease;
  ev.xbutton.display = dpy;
  ev.xbutton.window = t ? t->ClientWindow : Scr.RootWindow;
  ev.xbutton.root = Scr.RootWindow;
  ev.xbutton.time = lastTimestamp;
  int x = 0, y = 0;
  if (XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &x, &y, &JunkX, &JunkY,
                    &JunkMask)) {
    ev.xbutton.x_root = x;
    ev.xbutton.y_root = y;
  }
  ExecuteFunction(line.c_str(), t, &ev, t ? C_WINDOW : C_ROOT, MODULE_USER);
}

uint32_t StateBitOf(Atom a) {
  if (a == None) return 0;
  for (int i = 0; i < NS_COUNT; i++)
    if (state_atoms[i] == a) return 1u << i;
  return 0;
}

// The strut t's client gives, read again; false when it has none.
bool ReadStrut(const ManagedWindow *t, Strut *out) {
  std::vector<long> v;
  if (GetProperty32(t->ClientWindow, atoms[A_WM_STRUT_PARTIAL], XA_CARDINAL, 12, false, v) &&
      StrutFromProperty(v, Scr.ScreenWidth, Scr.ScreenHeight, out))
    return true;
  v.clear();
  return GetProperty32(t->ClientWindow, atoms[A_WM_STRUT], XA_CARDINAL, 4, false, v) &&
         StrutFromProperty(v, Scr.ScreenWidth, Scr.ScreenHeight, out);
}

void PublishStruts() {
  std::vector<Strut> list;
  for (const DockStrut &s : struts) list.push_back(s.Value);
  SetStruts(list);
}

// Takes t's strut into the work area (or drops it), when it has changed:
// the strut its capture read (first), else the one it has now.
void UpdateStrut(ManagedWindow *t, bool captured) {
  Strut s;
  bool has = false;
  if (captured) {
    auto c = std::find_if(captured_struts.begin(), captured_struts.end(),
                          [&](const DockStrut &d) { return d.Client == t->ClientWindow; });
    if (c != captured_struts.end()) {
      has = true;
      s = c->Value;
      captured_struts.erase(c);
    }
  } else {
    has = (t->NetType & NT_DOCK) && ReadStrut(t, &s);
  }
  auto it = std::find_if(struts.begin(), struts.end(),
                         [&](const DockStrut &d) { return d.Client == t->ClientWindow; });
  if (!has) {
    if (it == struts.end()) return;
    struts.erase(it);
  } else if (it == struts.end()) {
    struts.push_back({t->ClientWindow, s});
  } else if (it->Value == s) {
    return;
  } else {
    it->Value = s;
  }
  PublishStruts();
}

// The urgency hint of t's WM_HINTS.
bool Urgent(const ManagedWindow *t) {
  return t->WmHints && (t->WmHints->flags & XUrgencyHint);
}

// The rectangles to go back to, in desk coordinates (a restart shows the
// first page): from maximized, then from fullscreen; zeros for neither.
void WriteRestore(ManagedWindow *t) {
  const bool max = t->Flags & WF_MAXIMIZED, full = t->NetState & NS_FULLSCREEN;
  if (!max && !full) {
    XDeleteProperty(dpy, t->ClientWindow, atoms[A_RESTORE]);
    return;
  }
  long v[8] = {};
  if (max) {
    v[0] = t->SavedX + Scr.Vx, v[1] = t->SavedY + Scr.Vy;
    v[2] = t->SavedWidth, v[3] = t->SavedHeight;
  }
  if (full) {
    v[4] = t->FullRestore[0] + Scr.Vx, v[5] = t->FullRestore[1] + Scr.Vy;
    v[6] = t->FullRestore[2], v[7] = t->FullRestore[3];
  }
  Put32(t->ClientWindow, A_RESTORE, XA_CARDINAL, v, 8);
}

// The decoration windows of t's frame (title, buttons, handles).
std::vector<Window> DecorationWindows(const ManagedWindow *t) {
  std::vector<Window> out;
  auto add = [&](Window w) {
    if (w != None) out.push_back(w);
  };
  if (t->Flags & WF_TITLE) {
    add(t->TitleWindow);
    for (int i = 0; i < 5; i++) add(t->LeftButtons[i]), add(t->RightButtons[i]);
  }
  if (t->Flags & WF_BORDER)
    for (int i = 0; i < 4; i++) add(t->SideWindows[i]), add(t->CornerWindows[i]);
  return out;
}

// Fullscreen: no decorations, exactly the monitor that holds the frame's
// centre, above every other window. Leaving it gives back the frame, the
// decorations and the rectangle from before.
void SetFullscreen(ManagedWindow *t, bool on) {
  if (on == ((t->NetState & NS_FULLSCREEN) != 0)) return;
  if (on) {
    t->FullRestore[0] = t->FrameX, t->FullRestore[1] = t->FrameY;
    t->FullRestore[2] = t->FrameWidth, t->FullRestore[3] = t->FrameHeight;
    const MonitorRect m = MonitorAt(t->FrameX + t->FrameWidth / 2, t->FrameY + t->FrameHeight / 2);
    for (Window w : DecorationWindows(t)) XUnmapWindow(dpy, w);
    t->NetState |= NS_FULLSCREEN;
    SetupFrame(t, m.X, m.Y, m.Width, m.Height, true);
    RaiseWindow(t);
  } else {
    t->NetState &= ~NS_FULLSCREEN;
    StackingLayerChanged(t);
    for (Window w : DecorationWindows(t)) XMapWindow(dpy, w);
    // A zero size makes the layout place every decoration again.
    t->FrameWidth = t->FrameHeight = 0;
    SetupFrame(t, t->FullRestore[0], t->FullRestore[1], t->FullRestore[2], t->FullRestore[3],
               true);
    SetBorder(t, Scr.Hilite == t, true, true, None);
    KeepOnTop();
  }
  EwmhFrameExtents(t);
}

// The maximized directions as a Maximize argument ("100 100", "0 100" ...).
std::string MaximizeArguments(uint32_t bits) {
  return std::string((bits & NS_MAXIMIZED_HORZ) ? "100" : "0") + " " +
         ((bits & NS_MAXIMIZED_VERT) ? "100" : "0");
}

// Puts t into (or out of) the maximized directions bits.
void SetMaximized(ManagedWindow *t, uint32_t bits) {
  const uint32_t now = (t->Flags & WF_MAXIMIZED) ? (t->NetState & NS_MAXIMIZED) : 0;
  if (bits == now) return;
  if (t->Flags & WF_MAXIMIZED) Run("Maximize", t);  // back to the kept size first
  if (bits && !(t->Flags & WF_MAXIMIZED)) Run("Maximize " + MaximizeArguments(bits), t);
  t->NetState = (t->NetState & ~NS_MAXIMIZED) | ((t->Flags & WF_MAXIMIZED) ? bits : 0);
}

void SetOnTop(ManagedWindow *t, bool on) {
  // A window kept on top that was asked to be below stands below: asking
  // for above again brings it back on top.
  const bool on_top = (t->Flags & WF_ON_TOP) && !(t->NetState & NS_BELOW);
  if (on ? on_top : !(t->Flags & WF_ON_TOP)) return;
  if (on) {
    t->Flags |= WF_ON_TOP;
    t->NetState &= ~NS_BELOW;
    RaiseWindow(t);
  } else {
    t->Flags &= ~WF_ON_TOP;
    StackingLayerChanged(t);
  }
}

void SetBelow(ManagedWindow *t, bool on) {
  if (on == ((t->NetState & NS_BELOW) != 0)) return;
  if (on) {
    t->NetState |= NS_BELOW;
    t->Flags &= ~WF_ON_TOP;
    LowerWindow(t);
  } else {
    t->NetState &= ~NS_BELOW;
    StackingLayerChanged(t);
  }
}

// One _NET_WM_STATE request for t: action on the states of atoms a and b.
void ChangeStates(ManagedWindow *t, long action, Atom a, Atom b) {
  const uint32_t which = StateBitOf(a) | StateBitOf(b);
  if (which == 0) return;
  const uint32_t before = ReportedNetState(t->Flags, t->NetState, t->NetType);
  const uint32_t after = ApplyNetStateAction(before, which, action);
  const uint32_t changed = before ^ after;
  if (changed == 0) return;

  if (changed & NS_STICKY) Run("Stick", t);
  // A fullscreen window keeps its maximized state as it is (it comes back
  // when fullscreen is left): one request that leaves fullscreen leaves it
  // first, one that enters it enters it last.
  const bool full = after & NS_FULLSCREEN;
  if ((changed & NS_FULLSCREEN) && !full) SetFullscreen(t, false);
  if ((changed & NS_MAXIMIZED) && !(t->NetState & NS_FULLSCREEN))
    SetMaximized(t, after & NS_MAXIMIZED);
  if ((changed & NS_FULLSCREEN) && full) SetFullscreen(t, true);
  if (changed & NS_ABOVE) SetOnTop(t, after & NS_ABOVE);
  if (changed & NS_BELOW) SetBelow(t, after & NS_BELOW);
  if (changed & NS_SKIP_TASKBAR) t->Flags ^= WF_LIST_SKIP;
  if (changed & NS_SKIP_PAGER) t->Flags ^= WF_CIRCULATE_SKIP;
  if (changed & NS_MODAL) t->NetState ^= NS_MODAL;
  if (changed & NS_DEMANDS_ATTENTION) {
    t->NetState ^= NS_DEMANDS_ATTENTION;
    if (!(t->Flags & WF_ICONIFIED)) SetTitleBar(t, Scr.Hilite == t, false);
  }
  if (changed & NS_HIDDEN) Run((after & NS_HIDDEN) ? "Iconify 1" : "Iconify -1", t);
  EwmhWindowState(t);
}

void WindowDeskRequest(ManagedWindow *t, long value) {
  int desk = 0;
  bool sticky = false;
  if (!NetDeskRequest(value, DeskCountNow(), &desk, &sticky)) return;
  if (sticky) {
    if (!(t->Flags & WF_STICKY)) Run("Stick", t);
    return;
  }
  if (t->Flags & WF_STICKY) Run("Stick", t);
  Run("WindowsDesk " + std::to_string(desk), t);
}

void ActivateRequest(ManagedWindow *t) {
  ShowDesktopEndedBy(t);
  if (t->Flags & WF_ICONIFIED) Run("Iconify -1", t);
  Run("Focus", t);
}

// A configure request for t's client as the client could have made it.
void ConfigureAsRequest(ManagedWindow *t, unsigned long mask, int x, int y, int width, int height,
                        Window sibling, int detail) {
  const XEvent saved = Event;
  XEvent ev{};
  ev.xconfigurerequest.type = ConfigureRequest;
  ev.xconfigurerequest.display = dpy;
  ev.xconfigurerequest.parent = t->ParentWindow;
  ev.xconfigurerequest.window = t->ClientWindow;
  ev.xconfigurerequest.x = x;
  ev.xconfigurerequest.y = y;
  ev.xconfigurerequest.width = width;
  ev.xconfigurerequest.height = height;
  ev.xconfigurerequest.above = sibling;
  ev.xconfigurerequest.detail = detail;
  ev.xconfigurerequest.value_mask = mask;
  Event = ev;
  HandleConfigureRequest();
  Event = saved;
}

void MoveResizeWindowRequest(ManagedWindow *t, const long *l) {
  const NetMoveResize r = DecodeNetMoveResize(l[0], l[1], l[2], l[3], l[4]);
  if (r.Mask == 0) return;
  ConfigureAsRequest(t, r.Mask, r.X, r.Y, r.Width, r.Height, None, Above);
}

void RestackRequest(ManagedWindow *t, const long *l) {
  const long detail = l[2];
  if (detail < Above || detail > Opposite) return;
  const Window sibling = static_cast<Window>(static_cast<uint32_t>(l[1]));
  unsigned long mask = CWStackMode;
  if (sibling != None) mask |= CWSibling;
  ConfigureAsRequest(t, mask, 0, 0, 0, 0, sibling, static_cast<int>(detail));
}

// Grabs the pointer and tells whether the button of a client's drag (0: any)
// is still held. The client let its own grab go before it asked, so the
// release may have gone to the client meanwhile; a drag started then would
// follow the pointer with no button held. Once the grab is in place the
// release can only come to the manager, so the answer holds for the drag.
// The grab is kept when true; the caller lets it go after the drag.
bool GrabWhileButtonHeld(long button) {
  const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ButtonMotionMask;
  if (XGrabPointer(dpy, Scr.RootWindow, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess)
    return false;
  unsigned int state = 0;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &JunkX, &JunkY, &JunkX, &JunkY,
                &state);
  const unsigned int held = button >= 1 && button <= 5
                                ? Button1Mask << (button - 1)
                                : Button1Mask | Button2Mask | Button3Mask | Button4Mask |
                                      Button5Mask;
  if (state & held) return true;
  XUngrabPointer(dpy, CurrentTime);
  return false;
}

// Runs the Move or Resize of a _NET_WM_MOVERESIZE request to its end.
void StartClientDrag(ManagedWindow *t, const long *l, bool move, bool keyboard) {
  const long direction = l[2];
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = dpy;
  press.xbutton.window = t->FrameWindow;
  press.xbutton.root = Scr.RootWindow;
  press.xbutton.time = lastTimestamp;
  int px = static_cast<int>(l[0]), py = static_cast<int>(l[1]);
  if (keyboard) {
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &px, &py, &JunkX, &JunkY,
                  &JunkMask);
  }
  press.xbutton.x_root = px;
  press.xbutton.y_root = py;
  press.xbutton.x = px - t->FrameX;
  press.xbutton.y = py - t->FrameY;
  press.xbutton.button = l[3] >= 1 && l[3] <= 5 ? static_cast<unsigned>(l[3]) : 1;
  if (move) {
    ExecuteFunction("Move", t, &press, C_WINDOW, MODULE_USER);
    return;
  }
  // A size edge: the resize starts as if that handle had been pressed.
  static const int side_of[8] = {-1, 0, -1, 1, -1, 2, -1, 3};
  static const int corner_of[8] = {0, -1, 1, -1, 3, -1, 2, -1};
  const Window saved = PressedW;
  PressedW = None;
  if (direction <= NET_MOVERESIZE_SIZE_LEFT) {
    const int i = static_cast<int>(direction);
    if (side_of[i] >= 0) PressedW = t->SideWindows[side_of[i]];
    if (corner_of[i] >= 0) PressedW = t->CornerWindows[corner_of[i]];
  }
  ExecuteFunction("Resize", t, &press, C_WINDOW, MODULE_USER);
  PressedW = saved;
}

// The interactive Move or Resize a client-side decorated window asks for.
void WmMoveResizeRequest(ManagedWindow *t, const long *l) {
  const long direction = l[2];
  // A cancel comes when the client saw the release itself, before the
  // manager had the pointer: the drag never started (see GrabWhileButtonHeld).
  if (direction == NET_MOVERESIZE_CANCEL) return;
  if (direction < 0 || direction > NET_MOVERESIZE_MOVE_KEYBOARD) return;
  if (t->Flags & WF_ICONIFIED) return;
  const bool move = direction == NET_MOVERESIZE_MOVE || direction == NET_MOVERESIZE_MOVE_KEYBOARD;
  // A fullscreen window is neither dragged nor sized (and no bell rings
  // for what a client asked).
  if (CommandRefusedByState(move ? F_MOVE : F_RESIZE_CODE, t->Flags, t->NetState)) return;
  const bool keyboard =
      direction == NET_MOVERESIZE_SIZE_KEYBOARD || direction == NET_MOVERESIZE_MOVE_KEYBOARD;
  if (!keyboard && !GrabWhileButtonHeld(l[3])) return;
  StartClientDrag(t, l, move, keyboard);
  if (!keyboard) XUngrabPointer(dpy, CurrentTime);
}

void FrameExtentsRequest(Window w) {
  ManagedWindow *t = ClientRecord(w);
  if (t) {
    EwmhFrameExtents(t);
    return;
  }
  // Not framed yet: the extents of the default decorations.
  const NetExtents e = FrameExtents(Scr.HandleWidth, Scr.TitleHeight, 0);
  const long v[4] = {e.Left, e.Right, e.Top, e.Bottom};
  XChangeProperty(dpy, w, atoms[A_FRAME_EXTENTS], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(v), 4);
}

}  // namespace

void EwmhInit() {
  std::vector<const char *> names(kAtomNames, kAtomNames + A_COUNT);
  names.insert(names.end(), NetStateNames, NetStateNames + NS_COUNT);
  names.insert(names.end(), NetActionNames, NetActionNames + NA_COUNT);
  for (int i = 0; i < NetTypeNameCount; i++) names.push_back(NetTypeNames[i].Name);
  std::vector<Atom> got(names.size());
  XInternAtoms(dpy, const_cast<char **>(names.data()), static_cast<int>(names.size()), False,
               got.data());
  size_t k = 0;
  for (auto &a : atoms) a = got[k++];
  for (auto &a : state_atoms) a = got[k++];
  for (auto &a : action_atoms) a = got[k++];
  type_atoms.assign(got.begin() + static_cast<long>(k), got.end());

  XSetWindowAttributes attr;
  attr.override_redirect = True;
  check_window = XCreateWindow(dpy, Scr.RootWindow, -100, -100, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWOverrideRedirect, &attr);
  const long check = static_cast<long>(check_window);
  Put32(check_window, A_SUPPORTING_WM_CHECK, XA_WINDOW, &check, 1);
  static const char kName[] = "Treskvane";
  XChangeProperty(dpy, check_window, atoms[A_WM_NAME], atoms[A_UTF8_STRING], 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(kName), sizeof(kName) - 1);
  Put32(Scr.RootWindow, A_SUPPORTING_WM_CHECK, XA_WINDOW, &check, 1);
  SupportedList();
  PutWindows(A_CLIENT_LIST, client_list);
  PutWindows(A_CLIENT_LIST_STACKING, client_list);
  stacking_rewrite = true;
  stacking_dirty = true;
  const long none = None;
  Put32(Scr.RootWindow, A_ACTIVE_WINDOW, XA_WINDOW, &none, 1);
  ready = true;
  ShowDesktopResume();
  AddMonitorListener(WorkAreaListener);
  EwmhDesktopsChanged();
}

void EwmhDesktopsChanged() {
  if (!ready) return;
  const int count = DeskCountNow();
  announced_desks = count;
  const long n = count;
  Put32(Scr.RootWindow, A_NUMBER_OF_DESKTOPS, XA_CARDINAL, &n, 1);
  const std::string names = NetDesktopNames(desk_names, count);
  XChangeProperty(dpy, Scr.RootWindow, atoms[A_DESKTOP_NAMES], atoms[A_UTF8_STRING], 8,
                  PropModeReplace, reinterpret_cast<const unsigned char *>(names.data()),
                  static_cast<int>(names.size()));
  if (Scr.CurrentDesk >= 0) {
    const long current = Scr.CurrentDesk;
    Put32(Scr.RootWindow, A_CURRENT_DESKTOP, XA_CARDINAL, &current, 1);
  }
  const long geometry[2] = {static_cast<long>(Scr.VxMax) + Scr.ScreenWidth,
                            static_cast<long>(Scr.VyMax) + Scr.ScreenHeight};
  Put32(Scr.RootWindow, A_DESKTOP_GEOMETRY, XA_CARDINAL, geometry, 2);
  WriteViewport(count);
  WriteWorkArea(count);
}

void EwmhShowingDesktop(bool on, const std::vector<Window> &kept) {
  if (!ready) return;
  const long v = on ? 1 : 0;
  Put32(Scr.RootWindow, A_SHOWING_DESKTOP, XA_CARDINAL, &v, 1);
  if (on)
    PutWindows(A_SHOWN_GROUP, kept);
  else
    XDeleteProperty(dpy, Scr.RootWindow, atoms[A_SHOWN_GROUP]);
}

bool EwmhShownDesktopKept(std::vector<Window> *kept) {
  std::vector<long> showing, v;
  if (!GetProperty32(Scr.RootWindow, atoms[A_SHOWING_DESKTOP], XA_CARDINAL, 1, false, showing) ||
      showing.empty() || showing[0] != 1)
    return false;
  if (!GetProperty32(Scr.RootWindow, atoms[A_SHOWN_GROUP], XA_WINDOW, 100000, false, v) ||
      v.empty())
    return false;
  kept->clear();
  for (long w : v) kept->push_back(static_cast<Window>(static_cast<uint32_t>(w)));
  return true;
}

void EwmhViewportChanged() {
  if (ready) WriteViewport(announced_desks);
}

void EwmhFocusChanged(ManagedWindow *t) {
  if (!ready) return;
  const long w = t ? static_cast<long>(t->ClientWindow) : None;
  Put32(Scr.RootWindow, A_ACTIVE_WINDOW, XA_WINDOW, &w, 1);
  if (t && (t->NetState & NS_DEMANDS_ATTENTION)) {
    t->NetState &= ~NS_DEMANDS_ATTENTION;
    EwmhWindowState(t);
  }
}

EwmhCaptureAtoms EwmhAtomsForCapture() {
  return {atoms[A_WM_WINDOW_TYPE], atoms[A_WM_STATE],         atoms[A_WM_DESKTOP],
          atoms[A_WM_STRUT_PARTIAL], atoms[A_WM_STRUT], atoms[A_RESTORE],
          atoms[A_WM_ICON]};
}

void EwmhReadAtCapture(ManagedWindow *t, const CaptureReplies &r, uint32_t *style_flags,
                       int *desk, int *border_width) {
  // One capture at a time: a strut left by a capture that gave up goes.
  captured_struts.clear();
  t->NetType = 0;
  for (long item : r.Props[CP_NET_WM_WINDOW_TYPE].Longs()) {
    const auto it = std::find(type_atoms.begin(), type_atoms.end(), static_cast<Atom>(item));
    if (it == type_atoms.end()) continue;
    t->NetType = NetTypeNames[it - type_atoms.begin()].Bit;
    break;
  }
  if (t->NetType & NT_UNFRAMED) {
    *style_flags |= SF_NO_TITLE | SF_NO_HANDLES | SF_BORDER_WIDTH;
    *border_width = 0;
  }
  if (t->NetType & (NT_DOCK | NT_DESKTOP))
    *style_flags |= SF_STICKY | SF_CIRCULATE_SKIP | SF_LIST_SKIP;
  if (t->NetType & NT_DOCK) *style_flags |= SF_ON_TOP;

  // States a client asks for, or a manager before this one left.
  uint32_t states = 0;
  for (long item : r.Props[CP_NET_WM_STATE].Longs()) states |= StateBitOf(static_cast<Atom>(item));
  if (states & NS_STICKY) *style_flags |= SF_STICKY;
  if (states & NS_ABOVE) *style_flags |= SF_ON_TOP;
  if (states & NS_SKIP_TASKBAR) *style_flags |= SF_LIST_SKIP;
  if (states & NS_SKIP_PAGER) *style_flags |= SF_CIRCULATE_SKIP;
  if (states & NS_HIDDEN) *style_flags |= SF_START_ICONIC;
  t->NetState = states & (NS_MAXIMIZED | NS_FULLSCREEN | NS_BELOW | NS_MODAL |
                          NS_DEMANDS_ATTENTION);
  if (Urgent(t)) t->NetState |= NS_DEMANDS_ATTENTION;

  const std::vector<long> d = r.Props[CP_NET_WM_DESKTOP].Longs();
  if (!d.empty()) {
    if (static_cast<uint32_t>(d[0]) == 0xFFFFFFFFu) {
      *style_flags |= SF_STICKY;
    } else if (!(*style_flags & SF_STARTS_ON_DESK) && d[0] >= 0 && d[0] < kMaxNetDesktops) {
      *style_flags |= SF_STARTS_ON_DESK;
      *desk = static_cast<int>(d[0]);
    }
  }

  const std::vector<long> v = r.Props[CP_TRESK_RESTORE].Longs();
  for (int i = 0; i < 8; i++) t->NetRestore[i] = 0;
  for (int k = 0; k < 2 && v.size() == 8; k++) {
    const long *rect = v.data() + 4 * k;
    if (rect[2] <= 0 || rect[3] <= 0 || rect[2] > 32767 || rect[3] > 32767) continue;
    t->NetRestore[4 * k] = static_cast<int>(std::clamp<long>(rect[0] - Scr.Vx, -32768, 32767));
    t->NetRestore[4 * k + 1] = static_cast<int>(std::clamp<long>(rect[1] - Scr.Vy, -32768, 32767));
    t->NetRestore[4 * k + 2] = static_cast<int>(rect[2]);
    t->NetRestore[4 * k + 3] = static_cast<int>(rect[3]);
  }

  // The strut counts once the window is framed (EwmhWindowAdded).
  Strut strut;
  if ((t->NetType & NT_DOCK) &&
      (StrutFromProperty(r.Props[CP_NET_WM_STRUT_PARTIAL].Longs(), Scr.ScreenWidth,
                         Scr.ScreenHeight, &strut) ||
       StrutFromProperty(r.Props[CP_NET_WM_STRUT].Longs(), Scr.ScreenWidth, Scr.ScreenHeight,
                         &strut)))
    captured_struts.push_back({t->ClientWindow, strut});
}

bool EwmhCentredPosition(const ManagedWindow *t, int width, int height, int *x, int *y) {
  if (t->SizeHints.flags & (USPosition | PPosition)) return false;
  MonitorRect over{};
  if ((t->Flags & WF_TRANSIENT) && t->TransientFor != None) {
    ManagedWindow *owner = ClientRecord(t->TransientFor);
    if (!owner || owner == t) return false;
    over = {owner->FrameX, owner->FrameY, owner->FrameWidth, owner->FrameHeight};
  } else if (t->NetType & NT_SPLASH) {
    over = MonitorUnderPointer();
  } else {
    return false;
  }
  *x = over.X + (over.Width - width) / 2;
  *y = over.Y + (over.Height - height) / 2;
  // Kept on the monitor of that centre, title first.
  const MonitorRect m = MonitorAt(over.X + over.Width / 2, over.Y + over.Height / 2);
  *x = std::max(m.X, std::min(*x, m.X + m.Width - width));
  *y = std::max(m.Y, std::min(*y, m.Y + m.Height - height));
  return true;
}

bool EwmhKeepsItsPosition(const ManagedWindow *t) {
  return (t->NetType & (NT_UNFRAMED & ~NT_SPLASH)) != 0;
}

void EwmhWindowAdded(ManagedWindow *t) {
  if (!ready) return;
  if (!client_index.count(t->ClientWindow)) {
    client_index[t->ClientWindow] = client_list.size();
    client_list.push_back(t->ClientWindow);
    // Appended at once, unless the next flush writes the whole list anyway.
    if (!client_list_dirty) {
      const long w = static_cast<long>(t->ClientWindow);
      XChangeProperty(dpy, Scr.RootWindow, atoms[A_CLIENT_LIST], XA_WINDOW, 32, PropModeAppend,
                      reinterpret_cast<const unsigned char *>(&w), 1);
    }
  }
  if (!stacking_index.count(t->ClientWindow)) StackAt(t->ClientWindow, true);
  stacking_dirty = true;

  // A window that was maximized keeps its frame and its rectangle to return
  // to; one asking to be maximized now is maximized (before it goes
  // fullscreen, which refuses Maximize).
  const bool full = t->NetState & NS_FULLSCREEN;
  t->NetState &= ~NS_FULLSCREEN;
  const uint32_t max = t->NetState & NS_MAXIMIZED;
  if (max) {
    if (t->NetRestore[2] > 0) {
      t->Flags |= WF_MAXIMIZED;
      t->SavedX = t->NetRestore[0];
      t->SavedY = t->NetRestore[1];
      t->SavedWidth = t->NetRestore[2];
      t->SavedHeight = t->NetRestore[3];
    } else {
      t->NetState &= ~NS_MAXIMIZED;
      SetMaximized(t, max);
    }
  }
  if (full) {
    SetFullscreen(t, true);
    if (t->NetRestore[6] > 0)
      for (int i = 0; i < 4; i++) t->FullRestore[i] = t->NetRestore[4 + i];
  }
  UpdateStrut(t, true);
  EwmhFrameExtents(t);
  EwmhWindowDesk(t);
  EwmhWindowState(t);
}

void EwmhWindowState(ManagedWindow *t) {
  if (!ready || !t) return;
  const uint32_t s = ReportedNetState(t->Flags, t->NetState, t->NetType);
  long v[NS_COUNT];
  int n = 0;
  for (int i = 0; i < NS_COUNT; i++)
    if (s & (1u << i)) v[n++] = static_cast<long>(state_atoms[i]);
  Put32(t->ClientWindow, A_WM_STATE, XA_ATOM, v, n);
  const uint32_t a = AllowedNetActions(t->Flags, t->AllowedFunctions, t->NetState);
  long av[NA_COUNT];
  n = 0;
  for (int i = 0; i < NA_COUNT; i++)
    if (a & (1u << i)) av[n++] = static_cast<long>(action_atoms[i]);
  Put32(t->ClientWindow, A_WM_ALLOWED_ACTIONS, XA_ATOM, av, n);
  WriteRestore(t);
}

void EwmhWindowDesk(ManagedWindow *t) {
  if (!ready || !t) return;
  CountDesk(t, false);
  uint32_t value = 0;
  if (NetWmDesktop(t->Desk, (t->Flags & WF_STICKY) != 0, &value)) {
    const long v = value;
    Put32(t->ClientWindow, A_WM_DESKTOP, XA_CARDINAL, &v, 1);
  } else {
    XDeleteProperty(dpy, t->ClientWindow, atoms[A_WM_DESKTOP]);
  }
  WriteDeskCountIfChanged();
}

void EwmhFrameExtents(ManagedWindow *t) {
  if (!ready || !t) return;
  const NetExtents e = (t->NetState & NS_FULLSCREEN)
                           ? NetExtents{}
                           : FrameExtents(t->BorderWidth, t->TitleHeight, t->FrameBorder);
  const long v[4] = {e.Left, e.Right, e.Top, e.Bottom};
  Put32(t->ClientWindow, A_FRAME_EXTENTS, XA_CARDINAL, v, 4);
}

void EwmhWithdrawn(ManagedWindow *t) {
  if (!ready || !t) return;
  XDeleteProperty(dpy, t->ClientWindow, atoms[A_WM_STATE]);
  XDeleteProperty(dpy, t->ClientWindow, atoms[A_WM_DESKTOP]);
  XDeleteProperty(dpy, t->ClientWindow, atoms[A_RESTORE]);
}

void EwmhWindowGone(ManagedWindow *t) {
  if (!ready || !t) return;
  CountDesk(t, true);
  auto it = client_index.find(t->ClientWindow);
  if (it != client_index.end()) {
    client_list[it->second] = None;
    client_index.erase(it);
    client_list_dirty = true;
  }
  if (stacking_index.count(t->ClientWindow)) {
    ForgetStacking(t->ClientWindow);
    stacking_dirty = true;
  }
  auto s = std::find_if(struts.begin(), struts.end(),
                        [&](const DockStrut &d) { return d.Client == t->ClientWindow; });
  if (s != struts.end()) {
    struts.erase(s);
    PublishStruts();
  }
  if (Scr.Focus == t) EwmhFocusChanged(nullptr);
}

void EwmhStackingChanged() {
  stacking_known = false;
  stacking_dirty = true;
}

void EwmhRaised(const std::vector<ManagedWindow *> &top_first) {
  for (auto it = top_first.rbegin(); it != top_first.rend(); ++it)
    StackAt((*it)->ClientWindow, true);
  stacking_dirty = true;
}

void EwmhLowered(ManagedWindow *t) {
  StackAt(t->ClientWindow, false);
  stacking_dirty = true;
}

void EwmhFlush() {
  if (!ready || !(stacking_dirty || client_list_dirty)) return;
  if (client_list_dirty) {
    client_list_dirty = false;
    CompactClientList();
    PutWindows(A_CLIENT_LIST, client_list);
  }
  if (stacking_dirty) {
    stacking_dirty = false;
    if (!stacking_known) {
      stacking_known = true;
      Window root, parent, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(dpy, Scr.RootWindow, &root, &parent, &children, &n)) {
        stacking.clear();
        stacking_index.clear();
        for (unsigned i = 0; i < n; i++) {
          ManagedWindow *t = RecordOf(children[i]);
          if (t && t->FrameWindow == children[i]) StackAt(t->ClientWindow, true);
        }
        if (children) XFree(children);
      }
      stacking_rewrite = true;
    }
    WriteStacking();
  }
  XFlush(dpy);
}

bool EwmhPropertyChanged(ManagedWindow *t, Atom atom) {
  if (!ready || !t) return false;
  if (atom == atoms[A_WM_ICON]) {
    NetIconChanged(t, atom);
    return true;
  }
  if (atom != atoms[A_WM_STRUT] && atom != atoms[A_WM_STRUT_PARTIAL]) return false;
  UpdateStrut(t, false);
  return true;
}

void EwmhUrgencyChanged(ManagedWindow *t) {
  if (!ready || !t || !Urgent(t) || Scr.Focus == t || (t->NetState & NS_DEMANDS_ATTENTION))
    return;
  t->NetState |= NS_DEMANDS_ATTENTION;
  EwmhWindowState(t);
  if (!(t->Flags & WF_ICONIFIED)) SetTitleBar(t, Scr.Hilite == t, false);
}

bool EwmhClientMessage(const XClientMessageEvent &ev) {
  if (!ready || ev.format != 32) return false;
  const Atom type = ev.message_type;
  const long *l = ev.data.l;
  if (type == atoms[A_CURRENT_DESKTOP]) {
    int desk = 0;
    bool all = false;
    if (NetDeskRequest(l[0], DeskCountNow(), &desk, &all) && !all)
      Run("Desk 0 " + std::to_string(desk), nullptr);
    return true;
  }
  if (type == atoms[A_DESKTOP_VIEWPORT]) {
    const long x = std::clamp<long>(l[0], 0, Scr.VxMax), y = std::clamp<long>(l[1], 0, Scr.VyMax);
    MoveViewport(static_cast<int>(x), static_cast<int>(y), true);
    return true;
  }
  if (type == atoms[A_SHOWING_DESKTOP]) {
    ShowDesktop(l[0] != 0);
    return true;
  }
  if (type == atoms[A_REQUEST_FRAME_EXTENTS]) {
    if (ev.window != None && ev.window != Scr.RootWindow) FrameExtentsRequest(ev.window);
    return true;
  }
  int which = -1;
  for (int i : {A_ACTIVE_WINDOW, A_CLOSE_WINDOW, A_WM_DESKTOP, A_WM_STATE, A_MOVERESIZE_WINDOW,
                A_WM_MOVERESIZE, A_RESTACK_WINDOW})
    if (type == atoms[i]) which = i;
  if (which < 0) return false;
  // The rest name a managed client window; anything else is ignored.
  ManagedWindow *t = ClientRecord(ev.window);
  if (!t) return true;
  switch (which) {
    case A_ACTIVE_WINDOW:
      ActivateRequest(t);
      break;
    case A_CLOSE_WINDOW:
      Run("Close", t);
      break;
    case A_WM_DESKTOP:
      WindowDeskRequest(t, l[0]);
      break;
    case A_WM_STATE:
      ChangeStates(t, l[0], static_cast<Atom>(static_cast<uint32_t>(l[1])),
                   static_cast<Atom>(static_cast<uint32_t>(l[2])));
      break;
    case A_MOVERESIZE_WINDOW:
      MoveResizeWindowRequest(t, l);
      break;
    case A_WM_MOVERESIZE:
      WmMoveResizeRequest(t, l);
      break;
    case A_RESTACK_WINDOW:
      RestackRequest(t, l);
      break;
  }
  return true;
}

bool DemandsAttention(const ManagedWindow *t) {
  return t && (t->NetState & NS_DEMANDS_ATTENTION) && Scr.Focus != t;
}

TRESK_HANDLER(SetDeskCount) {
  long n = 0;
  if (!GetOneArgument(action, &n) || n < 1 || n > kMaxNetDesktops) {
    tresk_msg(ERR, "SetDeskCount", "DeskCount requires a number from 1 to %d", kMaxNetDesktops);
    return;
  }
  desk_count_setting = static_cast<int>(n);
  EwmhDesktopsChanged();
}

TRESK_HANDLER(SetDeskName) {
  char *number = nullptr;
  const char *rest = GetNextToken(static_cast<const char *>(action ? action : ""), &number);
  char *name = nullptr;
  if (rest) GetNextToken(rest, &name);
  char *end = nullptr;
  const long n = number ? strtol(number, &end, 10) : -1;
  if (!number || end == number || *end != '\0' || n < 0 || n >= kMaxNetDesktops || !name) {
    tresk_msg(ERR, "SetDeskName", "DeskName requires a desk number and a name");
  } else {
    if (desk_names.size() <= static_cast<size_t>(n)) desk_names.resize(static_cast<size_t>(n) + 1);
    desk_names[static_cast<size_t>(n)] = name;
    EwmhDesktopsChanged();
  }
  free(number);
  free(name);
}

// structure.cpp: the handlers of client requests and structure events: map
// requests (capture), map and unmap notifications (withdrawal), destruction,
// configure requests, property changes, client messages, exposure,
// visibility and shape changes. Capture is core/capture.cpp, release
// core/release.cpp, layout decor/frame.cpp, painting decor/draw.cpp.
#include "core/structure.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/clienthints.h"
#include "commands/functions.h"
#include "core/capture.h"
#include "core/colormaps.h"
#include "core/ewmh.h"
#include "core/ewmhlogic.h"
#include "core/showdesktop.h"
#include "core/globals.h"
#include "core/heldframes.h"
#include "core/guards.h"
#include "core/names.h"
#include "core/properties.h"
#include "core/release.h"
#include "winops/focus.h"
#include "winops/icons.h"
#include "winops/resize.h"
#include "winops/stacking.h"
#include "decor/damage.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "decor/layout.h"
#include "lib/packets.h"
#include "lib/safemalloc.h"
#include "modules/broadcast.h"

namespace {

ManagedWindow *FindRecord(Window w) {
  if (w == None) return nullptr;
  XPointer data = nullptr;
  if (XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  return reinterpret_cast<ManagedWindow *>(data);
}

[[maybe_unused]] bool IsColormapOwner(Window owner, const ManagedWindow *t) {
  return owner != None && owner == t->ClientWindow;
}
[[maybe_unused]] bool IsColormapOwner(const ManagedWindow *owner, const ManagedWindow *t) {
  return owner == t;
}
[[maybe_unused]] void ForgetColormapOwner(Window &owner) { owner = None; }
[[maybe_unused]] void ForgetColormapOwner(ManagedWindow *&owner) { owner = nullptr; }

// The window (icon false) or icon name of w as a new UTF-8 string
// (safemalloc'd): false when it cannot be read; an empty name gives NoName.
bool ReadName(Window w, bool icon, char **out) {
  std::string value;
  if (!ReadClientName(w, icon, value)) return false;
  *out = value.empty() ? NoName : CopyName(value);
  return true;
}

// A new icon name (_NET_WM_ICON_NAME or WM_ICON_NAME changed).
void IconNameChanged(ManagedWindow *t) {
  char *name = nullptr;
  if (!ReadName(t->ClientWindow, true, &name)) return;
  free_icon_name(t);
  t->IconName = name;
  BroadcastName(PKT_ICON_NAME, t->ClientWindow, t->FrameWindow, t->Id, t->IconName);
  RedoIconName(t);
}

// A new window name (_NET_WM_NAME or WM_NAME changed).
void WindowNameChanged(ManagedWindow *t) {
  char *name = nullptr;
  if (!ReadName(t->ClientWindow, false, &name)) return;
  const bool style_by_name = t->StyleName == t->Name;
  free_window_name(t);
  t->Name = name;
  if (style_by_name) t->StyleName = name;
  BroadcastName(PKT_WINDOW_NAME, t->ClientWindow, t->FrameWindow, t->Id, t->Name);
  if (!(t->Flags & WF_ICONIFIED)) SetTitleBar(t, Scr.Hilite == t, true);
  if (t->IconName == NoName) {
    t->IconName = t->Name;
    BroadcastName(PKT_ICON_NAME, t->ClientWindow, t->FrameWindow, t->Id, t->IconName);
    RedoIconName(t);
  }
}

bool IsChildOfRoot(Window w) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  if (w == None || !XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
  if (kids) XFree(kids);
  return parent == Scr.RootWindow;
}

bool IsClickToFocus(const ManagedWindow *t) { return t && (t->Flags & WF_CLICK_TO_FOCUS); }

// How far DestructionQueued looks: a destroyed window's unmap is followed by
// the copy on its parent, then its destruction and that copy.
constexpr int kDestructionLook = 4;

struct DestructionLook {
  Window window;
  int left;
  bool found;
};

Bool IsDestructionOrLast(Display *, XEvent *e, XPointer arg) {
  auto *look = reinterpret_cast<DestructionLook *>(arg);
  if (e->type == DestroyNotify && e->xdestroywindow.window == look->window) {
    look->found = true;
    return True;
  }
  return --look->left <= 0 ? True : False;
}

// Whether one of the next few events Xlib holds already says that w was
// destroyed (a client that goes destroys its windows, each unmap just before
// its destruction). It looks at no more than kDestructionLook events, never
// along the whole queue, and never waits.
bool DestructionQueued(Window w) {
  const int queued = XQLength(dpy);
  if (queued <= 0) return false;
  DestructionLook look{w, std::min(queued, kDestructionLook), false};
  XEvent ev;
  XPeekIfEvent(dpy, &ev, IsDestructionOrLast, reinterpret_cast<XPointer>(&look));
  return look.found;
}

}  // namespace

void HandleMapRequest() { HandleMapRequestKeepRaised(None); }

void HandleMapRequestKeepRaised(Window KeepRaised, StartupHandover *handover) {
  const Window w = Event.xmaprequest.window;
  Tmp_win = FindRecord(w);
  if (!PPosOverride) XFlush(dpy);

  const bool captured = !Tmp_win;
  if (!Tmp_win) {
    Tmp_win = handover ? AddWindow(w, handover->Replies, handover->HeldIn) : AddWindow(w);
    if (!Tmp_win) return;
  }
  if (KeepRaised != None) XRaiseWindow(dpy, KeepRaised);

  ManagedWindow *t = Tmp_win;
  if (!(t->Flags & WF_ICONIFIED)) {
    int state = NormalState;
    if (t->WmHints && (t->WmHints->flags & StateHint)) state = t->WmHints->initial_state;
    if (t->Flags & WF_START_ICONIC) state = IconicState;
    if (isIconicState != 0) state = static_cast<int>(isIconicState);

    if (!handover) XGrabServer(dpy);
    if (state == IconicState) {
      Iconify(t, 0, 0);
    } else if (t->Desk == Scr.CurrentDesk) {
      if (handover || !PPosOverride) {
        HoldFrame(t);
      } else {
        XMapWindow(dpy, t->ClientWindow);
        XMapWindow(dpy, t->FrameWindow);
      }
      t->Flags |= WF_MAP_PENDING;
      SetMapStateProp(t, NormalState);
      if (captured) ShowDesktopEndedBy(t);
      if (IsClickToFocus(t) && (!Scr.Focus || IsClickToFocus(Scr.Focus))) {
        if (FrameHeld(t))
          HoldFocus(t);
        else
          SetFocus(t->ClientWindow, t, true);
      }
    } else {
      // On another desk the frame stays unmapped until that desk is shown.
      XMapWindow(dpy, t->ClientWindow);
      SetMapStateProp(t, NormalState);
    }
    if (!handover) XUngrabServer(dpy);
  } else {
    DeIconify(t);
  }
  // A new click-to-focus frame that did not get the focus waits for the
  // focus click; one that got it is grabbed when it loses it. A held frame
  // is grabbed when it is shown (ShowHeldFrames).
  if (captured && IsClickToFocus(t) && Scr.ClickFocusWindow != t && !FrameHeld(t))
    GrabFocusButtons(t);
  if (!PPosOverride) KeepOnTop();
}

// Whether w is one of the manager's own override-redirect windows: a menu,
// the geometry window, the focus-park window or the start-up blackout.
static bool IsManagerWindow(Window w) {
  XPointer data = nullptr;
  return w == Scr.FocusParkWindow || w == Scr.GeometryWindow || w == BlackoutWin ||
         XFindContext(dpy, w, MenuContext, &data) == 0;
}

void HandleMapNotify() {
  const XMapEvent &ev = Event.xmap;
  if (!Tmp_win) {
    // Only other clients' windows: selecting on our own would replace the
    // event mask they were made with (a menu's Exposure and crossings).
    if (ev.override_redirect && !IsManagerWindow(ev.window)) {
      XSelectInput(dpy, ev.window, FocusChangeMask);
      Scr.LastFocusedClient = ev.window;
    }
    return;
  }
  // Copies reported on the parent are not the client's own map.
  if (ev.event != ev.window) return;
  ManagedWindow *t = Tmp_win;

  XGrabServer(dpy);
  if (t->IconLabelWindow != None) XUnmapWindow(dpy, t->IconLabelWindow);
  if (t->IconImageWindow != None) XUnmapWindow(dpy, t->IconImageWindow);
  XMapSubwindows(dpy, t->FrameWindow);
  if (t->Desk == Scr.CurrentDesk) XMapWindow(dpy, t->FrameWindow);

  if (t->Flags & WF_ICONIFIED)
    Broadcast(PKT_DEICONIFY, 3, t->ClientWindow, t->FrameWindow, t->Id);
  else
    Broadcast(PKT_MAP, 3, t->ClientWindow, t->FrameWindow, t->Id);

  // A window focused at its map request (after this map), or shown with a
  // burst whose focus was given once, is not focused again.
  const bool shown_from_hold = t->Flags & WF_SHOWN_FROM_HOLD;
  t->Flags &= ~WF_SHOWN_FROM_HOLD;
  if (IsClickToFocus(t) && Scr.Focus && IsClickToFocus(Scr.Focus) && !shown_from_hold &&
      !FocusGivenAfter(t, ev.serial))
    SetFocus(t->ClientWindow, t, true);
  if (!(t->Flags & (WF_BORDER | WF_TITLE)) && t->BorderWidth < 2)
    SetBorder(t, false, true, true, t->FrameWindow);

  XUngrabServer(dpy);
  XFlush(dpy);
  t->Flags |= WF_MAPPED;
  const bool was_iconic = t->Flags & WF_ICONIFIED;
  t->Flags &= ~(WF_ICONIFIED | WF_MAP_PENDING | WF_ICON_UNMAPPED);
  if (was_iconic) EwmhWindowState(t);
  KeepOnTop();
}

// The end of a withdrawal of w, the server grabbed: w leaves the save set and
// the manager's events, and t, its record, goes (Destroy frees it).
static void ReleaseWithdrawn(ManagedWindow *t, Window w) {
  EwmhWithdrawn(t);
  XRemoveFromSaveSet(dpy, w);
  XSelectInput(dpy, w, NoEventMask);
  Destroy(t);
  Tmp_win = nullptr;
}

namespace {

// Gives w, t's client window, back withdrawn: WM_STATE Withdrawn, unmapped on
// the root where its frame showed it (or left where the client itself moved
// it), the record gone. False, and nothing done, when w no longer exists.
bool Withdraw(ManagedWindow *t, Window w) {
  ServerGrab grab(dpy, true);
  // Where the window is now (the server is grabbed): still in the frame, or
  // moved elsewhere by the client itself.
  Window root = None, parent = None, *kids = nullptr;
  unsigned nkids = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &nkids)) return false;
  XMemory<Window> children(kids);
  const bool in_frame = parent == t->ParentWindow;
  SetMapStateProp(t, WithdrawnState);
  if (in_frame) {
    // A map of ours may have shown it again after the client's unmap (a map
    // request served late, a de-iconify): a withdrawn window stays unmapped.
    XSelectInput(dpy, w, NoEventMask);
    XUnmapWindow(dpy, w);
    RestoreWithdrawnLocation(t, false);
  } else {
    // The client moved its window elsewhere itself; leave it there.
    if (t->ClientBorderWidth) XSetWindowBorderWidth(dpy, w, t->ClientBorderWidth);
    HideHintedIconWindow(t);
  }
  ReleaseWithdrawn(t, w);
  return true;
}

}  // namespace

void HandleUnmapNotify() {
  const XUnmapEvent &ev = Event.xunmap;
  // The client's own unmap comes on the window itself; the synthetic one a
  // client sends to the root when it withdraws a window that is not mapped
  // (an icon's) comes on the root.
  if (ev.event != ev.window && !(ev.send_event && ev.event == Scr.RootWindow)) return;
  ManagedWindow *t = Tmp_win ? Tmp_win : FindRecord(ev.window);
  if (!t) return;

  if (Scr.Hilite == t) Scr.Hilite = nullptr;
  if (Scr.FocusBeforeGrab == t) Scr.FocusBeforeGrab = nullptr;
  if (Scr.Focus == t && IsClickToFocus(t)) {
    if (t->Next)
      HandleHardFocus(t->Next);
    else
      SetFocus(Scr.FocusParkWindow, nullptr, true);
  }
  if (Scr.Focus == t) SetFocus(Scr.FocusParkWindow, nullptr, true);
  if (Scr.ColormapOwnerBeforePush == t) Scr.ColormapOwnerBeforePush = nullptr;
  if (IsColormapOwner(colormap_win, t)) ForgetColormapOwner(colormap_win);

  // The manager hides the structure events of its own unmaps, so an unmap of
  // a mapped or iconified window is the client withdrawing it. The synthetic
  // unmap asks for that in any state, also while the manager's own map of the
  // window is still on its way (its MapNotify not yet seen).
  const bool withdraw_request = ev.event != ev.window;
  if (!withdraw_request && !(t->Flags & (WF_MAPPED | WF_ICONIFIED))) return;
  // Gone: its DestroyNotify, already here, drops the record.
  if (DestructionQueued(ev.window)) return;
  // When it has gone, its DestroyNotify follows and drops the record.
  Withdraw(t, ev.window);
}

void HandleReparentNotify() {
  const XReparentEvent &ev = Event.xreparent;
  if (ev.event != ev.window) return;
  ManagedWindow *t = FindRecord(ev.window);
  // Our own reparenting (into the frame, or back to the root with the record
  // gone) is no news.
  if (!t || ev.window != t->ClientWindow || ev.parent == t->ParentWindow) return;

  ServerGrab grab(dpy, true);
  if (Scr.Hilite == t) Scr.Hilite = nullptr;
  if (Scr.FocusBeforeGrab == t) Scr.FocusBeforeGrab = nullptr;
  if (Scr.Focus == t) SetFocus(Scr.FocusParkWindow, nullptr, true);
  if (Scr.ColormapOwnerBeforePush == t) Scr.ColormapOwnerBeforePush = nullptr;
  if (IsColormapOwner(colormap_win, t)) ForgetColormapOwner(colormap_win);
  SetMapStateProp(t, WithdrawnState);
  if (t->ClientBorderWidth) XSetWindowBorderWidth(dpy, ev.window, t->ClientBorderWidth);
  HideHintedIconWindow(t);
  ReleaseWithdrawn(t, ev.window);
}

void HandleDestroyNotify() {
  const XDestroyWindowEvent &ev = Event.xdestroywindow;
  if (!Tmp_win) {
    // The root hears of the destruction of a window that is still its child,
    // so never of a window in a frame. A record with that id was made after
    // the destruction, from a map request sent before it: the window it
    // framed, if any, is a newer one that took the id (a client that connects
    // after one that went gets the same ids) and that its client never asked
    // to be mapped.
    if (ev.event != Scr.RootWindow) return;
    ManagedWindow *t = FindRecord(ev.window);
    if (!t || t->ClientWindow != ev.window) return;
    // Destroy, here or at the end of the withdrawal, lets go of the focus
    // and the rest that points at the record.
    if (!Withdraw(t, ev.window)) Destroy(t);
    Tmp_win = nullptr;
    return;
  }
  // Only the destruction of the client itself ends the record; our own frame
  // windows are destroyed by Destroy.
  if (ev.window != Tmp_win->ClientWindow) return;
  Destroy(Tmp_win);
  Tmp_win = nullptr;
}

void HandleConfigureRequest() {
  const XConfigureRequestEvent &cre = Event.xconfigurerequest;
  const Window w = cre.window;
  ManagedWindow *t = FindRecord(w);
  Tmp_win = t;

  if (!t || w == t->IconLabelWindow) {
    const bool icon_label = t && w == t->IconLabelWindow;
    if (icon_label) {
      t->IconLabelX = cre.x;
      t->IconX = cre.x + (t->IconLabelWidth - t->IconImageWidth) / 2;
      t->IconY = cre.y - t->IconImageHeight;
      if (!(t->Flags & WF_ICON_UNMAPPED))
        Broadcast(PKT_ICON_LOCATION, 7, t->ClientWindow, t->FrameWindow, t->Id, t->IconX,
                  t->IconY, t->IconLabelWidth, t->IconLabelHeight + t->IconImageHeight);
    }
    XWindowChanges xwc;
    xwc.x = cre.x;
    xwc.y = cre.y;
    xwc.width = cre.width;
    xwc.height = cre.height;
    xwc.border_width = cre.border_width;
    XConfigureWindow(dpy, w, static_cast<unsigned>(cre.value_mask & 0x1f), &xwc);
    if (icon_label) {
      XWindowChanges iwc;
      iwc.x = t->IconX;
      iwc.y = t->IconY - t->IconImageHeight;
      unsigned mask = static_cast<unsigned>(cre.value_mask & (CWX | CWY));
      if (t->IconImageWindow != None) XConfigureWindow(dpy, t->IconImageWindow, mask, &iwc);
      iwc.y = t->IconY;
      XConfigureWindow(dpy, t->IconLabelWindow, mask, &iwc);
    }
    return;
  }
  // Requests for the frame's own windows (other than the client) are ours.
  if (w != t->ClientWindow) return;

  if (cre.value_mask & CWStackMode) {
    XWindowChanges xwc;
    xwc.stack_mode = cre.detail;
    xwc.sibling = cre.above;
    unsigned mask = CWStackMode;
    if (cre.value_mask & CWSibling) {
      // The frame is restacked against the other window's frame, or against
      // another child of the root; a sibling that is neither (the window
      // itself, a window inside some other one, garbage) cannot be one of
      // the frame, so only the stack mode is kept.
      ManagedWindow *other = FindRecord(cre.above);
      if (other && other != t) {
        xwc.sibling = other->FrameWindow;
        mask |= CWSibling;
      } else if (!other && IsChildOfRoot(cre.above)) {
        mask |= CWSibling;
      }
    }
    XConfigureWindow(dpy, t->FrameWindow, mask, &xwc);
    EwmhStackingChanged();
    RestackedByClient(t, cre.detail);
  }

  // Whether the client is shaped is kept up to date by its ShapeNotify events.

  if (cre.value_mask & CWBorderWidth) t->ClientBorderWidth = cre.border_width;
  if (t->NetState & NS_FULLSCREEN) {
    // A fullscreen window keeps its monitor; the client is told where it is.
    SetupFrame(t, t->FrameX, t->FrameY, t->FrameWidth, t->FrameHeight, true);
    return;
  }
  LayoutRect frame{t->FrameX, t->FrameY, t->FrameWidth, t->FrameHeight};
  LayoutRect r = FrameForConfigureRequest(static_cast<unsigned>(cre.value_mask), cre.x, cre.y,
                                          cre.width, cre.height, frame, t->BorderWidth,
                                          t->TitleHeight, t->FrameBorder);
  SetupFrame(t, r.X, r.Y, r.W, r.H, false);
  KeepOnTop();
}

// The client's icon windows and picture go; new ones come from its WM_HINTS
// when it is shown as an icon again.
static void DropIconWindows(ManagedWindow *t) {
  if (!(t->Flags & WF_NO_ICON)) {
    if (t->IconLabelWindow != None) {
      XDestroyWindow(dpy, t->IconLabelWindow);
      XDeleteContext(dpy, t->IconLabelWindow, TreskContext);
    }
    if (t->IconImageWindow != None) {
      if (t->Flags & WF_ICON_OURS) {
        XDestroyWindow(dpy, t->IconImageWindow);
        XDeleteContext(dpy, t->IconImageWindow, TreskContext);
      } else {
        // The client's old icon window may live on (and be mapped by
        // it later): it must not lead to this record any more.
        ForgetClientIconWindow(t);
      }
    }
  }
  t->IconLabelWindow = None;
  t->IconImageWindow = None;
  FreeIconPicture(t);
}

// An iconified window gets its new icon at once, where the old one was.
static void ShowNewIcon(ManagedWindow *t) {
  t->Flags &= ~(WF_ICONIFIED | WF_ICON_UNMAPPED);
  CreateIconWindow(t, t->IconX, t->IconY);
  Broadcast(PKT_ICONIFY, 7, t->ClientWindow, t->FrameWindow, t->Id, t->IconX, t->IconY,
            t->IconLabelWidth, t->IconLabelHeight);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);
  if (!(t->Flags & WF_NO_ICON)) {
    LowerWindow(t);
    AutoPlace(t);
    if (t->Desk == Scr.CurrentDesk) {
      if (t->IconLabelWindow != None) XMapWindow(dpy, t->IconLabelWindow);
      if (t->IconImageWindow != None) XMapWindow(dpy, t->IconImageWindow);
    } else {
      t->Flags |= WF_ICON_UNMAPPED;
    }
  }
  t->Flags |= WF_ICONIFIED;
  DrawIconWindow(t);
}

// WM_HINTS: the urgency shown, and a new icon pixmap or window replaces the
// icon the window had.
static void WmHintsChanged(ManagedWindow *t) {
  if (t->WmHints) XFree(t->WmHints);
  t->WmHints = XGetWMHints(dpy, t->ClientWindow);
  EwmhUrgencyChanged(t);
  if (!t->WmHints || !(t->WmHints->flags & (IconPixmapHint | IconWindowHint))) return;
  if (t->IconFile == Scr.DefaultIcon) t->IconFile = nullptr;
  DropIconWindows(t);
  if (t->Flags & WF_ICONIFIED) ShowNewIcon(t);
}

// WM_NORMAL_HINTS: the frame shrinks or grows into the new limits.
static void NormalHintsChanged(ManagedWindow *t) {
  GetWindowSizeHints(t);
  int w = t->FrameWidth, h = t->FrameHeight;
  ConstrainSize(t, &w, &h);
  // A fullscreen window keeps its monitor's size; the new limits count when
  // it leaves fullscreen.
  const bool keep = (t->NetState & NS_FULLSCREEN) || (w == t->FrameWidth && h == t->FrameHeight);
  if (!keep) SetupFrame(t, t->FrameX, t->FrameY, w, h, false);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);
}

static void ProtocolsChanged(ManagedWindow *t) { FetchWmProtocols(t); }

static void ColormapWindowsChanged(ManagedWindow *t) {
  FetchWmColormapWindows(t);
  ReInstallActiveColormap();
}

// WM_STATE of the focused click-to-focus window: the focus is given again,
// unless it was given after the change (the manager's own WM_STATE write
// when it maps a window and focuses it).
static bool FocusedClickToFocus(const ManagedWindow *t) {
  return Scr.Focus == t && IsClickToFocus(t) && !FocusGivenAfter(t, Event.xproperty.serial);
}
static void WmStateChanged(ManagedWindow *t) {
  Scr.Focus = nullptr;
  SetFocus(t->ClientWindow, t, false);
}

// The ICCCM properties the manager follows on a managed client. A row with a
// wanted test acts only when it says so.
struct PropertyHandler {
  const Atom *atom;
  void (*changed)(ManagedWindow *t);
  bool (*wanted)(const ManagedWindow *t);
};
static const Atom kWmHintsAtom = XA_WM_HINTS, kWmNormalHintsAtom = XA_WM_NORMAL_HINTS;
static const PropertyHandler kPropertyHandlers[] = {
    {&kWmHintsAtom, WmHintsChanged, nullptr},
    {&kWmNormalHintsAtom, NormalHintsChanged, nullptr},
    {&_XA_WM_PROTOCOLS, ProtocolsChanged, nullptr},
    {&_XA_WM_COLORMAP_WINDOWS, ColormapWindowsChanged, nullptr},
    {&_XA_WM_STATE, WmStateChanged, FocusedClickToFocus},
};

void HandlePropertyNotify() {
  ManagedWindow *t = Tmp_win;
  if (!t) return;
  const XPropertyEvent &ev = Event.xproperty;
  if (ev.window != t->ClientWindow) return;
  const Atom atom = ev.atom;
  if (EwmhPropertyChanged(t, atom)) return;
  // Only a change that is acted on is worth asking whether the client is
  // still there (the manager's own WM_STATE write, mostly, is not).
  bool icon_name = false;
  if (IsNameProperty(atom, &icon_name)) {
    if (!WindowExists(t->ClientWindow)) return;
    if (icon_name)
      IconNameChanged(t);
    else
      WindowNameChanged(t);
    return;
  }
  for (const PropertyHandler &h : kPropertyHandlers) {
    if (*h.atom != atom) continue;
    if ((h.wanted && !h.wanted(t)) || !WindowExists(t->ClientWindow)) return;
    h.changed(t);
    return;
  }
}

void HandleClientMessage() {
  const XClientMessageEvent &ev = Event.xclient;
  if (EwmhClientMessage(ev)) return;
  ManagedWindow *t = Tmp_win;
  if (!t) return;
  if (ev.message_type == _XA_WM_CHANGE_STATE && ev.data.l[0] == IconicState) {
    if (t->Flags & WF_ICONIFIED) return;
    Window root, child;
    int root_x = 0, root_y = 0, wx, wy;
    unsigned int mask;
    XQueryPointer(dpy, Scr.RootWindow, &root, &child, &root_x, &root_y, &wx, &wy, &mask);
    XEvent button{};
    button.xbutton.x_root = root_x;
    button.xbutton.y_root = root_y;
    ExecuteFunction("Iconify", t, &button, C_FRAME, MODULE_USER);
    return;
  }
  if (ev.window != t->ClientWindow) {
    XEvent forwarded = Event;
    forwarded.xclient.window = t->ClientWindow;
    XSendEvent(dpy, t->ClientWindow, False, NoEventMask, &forwarded);
  }
}

void HandleExpose() {
  ManagedWindow *t = Tmp_win;
  const Window w = Event.xexpose.window;
  if (t && (t->Flags & WF_ICONIFIED) && w != None &&
      (w == t->IconLabelWindow || w == t->IconImageWindow)) {
    // An icon is painted at its last Expose, as it comes: icons are few, and
    // their labels change with the names.
    if (Event.xexpose.count == 0 && t->Desk == Scr.CurrentDesk) DrawIconWindow(t);
    return;
  }
  // Painted once the queue is drained (decor/damage.cpp), with every other
  // exposure of the same frame that came meanwhile.
  NoteDamage(t, w);
}

void HandleShapeNotify() {
  if (!ShapesSupported || !Tmp_win) return;
  const auto *sev = reinterpret_cast<const XShapeEvent *>(&Event);
  if (sev->kind != ShapeBounding || sev->window != Tmp_win->ClientWindow) return;
  ManagedWindow *t = Tmp_win;
  t->ShapedClient = sev->shaped;
  // A client that becomes shaped after capture (xlogo -shape sets its shape
  // once mapped) gets what a shaped client gets at capture: no handles.
  if (sev->shaped && (t->Flags & WF_BORDER)) {
    const DecorResult decor = ShapedClientDecor(t);
    if (!(decor.WindowFlags & WF_BORDER)) DropHandles(t, decor.BorderWidth, decor.CornerSize);
  }
  SetShape(t, t->FrameWidth);
}

void HandleVisibilityNotify() {
  if (!Tmp_win || Event.xvisibility.window != Tmp_win->ClientWindow) return;
  if (Event.xvisibility.state == VisibilityUnobscured)
    Tmp_win->Flags |= WF_VISIBLE;
  else
    Tmp_win->Flags &= ~WF_VISIBLE;
}

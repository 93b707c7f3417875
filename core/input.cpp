// input.cpp: key and button presses run the first matching binding (the
// pressed decoration drawn sunken meanwhile), the focus click of
// click-to-focus windows is replayed to the client, crossings give the focus
// to focus-follows-mouse and sloppy windows and choose the colormaps, and
// FocusIn repaints the active frame and tells the modules.
#include "core/input.h"

#include <string>

#include "commands/bindings.h"
#include "commands/functions.h"
#include "core/colormaps.h"
#include "core/events.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "decor/draw.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/paging.h"
#include "winops/focus.h"
#include "winops/stacking.h"

namespace {

// Runs a binding's command; the action is copied first because the command
// may remove the binding it came from.
void RunBinding(const BindingEntry *b) {
  std::string action = b->Action;
  ExecuteFunction(action.c_str(), Tmp_win, &Event, Context, MODULE_USER);
}

// Lets the frozen pointer go and hands the press on to the client.
void ReplayFrozenPointer() {
  XSync(dpy, False);
  XAllowEvents(dpy, ReplayPointer, CurrentTime);
  XSync(dpy, False);
}

// Draws the decoration of t as its state is now: the title bar in the title
// context, else the border with pressed as the piece to repaint.
void RedrawPressed(ManagedWindow *t, unsigned long context, Window pressed) {
  if (t == nullptr) return;
  if (context == C_TITLE)
    SetTitleBar(t, t == Scr.Hilite, false);
  else
    SetBorder(t, t == Scr.Hilite, true, true, pressed);
}

bool IsPanFrame(Window w) {
  for (const PanFrame &p : Scr.PanFrames)
    if (p.Win != None && p.Win == w) return true;
  return false;
}

ManagedWindow *RecordOf(Window w) {
  XPointer data = nullptr;
  if (w == None || XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  return reinterpret_cast<ManagedWindow *>(data);
}

// With colormaps following the focus: those of the active window, else the root's.
void ColormapsFollowFocus() {
  if (Scr.ColormapFocus != 2) return;
  if (Scr.Hilite && !(Scr.Hilite->Flags & WF_ICONIFIED))
    InstallWindowColormaps(Scr.Hilite);
  else
    InstallWindowColormaps(nullptr);
}

// Whether the press is a focus click: made on an unfocused click-to-focus
// window once its focus grabs were in place. The server may have delivered a
// press before the grabs that a focus change has just asked for (the window
// was still focused then): the press is an ordinary one and runs its binding.
bool IsFocusClick(const ManagedWindow *t, const XButtonEvent &ev) {
  return t && (t->Flags & WF_CLICK_TO_FOCUS) && t != Scr.ClickFocusWindow &&
         (ev.state & 0xfc) == 0 && ev.serial >= t->FocusGrabSerial;
}

}  // namespace

void HandleKeyPress() {
  uint32_t modifiers = Event.xkey.state & MODS_USED;
  ButtonWindow = Tmp_win;
  Window w = None;
  Context = GetContext(Tmp_win, &Event, &w);
  PressedW = None;

  Event.xkey.keycode = NormaliseKeycode(static_cast<KeyCode>(Event.xkey.keycode));
  const BindingEntry *b = FindBinding(Scr.Bindings, false, static_cast<int>(Event.xkey.keycode),
                                      static_cast<uint32_t>(Context), modifiers);
  if (b) {
    RunBinding(b);
    return;
  }

  // A key grabbed on the frame that no binding takes belongs to the client.
  if (Tmp_win && Event.xany.window != Tmp_win->ClientWindow) {
    Event.xkey.window = Tmp_win->ClientWindow;
    XSendEvent(dpy, Tmp_win->ClientWindow, False, KeyPressMask, &Event);
  }
  ButtonWindow = nullptr;
}

void HandleButtonPress() {
  if (IsFocusClick(Tmp_win, Event.xbutton)) {
    SetFocus(Tmp_win->ClientWindow, Tmp_win, true);
    RaiseWindow(Tmp_win);
    KeepOnTop();
    if (!(Tmp_win->Flags & WF_ICONIFIED)) {
      ReplayFrozenPointer();
      return;
    }
  }
  ReplayFrozenPointer();

  Window pressed = None;
  Context = GetContext(Tmp_win, &Event, &pressed);
  // The command may run nested event loops that change Context: the redraw
  // after it uses the context of this press.
  const unsigned long context = Context;
  PressedW = Tmp_win ? pressed : None;
  RedrawPressed(Tmp_win, context, PressedW);
  ButtonWindow = Tmp_win;

  const BindingEntry *b = FindBinding(Scr.Bindings, true, static_cast<int>(Event.xbutton.button),
                                      static_cast<uint32_t>(Context),
                                      Event.xbutton.state & MODS_USED);
  if (b) RunBinding(b);

  PressedW = None;
  RedrawPressed(ButtonWindow, context, pressed);
  ButtonWindow = nullptr;
}

namespace {

// The crossings of one pointer movement arrive together: a few events per
// window crossed. Looking further would make a backlog cost its square.
constexpr int kCrossingLookAhead = 32;

bool IsLeaveOf(const XEvent &ev, XPointer window) {
  return ev.type == LeaveNotify && ev.xcrossing.window == *reinterpret_cast<Window *>(window);
}

}  // namespace

void HandleEnterNotify() {
  const XCrossingEvent &ewp = Event.xcrossing;
  // The pointer has already left again (it only passed over the window):
  // nothing is focused, installed or scrolled for it.
  XEvent leave;
  Window entered = ewp.window;
  if (TakeQueuedEventNearHead(dpy, kCrossingLookAhead, IsLeaveOf, reinterpret_cast<XPointer>(&entered),
                              &leave)) {
    StashEventTime(&leave);
    if (leave.xcrossing.mode == NotifyNormal && leave.xcrossing.detail != NotifyInferior) return;
  }

  if (IsPanFrame(ewp.window)) {
    int x = ewp.x_root, y = ewp.y_root, dx = 0, dy = 0;
    HandlePaging(Scr.EdgeScrollX, Scr.EdgeScrollY, &x, &y, &dx, &dy, true);
    return;
  }

  if (ewp.window == Scr.RootWindow) {
    if (Scr.Focus && !(Scr.Focus->Flags & (WF_CLICK_TO_FOCUS | WF_SLOPPY_FOCUS)))
      SetFocus(Scr.FocusParkWindow, nullptr, true);
    if (Scr.ColormapFocus == 1) InstallWindowColormaps(nullptr);
    return;
  }

  if (Tmp_win == nullptr) return;
  if (!(Tmp_win->Flags & WF_CLICK_TO_FOCUS)) SetFocus(Tmp_win->ClientWindow, Tmp_win, true);
  if (Scr.ColormapFocus == 1) {
    if (!(Tmp_win->Flags & WF_ICONIFIED) && ewp.window == Tmp_win->ClientWindow)
      InstallWindowColormaps(Tmp_win);
    else
      InstallWindowColormaps(nullptr);
  }
}

void HandleLeaveNotify() {
  const XCrossingEvent &ewp = Event.xcrossing;
  if (ewp.window != Scr.RootWindow || ewp.mode != NotifyNormal || ewp.detail == NotifyInferior)
    return;
  if (Scr.Focus) SetFocus(Scr.FocusParkWindow, nullptr, true);
  if (Scr.Hilite) SetBorder(Scr.Hilite, false, true, true, None);
}

void HandleFocusIn() {
  Window w = Event.xfocus.window;
  // FocusIn events queued right behind this one: only the last counts. (Only
  // the head of the queue is looked at; a walk of the whole queue for each
  // FocusIn would cost a burst of windows time that grows with its square.)
  XEvent more;
  while (XEventsQueued(dpy, QueuedAlready) > 0) {
    XPeekEvent(dpy, &more);
    if (more.type != FocusIn) break;
    XNextEvent(dpy, &more);
    StashEventTime(&more);
    w = more.xfocus.window;
  }

  ManagedWindow *t = RecordOf(w);
  if (t) {
    if (t == Scr.Hilite) return;
    EwmhFocusChanged(t);
    SetBorderLater(t, true);
    Broadcast(PKT_FOCUS_CHANGE, 5, static_cast<uint32_t>(t->ClientWindow),
              static_cast<uint32_t>(t->FrameWindow), t->Id,
              static_cast<uint32_t>(Scr.HiColors.Fore), static_cast<uint32_t>(Scr.HiColors.Back));
    ColormapsFollowFocus();
    return;
  }
  if (w != Scr.FocusParkWindow) {
    Scr.LastFocusedClient = w;
    return;
  }
  EwmhFocusChanged(nullptr);
  SetBorderLater(Scr.Hilite, false);
  Broadcast(PKT_FOCUS_CHANGE, 5, 0, 0, 0, static_cast<uint32_t>(Scr.HiColors.Fore),
            static_cast<uint32_t>(Scr.HiColors.Back));
  ColormapsFollowFocus();
}

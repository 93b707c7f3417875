// events.cpp: the main loop. One select waits, without a time-out, on the X
// connection and the module pipes; queued X events always go first, module
// commands run between two X events, exposed frames are painted before the
// loop waits. Dispatch goes through a table indexed
// by event type; the handlers live in core/structure.cpp, core/input.cpp and
// core/colormaps.cpp.
#include "core/events.h"

#include <X11/extensions/shape.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/colormaps.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/heldframes.h"
#include "core/idlememory.h"
#include "core/input.h"
#include "core/monitors.h"
#include "core/release.h"
#include "core/shutdown.h"
#include "core/structure.h"
#include "decor/damage.h"
#include "modules/broadcast.h"
#include "modules/modules.h"
#include "winops/focus.h"

EventHandler EventHandlerJumpTable[256];

// The descriptor sets hold this many descriptors; nothing at or above it is
// ever watched (the module start refuses such slots).
constexpr int SELECT_SET_SIZE = 256;

void InitEventHandlerJumpTable() {
  for (auto &handler : EventHandlerJumpTable) handler = nullptr;
  EventHandlerJumpTable[KeyPress] = HandleKeyPress;
  EventHandlerJumpTable[ButtonPress] = HandleButtonPress;
  EventHandlerJumpTable[EnterNotify] = HandleEnterNotify;
  EventHandlerJumpTable[LeaveNotify] = HandleLeaveNotify;
  EventHandlerJumpTable[FocusIn] = HandleFocusIn;
  EventHandlerJumpTable[Expose] = HandleExpose;
  EventHandlerJumpTable[VisibilityNotify] = HandleVisibilityNotify;
  EventHandlerJumpTable[DestroyNotify] = HandleDestroyNotify;
  EventHandlerJumpTable[UnmapNotify] = HandleUnmapNotify;
  EventHandlerJumpTable[ReparentNotify] = HandleReparentNotify;
  EventHandlerJumpTable[MapNotify] = HandleMapNotify;
  EventHandlerJumpTable[MapRequest] = HandleMapRequest;
  EventHandlerJumpTable[ConfigureRequest] = HandleConfigureRequest;
  EventHandlerJumpTable[ConfigureNotify] = HandleConfigureNotify;
  EventHandlerJumpTable[PropertyNotify] = HandlePropertyNotify;
  EventHandlerJumpTable[ColormapNotify] = HandleColormapNotify;
  EventHandlerJumpTable[ClientMessage] = HandleClientMessage;
  if (ShapesSupported) {
    int type = ShapeEventBase + ShapeNotify;
    if (type >= 0 && type < 256) EventHandlerJumpTable[type] = HandleShapeNotify;
  }
  // RandR's screen change, and its RRNotify (CRTC and output changes) one above.
  const int randr = RandRScreenChangeEventType();
  if (randr >= 0 && randr + 1 < 256) {
    EventHandlerJumpTable[randr] = HandleRandRNotify;
    EventHandlerJumpTable[randr + 1] = HandleRandRNotify;
  }
}

void HandleEvents() {
  EventLoopStarted = true;
  for (;;) {
    last_event_type = 0;
    if (My_XNextEvent(dpy, &Event)) DispatchEvent();
  }
}

// What waits for the end of a backlog: the colormap burst's outcome and the
// exposed frames' paint.
static void QueueDrained() {
  FinishColormapNotifyBurst();
  if (HaveDamage()) PaintDamage();
}

// What waits until the server has sent nothing more: the frames of windows
// that went are destroyed, those of new windows shown.
static void ServerQuiet() {
  DestroyPendingFrames();
  ShowHeldFrames();
}

static void ReapChildren() {
  pid_t pid;
  while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) ModuleChildExited(pid);
}

int My_XNextEvent(Display *display, XEvent *event) {
  // A signal that an interactive loop gave way to is served first.
  if (StopOrRestartPending()) {
    ShowHeldFrames();
    HandlePendingSignals();
  }
  if (!XPending(display)) {
    // Nothing queued: the frames of windows that went are destroyed, those
    // of new windows shown, the exposures seen so far painted before waiting.
    ServerQuiet();
    QueueDrained();
  }
  if (XPending(display)) {
    XNextEvent(display, event);
    StashEventTime(event);
    return 1;
  }

  // The queue is empty: what was put off until then is written now.
  EwmhFlush();
  ReleaseIdleMemory(display);
  // Xlib reads what the server has sent whenever it flushes: an event read
  // meanwhile waits in its queue, not on the connection, and select would
  // not wake for it.
  if (XQLength(display) > 0) return 0;

  fd_set in_fdset, out_fdset;
  FD_ZERO(&in_fdset);
  FD_ZERO(&out_fdset);
  int width = x_fd + 1;
  if (x_fd >= 0 && x_fd < SELECT_SET_SIZE) FD_SET(x_fd, &in_fdset);
  // Module listeners, connections, and connections with queued packets.
  int module_width = AddModuleFds(&in_fdset, &out_fdset);
  if (module_width > width) width = module_width;
  int signal_fd = SignalPipeDescriptor();
  if (signal_fd >= 0 && signal_fd < SELECT_SET_SIZE) {
    FD_SET(signal_fd, &in_fdset);
    if (signal_fd >= width) width = signal_fd + 1;
  }
  if (width > fd_width) width = fd_width;
  if (width > SELECT_SET_SIZE) width = SELECT_SET_SIZE;

  ReapChildren();

  int ready = select(width, &in_fdset, &out_fdset, nullptr, nullptr);
  if (ready <= 0) return 0;

  if (signal_fd >= 0 && FD_ISSET(signal_fd, &in_fdset)) HandlePendingSignals();

  // Slots in increasing order: accept, read and run commands, flush queues.
  ServeModules(&in_fdset, &out_fdset);
  return 0;
}

// XCheckIfEvent predicate: a ConfigureNotify that its handler would pass
// over (a frame's or a client's).
static Bool IsIgnoredConfigureNotify(Display *, XEvent *e, XPointer) {
  return e->type == ConfigureNotify && !IsRootConfigureNotify(*e);
}

bool NextInteractiveEvent(long mask, XEvent *ev, bool paint_while_waiting) {
  ShowHeldFrames();
  for (;;) {
    if (StopOrRestartPending()) return false;
    // A dragged frame reports every step it makes: taken out as they come,
    // those notifications neither pile up for every look at the queue to
    // walk past nor keep it from ever being drained.
    XEvent ignored;
    while (XCheckIfEvent(dpy, &ignored, IsIgnoredConfigureNotify, nullptr)) {
    }
    if (XCheckMaskEvent(dpy, mask, ev)) {
      StashEventTime(ev);
      return true;
    }
    // Nothing for the loop yet: what it uncovered is painted before it
    // waits, and the queue looked at again (Xlib may have read more since).
    if (paint_while_waiting && HaveDamage()) {
      QueueDrained();
      continue;
    }
    const int sig = SignalPipeDescriptor();
    fd_set in;
    FD_ZERO(&in);
    if (x_fd >= 0 && x_fd < SELECT_SET_SIZE) FD_SET(x_fd, &in);
    if (sig >= 0 && sig < SELECT_SET_SIZE) FD_SET(sig, &in);
    const int width = (sig > x_fd ? sig : x_fd) + 1;
    // Interrupted or woken by the pipe: look at the flags again. The pipe is
    // emptied so that a child's end does not keep waking the wait.
    if (select(width, &in, nullptr, nullptr, nullptr) > 0 && sig >= 0 && FD_ISSET(sig, &in))
      DrainSignalPipe();
  }
}

void DispatchEvent() {
  if (FramesHeld() && !HandledWhileHeld(Event)) ShowHeldFrames();
  Window w = Event.xany.window;
  StashEventTime(&Event);
  XPointer data;
  if (XFindContext(dpy, w, TreskContext, &data) == XCNOENT)
    Tmp_win = nullptr;
  else
    Tmp_win = reinterpret_cast<ManagedWindow *>(data);
  last_event_type = Event.type;
  last_event_window = w;
  if (Event.type >= 0 && Event.type < 256 && EventHandlerJumpTable[Event.type])
    EventHandlerJumpTable[Event.type]();
  // Nested loops (move, resize, menus) dispatch too: paint when their queue
  // is drained as well (XQLength only looks at what Xlib holds), and destroy
  // the frames of windows that went once the server has sent nothing more.
  if (XQLength(dpy) == 0) {
    if ((FramesToDestroy() || FramesHeld()) && !XPending(dpy)) ServerQuiet();
    QueueDrained();
  }
}

bool TakeQueuedEventNearHead(Display *display, int limit, bool (*match)(const XEvent &, XPointer),
                             XPointer arg, XEvent *out) {
  constexpr int kMaxLimit = 64;
  XEvent ahead[kMaxLimit];
  if (limit > kMaxLimit) limit = kMaxLimit;
  int taken = 0;
  bool found = false;
  while (taken < limit && XQLength(display) > 0) {
    XNextEvent(display, &ahead[taken]);
    if (match(ahead[taken], arg)) {
      *out = ahead[taken];
      found = true;
      break;
    }
    taken++;
  }
  // Back in front of the queue, the last taken first.
  while (taken > 0) XPutBackEvent(display, &ahead[--taken]);
  return found;
}

int StashEventTime(XEvent *ev) {
  Time NewTimestamp;
  switch (ev->type) {
    case KeyPress:
    case KeyRelease:
      NewTimestamp = ev->xkey.time;
      break;
    case ButtonPress:
    case ButtonRelease:
      NewTimestamp = ev->xbutton.time;
      break;
    case MotionNotify:
      NewTimestamp = ev->xmotion.time;
      break;
    case EnterNotify:
    case LeaveNotify:
      NewTimestamp = ev->xcrossing.time;
      break;
    case PropertyNotify:
      NewTimestamp = ev->xproperty.time;
      break;
    case SelectionClear:
      NewTimestamp = ev->xselectionclear.time;
      break;
    case SelectionRequest:
      NewTimestamp = ev->xselectionrequest.time;
      break;
    case SelectionNotify:
      NewTimestamp = ev->xselection.time;
      break;
    default:
      return 0;
  }
  // Server time is 32-bit milliseconds; a stamp far in the past means the
  // server clock went back (a reset), so it is taken too.
  uint32_t now = static_cast<uint32_t>(NewTimestamp);
  uint32_t last = static_cast<uint32_t>(lastTimestamp);
  if (now > last || last - now > 30000) lastTimestamp = now;
  if (FocusOnNextTimeStamp) {
    ManagedWindow *t = FocusOnNextTimeStamp;
    FocusOnNextTimeStamp = nullptr;
    SetFocus(t->ClientWindow, t, true);
  }
  return 1;
}

unsigned long GetContext(ManagedWindow *t, XEvent *e, Window *w) {
  if (t == nullptr) return C_ROOT;
  *w = e->xany.window;
  if (*w == Scr.FocusParkWindow) return C_ROOT;
  if (e->type == KeyPress && e->xkey.subwindow != None) *w = e->xkey.subwindow;
  if (e->type == ButtonPress && e->xbutton.subwindow != None &&
      (e->xbutton.subwindow == t->ClientWindow || e->xbutton.subwindow == t->ParentWindow))
    *w = e->xbutton.subwindow;

  unsigned long context = C_NO_CONTEXT;
  if (*w == Scr.RootWindow) context = C_ROOT;
  if (t->TitleWindow != None && *w == t->TitleWindow) context = C_TITLE;
  if (*w == t->ClientWindow || *w == t->ParentWindow) context = C_WINDOW;
  if ((t->IconLabelWindow != None && *w == t->IconLabelWindow) ||
      (t->IconImageWindow != None && *w == t->IconImageWindow))
    context = C_ICON;
  if (*w == t->FrameWindow) context = C_SIDEBAR;
  for (int i = 0; i < 4; i++) {
    if (t->CornerWindows[i] != None && *w == t->CornerWindows[i]) context = C_FRAME;
    if (t->SideWindows[i] != None && *w == t->SideWindows[i]) context = C_SIDEBAR;
  }
  for (int i = 0; i < Scr.LeftButtonCount && i < 5; i++)
    if (t->LeftButtons[i] != None && *w == t->LeftButtons[i]) context = C_L1 << i;
  for (int i = 0; i < Scr.RightButtonCount && i < 5; i++)
    if (t->RightButtons[i] != None && *w == t->RightButtons[i]) context = C_R1 << i;
  return context;
}

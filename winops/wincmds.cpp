// wincmds.cpp: the window commands. Each takes its window from the context or
// lets the user choose one (DeferExecution), asks the client's hints whether
// it may act (check_allowed_function2, the bell when refused), then changes
// the window through the one routine that owns that change (SetupFrame,
// Iconify/DeIconify, BroadcastConfig, Destroy, the capture path).
#include "winops/wincmds.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "commands/arguments.h"
#include "commands/clienthints.h"
#include "commands/tokenizer.h"
#include "core/monitors.h"
#include "core/diagnostics.h"
#include "core/ewmh.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/properties.h"
#include "core/release.h"
#include "core/startup.h"
#include "core/structure.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/desks.h"
#include "winops/icons.h"
#include "winops/resize.h"
#include "winops/stacking.h"
#include "winops/wincmdlogic.h"

namespace {

// The window the command applies to, chosen by the user with the cursor when
// the command came without one; null when the choice was abandoned.
ManagedWindow *TargetWindow(XEvent *eventp, Window *w, ManagedWindow **tmp_win,
                            unsigned long *context, int cursor) {
  XEvent own_event;
  if (eventp == nullptr) {
    memset(&own_event, 0, sizeof(own_event));
    own_event.type = ButtonRelease;
    own_event.xany.window = *w;
    eventp = &own_event;
  }
  if (DeferExecution(eventp, w, tmp_win, context, cursor, ButtonRelease)) return nullptr;
  return *tmp_win;
}

// True when t's hints allow the command; otherwise the bell rings.
bool Allowed(int code, ManagedWindow *t) {
  if (check_allowed_function2(code, t)) return true;
  XBell(dpy, 0);
  return false;
}

bool ClientGone(Window w) {
  Window root;
  int x, y;
  unsigned width, height, bw, depth;
  return XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &bw, &depth) == 0;
}

// Kills the client's connection, or forgets the record when the client window
// has gone already.
void DestroyClient(ManagedWindow *t) {
  if (ClientGone(t->ClientWindow))
    Destroy(t);
  else
    XKillClient(dpy, t->ClientWindow);
  XSync(dpy, False);
}

}  // namespace

TRESK_HANDLER(Maximize) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, SELECT);
  if (t == nullptr) return;
  if (!Allowed(F_MAXIMIZE, t)) return;

  // Percentages count in the work area of the monitor that holds the
  // window's centre.
  const MonitorRect area =
      WorkAreaAt(t->FrameX + t->FrameWidth / 2, t->FrameY + t->FrameHeight / 2);
  int val1, val2, unit1, unit2;
  if (GetTwoArgumentsUnits(action, &val1, &val2, &unit1, &unit2, area.Width, area.Height) != 2) {
    val1 = val2 = 100;
    unit1 = area.Width;
    unit2 = area.Height;
  }

  if (!(t->Flags & WF_MAXIMIZED)) {
    const FrameRect r =
        MaximizedFrame({t->FrameX, t->FrameY, t->FrameWidth, t->FrameHeight}, val1, val2, unit1,
                       unit2, {area.X, area.Y, area.Width, area.Height});
    int width = r.Width, height = r.Height;
    // Set first: SetupFrame keeps the rectangle to restore only while clear.
    t->Flags |= WF_MAXIMIZED;
    ConstrainSize(t, &width, &height);
    SetupFrame(t, r.X, r.Y, width, height, true);
    // The maximize button now shows the image of the maximized state.
    SetBorder(t, t == Scr.Hilite, true, true, t->RightButtons[1]);
    // A zero size keeps that direction; "0 0" is the whole screen.
    uint32_t directions = (val1 ? NS_MAXIMIZED_HORZ : 0) | (val2 ? NS_MAXIMIZED_VERT : 0);
    if (!directions) directions = NS_MAXIMIZED;
    t->NetState = (t->NetState & ~NS_MAXIMIZED) | directions;
  } else {
    t->Flags &= ~WF_MAXIMIZED;
    SetupFrame(t, t->SavedX, t->SavedY, t->SavedWidth, t->SavedHeight, true);
    SetBorder(t, t == Scr.Hilite, true, true, None);
  }
  EwmhWindowState(t);
}

TRESK_HANDLER(iconify_function) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, SELECT);
  if (t == nullptr) return;
  long n = 0;
  GetOneArgument(action, &n);

  if (t->Flags & WF_ICONIFIED) {
    if (n <= 0) DeIconify(t);
    return;
  }
  if (n < 0) return;
  if (!Allowed(F_ICONIFY, t)) return;
  // The icon's default place is just above and left of the pointer.
  const int x = eventp ? eventp->xbutton.x_root : 0;
  const int y = eventp ? eventp->xbutton.y_root : 0;
  Iconify(t, x - 5, y - 5);
}

TRESK_HANDLER(delete_function) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, DESTROY);
  if (t == nullptr) return;
  if (!Allowed(F_DELETE, t)) return;
  if (t->Flags & WF_DELETABLE)
    send_clientmessage(t->ClientWindow, _XA_WM_DELETE_WINDOW, CurrentTime);
  else
    XBell(dpy, 0);
}

TRESK_HANDLER(destroy_function) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, DESTROY);
  if (t == nullptr) return;
  if (!Allowed(F_DESTROY, t)) return;
  DestroyClient(t);
}

TRESK_HANDLER(close_function) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, DESTROY);
  if (t == nullptr) return;
  if (!Allowed(F_CLOSE, t)) return;
  if (t->Flags & WF_DELETABLE)
    send_clientmessage(t->ClientWindow, _XA_WM_DELETE_WINDOW, CurrentTime);
  else
    DestroyClient(t);
}

TRESK_HANDLER(stick_function) {
  ManagedWindow *t = TargetWindow(eventp, &w, &tmp_win, &context, SELECT);
  if (t == nullptr) return;
  t->Flags ^= WF_STICKY;
  EwmhWindowDesk(t);
  EwmhWindowState(t);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);
  SetTitleBar(t, t == Scr.Hilite, true);
}

TRESK_HANDLER(refresh_function) {
  // A window mapped over everything and destroyed at once leaves every
  // window under it with Expose events, so each repaints itself.
  XSetWindowAttributes attributes;
  attributes.background_pixel = 0;
  attributes.backing_store = NotUseful;
  const unsigned long valuemask = CWBackPixel | CWBackingStore;
  const Window win =
      XCreateWindow(dpy, Scr.RootWindow, 0, 0, static_cast<unsigned>(Scr.ScreenWidth),
                    static_cast<unsigned>(Scr.ScreenHeight), 0, CopyFromParent, CopyFromParent,
                    CopyFromParent, valuemask, &attributes);
  XMapWindow(dpy, win);
  XDestroyWindow(dpy, win);
  XFlush(dpy);
}

TRESK_HANDLER(movecursor) {
  int x = 0, y = 0, xunit = Scr.ScreenWidth, yunit = Scr.ScreenHeight;
  if (GetTwoArguments(action, &x, &y, &xunit, &yunit) != 2) x = y = 0;

  const PointerState pointer = QueryPointer(dpy, Scr.RootWindow).value_or(PointerState{});
  const int px = pointer.RootX, py = pointer.RootY;
  const CursorEdgeStep s =
      CursorMoveStep(px, py, Scr.ScreenWidth, Scr.ScreenHeight, Scr.EdgeScrollX, Scr.EdgeScrollY,
                     Scr.Vx, Scr.Vy, Scr.VxMax, Scr.VyMax);
  if (s.Dx != 0 || s.Dy != 0) {
    MoveViewport(Scr.Vx + s.Dx, Scr.Vy + s.Dy, true);
    XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, px - s.Ax, py - s.Ay);
  }
  XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, x * xunit / 100 + px - s.Ax,
               y * yunit / 100 + py - s.Ay);
}

ManagedWindow *Circulate(char *action, int direction, char **rest) {
  *rest = nullptr;
  const CirculateParse parse = ParseCirculateConditions(action);
  if (!parse.HasAction) return nullptr;
  if (!parse.Ok) {
    tresk_msg(ERR, "Circulate", "Conditionals require closing brace");
    return nullptr;
  }
  *rest = const_cast<char *>(parse.Rest);

  std::vector<ManagedWindow *> list;
  int focus = -1;
  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next) {
    if (t == Scr.Focus) focus = static_cast<int>(list.size());
    list.push_back(t);
  }
  const int found = CirculateScan(static_cast<int>(list.size()), focus, direction, [&](int i) {
    const ManagedWindow *t = list[static_cast<size_t>(i)];
    CirculateCandidate c;
    c.Name = t->Name;
    c.IconName = t->IconName;
    c.ResClass = t->ResClass;
    c.ResName = t->ResName;
    c.Flags = t->Flags;
    c.Desk = t->Desk;
    c.FrameX = t->FrameX;
    c.FrameY = t->FrameY;
    c.FrameWidth = t->FrameWidth;
    c.FrameHeight = t->FrameHeight;
    return CirculateMatches(parse.Conditions, c, Scr.CurrentDesk, Scr.ScreenWidth,
                            Scr.ScreenHeight);
  });
  return found < 0 ? nullptr : list[static_cast<size_t>(found)];
}

namespace {

// True when rest holds a command (not only white space).
bool HasCommand(const char *rest) {
  if (rest == nullptr) return false;
  while (*rest == ' ' || *rest == '\t' || *rest == '\n') rest++;
  return *rest != '\0';
}

// Next and Prev: the command runs on the window found, when there is one.
void RunOnFound(XEvent *eventp, char *action, int direction, int module) {
  char *rest = nullptr;
  ManagedWindow *found = Circulate(action, direction, &rest);
  if (found && HasCommand(rest)) ExecuteFunction(rest, found, eventp, C_WINDOW, module);
}

}  // namespace

TRESK_HANDLER(NextFunc) {
  RunOnFound(eventp, action, 1, *Module);
}

TRESK_HANDLER(PrevFunc) {
  RunOnFound(eventp, action, -1, *Module);
}

TRESK_HANDLER(NoneFunc) {
  char *rest = nullptr;
  ManagedWindow *found = Circulate(action, 1, &rest);
  if (!found && HasCommand(rest)) ExecuteFunction(rest, nullptr, eventp, C_ROOT, *Module);
}

TRESK_HANDLER(Recapture) {
  Window root, parent;
  Window *children = nullptr;
  unsigned int nchildren = 0;
  if (!XQueryTree(dpy, Scr.RootWindow, &root, &parent, &children, &nchildren)) return;

  BlackoutScreen();
  PPosOverride = 1;
  XGrabServer(dpy);

  // Frames and icon windows lead to the same record; each client once, and
  // never the new records made here (their own icon windows are listed too).
  std::set<Window> done;
  std::vector<FoundWindow> order;
  for (unsigned int i = 0; i < nchildren; i++) {
    XPointer data = nullptr;
    if (children[i] == None || XFindContext(dpy, children[i], TreskContext, &data) != 0) continue;
    ManagedWindow *t = reinterpret_cast<ManagedWindow *>(data);
    const Window client = t->ClientWindow;
    if (!done.insert(client).second) continue;

    std::vector<long> state;
    isIconicState = 0;
    if (GetProperty32(client, _XA_WM_STATE, _XA_WM_STATE, 3, false, state) && !state.empty())
      isIconicState = state[0];
    long desk = t->Desk;
    XChangeProperty(dpy, client, _XA_WM_DESKTOP, _XA_WM_DESKTOP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&desk), 1);
    XSelectInput(dpy, client, NoEventMask);
    XUnmapWindow(dpy, t->FrameWindow);
    XUnmapWindow(dpy, client);
    FoundWindow found{client, isIconicState, 0, 0, true};
    RestoreWithdrawnLocation(t, true, &found.X, &found.Y);
    Destroy(t);
    order.push_back(found);
  }
  // Captured again under this grab, which nothing inside ends.
  memset(&Event, 0, sizeof(Event));
  Event.xmaprequest.type = MapRequest;
  Event.xmaprequest.display = dpy;
  Event.xmaprequest.parent = Scr.RootWindow;
  CaptureInOrder(order);

  UnBlackoutScreen();
  isIconicState = 0;
  if (children) XFree(children);
  PPosOverride = 0;
  KeepOnTop();
  XUngrabServer(dpy);
  XSync(dpy, False);
}

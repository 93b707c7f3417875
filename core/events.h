// events.h: the main loop, event dispatch through the handler table, time
// stamps and binding contexts of events.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

using EventHandler = void (*)();
// The handler of each X event type (null: ignored); filled at start-up.
extern EventHandler EventHandlerJumpTable[256];

void InitEventHandlerJumpTable();

// The main loop; never returns.
[[noreturn]] void HandleEvents();

// 1 when event was filled with the next X event; 0 without one (module pipes
// served, or an event that came while it wrote left for the next call).
int My_XNextEvent(Display *display, XEvent *event);

// The next event of an interactive loop (move, resize, placement, window
// selection, menus): the first queued one matching mask, waiting for it as
// XMaskEvent does (events outside mask stay queued), its time stamp
// recorded. False, without an event, once a signal that ends or restarts the
// manager is pending: the loop then ends its interaction, lets go of its
// grabs and returns, and the main loop serves the signal. The frames' own
// ConfigureNotify, which nothing handles, are dropped from the queue as they
// come. With paint_while_waiting, what was exposed is painted whenever the
// loop would wait: for loops that draw nothing over the frames (an outline
// does, and is not to be painted over).
bool NextInteractiveEvent(long mask, XEvent *ev, bool paint_while_waiting = false);

// Dispatches the global Event.
void DispatchEvent();

// Takes the first event for which match is true out of the first limit
// events of Xlib's queue, into *out; the others keep their place and order.
// Only what Xlib has already read is looked at (nothing is read or waited
// for), so the cost is bounded by limit however long a backlog is.
bool TakeQueuedEventNearHead(Display *dpy, int limit, bool (*match)(const XEvent &, XPointer),
                             XPointer arg, XEvent *out);

// Records the time stamp of event; 1 when it has one.
int StashEventTime(XEvent *ev);

// The binding context of event on t; *w receives the X window it happened in.
unsigned long GetContext(ManagedWindow *t, XEvent *e, Window *w);

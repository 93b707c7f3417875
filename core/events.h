// events.h: the main loop, event dispatch through the handler table, time
// stamps and binding contexts of events.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

using EventHandler = void (*)();
extern EventHandler EventHandlerJumpTable[256];

void InitEventHandlerJumpTable();

// The main loop; never returns.
[[noreturn]] void HandleEvents();

// 1 when event was filled with the next X event, 0 after serving module pipes.
int My_XNextEvent(Display *display, XEvent *event);

// Dispatches the global Event.
void DispatchEvent();

// Records the time stamp of event; 1 when it has one.
int StashEventTime(XEvent *ev);

// The binding context of event on t; *w receives the X window it happened in.
unsigned long GetContext(ManagedWindow *t, XEvent *e, Window *w);

// grab.h: the pointer grab of every interactive operation, with the keyboard
// focus parked meanwhile, and the keyboard steering of the pointer.
#pragma once

#include <X11/Xlib.h>

// Grabs the pointer on the root with cursor Scr.Cursors[cursor], retrying up to
// 1000 times; true on success.
bool GrabEm(int cursor);
void UngrabEm();

// Turns a key press into pointer movement (arrows, hjkl, bfpn) or into the
// finishing event type ReturnEvent (Return, space); Escape stays a key press.
void Keyboard_shortcuts(XEvent *ev, int ReturnEvent);

// Takes the next queued pointer motion into *ev when no press, release or key
// event is queued before it, so that compressing motions never takes input
// out of its order (a click right after a drag stays behind the drag's end).
// Reads what the connection has, never blocks; false when there is none.
bool NextQueuedMotion(XEvent *ev);

// focus.h: who holds the X input focus: SetFocus with the focus-ordered
// window list, the focus-click grabs of click-to-focus windows, the input
// hint, WM_TAKE_FOCUS and lenient windows; focus with a fresh time stamp
// (HandleHardFocus); bringing a window into view (FocusOn, WarpOn) and the
// commands Focus and WarpToWindow.
#pragma once

#include <X11/Xlib.h>

#include "commands/functions.h"
#include "core/screen.h"

// Gives the focus to w, which belongs to Fw (null: no managed window; w is
// then normally Scr.FocusParkWindow). reorder moves Fw to the front of the
// window list; it is false only around pointer grabs and hint changes.
void SetFocus(Window w, ManagedWindow *Fw, bool reorder);

// Whether SetFocus gives t the input focus itself: false for a window that
// never takes it (no input in WM_HINTS, a dock, a notification) unless it is
// lenient; SetFocus then leaves the focus where it is.
bool TakesGivenFocus(const ManagedWindow *t);

// Whether SetFocus last handed the focus to t after the request of that
// serial was made: what that request caused (a map, a property change) is
// older than t's focus, so giving the focus again for it changes nothing.
bool FocusGivenAfter(const ManagedWindow *t, unsigned long serial);

// Moves lastTimestamp up to the X server's time now (the SYNC extension's
// SERVERTIME counter: one reply and no event; without the extension the
// PropertyNotify of an empty append to a property of the park window). The
// server ignores a focus change stamped earlier than the one it has, and the
// stamps of queued events can be older than a change made before them (a
// client may take the focus itself at any time): a focus change stamped after
// this one takes effect. Every focus change of SetFocus does this first.
void CatchUpWithServerTime();

// The passive grabs of the focus click on t's frame: each button of
// Scr.ButtonsToGrab, without modifiers, with Shift, and each with Lock too
// (Caps Lock), pointer frozen until the press handler replays the click.
// The serial of the grab requests is kept in t->FocusGrabSerial.
// Each is made once: a frame that has them (t->FocusButtonsGrabbed) or has
// not is left alone.
void GrabFocusButtons(ManagedWindow *t);
void UngrabFocusButtons(ManagedWindow *t);

// Focuses t as soon as an event with a fresh time stamp arrives (a small
// pointer warp makes one at once).
void HandleHardFocus(ManagedWindow *t);

// Focuses t; with bring it first goes to t's desk and page, raises it and
// moves it onto the screen when it lies wholly outside. Nothing for null.
void FocusOn(ManagedWindow *t, bool bring);

// Brings t into view and warps the pointer into it: x, y are percentages of
// the frame when xunit, yunit equal the screen size, else pixels; a negative
// x or y does not warp.
void WarpOn(ManagedWindow *t, int x, int xunit, int y, int yunit);

TRESK_HANDLER(focus_func);
TRESK_HANDLER(warp_func);

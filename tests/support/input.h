// input.h: synthetic user input through the XTEST extension: pointer motion,
// buttons and keys by keysym. Each call flushes and syncs, so the server has
// the input queued when it returns; waiting for its effect is the caller's.
// Also whether another client holds the pointer grabbed.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <utility>
#include <vector>

// Fails the test when the server lacks XTEST.
void RequireXTest(Display* dpy);

// Moves the pointer to (x, y) in root coordinates.
void MovePointer(Display* dpy, int x, int y);
// Moves the pointer to each of the points in turn in one batch, as a fast
// hand does: the crossings of all the moves reach the manager together.
void MovePointerThrough(Display* dpy, const std::vector<std::pair<int, int>>& points);
void PressButton(Display* dpy, unsigned button);
void ReleaseButton(Display* dpy, unsigned button);
// Press and release.
void ClickButton(Display* dpy, unsigned button);

// Key by keysym (XK_Return, XK_a, ...); fails the test when the keymap has no
// key for it.
void PressKey(Display* dpy, KeySym sym);
void ReleaseKey(Display* dpy, KeySym sym);
// Presses the modifier keysyms (XK_Shift_L, XK_Control_L, XK_Alt_L...), taps
// sym, then releases the modifiers in reverse order.
void TypeKey(Display* dpy, KeySym sym, const std::vector<KeySym>& modifiers = {});

// Whether another client (the manager, during an interactive operation)
// holds the pointer: a grab attempt of dpy says AlreadyGrabbed. A grab that
// succeeds is let go at once.
bool PointerGrabbedByOther(Display* dpy);

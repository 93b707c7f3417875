// stacking.h: the stacking order of frames: raising a window with its
// transients and its icon while on-top windows stay above everything,
// lowering, re-raising covered on-top windows, and the commands Raise, Lower,
// RaiseLower and Raise_it. Every raise and lower is announced to the modules.
#pragma once

#include "commands/functions.h"
#include "core/screen.h"

// Raises t's frame with its transients (and their icons) and its own icon
// directly above it, keeping every on-top window above; then the pan frames.
// Nothing for null.
void RaiseWindow(ManagedWindow *t);

// Lowers t's frame and its icon windows to the bottom; transients stay.
void LowerWindow(ManagedWindow *t);

// Raises every on-top window that is not fully visible.
void KeepOnTop();

// t is in the window list now: filed under its layer and as a transient of
// its owner. Call before the first RaiseWindow of t.
void StackingWindowAdded(ManagedWindow *t);

// t's on-top, fullscreen or below state changed: filed under its new layer
// (at the top of it); a window that leaves the layers under the normal one is
// put above them at once. RaiseWindow and LowerWindow do this themselves.
void StackingLayerChanged(ManagedWindow *t);

// t's record goes: it leaves every index. Makes no request.
void StackingWindowGone(ManagedWindow *t);

// The client restacked t's frame itself (a configure request with a stack
// mode, detail its Above, Below ...): the layers are put right again. A
// window of the layers under the normal one only moves to the top of its
// layer (or the bottom, for Below and BottomIf).
void RestackedByClient(ManagedWindow *t, int detail);

// The window of the list whose record id is id, or null.
ManagedWindow *FindWindowById(uint32_t id);

TRESK_HANDLER(raise_function);
TRESK_HANDLER(lower_function);
TRESK_HANDLER(raiselower_func);
TRESK_HANDLER(raise_it_func);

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

// The window of the list whose record id is id, or null.
ManagedWindow *FindWindowById(uint32_t id);

TRESK_HANDLER(raise_function);
TRESK_HANDLER(lower_function);
TRESK_HANDLER(raiselower_func);
TRESK_HANDLER(raise_it_func);

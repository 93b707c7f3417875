// placement.h: where a newly captured window goes: its desk (style, group,
// transient-for, the saved WM_DESKTOP of a restart) and its position (the
// client's own, corrected for its window gravity, or one the manager
// chooses: smart, cascading or by hand).
#pragma once

#include <optional>

#include "core/monitorlogic.h"
#include "core/screen.h"

// Sets t's Desk, moves the client position in t->Attributes (x, y) to where
// the window goes and sets GravityDX/GravityDY to the chosen reference point.
// A position the manager chooses lies in the work area of the monitor under
// the pointer. saved_desk is the WM_DESKTOP a restart left (capture read
// it); it is removed from the client when it is used.
// Returns 1, or 0 when the client disappeared during interactive placement;
// the record has then been freed.
int PlaceWindow(ManagedWindow *t, unsigned long style_flags, int desk,
                std::optional<int> saved_desk);

// The first spot in area (root coordinates) where a width x height
// rectangle touches no other window, or (-1, -1).
void SmartPlacement(ManagedWindow *t, int width, int height, const MonitorRect &area, int *x,
                    int *y);

// The gravity factors (-1, 0 or 1 each) of t's window gravity.
void GetGravityOffsets(ManagedWindow *t, int *xoff, int *yoff);

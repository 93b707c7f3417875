// capture.h: AddWindow, which turns a client's top-level window into a
// managed window (names, hints, style, decorations, placement, the frame
// tree, reparenting, registration, grabs, module packets), and the readers of
// WM_PROTOCOLS and WM_NORMAL_HINTS that property changes call again. The
// opposite direction is core/release.h.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "core/screen.h"

// The events the manager selects on a managed client window, all the while
// it is managed.
constexpr long kClientEventMask = ColormapChangeMask | PropertyChangeMask | FocusChangeMask |
                                  StructureNotifyMask | VisibilityChangeMask | EnterWindowMask |
                                  LeaveWindowMask;

struct CaptureReplies;

// Selects w's property and shape events. Done before the capture's reads: a
// property or shape changed after them comes as an event, so nothing read
// then is read again later.
void SelectBeforeCaptureReads(Window w);

// Captures w (unmapped; the caller maps it). Returns the new record, or null
// when w vanished, no memory was left or placement was abandoned; nothing of
// the window is then left behind. read_under_grab: the caller holds the
// server grabbed, selected w's property and shape events and read w under
// that grab; AddWindow then neither reads nor grabs the server itself.
// held_in: the window the caller keeps w in meanwhile (None: the root).
ManagedWindow *AddWindow(Window w, const CaptureReplies *read_under_grab = nullptr,
                         Window held_in = None);

// Reads WM_PROTOCOLS (also in the old form with type WM_PROTOCOLS) and sets
// WF_TAKES_FOCUS and WF_DELETABLE; never clears them. Nothing for null.
void FetchWmProtocols(ManagedWindow *t);

// Sets WF_TAKES_FOCUS and WF_DELETABLE from the items of WM_PROTOCOLS of the
// given type (ATOM, or the old WM_PROTOCOLS); never clears them.
void ApplyWmProtocols(ManagedWindow *t, Atom type, std::vector<long> items);

// Reads WM_NORMAL_HINTS into t->SizeHints and normalises them.
void GetWindowSizeHints(ManagedWindow *t);

// Normalises a size-hints record as read (valid: whether the read
// succeeded): increments at least 1, base and minimum size filled in from
// each other, maximum 32767 unless given and not below the minimum, sizes
// between 1 and 32767, NorthWest gravity unless given.
void NormaliseSizeHints(XSizeHints *hints, bool valid);

// The start desk a client's WM_COMMAND asks for ("-workspace N", or a desk
// resource through "-xrm"); false when it asks for none.
bool DeskFromCommand(int argc, char **argv, int *desk);

// release.h: the end of a managed window: Destroy (drop the record and every
// X resource of its frame), RestoreWithdrawnLocation (give the client back to
// the root where it is shown, with its own border width), the names' release,
// showing and hiding a whole window for desk changes (MapIt, UnmapIt), and
// WM_PROTOCOLS client messages. Capture is core/capture.h.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "core/screen.h"

// Forgets t completely: modules are told, focus and every global reference
// to t are dropped, the frame tree is destroyed (when the event queue is
// next drained: DestroyFrameSoon), the record freed. The client
// window itself is not touched. Nothing for null.
void Destroy(ManagedWindow *t);

// Reparents t's client to the root at the place that corresponds to where it
// is shown, restores its border width and hides its icon windows. restart:
// the manager ends, so positions off the screen are kept and nothing is
// synchronised. Nothing for null or for a client that has gone. x_out and
// y_out (when not null) take the place on the root.
void RestoreWithdrawnLocation(ManagedWindow *t, bool restart, int *x_out = nullptr,
                              int *y_out = nullptr);

// Frees the icon picture and its mask when the manager loaded them (a
// client's own pixmap is left alone) and clears both fields.
void FreeIconPicture(ManagedWindow *t);

// Release IconName or Name (each once, whatever it shares with the other
// names) and set the field empty; FreeWindowNames does both.
void free_icon_name(ManagedWindow *t);
void free_window_name(ManagedWindow *t);
void FreeWindowNames(ManagedWindow *t);

// Frees the record and what it owns in memory (names, hints, class, Motif
// hints, colormap windows); X resources are not touched. For records that
// were never linked or have been unlinked.
void FreeWindowRecord(ManagedWindow *t);

// Show or hide t (its frame, or its icon when iconified) for a desk change.
void MapIt(ManagedWindow *t);
void UnmapIt(ManagedWindow *t);

// The records of windows in stacking order, bottom first, each at the
// lowest of its windows among the root's children (its frame, or an icon
// window); one tree query. Records with none there come last, in the order
// given.
std::vector<ManagedWindow *> BottomUp(const std::vector<ManagedWindow *> &windows);

// Every record whose frame is among the root's children, in the frames'
// stacking order, bottom first; one tree query.
std::vector<ManagedWindow *> FramesBottomUp();

// Destroys frame (with every window in it) when the event queue is next
// drained (DestroyPendingFrames); until then it stays as it is.
void DestroyFrameSoon(Window frame);

// Whether DestroyFrameSoon has frames that DestroyPendingFrames has not
// destroyed yet.
bool FramesToDestroy();

// Destroys the frames DestroyFrameSoon was given, from the bottom of the
// stack up, so that no frame's going uncovers another that is about to go
// (the server re-clips what each uncovers). One tree query for two or more.
void DestroyPendingFrames();

// Makes a child of the root that is never mapped: clients wait in it between
// two parents, unseen and not among the root's children (which the server
// walks at every change of them). Clients in it must be in the save set, so
// that they come out should the manager die.
Window CreateHolderWindow();

// The root's children, bottom first, into *out (one tree query); false when
// the query failed.
bool RootChildrenBottomUp(std::vector<Window> *out);

// Sends w a WM_PROTOCOLS client message carrying atom and time.
void send_clientmessage(Window w, Atom a, Time timestamp);

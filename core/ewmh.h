// ewmh.h: the desktop hints (EWMH) on the X side: the root properties that
// describe the manager, its desks, pages and windows, the properties on each
// managed window, what is read from a window at capture, and the client
// messages, each turned into the command a user would run. The places where
// the manager's own state changes call the writers here; every write is a
// ChangeProperty without reply. The arithmetic is core/ewmhlogic.h.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "commands/functions.h"
#include "core/capturereads.h"
#include "core/screen.h"

// Interns the atoms, makes the check window, writes _NET_SUPPORTED and the
// desk properties. Runs once the screen is claimed, before the configuration.
void EwmhInit();

// The number of desks, their names, the current desk, the desktop geometry,
// the viewport and the work area changed (or may have): rewritten.
void EwmhDesktopsChanged();

// The desktop is shown (on) or not: _NET_SHOWING_DESKTOP, and what a
// restarted manager needs to go on showing it (kept, a private root
// property while on).
void EwmhShowingDesktop(bool on, const std::vector<Window> &kept);

// At start-up: true when the manager before this one was showing the
// desktop; *kept is what it gave EwmhShowingDesktop.
bool EwmhShownDesktopKept(std::vector<Window> *kept);

// The viewport moved: _NET_DESKTOP_VIEWPORT.
void EwmhViewportChanged();

// t (null: no window) got the focus: _NET_ACTIVE_WINDOW; a window that
// demanded attention stops doing so.
void EwmhFocusChanged(ManagedWindow *t);

// The atoms of the properties the capture batch reads for the desktop hints.
struct EwmhCaptureAtoms {
  Atom WindowType, State, Desktop, StrutPartial, Strut, Restore, Icon;
};
EwmhCaptureAtoms EwmhAtomsForCapture();

// What a window that is being captured says of itself (in the replies of its
// capture batch): its type (docks and the other unframed types lose their
// decorations: style_flags and *border_width change), its states (sticky,
// above, skip, iconic ...), its desk (like StartsOnDesk: *desk) and its
// strut. Runs before the decorations are chosen; t has its names and hints.
void EwmhReadAtCapture(ManagedWindow *t, const CaptureReplies &r, uint32_t *style_flags,
                       int *desk, int *border_width);

// Where a window that gives no position (no USPosition, no PPosition) goes
// when its type says: a dialog, or any window with a transient owner,
// centred over its owner's frame; a splash window centred on the monitor
// under the pointer. *x, *y: the frame's outer top-left corner for a frame
// width x height. False for other windows.
bool EwmhCentredPosition(const ManagedWindow *t, int width, int height, int *x, int *y);

// Whether t's type keeps the position its client gives, asked for or not:
// docks, desktop windows, notifications, menus and tooltips are never placed
// by the manager (nor by hand).
bool EwmhKeepsItsPosition(const ManagedWindow *t);

// t is framed: appended to the client lists, its properties written, its
// strut counted, and its states that need a frame (maximized, fullscreen)
// applied.
void EwmhWindowAdded(ManagedWindow *t);

// t's states changed: _NET_WM_STATE and _NET_WM_ALLOWED_ACTIONS.
void EwmhWindowState(ManagedWindow *t);

// t's desk or stickiness changed: _NET_WM_DESKTOP (and the desk count).
void EwmhWindowDesk(ManagedWindow *t);

// t's decorations changed: _NET_FRAME_EXTENTS.
void EwmhFrameExtents(ManagedWindow *t);

// The client withdrew t (its window stays): its _NET_WM_STATE and
// _NET_WM_DESKTOP go. Call before Destroy.
void EwmhWithdrawn(ManagedWindow *t);

// t's record goes (any reason): it leaves the client lists and the struts.
// Makes no request on t's own windows.
void EwmhWindowGone(ManagedWindow *t);

// The stacking order changed in a way only the server knows (a restack
// relative to a sibling); _NET_CLIENT_LIST_STACKING is read back and written
// at the next EwmhFlush.
void EwmhStackingChanged();

// The manager raised these windows, top first, to the top of the stack
// (RaiseWindow), or lowered t to the bottom (LowerWindow).
void EwmhRaised(const std::vector<ManagedWindow *> &top_first);
void EwmhLowered(ManagedWindow *t);

// Writes what was put off (the stacking list) once the event queue is empty.
void EwmhFlush();

// A property of t's client changed: true when it was one of the desktop
// hints (a strut, the icon pictures), which is then taken into account.
bool EwmhPropertyChanged(ManagedWindow *t, Atom atom);

// t's WM_HINTS were read again: an urgency hint makes it demand attention.
void EwmhUrgencyChanged(ManagedWindow *t);

// Handles a client message of the desktop hints (to the root or to a client
// window); false when it is not one of those.
bool EwmhClientMessage(const XClientMessageEvent &ev);

// True while t demands attention (the urgency hint or the state): its title
// is drawn in the focused colours.
bool DemandsAttention(const ManagedWindow *t);

// "DeskCount N": the number of desks announced (at least; default 4).
TRESK_HANDLER(SetDeskCount);
// "DeskName N NAME": the name of desk N announced to pagers.
TRESK_HANDLER(SetDeskName);

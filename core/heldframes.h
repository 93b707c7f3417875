// heldframes.h: a new window and its frame are not mapped at its map
// request but held, unmapped, until Xlib's event queue is drained; then every
// held frame is shown with its window, the top one first. A burst of new windows so costs the X
// server one clip of each new frame: mapped one after the other, each frame
// would cover those mapped before it, and the server would clip every frame
// it covers anew, with all its pieces. While frames are held only the events
// of such a burst are handled (HandledWhileHeld); any other event, a signal,
// an interactive loop or a module's command comes after the frames are shown.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

// Holds t's frame, and its client, instead of mapping them. ShowHeldFrames
// maps both unless t has gone or been iconified meanwhile (the client only
// when t has left the desk shown).
void HoldFrame(ManagedWindow *t);

// Whether t's frame is held.
bool FrameHeld(const ManagedWindow *t);

// The focus that t, held, is to be given at its map request: given when the
// frames are shown (an unmapped window cannot take it). Of several, the
// focus goes where giving it to each in turn would have left it.
void HoldFocus(ManagedWindow *t);

// Whether frames are held.
bool FramesHeld();

// Shows the held frames, the top one first, and gives the held focus; the
// frames of windows that went are destroyed first, so that no new window
// shows while the frame of one that went before it is still there. Nothing
// when none are held. server_grabbed: the caller holds the server
// grabbed (grabs do not nest: none is taken or ended here).
void ShowHeldFrames(bool server_grabbed = false);

// Whether ev may be handled before the held frames are shown: the map
// requests and notifications of a burst, structure, exposure and property
// news. What these lead to works on a frame that is not mapped yet; what
// needs a frame shown (the focus, the pointer, a click) comes after.
bool HandledWhileHeld(const XEvent &ev);

// structure.h: handlers of client requests and of structure and property
// events (map, unmap, destroy, configure, properties, client messages,
// exposure, visibility, shape).
#pragma once

#include <X11/Xlib.h>

#include <vector>

void HandleExpose();
void HandleVisibilityNotify();
void HandleDestroyNotify();
void HandleUnmapNotify();
// A client that takes its window out of the frame itself (while the window
// is not mapped, so no unmap told of it) releases it: the frame goes.
void HandleReparentNotify();
void HandleMapNotify();
void HandleMapRequest();
struct CaptureReplies;

// How the capture of the windows found at start-up hands one window over: it
// holds the server grabbed for the whole capture and has read the window
// under that grab. Its frame and focus are held (core/heldframes.h) until the
// capture shows them all at its end.
struct StartupHandover {
  const CaptureReplies *Replies = nullptr;  // the window's reads
  Window HeldIn = None;  // where the window waits meanwhile (None: the root)
};

// Frames the window of the map request in Event; KeepRaised (or None) stays
// on top. The new frame is held (core/heldframes.h) unless PPosOverride is set
// without a handover. handover: the start-up capture (see above); the server
// is then not grabbed again.
void HandleMapRequestKeepRaised(Window KeepRaised, StartupHandover *handover = nullptr);
void HandleConfigureRequest();
void HandlePropertyNotify();
void HandleClientMessage();
void HandleShapeNotify();

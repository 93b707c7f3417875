// structure.h: handlers of client requests and of structure and property
// events (map, unmap, destroy, configure, properties, client messages,
// exposure, visibility, shape).
#pragma once

#include <X11/Xlib.h>

void HandleExpose();
void HandleVisibilityNotify();
void HandleDestroyNotify();
void HandleUnmapNotify();
// A client that takes its window out of the frame itself (while the window
// is not mapped, so no unmap told of it) releases it: the frame goes.
void HandleReparentNotify();
void HandleMapNotify();
void HandleMapRequest();
// Frames the window of the map request in Event; KeepRaised (or None) stays on top.
void HandleMapRequestKeepRaised(Window KeepRaised);
void HandleConfigureRequest();
void HandlePropertyNotify();
void HandleClientMessage();
void HandleShapeNotify();

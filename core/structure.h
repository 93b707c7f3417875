// structure.h: handlers of client requests and of structure and property
// events (map, unmap, destroy, configure, properties, client messages,
// exposure, visibility, shape).
#pragma once

#include <X11/Xlib.h>

void HandleExpose();
void HandleVisibilityNotify();
void HandleDestroyNotify();
void HandleUnmapNotify();
void HandleMapNotify();
void HandleMapRequest();
// Frames the window of the map request in Event; KeepRaised (or None) stays on top.
void HandleMapRequestKeepRaised(Window KeepRaised);
void HandleConfigureRequest();
void HandlePropertyNotify();
void HandleClientMessage();
void HandleShapeNotify();

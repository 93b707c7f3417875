// frame.h: laying out a frame: SetupFrame places the title, title buttons,
// handles, parent and client for an outer rectangle, tells the client where
// it is (synthetic ConfigureNotify) and tells the modules; SetShape gives the
// frame of a shaped client the client's shape. The arithmetic is in
// decor/layout.h; creating the windows is core/capture.cpp.
#pragma once

#include "core/screen.h"

// Gives t's frame the outer rectangle (x, y, w, h) in root coordinates.
// sendEvent asks for a synthetic ConfigureNotify even when the size is the
// same (a pure move always sends one). Every call broadcasts
// PKT_CONFIGURE_WINDOW.
void SetupFrame(ManagedWindow *t, int x, int y, int w, int h, bool sendEvent);

// Rebuilds the frame's bounding shape from the client's for frame width w
// (the title bar stays whole). Only with the SHAPE extension.
void SetShape(ManagedWindow *t, int w);

// Takes t's handles away (a client that became shaped after capture gets no
// handles, as at capture): the side and corner windows go, the border becomes
// border_width and the corners corner_size, and the frame shrinks around the
// client, which keeps its place and size. The gravity offsets follow, so that
// a release (and a restart) puts the client where a capture finds it again.
void DropHandles(ManagedWindow *t, int border_width, int corner_size);

// Sends t's client the synthetic ConfigureNotify for frame rectangle
// (x, y, w, h): the client's position on the root and its size.
void SendConfigureNotify(ManagedWindow *t, int x, int y, int w, int h);

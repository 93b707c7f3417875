// unbuilt.h: declarations of the stand-ins in core/unbuilt.cpp whose real
// headers do not exist yet. Move a declaration to its real header when the
// function is built.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

// CreateGCs and SetupButtons are built: callers take them from here until
// they include decor/draw.h and decor/buttons.h themselves.
#include "decor/buttons.h"
#include "decor/draw.h"
// InitPictureCMap is built: main takes it from here until it includes it itself.
#include "lib/picture.h"
// The virtual desktop is built (virtual/desks.h, virtual/paging.h).
#include "virtual/desks.h"
#include "virtual/paging.h"
// RestoreWithdrawnLocation is built (core/release.h).
#include "core/release.h"
// Stacking and focus are built (winops/stacking.h, winops/focus.h): callers
// take them from here until they include those headers themselves.
#include "winops/focus.h"
#include "winops/stacking.h"
// Icons and iconification are built (winops/icons.h).
#include "winops/icons.h"
// The colormap functions are built (core/colormaps.h).
#include "core/colormaps.h"
// ConstrainSize is built: callers take it from here until they include
// winops/resize.h themselves.
#include "winops/resize.h"

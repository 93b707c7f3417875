// resize.h: changing a window's size: the Resize command (resize_window,
// declared with the other handlers in commands/handlers.h), one pointer step
// of the interactive resize, the size shown in the geometry window in the
// client's increments, and ConstrainSize, which every size goes through. The
// arithmetic is in winops/resizelogic.h.
#pragma once

#include "core/screen.h"

// One pointer position (root coordinates) of the interactive resize of t:
// decides the dragged edges when still open, moves the outline and shows the
// size.
void DoResize(int x_root, int y_root, ManagedWindow *t);

// Shows frame size width x height of t, in the client's increments, in the
// geometry window; nothing when it equals the size shown last. Init redraws
// the whole window with its relief.
void DisplaySize(ManagedWindow *t, int width, int height, bool Init);

// Adjusts the frame size (*width, *height) to t's WM_NORMAL_HINTS: minimum,
// maximum, base size, increments and aspect ratio. During an interactive
// resize the dragged dimension is not the one first adjusted for the aspect.
void ConstrainSize(ManagedWindow *t, int *width, int *height);

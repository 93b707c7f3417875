// move.h: moving a window's frame or icon: the Move command (move_window,
// declared with the other handlers in commands/handlers.h), the interactive
// move with the pointer (opaque or as an XOR outline), the tracking loop that
// hand placement of new windows shares, the outline and the position shown in
// the geometry window. The arithmetic is in winops/movelogic.h.
#pragma once

#include <X11/Xlib.h>

#include "core/monitorlogic.h"
#include "core/screen.h"

// Lets the user move window w (t's frame or one of its icon windows) with the
// pointer, starting from the event that triggered the move. On success
// *FinalX, *FinalY hold the chosen top-left corner; false (bell rung, nothing
// moved) when the pointer could not be grabbed.
bool InteractiveMove(Window *w, ManagedWindow *t, int *FinalX, int *FinalY, XEvent *eventp);

// Tracks the pointer until the move ends. The offsets lead from the pointer
// to the window's top-left corner; Width x Height is the rectangle moved.
// opaque moves the frame (or icon) itself, otherwise an outline is drawn on
// the root (the caller grabs the server). AddWindow draws the outline at once
// (hand placement of a new window). Escape gives the position at the start;
// Shift with button 1 ends the move and sets NeedToResizeToo.
void moveLoop(ManagedWindow *t, int XOffset, int YOffset, int Width, int Height, int *FinalX,
              int *FinalY, bool opaque, bool AddWindow);

// Shows desk position (x, y) in the geometry window; Init redraws the whole
// window with its relief, otherwise only the text area.
// Clears the geometry window for new text: whole, with its relief on colour
// screens, when Init; else only the text area.
void ClearGeometryWindow(ManagedWindow *t, bool Init);

void DisplayPosition(ManagedWindow *t, int x, int y, bool Init);

// Puts t's icon at (x, y) for good: the picture there, the label below it,
// and the packet that tells the modules. Mapping is the caller's.
void SetIconPlace(ManagedWindow *t, int x, int y);

// Centres the geometry window (when there is one) on monitor mon.
void CentreGeometryWindow(const MonitorRect &mon);

// Maps the geometry window above every other window; with several monitors
// it is first centred on mon, the monitor of the move, resize or placement.
void MapGeometryWindow(const MonitorRect &mon);

// Moves the XOR rectangle drawn on root with Scr.DrawGC to (x, y, w, h);
// (0, 0, 0, 0) erases it.
void MoveOutline(Window root, int x, int y, int w, int h);

// Sets the line width of the outline for a window with handles of
// border_width (border_width - 1, at least 0).
void SetOutlineWidth(int border_width);

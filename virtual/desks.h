// desks.h: the virtual desktop: moving the viewport over the pages of the
// current desk, switching desks, and the commands Desk, GotoPage, Scroll and
// WindowsDesk. Edge scrolling is virtual/paging.h; the arithmetic
// virtual/pagelogic.h.
#pragma once

#include "commands/functions.h"
#include "core/screen.h"

// Moves the viewport to (newx, newy), clamped to the desk; every frame and
// icon that does not travel with the view moves the other way. grab: hold
// the server around the change.
void MoveViewport(int newx, int newy, bool grab);

// Shows desk CurrentDesk + delta (delta != 0), else desk desk.
void changeDesks(int delta, int desk);

// True when t keeps its place on the screen as the view moves: sticky, or
// iconified with a sticky icon.
bool TravelsWithView(const ManagedWindow *t);

TRESK_HANDLER(changeDesks_func);
TRESK_HANDLER(goto_page_func);
TRESK_HANDLER(scroll);
TRESK_HANDLER(changeWindowsDesk);

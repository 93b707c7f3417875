// windowlist.h: the WindowList command, a menu made for the moment from the
// window list: one entry per window, grouped by desk, lowest desk first, with
// hot keys, optional desk and geometry, the mini-icon on the left, and
// Raise_it as the action. Labels and options: menus/windowlistlogic.h; the
// menu records and their interaction: menus/menudef.h, menus/interact.h.
#pragma once

#include "commands/functions.h"

// "WindowList [ShowGeometry] [UseIconNames|UseWindowNames]
// [ShowAllDesks|ShowCurrentDesk|ShowDesk n]": builds the menu, runs it and
// destroys it once the interaction is over.
TRESK_HANDLER(do_windowList);

// complex.h: complex functions: AddToFunc (add_item_to_func), the handler of
// Function and of bare function names (ComplexFunction) with its two passes
// over the items, and the click detector IsClick that tells a click, a drag
// and a double click apart. The records are the menus' (menus/menudef.h);
// "+" and DestroyFunc are there too. Pure parts: commands/complexlogic.h.
#pragma once

#include <X11/Xlib.h>

#include "commands/functions.h"

// True when an event of end_mask arrives within Scr.ClickTime milliseconds
// while the pointer stays within 2 pixels of (x, y) (root coordinates); the
// event is then stored in *d. Always false when ClickTime is 0 or less.
bool IsClick(int x, int y, long end_mask, XEvent *d);

// Deepest nesting of complex functions calling complex functions; a call
// beyond it is refused with an error instead of exhausting the stack. The
// items all levels together may run per command line are bounded as well
// (FUNCTION_ITEM_BUDGET); each error is reported once per command line.
constexpr int MAX_FUNCTION_DEPTH = 256;

TRESK_HANDLER(add_item_to_func);
TRESK_HANDLER(ComplexFunction);

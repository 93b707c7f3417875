// wincmds.h: the commands that act on one window or pick one: Maximize,
// Iconify, Close, Delete, Destroy, Stick, Refresh, CursorMove, the
// conditional commands Next, Prev and None with their matcher Circulate, and
// Recapture. Iconification itself is winops/icons; the pure parsing and
// arithmetic is winops/wincmdlogic.h.
#pragma once

#include "commands/functions.h"
#include "core/screen.h"

// Parses the optional "[conditions]" at the start of action, stores in *rest
// the command after them (null when nothing may run: no line, or a "[" without
// its "]", which is reported) and returns the first matching window in the
// given direction (1 Next, -1 Prev), or null.
ManagedWindow *Circulate(char *action, int direction, char **rest);

TRESK_HANDLER(Maximize);
TRESK_HANDLER(iconify_function);
TRESK_HANDLER(close_function);
TRESK_HANDLER(delete_function);
TRESK_HANDLER(destroy_function);
TRESK_HANDLER(stick_function);
TRESK_HANDLER(refresh_function);
TRESK_HANDLER(movecursor);
TRESK_HANDLER(NextFunc);
TRESK_HANDLER(PrevFunc);
TRESK_HANDLER(NoneFunc);
TRESK_HANDLER(Recapture);

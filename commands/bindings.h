// bindings.h: the Mouse and Key commands and the passive grabs that let the
// bound buttons and keys reach the manager on frames, client windows and
// icons. The record BindingEntry and the display-free logic (letters,
// matching, list upkeep) are in commands/bindinglogic.h.
#pragma once

#include <X11/Xlib.h>

#include "commands/bindinglogic.h"
#include "commands/functions.h"
#include "core/screen.h"

// "Mouse button context modifiers command": binds, or removes with "-".
TRESK_HANDLER(ParseMouseEntry);
// "Key keysym context modifiers command": binds on every keycode of the
// keysym, or removes with "-".
TRESK_HANDLER(ParseKeyEntry);

// Converts a letter string through table (win_contexts or key_modifiers) into
// *bits; each unknown letter reports "bad context in line %s" with line.
void find_context(const char *letters, uint32_t *bits, const LetterBits *table,
                  const char *line);

// Removes the bindings of that kind with these context, modifiers and button;
// for a key binding (is_mouse false) the keycode is the keysym's first one.
void remove_binding(uint32_t context, uint32_t mods, int button, KeySym keysym, bool is_mouse);

// The first keycode of the keysym that code has in its unshifted column:
// how a key press is matched whichever of several keys made the symbol.
KeyCode NormaliseKeycode(KeyCode code);

// Passive grabs of the bindings on a captured window: mouse bindings of the
// client-window context on the client window, key bindings of the frame
// contexts on the frame; each also with Lock unless it takes any modifiers.
void GrabButtons(ManagedWindow *tmp_win);
void GrabKeys(ManagedWindow *tmp_win);
// The same for one icon window of tmp_win: bindings of the icon context.
void GrabIconButtons(ManagedWindow *tmp_win, Window w);
void GrabIconKeys(ManagedWindow *tmp_win, Window w);

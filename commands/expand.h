// expand.h: $-expansion of command lines ($0..$9, $w, $$). Pure logic: the
// window id is passed as a value, so the unit tests need no display.
#pragma once

#include <X11/Xlib.h>

// A new string (safemalloc'd): text with "$n" replaced by arguments[n] when
// that is present, "$w" by "0x%x" of window when has_window, "$$" by "$".
// Any other '$' stays and the character after it is read on its own;
// replaced text is not scanned again. Null when text is null.
char *expandWith(const char *text, char *const arguments[10], bool has_window, Window window);

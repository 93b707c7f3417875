// text.h: the locale for text, shared by the manager and TreskChat.
#pragma once

// Takes the locale from the environment (LC_ALL, LC_CTYPE, LANG) for text:
// character set, input method and COMPOUND_TEXT conversion. Numbers keep the
// C form, so that command arguments such as "0.5" parse the same in every
// locale. Falls back to the C locale when Xlib does not support the
// environment's. Call before opening the display.
void InitTextLocale();

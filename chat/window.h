// window.h: the X side of TreskChat: colours, the font with its fall-back,
// the talk window and its window-manager properties, drawing its three
// lines, and pasting from PRIMARY or cut buffer 0. The main loop that calls
// these is chat/treskchat.cpp; the arithmetic behind them chat/editing.*.
#pragma once

#include <X11/Xlib.h>

// The pixel of the colour name in the root window's colormap. On failure
// writes "MyName: can't parse NAME" or "MyName: can't alloc NAME" and
// returns 0; the program goes on either way.
unsigned long GetColor(const char *name);

// Loads font_string (a core font or "xft:PATTERN"), or "fixed" when that
// fails, into font and computes layout from it. Returns false when neither
// loads.
bool LoadChatFont();

// Creates the talk window at (0, 0) of the root with the layout's size, its
// colours and event mask, and sets its size hints, names (path), command
// (argv), input hint, class "TreskChat" and the WM_DELETE_WINDOW protocol.
// Then makes the graphics context. The window is not mapped yet.
void CreateChatWindow(const char *path, char **argv, int argc, unsigned long fore,
                      unsigned long back);

// Redraws the window: everything when full is set (the previous line on the
// top line, the error line in the middle), otherwise the input line only.
void DrawWindow(bool full);

// Starts a paste at the time of a button press: asks for PRIMARY as
// UTF8_STRING into "VT_SELECTION" of the talk window, or pastes cut buffer 0
// at once when nobody owns PRIMARY.
void request_selection(Time time);

// The answer "no such conversion" to a paste: a UTF8_STRING request is asked
// again as STRING; a STRING one pastes nothing.
void SelectionRefused(const XSelectionEvent &ev);

// Appends the STRING (Latin-1) or UTF8_STRING property of window to the
// input line as UTF-8, read in chunks of 1024 32-bit units with newlines
// turned into carriage returns, deleting it when del is set. Nothing for
// property None or another type.
void paste_primary(Window window, Atom property, bool del);

// The text (UTF-8) and keysym of a key press: through the locale's input
// method when one could be opened, else XLookupString (Latin-1, turned into
// UTF-8). Returns the bytes in buffer (at most size).
int LookupKey(XKeyEvent *key, char *buffer, int size, KeySym *sym);

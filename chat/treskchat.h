// treskchat.h: the globals of the TreskChat program, shared by its main loop
// (chat/treskchat.cpp) and its X side (chat/window.cpp): the settings, the
// three lines of text, the pipe and the X resources of the one window.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "chat/editing.h"

// Settings. The font asked for ("helvetica"), the text and border colour
// ("green"), the background colour ("black"), and the display (null: from
// the environment).
extern const char *font_string;
extern const char *ForeColor;
extern const char *BackColor;
extern const char *display_name;

// "*" and the program name, the prefix of the program's messages.
extern std::string MyName;

// The input line and its length (the cursor is always at the end).
extern char Text[CHAT_LINE_SIZE];
extern int pos;
// The last line sent, shown on the top line.
extern char previous_line[CHAT_LINE_SIZE];
// The last error line the manager broadcast, shown on the middle line.
extern char last_error[CHAT_LINE_SIZE];

// The pipe to the manager: element 0 is written, element 1 is read.
extern int fd[2];
// Consecutive wake-ups with the X connection readable but no event in it.
extern int miss_counter;

// The X side: connection, screen, root, the talk window, its graphics
// context and font, the WM_DELETE_WINDOW atom, and the layout of the font.
struct TextFont;  // lib/text.h
extern Display *dpy;
extern int screen;
extern Window Root;
extern Window win;
extern GC gc;
extern TextFont *font;
extern Atom wm_del_win;
extern ChatLayout layout;

// Ends the program with "TreskChat: dead pipe" and status 0: the handler of
// the broken-pipe signal, of every pipe failure and of a lost X connection.
void DeadPipe(int sig);

// functions.h: the built-in command table func_config, the common handler
// signature, and command execution (ExecuteFunction, find_func_type, expand,
// DeferExecution). The handlers are declared in the headers of the files
// that implement them.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

// Every command handler: the triggering event, the X window it applies to,
// the window record or null, the context bit, the rest of the command line
// (freed by ExecuteFunction when the handler returns), and the module number
// (-1 user, -2 complex-function item, >= 0 the sending module), which the
// handler may change.
using CommandHandler = void (*)(XEvent *eventp, Window w, ManagedWindow *tmp_win,
                                unsigned long context, char *action, int *Module);

// The prototype of a handler, for declaring them in the headers.
#define TRESK_HANDLER(name)                                                     \
  void name(XEvent *eventp, Window w, ManagedWindow *tmp_win, unsigned long context, \
            char *action, int *Module)

struct CommandEntry {
  const char *Keyword;     // compared ignoring case
  CommandHandler Handler;  // null only in the closing row
  int Code;
};

// The built-in commands in their order; ended by a row with the empty keyword.
extern const CommandEntry func_config[];

// Command codes that other parts test for.
constexpr int F_NOP = 0;
constexpr int F_BEEP = 1;
constexpr int F_TITLE = 5;
constexpr int F_FUNCTION = 13;
constexpr int F_POPUP = 19;
constexpr int F_RESIZE = 100;  // 100..999: the window commands
constexpr int F_WINDOW_MAX = 999;

// True while ExecuteFunction tries a word that is no built-in command.
extern bool desperate;

// Runs one command line (see functions table) with the given window record,
// event, context and module number.
void ExecuteFunction(char *Action, ManagedWindow *tmp_win, XEvent *eventp,
                     unsigned long context, int Module);
inline void ExecuteFunction(const char *Action, ManagedWindow *tmp_win, XEvent *eventp,
                            unsigned long context, int Module) {
  ExecuteFunction(const_cast<char *>(Action), tmp_win, eventp, context, Module);
}

// A new string: input with $0..$9 from arguments (null entries stay), $w
// from tmp_win's client window (stays without a record) and $$ as $.
char *expand(const char *input, char *arguments[10], ManagedWindow *tmp_win);

// The row whose keyword equals word ignoring case (lengths equal), or null.
const CommandEntry *FindBuiltin(const char *word);

// The code of the first row whose keyword begins action (ignoring case), or 1.
int find_func_type(const char *action);

// DeferExecution lets the user pick the target window with the pointer when
// the command was not invoked on a window. Returns 0 to go on with the
// (possibly new) window, record and context, 1 to abandon the command.
int DeferExecution(XEvent *eventp, Window *w, ManagedWindow **tmp_win,
                   unsigned long *context, int cursor, int FinishEvent);

// check.h: "treskvane -check": the configuration read as start-up reads it,
// on a display the process does not claim. Only commands that configure run;
// commands that act (on windows, the pointer, the desk, programs, the
// process) are looked up and skipped, modules are searched but not started.
#pragma once

// True while the process only checks its configuration.
extern bool CheckOnly;

// True when the built-in command keyword runs in a check: it only sets
// up styles, bindings, menus, functions, colours, fonts, paths or other
// settings, or reads a file.
bool RunsInCheck(const char *keyword);

// Runs the defaults and the configuration command on the open display
// without claiming the screen, and returns the exit status: 0 when no
// warning or error was reported, else 1.
int CheckConfiguration();

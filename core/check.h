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

// In a check, notes the command word of the action that a binding, menu
// item or function item line defines (keyword is the line's command, rest
// what follows it), so that words unknown when the whole configuration has
// been read are reported at that line.
void NoteDefinedAction(const char *keyword, const char *rest);

// In a check, notes a built-in command that was not run. A skipped PipeRead
// may have defined menus and functions, so the words noted above are then
// not reported.
void NoteSkippedCommand(const char *keyword);

// Runs the defaults and the configuration command on the open display
// without claiming the screen, and returns the exit status: 0 when no
// warning or error was reported, else 1.
int CheckConfiguration();

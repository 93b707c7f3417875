// modconfig.h: the module configuration, the list of "*" lines that modules
// ask for with Send_ConfigInfo. Filled by the configuration reader, by modules
// (a message that begins with "*") and by AddModuleConfig; trimmed by
// DestroyModuleConfig. The commands' handlers are declared in commands/handlers.h.
#pragma once

#include "commands/functions.h"

// One module configuration line.
struct ModuleConfigLine {
  char *Line;              // owned: the line from its "*" on, a trailing newline included
  ModuleConfigLine *Next;  // the next line in arrival order, or null
};

// The head of the list; null while it is empty.
extern ModuleConfigLine *modlistroot;

// Appends a copy of line (unchanged) at the tail of the list.
void AddToModList(const char *line);

// Removes and frees every line whose first word, without its leading "*",
// matches pattern (matchWildcards). Returns how many were removed.
int DestroyModuleConfigLines(const char *pattern);

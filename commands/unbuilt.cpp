// unbuilt.cpp: the handlers of commands whose subsystems are not built yet.
// Each does nothing; the file that builds a command removes its line here.
#include "commands/handlers.h"

#define UNBUILT(name) \
  TRESK_HANDLER(name) {}


// unbuilt.cpp: the handlers of commands whose subsystems are not built yet.
// Each does nothing; the file that builds a command removes its line here.
#include "commands/handlers.h"

#define UNBUILT(name) \
  TRESK_HANDLER(name) {}

UNBUILT(add_item_to_func)
UNBUILT(close_function)
UNBUILT(movecursor)
UNBUILT(delete_function)
UNBUILT(destroy_function)
UNBUILT(ComplexFunction)
UNBUILT(iconify_function)
UNBUILT(LoadIconFont)
UNBUILT(Maximize)
UNBUILT(NextFunc)
UNBUILT(NoneFunc)
UNBUILT(PrevFunc)
UNBUILT(Recapture)
UNBUILT(refresh_function)
UNBUILT(stick_function)
UNBUILT(do_windowList)

// settings.h: the global settings commands (edge scrolling and resistance,
// colormap focus, click time, the rubber-band GC, opaque moves, desk size,
// the three search paths, the shell of Exec), Exec itself, Quit, QuitScreen,
// Restart, Beep, Nop/Title and Wait; and the path globals they set. The
// arithmetic is in pure helpers here so that it can be tested alone.
#pragma once

#include "commands/functions.h"

// Colon-separated directory lists, possibly empty, never null. PixmapPath
// and IconPath are searched for images (lib/picture.h), ModulePath for
// module programs. Their defaults are built in and never freed.
extern char *PixmapPath;
extern char *IconPath;
extern char *ModulePath;
// The shell that Exec runs with "-c" and the command line.
extern char *exec_shell_name;

// True when this binary runs from the build tree it was built in (not from
// an installation): it then takes its modules and the system configuration
// file from that tree.
bool RunningFromBuildTree();

// The system configuration file read when the first configuration read
// fails: the installed one, or the source tree's when RunningFromBuildTree.
const char *SystemRcPath();

// One EdgeScroll value (value and unit as GetTwoArguments gives them): a
// value of 1000 or more is divided by 1000 and asks for wrapping (*wrap set);
// the result is value * unit / 100 pixels, clamped to the int range.
int EdgeScrollStep(int value, int unit, bool *wrap);

// VxMax or VyMax of a desk of pages pages of size screen: pages * screen -
// screen, at least 0, clamped to the int range.
int DeskSizeMax(int pages, int screen);

TRESK_HANDLER(SetEdgeScroll);
TRESK_HANDLER(SetEdgeResistance);
TRESK_HANDLER(SetColormapFocus);
TRESK_HANDLER(SetClick);
TRESK_HANDLER(SetXOR);
TRESK_HANDLER(SetOpaque);
TRESK_HANDLER(SetDeskSize);
TRESK_HANDLER(setPixmapPath);
TRESK_HANDLER(setIconPath);
TRESK_HANDLER(setModulePath);
TRESK_HANDLER(exec_setup);
TRESK_HANDLER(exec_function);
TRESK_HANDLER(quit_func);
TRESK_HANDLER(quit_screen_func);
TRESK_HANDLER(restart_function);
TRESK_HANDLER(Bell);
TRESK_HANDLER(Nop_func);
TRESK_HANDLER(wait_func);

// settings.h: the global settings commands (edge scrolling and resistance,
// colormap focus, click time, the rubber-band GC, opaque moves, desk size,
// the three search paths, the shell of Exec), Exec itself, Quit, QuitScreen,
// Restart, Beep, Nop/Title and Wait; and the path globals they set. The
// arithmetic is in pure helpers here so that it can be tested alone.
#pragma once

#include <string>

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
// fails: the source tree's when RunningFromBuildTree; otherwise the one
// installed beside the program (TRESK_SYSTEM_RC_FROM_BIN from its directory)
// when it exists, else the configured TRESK_SYSTEM_RC. The default ModulePath
// chooses its module directory the same way.
const char *SystemRcPath();

// relative (a path such as "../share/treskvane/x") joined to the absolute
// directory program_dir with "." and ".." folded away; an absolute relative
// is returned as it is, and "" when program_dir or relative is empty.
std::string PathBesideProgram(const std::string &program_dir, const char *relative);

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

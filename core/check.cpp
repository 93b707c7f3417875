// check.cpp: the configuration check. It builds what the commands of a
// configuration need (records, cursors, colormap, defaults) on its own
// connection, runs the configuration command, and counts the problems
// reported. Nothing is written to the root window and nothing is started.
#include "core/check.h"

#include <X11/Xlib.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "commands/functions.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/startup.h"
#include "lib/iconfile.h"
#include "lib/picture.h"

bool CheckOnly = false;

namespace {

// Commands that only configure. Everything else acts when it runs (Exec,
// Module, Desk, Quit, Restart, Wait, window commands...) or runs a program
// (PipeRead), and is not run in a check.
const char *const kConfigCommands[] = {
    "AddToMenu",   "AddToFunc",    "AddModuleConfig", "ButtonStyle",        "ClickTime",
    "ColormapFocus", "DefaultColors", "DestroyFunc",  "DestroyMenu",        "DestroyModuleConfig",
    "EdgeScroll",  "EdgeResistance", "ExecUseSHELL",  "HilightColors",      "IconFont",
    "IconPath",    "Key",          "MenuFont",        "MenuColors",         "ModulePath",
    "Mouse",       "Nop",          "OpaqueMoveSize",  "PixmapPath",         "Read",
    "Style",       "StickyColors", "Title",           "WindowFont",         "XORValue",
    "+",           "DesktopSize",  "DeskCount",       "DeskName",
};

int CheckIOError(Display *) {
  fprintf(stderr, "treskvane: the connection to the X server was lost during the check\n");
  exit(1);
}

}  // namespace

bool RunsInCheck(const char *keyword) {
  for (const char *k : kConfigCommands)
    if (strcasecmp(k, keyword) == 0) return true;
  return false;
}

int CheckConfiguration() {
  XSetErrorHandler(TreskErrorHandler);
  XSetIOErrorHandler(CheckIOError);
  // Only problems are printed.
  SetFindIconFileTrace(false);
  CreateCursors();
  InitVariables();
  InitEventHandlerJumpTable();
  InitPictureCMap(dpy, Scr.RootWindow);
  Scr.GrayBitmap = XCreateBitmapFromData(dpy, Scr.RootWindow, g_bits, 2, 2);

  SetRCDefaults();
  ExecuteFunction(config_command, nullptr, &Event, C_ROOT, MODULE_USER);
  // X errors the configuration caused arrive now.
  XSync(dpy, False);
  int problems = ProblemsReported();
  XCloseDisplay(dpy);
  return problems == 0 ? 0 : 1;
}

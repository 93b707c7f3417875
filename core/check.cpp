// check.cpp: the configuration check. It builds what the commands of a
// configuration need (records, cursors, colormap, defaults) on its own
// connection, runs the configuration command, and counts the problems
// reported. Nothing is written to the root window and nothing is started.
#include "core/check.h"

#include <X11/Xlib.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/functions.h"
#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "lib/iconfile.h"
#include "lib/picture.h"
#include "menus/menudef.h"

bool CheckOnly = false;

namespace {

// Commands that only configure. Everything else acts when it runs (Exec,
// Module, Desk, Quit, Restart, Wait, window commands...) or runs a program
// (PipeRead), and is not run in a check.
// clang-format off
const char *const kConfigCommands[] = {
    "AddToMenu", "AddToFunc", "AddModuleConfig", "ButtonStyle", "ClickTime",
    "ColormapFocus", "DefaultColors", "DestroyFunc", "DestroyMenu", "DestroyModuleConfig",
    "EdgeScroll", "EdgeResistance", "ExecUseSHELL", "HilightColors", "IconFont",
    "IconPath", "Key", "MenuFont", "MenuColors", "ModulePath",
    "Mouse", "Nop", "OpaqueMoveSize", "PixmapPath", "Read",
    "Style", "StickyColors", "Title", "WindowFont", "XORValue",
    "+", "DesktopSize", "DeskCount", "DeskName",
};
// clang-format on

// An action word of a definition and the place of its line.
struct DefinedAction {
  std::string Word;
  std::string Target;  // the menu or function Function, PopUp and Menu name
  std::string File;
  int Line;
  std::string Text;
};
std::vector<DefinedAction> defined_actions;
bool skipped_pipe_read = false;

// How many words precede the action in the lines that define one.
int WordsBeforeAction(const char *keyword) {
  if (strcasecmp(keyword, "+") == 0) return 1;  // label or letter
  if (strcasecmp(keyword, "AddToMenu") == 0 || strcasecmp(keyword, "AddToFunc") == 0) return 2;
  if (strcasecmp(keyword, "Mouse") == 0 || strcasecmp(keyword, "Key") == 0) return 3;
  return 0;
}

// Reports every noted word that is still neither a command, a function nor
// a module, at the line that defined it.
void ReportUnknownActions() {
  if (skipped_pipe_read) defined_actions.clear();
  for (const DefinedAction &a : defined_actions) {
    ConfigPlace place = {a.File.c_str(), a.Line, a.Text.c_str()};
    if (!a.Target.empty()) {
      if (FindMenuByName(a.Target.c_str()) == nullptr) {
        const ConfigPlace *outer = SetConfigPlace(&place);
        tresk_msg(ERR, "CheckConfiguration", "%s %s: no menu or function of that name is defined",
                  a.Word.c_str(), a.Target.c_str());
        SetConfigPlace(outer);
      }
      continue;
    }
    if (FindBuiltin(a.Word.c_str()) != nullptr || FindMenuByName(a.Word.c_str()) != nullptr)
      continue;
    char *path = findIconFile(a.Word.c_str(), ModulePath, ICON_FILE_EXECUTABLE);
    if (path != nullptr) {
      free(path);
      continue;
    }
    const ConfigPlace *outer = SetConfigPlace(&place);
    tresk_msg(ERR, "CheckConfiguration",
              "'%s' is not a command, a function or a module (modules are looked for in %s)",
              a.Word.c_str(), ModuleSearchText(ModulePath).c_str());
    SetConfigPlace(outer);
  }
  defined_actions.clear();
}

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

void NoteDefinedAction(const char *keyword, const char *rest) {
  int skip = WordsBeforeAction(keyword);
  const ConfigPlace *place = CurrentConfigPlace();
  if (skip == 0 || place == nullptr) return;
  for (int i = 0; i < skip && rest != nullptr; i++) {
    char *word = nullptr;
    rest = GetNextToken(rest, &word);
    bool empty = word == nullptr || word[0] == '\0';
    free(word);
    if (empty) return;  // no action on this line
  }
  char *word = nullptr;
  rest = GetNextToken(rest, &word);
  // An empty action, or "-" that removes a binding.
  if (word != nullptr && word[0] != '\0' && word[0] != '-') {
    std::string target;
    if (strcasecmp(word, "Function") == 0 || strcasecmp(word, "PopUp") == 0 ||
        strcasecmp(word, "Menu") == 0) {
      char *name = nullptr;
      GetNextToken(rest, &name);
      if (name != nullptr) target = name;
      free(name);
    }
    if (target.empty())
      defined_actions.push_back({word, "", place->File, place->Line, place->Text});
    else
      defined_actions.push_back({word, target, place->File, place->Line, place->Text});
  }
  free(word);
}

void NoteSkippedCommand(const char *keyword) {
  if (strcasecmp(keyword, "PipeRead") == 0) skipped_pipe_read = true;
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
  ReportUnknownActions();
  // X errors the configuration caused arrive now.
  XSync(dpy, False);
  int problems = ProblemsReported();
  CloseDisplayAndFonts();
  return problems == 0 ? 0 : 1;
}

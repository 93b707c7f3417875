// execute.cpp: ExecuteFunction runs every command line of the manager: it
// expands $w and $$, looks the first word up in func_config, and falls back
// to a complex function and then to a module of that name. Also the prefix
// look-up find_func_type and the window-aware expand.
#include <strings.h>

#include <cstdlib>
#include <string>

#include "commands/expand.h"
#include "commands/functions.h"
#include "commands/handlers.h"
#include "commands/tokenizer.h"
#include "core/check.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "menus/menudef.h"
#include "menus/interact.h"
#include "modules/modules.h"

bool desperate = false;

// The command line for a message: without leading and trailing white space.
static std::string LineForMessage(const char *line) {
  std::string s(line);
  size_t first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(first, last - first + 1);
}

// The sub-window of the event types that carry one (keys, buttons, motion,
// crossings share the layout), else None.
static Window EventSubwindow(const XEvent *e) {
  switch (e->type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
      return e->xbutton.subwindow;
    default:
      return None;
  }
}

char *expand(const char *input, char *arguments[10], ManagedWindow *tmp_win) {
  return expandWith(input, arguments, tmp_win != nullptr, tmp_win ? tmp_win->ClientWindow : None);
}

void ExecuteFunction(char *Action, ManagedWindow *tmp_win, XEvent *eventp, unsigned long context,
                     int Module) {
  if (Action == nullptr) return;

  Window w;
  if (tmp_win == nullptr) {
    w = Scr.RootWindow;
  } else {
    w = tmp_win->ClientWindow;
    if (eventp) {
      w = eventp->xany.window;
      // Bindings on a frame part report the part; the sub-window names what
      // the pointer was really over.
      if (EventSubwindow(eventp) != None && eventp->xany.window != tmp_win->ClientWindow)
        w = EventSubwindow(eventp);
    }
  }

  char *arguments[10] = {};
  char *expaction = expand(Action, arguments, tmp_win);
  char *function = nullptr;
  char *rest = GetNextToken(expaction, &function);

  if (HasUnclosedQuote(Action))
    tresk_msg(WARN, "ExecuteFunction", "unclosed quote: it runs to the end of the line: %s",
              LineForMessage(Action).c_str());

  const CommandEntry *builtin = FindBuiltin(function);
  if (CheckOnly) {
    // A check runs what configures; a word that is no built-in must be a
    // function or a module, which executeModule only looks for.
    if (builtin != nullptr) {
      if (RunsInCheck(builtin->Keyword)) {
        NoteDefinedAction(builtin->Keyword, rest);
        builtin->Handler(eventp, w, tmp_win, context, rest, &Module);
      } else {
        NoteSkippedCommand(builtin->Keyword);
      }
    } else if (FindPopup(expaction) == nullptr) {
      desperate = true;
      executeModule(eventp, w, tmp_win, context, expaction, &Module);
      desperate = false;
    }
  } else if (builtin != nullptr) {
    builtin->Handler(eventp, w, tmp_win, context, rest, &Module);
  } else {
    desperate = true;
    ComplexFunction(eventp, w, tmp_win, context, expaction, &Module);
    if (desperate) executeModule(eventp, w, tmp_win, context, expaction, &Module);
    desperate = false;
  }

  if (Module == MODULE_USER) WaitForButtonsUp();

  free(function);
  free(expaction);
}

const CommandEntry *FindBuiltin(const char *word) {
  if (word == nullptr) return nullptr;
  for (int j = 0; func_config[j].Keyword[0] != '\0'; j++)
    if (strcasecmp(word, func_config[j].Keyword) == 0) return &func_config[j];
  return nullptr;
}

int find_func_type(const char *action) {
  if (action == nullptr) return 1;
  for (int j = 0; func_config[j].Keyword[0] != '\0'; j++) {
    const char *keyword = func_config[j].Keyword;
    size_t len = 0;
    while (keyword[len]) len++;
    if (strncasecmp(action, keyword, len) == 0) return func_config[j].Code;
  }
  return 1;
}

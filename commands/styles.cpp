// styles.cpp: the Style command handler and the style list in Scr.Styles:
// ProcessNewStyle reports what the parser found and keeps the default icon,
// AddToList appends, LookInList merges for one window. The grammar and the
// merge rules live in commands/stylelogic.cpp.
#include "commands/styles.h"

#include <cstdlib>

#include "commands/stylelogic.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "lib/safemalloc.h"

// Parses first, then reports, then stores. Messages do not imply failure, so the entry is kept
// whenever the parser returned one.
TRESK_HANDLER(ProcessNewStyle) {
  // The current list is passed in for UseStyle, which can therefore refer only to styles from
  // earlier commands.
  StyleParse parsed = ParseStyleCommand(action, Scr.ScreenWidth, Scr.ScreenHeight, Scr.Styles);
  for (const std::string &message : parsed.Errors)
    tresk_msg(ERR, "ProcessNewStyle", "%s", message.c_str());
  if (parsed.DefaultIcon != nullptr) {
    // The last "*" icon wins. The old string is freed here, so Scr.DefaultIcon must hold null or
    // an allocated string.
    free(Scr.DefaultIcon);
    Scr.DefaultIcon = parsed.DefaultIcon;
  }
  StyleEntry *e = parsed.Entry;
  if (e == nullptr) return;
  AddToList(e->Name, e->IconFile, e->MiniIconFile, e->OnFlags, e->OffFlags, e->Desk,
            e->BorderWidth, e->HandleWidth, e->ForeColor, e->BackColor, e->HiddenButtons,
            e->ShownButtons, e->IconBox);
  // Plain free is required: FreeStyleEntry would also release the strings that the list now uses.
  free(e);  // its strings now belong to the listed entry
}

void AddToList(char *name, char *icon_file, char *miniicon_file, uint32_t on_flags,
               uint32_t off_flags, int desk, int border_width, int handle_width,
               char *forecolor, char *backcolor, uint32_t hidden_buttons,
               uint32_t shown_buttons, const int icon_box[4]) {
  // safemalloc matches the free in FreeStyleEntry. Each field is assigned below because the
  // structure is not zeroed here; a new field in StyleEntry must be added here and in the call
  // above.
  StyleEntry *e = static_cast<StyleEntry *>(safemalloc(sizeof(StyleEntry)));
  e->Next = nullptr;
  e->Name = name;
  e->IconFile = icon_file;
  e->MiniIconFile = miniicon_file;
  e->Desk = desk;
  e->OffFlags = off_flags;
  e->OnFlags = on_flags;
  e->BorderWidth = border_width;
  e->HandleWidth = handle_width;
  e->ForeColor = forecolor;
  e->BackColor = backcolor;
  // The box is copied by value, so the caller may release its array afterwards.
  for (int i = 0; i < 4; ++i) e->IconBox[i] = icon_box[i];
  e->ShownButtons = shown_buttons;
  e->HiddenButtons = hidden_buttons;
  AppendStyleEntry(&Scr.Styles, e);
}

uint32_t LookInList(const StyleEntry *list, const char *name, const XClassHint *classhint,
                    char **icon_file, char **miniicon_file, int *desk, int *border_width,
                    int *handle_width, char **forecolor, char **backcolor,
                    uint32_t *hidden_buttons, int icon_box[4]) {
  StyleLookup found;
  // A missing class hint is treated like one with both parts null, which leaves only the window
  // name and the pattern "*" to match.
  const char *res_name = classhint ? classhint->res_name : nullptr;
  const char *res_class = classhint ? classhint->res_class : nullptr;
  uint32_t flags =
      MergeStyles(list, name, res_name, res_class, Scr.ScreenWidth, Scr.ScreenHeight, &found);
  // Results are gathered in found first, so pointers the caller leaves null are simply skipped.
  if (icon_file) *icon_file = found.IconFile;
  if (miniicon_file) *miniicon_file = found.MiniIconFile;
  if (desk) *desk = found.Desk;
  if (border_width) *border_width = found.BorderWidth;
  if (handle_width) *handle_width = found.HandleWidth;
  if (forecolor) *forecolor = found.ForeColor;
  if (backcolor) *backcolor = found.BackColor;
  if (hidden_buttons) *hidden_buttons = found.HiddenButtons;
  if (icon_box)
    for (int i = 0; i < 4; ++i) icon_box[i] = found.IconBox[i];
  return flags;
}

// stylelogic.h: the pure part of window styles: the grammar of a Style
// command (ParseStyleCommand) and the merge of a style list for one window
// (MergeStyles). Plain values in, plain values out: no Xlib, no globals, no
// diagnostics (the messages are returned), so unit tests need no display.
// The command handler and the list in Scr: commands/styles.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/styles.h"

// What one Style command gives.
struct StyleParse {
  // The new entry (safemalloc'd, Next null, strings owned), or null when the
  // command is dropped (a bad option or a missing comma).
  StyleEntry *Entry = nullptr;
  // For the pattern "*" with an Icon file: that file (owned by the caller),
  // which becomes the default icon; the entry then has no icon file.
  char *DefaultIcon = nullptr;
  // Error messages in the order they arose; the caller reports each.
  std::vector<std::string> Errors;
};

// Parses the rest of a Style command line: the name pattern, then options
// separated by commas up to the end of the text or a newline. IconBox takes
// negative values from the far edge of a screen of the given size; UseStyle
// copies the first entry of list whose name begins with the given name.
StyleParse ParseStyleCommand(const char *text, int screen_width, int screen_height,
                             const StyleEntry *list);

// Appends entry (Next set to null) at the tail of the list at *head.
void AppendStyleEntry(StyleEntry **head, StyleEntry *entry);

// Frees one entry and its strings; frees a whole list and empties *head.
void FreeStyleEntry(StyleEntry *entry);
void FreeStyleList(StyleEntry **head);

// The values of a merged style besides its flags. Strings point into the
// entries of the list.
struct StyleLookup {
  char *IconFile = nullptr;
  char *MiniIconFile = nullptr;
  int Desk = 0;
  int BorderWidth = 0;
  int HandleWidth = 0;
  char *ForeColor = nullptr;
  char *BackColor = nullptr;
  uint32_t HiddenButtons = 0;
  int IconBox[4] = {-1, -1, 0, 0};
};

// Does entry name match the window? By wildcard against the resource class
// or resource name (only when the window has at least one of them) or the
// given name, or by exact equality with the class or the given name.
bool StyleMatches(const char *pattern, const char *name, const char *res_name,
                  const char *res_class);

// Merges the matching entries of list in order into *out (reset first, the
// icon box to -1, -1, screen width, screen height) and returns the flags:
// each entry adds OnFlags and then removes OffFlags; hidden buttons add the
// entry's HiddenButtons and then remove its ShownButtons.
uint32_t MergeStyles(const StyleEntry *list, const char *name, const char *res_name,
                     const char *res_class, int screen_width, int screen_height,
                     StyleLookup *out);

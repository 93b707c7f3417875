// windowlistlogic.cpp: window list options, title, desk order, hot keys and
// labels (see windowlistlogic.h). Pure: no Xlib calls.
#include "menus/windowlistlogic.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "commands/tokenizer.h"

WindowListOptions ParseWindowListOptions(const char *action) {
  WindowListOptions o;
  const char *rest = action;
  for (;;) {
    char *tok = nullptr;
    rest = GetNextToken(rest, &tok);
    // The end of the options shows as a null or an empty token; free accepts both.
    if (tok == nullptr || tok[0] == '\0') {
      free(tok);
      break;
    }
    if (strcasecmp(tok, "ShowGeometry") == 0) {
      o.ShowGeometry = true;
    } else if (strcasecmp(tok, "UseIconNames") == 0) {
      o.UseIconNames = true;
    } else if (strcasecmp(tok, "UseWindowNames") == 0) {
      o.UseIconNames = false;
    } else if (strcasecmp(tok, "ShowAllDesks") == 0) {
      o.Desks = WindowListDesks::All;
    } else if (strcasecmp(tok, "ShowCurrentDesk") == 0) {
      o.Desks = WindowListDesks::Current;
    } else if (strcasecmp(tok, "ShowDesk") == 0) {
      char *num = nullptr;
      // The word after ShowDesk is consumed even when it is no number: "ShowDesk x ShowGeometry"
      // lists all desks with geometry.
      rest = GetNextToken(rest, &num);
      long desk = 0;
      if (num != nullptr && GetOneArgument(num, &desk)) {
        o.Desks = WindowListDesks::One;
        o.Desk = static_cast<int>(desk);
      } else {
        o.Desks = WindowListDesks::All;
      }
      free(num);
    }
    free(tok);
  }
  return o;
}

std::string WindowListTitle(int current_desk, bool show_geometry) {
  char buf[64];
  snprintf(buf, sizeof buf, "CurrentDesk: %d%s", current_desk, show_geometry ? "\tGeometry" : "");
  return buf;
}

std::vector<int> WindowListDeskOrder(std::vector<int> desks) {
  // std::unique only removes neighbouring repeats, so the sort must come first: 2, 0, 2, -1
  // becomes -1, 0, 2, 2 and then -1, 0, 2.
  std::sort(desks.begin(), desks.end());
  desks.erase(std::unique(desks.begin(), desks.end()), desks.end());
  return desks;
}

char NextWindowListHotKey(char prev) {
  char next = static_cast<char>(prev + 1);
  // Only the step after '9' is special. '1' to '9' and 'A' to 'Z' serve 35 entries, and the 36th
  // gets '['.
  if (next == '9' + 1) next = 'A';
  return next;
}

std::string WindowListLabel(char hotkey, const char *name) {
  std::string label;
  const unsigned char c = static_cast<unsigned char>(hotkey);
  if (c > ' ' && c < 0x7f) {
    label += '&';
    label += hotkey;
    label += ".  ";
  }
  for (const char *p = name ? name : ""; *p; ++p) {
    // The marker is added here and again by the next line, so "50%" becomes "50%%".
    if (*p == '*' || *p == '%') label += *p;  // doubled: a literal marker
    label += (*p == '\t') ? ' ' : *p;
  }
  return label;
}

std::string WindowListGeometryText(const WindowListGeometry &g) {
  // An increment of zero or less becomes 1, which keeps the divisions below defined and gives the
  // size in pixels.
  const int winc = g.WidthInc > 0 ? g.WidthInc : 1;
  const int hinc = g.HeightInc > 0 ? g.HeightInc : 1;
  // Borders count on both sides, the title only in the height. A 494x346 frame with border 5,
  // title 20, base 4x4 and increments 6x13 gives 480/6 by 312/13, so 80x24.
  const int w = (g.FrameWidth - 2 * g.BorderWidth - g.BaseWidth) / winc;
  const int h = (g.FrameHeight - g.TitleHeight - 2 * g.BorderWidth - g.BaseHeight) / hinc;
  char buf[96];
  // Only the plus sign needs adding, since %d writes the minus itself: an iconified 80x24 window
  // on desk 1 at -5, 10 reads "(1:-5+10x80x24)".
  snprintf(buf, sizeof buf, "%s%d:%s%d%s%dx%dx%d%s", g.Iconified ? "(" : "", g.Desk,
           g.X >= 0 ? "+" : "", g.X, g.Y >= 0 ? "+" : "", g.Y, w, h, g.Iconified ? ")" : "");
  return buf;
}

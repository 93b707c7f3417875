// wincmdlogic.cpp: the conditions of Next, Prev and None, the scan of the
// window list, the maximized frame and the CursorMove step. Pure logic: no
// Xlib (the WF_ bits come from core/screen.h as constants only).
#include "winops/wincmdlogic.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "commands/tokenizer.h"
#include "core/screen.h"

// Rest points into the caller's own line, so it is usable only while that line lives. It stays
// null for a null action and for an unclosed bracket.
CirculateParse ParseCirculateConditions(const char *action) {
  CirculateParse out;
  if (action == nullptr) {
    out.HasAction = false;
    return out;
  }
  while (*action == ' ' || *action == '\t' || *action == '\n') action++;
  if (*action != '[') {
    out.Rest = action;
    return out;
  }
  // The first closing bracket ends the conditions, so a name pattern cannot contain one.
  const char *close = strchr(action, ']');
  if (close == nullptr) {
    out.Ok = false;
    return out;
  }
  out.Rest = close + 1;

  // The tokenizer works on a copy of the bracketed text, which makes it stop there instead of
  // reading on into the command.
  const std::string inside(action + 1, close);
  const char *cur = inside.c_str();
  CirculateConditions &c = out.Conditions;
  for (;;) {
    char *word = nullptr;
    cur = GetNextToken(cur, &word);
    // Each word is the loop's to free, on this exit as well as at the end of a pass; Pattern keeps
    // its own copy.
    if (word == nullptr || word[0] == '\0') {
      free(word);
      break;
    }
    if (strcasecmp(word, "iconic") == 0)
      c.Iconic = true;
    else if (strcasecmp(word, "!iconic") == 0)
      c.NotIconic = true;
    else if (strcasecmp(word, "CurrentDesk") == 0)
      c.CurrentDesk = true;
    else if (strcasecmp(word, "Visible") == 0)
      c.Visible = true;
    else if (strcasecmp(word, "!Visible") == 0)
      c.NotVisible = true;
    else if (strcasecmp(word, "CurrentScreen") == 0)
      c.CurrentScreen = true;
    else if (strcasecmp(word, "CirculateHit") == 0)
      c.CirculateHit = true;
    else if (strcasecmp(word, "CirculateHitIcon") == 0)
      c.CirculateHitIcon = true;
    else
      c.Pattern = word;
    free(word);
  }
  return out;
}

// A null name matches no pattern, not even "*".
static bool NameMatches(const std::string &pattern, const char *name) {
  return name != nullptr && matchWildcards(pattern.c_str(), name);
}

bool CirculateMatches(const CirculateConditions &c, const CirculateCandidate &w, int current_desk,
                      int screen_width, int screen_height) {
  if (!NameMatches(c.Pattern, w.Name) && !NameMatches(c.Pattern, w.IconName) &&
      !NameMatches(c.Pattern, w.ResClass) && !NameMatches(c.Pattern, w.ResName))
    return false;
  const bool iconified = (w.Flags & WF_ICONIFIED) != 0;
  // The two skip flags are tested independently: an iconified window that carries both needs both
  // CirculateHit and CirculateHitIcon.
  if ((w.Flags & WF_CIRCULATE_SKIP) && !c.CirculateHit) return false;
  if (iconified && (w.Flags & WF_CIRCULATE_SKIP_ICON) && !c.CirculateHitIcon) return false;
  if (c.Iconic && !iconified) return false;
  if (c.NotIconic && iconified) return false;
  if (c.CurrentDesk && w.Desk != current_desk) return false;
  const bool visible = (w.Flags & WF_VISIBLE) != 0;
  if (c.Visible && !visible) return false;
  if (c.NotVisible && visible) return false;
  // At least one pixel must overlap the screen: a frame 100 wide at X -100 ends at 0 and fails, at
  // X -99 it ends at 1 and passes.
  if (c.CurrentScreen &&
      !(w.FrameX < screen_width && w.FrameY < screen_height && w.FrameX + w.FrameWidth >= 1 &&
        w.FrameY + w.FrameHeight >= 1))
    return false;
  return true;
}

int CirculateScan(int count, int focus, int direction, const std::function<bool(int)> &matches) {
  // Direction 1 walks towards the front (lower indices), -1 towards the back.
  const int step = direction == 1 ? -1 : 1;
  int i = (focus >= 0 && focus < count) ? focus + step : -1;
  if (focus < 0 || focus >= count) i = count;  // nothing to scan in the first pass
  // With 4 windows, focus 1 and direction 1, the first pass tries 0 and the next 3, 2, 1, 0.
  // Without a valid focus the first pass is empty, and an empty list gives -1 without calling
  // matches.
  for (int pass = 0; pass < 3; pass++) {
    while (i >= 0 && i < count) {
      if (matches(i)) return i;
      i += step;
    }
    i = direction == 1 ? count - 1 : 0;
  }
  return -1;
}

// Each direction is separate: val1 50 of unit1 1920 gives width 960, while val2 0 beside it keeps
// r's height and Y. Negative values also keep r.
FrameRect MaximizedFrame(FrameRect r, int val1, int val2, int unit1, int unit2, FrameRect area) {
  if (val1 > 0) {
    r.Width = val1 * unit1 / 100;
    r.X = area.X;
  }
  if (val2 > 0) {
    r.Height = val2 * unit2 / 100;
    r.Y = area.Y;
  }
  if (val1 == 0 && val2 == 0) r = area;
  return r;
}

CursorEdgeStep CursorMoveStep(int px, int py, int screen_width, int screen_height,
                              int edge_scroll_x, int edge_scroll_y, int vx, int vy, int vx_max,
                              int vy_max) {
  CursorEdgeStep s;
  if (px >= screen_width - 2) {
    s.Dx = edge_scroll_x;
    // The pull-back is 4 short of the step so that the pointer lands clear of the opposite edge:
    // at px 999 on a 1000 wide screen with a step of 1000, Ax is 996 and the caller's px - Ax is
    // 3.
    s.Ax = edge_scroll_x - 4;
  }
  if (py >= screen_height - 2) {
    s.Dy = edge_scroll_y;
    s.Ay = edge_scroll_y - 4;
  }
  if (px < 2) {
    s.Dx = -edge_scroll_x;
    s.Ax = s.Dx + 4;
  }
  if (py < 2) {
    s.Dy = -edge_scroll_y;
    s.Ay = s.Dy + 4;
  }
  // With vx 300 a step of -1000 becomes -300, stopping at 0.
  if (vx + s.Dx < 0) s.Dx = -vx;
  if (vx + s.Dx > vx_max) s.Dx = vx_max - vx;
  if (vy + s.Dy < 0) s.Dy = -vy;
  if (vy + s.Dy > vy_max) s.Dy = vy_max - vy;
  return s;
}

// decorhints.cpp: decoding of the Motif and OpenLook hints and the decision of
// decorations and allowed operations (DecideDecor, AllowedFunction,
// AllowedMenuItem). Pure: no X calls, no globals.
#include "commands/decorhints.h"

#include <strings.h>

#include "commands/styles.h"
#include "core/screen.h"

// Turns the raw items of Motif and OpenLook window properties into hints, and combines such hints
// with style and window flags into borders, title, buttons and permitted operations. DecideDecor
// expects hints that are already decoded, and its operation mask is settled before the buttons are
// derived from it. AllowedFunction and AllowedMenuItem answer for a single command from window
// flags and a mask of that kind; DecideDecor also consults the former. No state is kept between
// calls. Motif hints need at least four items, otherwise the output stays untouched; a missing
// fifth item gives status 0.
bool DecodeMwmHints(const std::vector<long> &items, PropMwmHints *out) {
  if (items.size() < 4) return false;
  out->flags = items[0];
  out->functions = items[1];
  out->decorations = items[2];
  out->inputMode = items[3];
  out->status = items.size() > 4 ? items[4] : 0;
  return true;
}

static uint32_t OlDecorBit(long atom, const OlAtoms &a) {
  if (atom == a.DecorClose) return OL_DECOR_CLOSE;
  if (atom == a.DecorResize) return OL_DECOR_RESIZEH;
  if (atom == a.DecorHeader) return OL_DECOR_HEADER;
  if (atom == a.DecorIconName) return OL_DECOR_ICON_NAME;
  return 0;
}

// The window type picks the starting set, then additions and deletions are applied in that order,
// so a decoration named in both lists ends up removed. A null list is skipped, and without a
// window type everything stays on.
uint32_t DecodeOlHints(const std::vector<long> *win_attr, const std::vector<long> *decor_add,
                       const std::vector<long> *decor_del, const OlAtoms &atoms) {
  uint32_t hints = OL_DECOR_ALL;
  if (win_attr && !win_attr->empty()) {
    // The short form has three items and the window type first.
    const bool short_form = win_attr->size() == 3;
    long type;
    if (short_form)
      type = (*win_attr)[0];
    else if (win_attr->size() > 1)
      type = (*win_attr)[1];
    else
      type = 0;
    if (type == atoms.WtBase)
      hints = OL_DECOR_ALL;
    else if (type == atoms.WtCmd)
      hints = OL_DECOR_ALL & ~OL_DECOR_CLOSE;
    else if (type == atoms.WtHelp)
      hints = OL_DECOR_HEADER | OL_DECOR_ICON_NAME;
    else if (type == atoms.WtNotice || type == atoms.WtOther)
      hints = 0;
    else
      hints = OL_DECOR_ALL;
    // Holds for every type: a help window in the short form keeps only the header.
    if (short_form) hints &= ~OL_DECOR_ICON_NAME;
  }
  if (decor_add)
    for (long a : *decor_add) hints |= OlDecorBit(a, atoms);
  if (decor_del)
    for (long a : *decor_del) hints &= ~OlDecorBit(a, atoms);
  return hints;
}

int AllowedFunction(int code, uint32_t flags, uint32_t allowed) {
  // The override flag wins over every code, whatever the mask says.
  if (flags & WF_HINT_OVERRIDE) return 1;
  switch (code) {
    case F_DELETE:
      return (flags & WF_DELETABLE) && (allowed & MWM_FUNC_CLOSE) ? 1 : 0;
    case F_CLOSE:
    case F_DESTROY:
      return (allowed & MWM_FUNC_CLOSE) ? 1 : 0;
    case F_RESIZE_CODE:
      return (allowed & MWM_FUNC_RESIZE) ? 1 : 0;
    case F_ICONIFY:
      // Refused only for a window that is not iconified and may not be minimized; an already
      // iconified one passes regardless of the mask.
      return (!(flags & WF_ICONIFIED) && !(allowed & MWM_FUNC_MINIMIZE)) ? 0 : 1;
    case F_MAXIMIZE:
      return (allowed & MWM_FUNC_MAXIMIZE) ? 1 : 0;
    default:
      return 1;
  }
}

// Compares only the length of word and ignores case, so "Resize window" begins with "resize".
static bool LabelBegins(const char *label, const char *word) {
  size_t n = 0;
  while (word[n]) n++;
  return strncasecmp(label, word, n) == 0;
}

int AllowedMenuItem(int func_type, const char *label, bool has_window, uint32_t flags,
                    uint32_t allowed) {
  if (!has_window) return 1;
  const bool close = allowed & MWM_FUNC_CLOSE, move = allowed & MWM_FUNC_MOVE,
             resize = allowed & MWM_FUNC_RESIZE, minimize = allowed & MWM_FUNC_MINIMIZE,
             maximize = allowed & MWM_FUNC_MAXIMIZE, iconified = flags & WF_ICONIFIED;
  switch (func_type) {
    case F_DELETE:
      return (flags & WF_DELETABLE) && close ? 1 : 0;
    case F_MOVE:
      return move ? 1 : 0;
    case F_RESIZE_CODE:
      return resize ? 1 : 0;
    case F_ICONIFY:
      return (!iconified && !minimize) ? 0 : 1;
    case F_MAXIMIZE:
      return maximize ? 1 : 0;
    case F_CLOSE:
    case F_DESTROY:
      return close ? 1 : 0;
    // A complex function's code says nothing about its effect, so only these items go on to be
    // judged by their label.
    case F_FUNCTION_CODE:
      break;
    default:
      return 1;
  }
  if (!label) return 1;
  if (!move && LabelBegins(label, "move")) return 0;
  if (!resize && (LabelBegins(label, "size") || LabelBegins(label, "resize"))) return 0;
  if (!iconified && !minimize && LabelBegins(label, "minimize")) return 0;
  if (!minimize && LabelBegins(label, "iconify")) return 0;
  if (!maximize && LabelBegins(label, "maximize")) return 0;
  if (!close && (LabelBegins(label, "close") || LabelBegins(label, "delete") ||
                 LabelBegins(label, "destroy") || LabelBegins(label, "quit")))
    return 0;
  return 1;
}

// Order matters here: hints set the masks, OpenLook and transient rules narrow them, buttons
// follow the operations, and style flags then take parts away before sizes and button counts are
// read off.
DecorResult DecideDecor(const DecorInput &in) {
  DecorResult r{};
  const uint32_t style = in.StyleFlags;
  uint32_t flags = in.WindowFlags;
  const bool transient = flags & WF_TRANSIENT;

  const int border_width = (style & SF_BORDER_WIDTH) ? in.StyleBorderWidth : in.ThinBorderWidth;
  const int handle_width = (style & SF_HANDLE_WIDTH) ? in.StyleHandleWidth : in.HandleWidth;

  for (int i = 0; i < 5; i++) r.LeftWanted[i] = r.RightWanted[i] = true;
  uint32_t decor = MWM_DECOR_ALL;
  uint32_t funcs = MWM_FUNC_ALL;

  if (in.HasMwmHints) {
    if ((style & SF_MWM_DECOR) && (in.Mwm.flags & MWM_HINTS_DECORATIONS))
      decor = static_cast<uint32_t>(in.Mwm.decorations);
    // A mask with the "all" bit lists exceptions: all plus close is 0x21, which the inversion
    // below turns into 0x1e, everything but close.
    if ((style & SF_MWM_FUNCTIONS) && (in.Mwm.flags & MWM_HINTS_FUNCTIONS))
      funcs = static_cast<uint32_t>(in.Mwm.functions);
  }
  // "All" means all but the other bits listed.
  if (funcs & MWM_FUNC_ALL) funcs = ~funcs & 0x3e;
  if ((style & SF_MWM_FUNCTIONS) && transient) funcs &= ~(MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE);
  // An explicit Motif list has no bit for a close button, so it is added here and dropped later if
  // closing is not allowed.
  if (!(decor & MWM_DECOR_ALL))
    decor |= DECOR_CLOSE;
  else
    decor = ~decor & 0xfe;

  if (!in.HasMwmHints && !AllowedFunction(F_ICONIFY, flags, funcs)) decor &= ~MWM_DECOR_MINIMIZE;

  if (style & SF_OL_DECOR) {
    // OpenLook's "close" means iconify, hence it removes minimizing and leaves MWM_FUNC_CLOSE
    // alone.
    if (!(in.OlHints & OL_DECOR_CLOSE)) funcs &= ~MWM_FUNC_MINIMIZE;
    if (!(in.OlHints & OL_DECOR_RESIZEH)) funcs &= ~(MWM_FUNC_RESIZE | MWM_FUNC_MAXIMIZE);
    if (!(in.OlHints & OL_DECOR_HEADER)) funcs &= ~(MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE);
    if (!(in.OlHints & OL_DECOR_ICON_NAME)) flags |= WF_NO_ICON_TITLE;
  }

  // The buttons and handles follow what the client allows.
  if (!(funcs & MWM_FUNC_RESIZE)) decor &= ~MWM_DECOR_RESIZEH;
  if (!(funcs & MWM_FUNC_MINIMIZE)) decor &= ~MWM_DECOR_MINIMIZE;
  if (!(funcs & MWM_FUNC_MAXIMIZE)) decor &= ~MWM_DECOR_MAXIMIZE;
  if (!(funcs & MWM_FUNC_CLOSE)) decor &= ~DECOR_CLOSE;
  // A title carries the buttons. The close button alone brings none: it is
  // in the set whenever closing is allowed, and a client that asks for no
  // decorations at all must get none.
  if (decor & (MWM_DECOR_MENU | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))
    decor |= MWM_DECOR_TITLE;

  const bool naked = transient && !(style & SF_DECORATE_TRANSIENT);
  if ((style & SF_NO_TITLE) || naked) decor &= ~MWM_DECOR_TITLE;
  if ((style & SF_NO_HANDLES) || naked) decor &= ~MWM_DECOR_RESIZEH;
  // Runs after the buttons have brought in a title, so a decorated transient loses these two
  // buttons but can keep its title.
  if (!in.HasMwmHints && (style & SF_MWM_DECOR) && transient)
    decor &= ~(MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE);
  if (in.Shaped) decor &= ~MWM_DECOR_RESIZEH;

  // Both flags are rebuilt from the final decorations, so values from an earlier decision do not
  // linger.
  flags &= ~(WF_TITLE | WF_BORDER);
  if (style & SF_HINT_OVERRIDE)
    flags |= WF_HINT_OVERRIDE;
  else
    flags &= ~WF_HINT_OVERRIDE;

  if (decor & MWM_DECOR_BORDER) r.BorderWidth = border_width;
  if (decor & MWM_DECOR_TITLE) {
    flags |= WF_TITLE;
    r.TitleHeight = in.ScrTitleHeight;
  }
  // Handles replace the plain border width set above: with handle width 6 and title height 20, the
  // border is 6 and the corner 26.
  if (decor & MWM_DECOR_RESIZEH) {
    flags |= WF_BORDER;
    r.BorderWidth = handle_width;
    r.CornerSize = handle_width + in.ScrTitleHeight;
  }

  if (!(decor & MWM_DECOR_MENU)) r.LeftWanted[0] = false;
  if (!(decor & MWM_DECOR_MINIMIZE)) r.RightWanted[2] = false;
  if (!(decor & MWM_DECOR_MAXIMIZE)) r.RightWanted[1] = false;
  if (!(decor & DECOR_CLOSE)) r.RightWanted[0] = false;
  // Bits alternate between the sides, left first: 0x9 hides left button 0 and right button 1.
  for (int i = 0; i < 5; i++) {
    if (in.HiddenButtons & (1u << (2 * i))) r.LeftWanted[i] = false;
    if (in.HiddenButtons & (1u << (2 * i + 1))) r.RightWanted[i] = false;
  }
  r.LeftButtonCount = in.ScrLeftButtonCount;
  r.RightButtonCount = in.ScrRightButtonCount;
  // Only buttons within the screen's count are subtracted: with two right buttons, an unwanted
  // index 1 leaves one, while an unwanted index 2 changes nothing.
  for (int i = 0; i < 5; i++) {
    if (i < in.ScrLeftButtonCount && !r.LeftWanted[i]) r.LeftButtonCount--;
    if (i < in.ScrRightButtonCount && !r.RightWanted[i]) r.RightButtonCount--;
  }
  r.FrameBorder = 0;
  // A configured width of 0 leaves no border to show, even when the handle decoration is still
  // set.
  if (r.BorderWidth == 0) flags &= ~WF_BORDER;
  r.AllowedFunctions = funcs;
  r.Decorations = decor;
  r.WindowFlags = flags;
  return r;
}

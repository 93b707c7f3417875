// bindings.cpp: the Mouse and Key commands (adding and removing bindings in
// Scr.Bindings, with their messages) and the passive button and key grabs
// made on each captured window and icon. The letter tables and the list
// logic are in commands/bindinglogic.cpp.
#include "commands/bindings.h"

#include <X11/XKBlib.h>

#include "core/diagnostics.h"
#include "core/globals.h"

namespace {

// The keysym in the unshifted column of code.
KeySym UnshiftedKeysym(KeyCode code) { return XkbKeycodeToKeysym(dpy, code, 0, 0); }

const char *LineOf(const char *action) { return action ? action : ""; }

void ReportExcessModifiers(const char *function) {
  tresk_msg(WARN, function,
            "Binding specified AnyModifier and other modifers too. Excess modifiers will be "
            "ignored.");
}

}  // namespace

void find_context(const char *letters, uint32_t *bits, const LetterBits *table,
                  const char *line) {
  *bits = 0;
  for (const char *p = letters; p && *p; ++p) {
    const char one[2] = {*p, '\0'};
    int bad = 0;
    *bits |= LettersToBits(one, table, &bad);
    if (bad) tresk_msg(ERR, "find_context", "bad context in line %s", LineOf(line));
  }
}

KeyCode NormaliseKeycode(KeyCode code) {
  KeySym sym = UnshiftedKeysym(code);
  if (sym == NoSymbol) return code;
  KeyCode first = XKeysymToKeycode(dpy, sym);
  return first ? first : code;
}

void remove_binding(uint32_t context, uint32_t mods, int button, KeySym keysym, bool is_mouse) {
  if (is_mouse) {
    RemoveBindings(&Scr.Bindings, true, button, context, mods);
    return;
  }
  KeyCode first = XKeysymToKeycode(dpy, keysym);
  if (first) RemoveBindings(&Scr.Bindings, false, first, context, mods);
  // A key bound on several keycodes got an entry for each of them: take
  // them all away, so that the removal leaves no binding of the key.
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(dpy, &min_code, &max_code);
  for (int code = min_code; code <= max_code; ++code)
    if (code != first && UnshiftedKeysym(static_cast<KeyCode>(code)) == keysym)
      RemoveBindings(&Scr.Bindings, false, code, context, mods);
}

TRESK_HANDLER(ParseMouseEntry) {
  BindingWords words;
  int button = 0;
  if (!SplitBindingLine(action, &words) || !ParseButtonNumber(words.First, &button)) {
    tresk_msg(ERR, "ParseMouseEntry", "Mouse binding: Syntax error in line %s", LineOf(action));
    return;
  }
  uint32_t contexts = 0, mods = 0;
  find_context(words.Context.c_str(), &contexts, win_contexts, action);
  find_context(words.Modifiers.c_str(), &mods, key_modifiers, action);

  bool excess = false;
  if (words.Command[0] == '-') {
    // The letters that bound it must remove it, also when they named
    // AnyModifier with more: such a binding was stored as AnyModifier.
    remove_binding(contexts, NormaliseModifiers(mods, &excess), button, NoSymbol, true);
    return;
  }
  RaiseButtonCounts(contexts, &Scr.LeftButtonCount, &Scr.RightButtonCount);
  mods = NormaliseModifiers(mods, &excess);
  if (excess) ReportExcessModifiers("ParseMouseEntry");
  Scr.ButtonsToGrab = ButtonsToGrabAfter(Scr.ButtonsToGrab, button, contexts, mods);
  PushBinding(&Scr.Bindings, true, button, nullptr, contexts, mods, words.Command.c_str());
}

TRESK_HANDLER(ParseKeyEntry) {
  BindingWords words;
  if (!SplitBindingLine(action, &words)) {
    tresk_msg(ERR, "ParseKeyEntry", "Syntax error in line %s", LineOf(action));
    return;
  }
  uint32_t contexts = 0, mods = 0;
  find_context(words.Context.c_str(), &contexts, win_contexts, action);
  find_context(words.Modifiers.c_str(), &mods, key_modifiers, action);

  KeySym keysym = XStringToKeysym(words.First.c_str());
  if (keysym == NoSymbol) {
    tresk_msg(WARN, "ParseKeyEntry", "unknown key name '%s': the binding is ignored",
              words.First.c_str());
    return;
  }
  // A key this keyboard lacks is no mistake of the line: it is left out.
  if (XKeysymToKeycode(dpy, keysym) == 0) return;

  bool excess = false;
  if (words.Command[0] == '-') {
    remove_binding(contexts, NormaliseModifiers(mods, &excess), 0, keysym, false);
    return;
  }
  mods = NormaliseModifiers(mods, &excess);
  if (excess) ReportExcessModifiers("ParseKeyEntry");

  int min_code = 0, max_code = 0;
  XDisplayKeycodes(dpy, &min_code, &max_code);
  for (int code = min_code; code <= max_code; ++code)
    if (UnshiftedKeysym(static_cast<KeyCode>(code)) == keysym)
      PushBinding(&Scr.Bindings, false, code, words.First.c_str(), contexts, mods,
                  words.Command.c_str());
}

namespace {

bool HasCommand(const BindingEntry *b) { return b->Action && b->Action[0] != '\0'; }

void GrabOneButton(unsigned button, uint32_t mods, Window w, bool with_lock) {
  XGrabButton(dpy, button, mods, w, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
              GrabModeAsync, None, Scr.Cursors[DEFAULT]);
  if (with_lock && mods != MOD_ANY)
    XGrabButton(dpy, button, mods | LockMask, w, True, ButtonPressMask | ButtonReleaseMask,
                GrabModeAsync, GrabModeAsync, None, Scr.Cursors[DEFAULT]);
}

// The mouse bindings of context bit on w; button 0 covers buttons 1 to 3.
void GrabBindingButtons(uint32_t context, Window w, bool with_lock) {
  if (w == None) return;
  for (const BindingEntry *b = Scr.Bindings; b; b = b->Next) {
    if (!b->IsMouse || !HasCommand(b) || !(b->Context & context)) continue;
    if (b->Button == 0) {
      for (unsigned button = 1; button <= 3; ++button)
        GrabOneButton(button, b->Modifier, w, with_lock);
    } else if (b->Button > 0) {
      GrabOneButton(static_cast<unsigned>(b->Button), b->Modifier, w, with_lock);
    }
  }
}

void GrabBindingKeys(uint32_t contexts, Window w, bool with_lock) {
  if (w == None) return;
  for (const BindingEntry *b = Scr.Bindings; b; b = b->Next) {
    if (b->IsMouse || !(b->Context & contexts)) continue;
    XGrabKey(dpy, b->Button, b->Modifier, w, True, GrabModeAsync, GrabModeAsync);
    if (with_lock && b->Modifier != MOD_ANY)
      XGrabKey(dpy, b->Button, b->Modifier | LockMask, w, True, GrabModeAsync, GrabModeAsync);
  }
}

}  // namespace

void GrabButtons(ManagedWindow *tmp_win) {
  if (tmp_win) GrabBindingButtons(C_WINDOW, tmp_win->ClientWindow, true);
}

void GrabKeys(ManagedWindow *tmp_win) {
  if (tmp_win) GrabBindingKeys(FRAME_KEY_CONTEXTS, tmp_win->FrameWindow, true);
}

void GrabIconButtons(ManagedWindow *, Window w) { GrabBindingButtons(C_ICON, w, false); }

void GrabIconKeys(ManagedWindow *, Window w) { GrabBindingKeys(C_ICON, w, false); }

// bindinglogic.h: the binding record and everything about bindings that
// needs no display: the context and modifier letter tables, splitting a
// Mouse or Key line into its words, the title-button counts and button grabs
// a binding implies, matching a press against the list, and adding and
// removing entries. The command handlers and the X grabs: commands/bindings.h.
#pragma once

#include <cstdint>
#include <string>

// One Mouse or Key binding. The list (Scr.Bindings) is singly linked, newest
// first. Strings are owned by the entry (safemalloc'd).
struct BindingEntry {
  unsigned char IsMouse;  // 1 mouse binding, 0 key binding
  int Button;             // button number (0 = any button), or the keycode
  char *KeyName;          // the keysym name as written (key bindings), or null
  uint32_t Context;       // context bits (C_ in core/globals.h)
  uint32_t Modifier;      // modifier mask, or MOD_ANY
  char *Action;           // the trimmed command line, never null
  BindingEntry *Next;
};

// "Any modifiers" in a binding (the X AnyModifier bit).
constexpr uint32_t MOD_ANY = 0x8000;
// The modifier bits bindings look at: Shift, Control, Mod1 to Mod5 (not Lock).
constexpr uint32_t MODS_USED = 0xfd;
// The Lock modifier, ignored when matching.
constexpr uint32_t MOD_LOCK = 0x2;
// The context "a": every part of a window.
constexpr uint32_t CONTEXT_ALL = 0xffff;
// Contexts whose key bindings are grabbed on frames: all but icon, root, corner.
constexpr uint32_t FRAME_KEY_CONTEXTS = 0xffe3;

// One letter of a lookup table and the bits it stands for.
struct LetterBits {
  char Letter;
  uint32_t Bits;
};

// The context letters (w t i r f s 1-9 0 a) and the modifier letters
// (s c m 1-5 a n). Each table ends with the letter '\0'.
extern const LetterBits win_contexts[];
extern const LetterBits key_modifiers[];

// ORs together the bits of each letter of letters found in table (case
// ignored). *bad receives how many letters were not in the table.
uint32_t LettersToBits(const char *letters, const LetterBits *table, int *bad);

// The three words that begin a Mouse or Key line, and the command behind them.
struct BindingWords {
  std::string First;      // button number or keysym name
  std::string Context;    // context letters
  std::string Modifiers;  // modifier letters
  std::string Command;    // the rest, leading blanks and tabs skipped
};

// Cuts the words off text (as GetNextToken does; each word is kept to its
// first 19 characters). False when fewer than three words are there.
bool SplitBindingLine(const char *text, BindingWords *out);

// Reads a button number: a decimal integer at the start of word. False when
// the word does not begin with one.
bool ParseButtonNumber(const std::string &word, int *button);

// AnyModifier together with other bits becomes AnyModifier alone; *excess is
// set when bits were dropped.
uint32_t NormaliseModifiers(uint32_t mods, bool *excess);

// Raises *left and *right (title-button counts) to the highest left and right
// button positions in context. The context "a" raises nothing.
void RaiseButtonCounts(uint32_t context, int *left, int *right);

// ButtonsToGrab after a mouse binding: a binding on the client window with no
// modifiers or any modifiers takes its button away from the focus click.
unsigned ButtonsToGrabAfter(unsigned buttons_to_grab, int button, uint32_t context,
                            uint32_t mods);

// Whether entry matches a press: kind, button (an entry of button 0 takes any
// button; key entries compare keycodes), a context bit in common, and the
// modifiers (state already masked to the bits bindings use; Lock ignored).
bool BindingMatches(const BindingEntry *entry, bool is_mouse, int button, uint32_t context,
                    uint32_t state);

// The first entry of list that matches, or null.
const BindingEntry *FindBinding(const BindingEntry *list, bool is_mouse, int button,
                                uint32_t context, uint32_t state);

// Puts a new entry at the head of *list; key_name and action are copied
// (action trimmed; an absent one becomes ""). Returns the entry.
BindingEntry *PushBinding(BindingEntry **list, bool is_mouse, int button, const char *key_name,
                          uint32_t context, uint32_t mods, const char *action);

// Unlinks and frees every entry of that kind whose button (or keycode),
// context and modifiers all equal the given ones. Returns how many went.
int RemoveBindings(BindingEntry **list, bool is_mouse, int button, uint32_t context,
                   uint32_t mods);

// Frees one entry and its strings.
void FreeBinding(BindingEntry *entry);

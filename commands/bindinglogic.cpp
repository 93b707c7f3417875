// bindinglogic.cpp: the display-free part of bindings: letter tables, the
// words of a Mouse or Key line, the button counts and grabs a binding
// implies, matching and list upkeep. No Xlib calls here (pure unit tests link
// this file without libX11).
#include "commands/bindinglogic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/tokenizer.h"
#include "lib/safemalloc.h"

// Turns the words of a binding line into bit masks and keeps the finished records in a singly
// linked list whose head belongs to the caller. SplitBindingLine cuts the line, LettersToBits
// looks its letters up in the two tables, and PushBinding stores the result. Masks should pass
// through NormaliseModifiers before both PushBinding and RemoveBindings, because removal compares
// them for equality. New entries go to the head, so FindBinding lets the newest match win.
const LetterBits win_contexts[] = {
    {'w', 0x1},    {'t', 0x2},    {'i', 0x4},    {'r', 0x8},    {'f', 0x10},   {'s', 0x20},
    {'1', 0x40},   {'3', 0x80},   {'5', 0x100},  {'7', 0x200},  {'9', 0x400},  {'2', 0x800},
    {'4', 0x1000}, {'6', 0x2000}, {'8', 0x4000}, {'0', 0x8000}, {'a', 0xffff}, {'\0', 0},
};

// 'n' adds no bits but needs its row, or LettersToBits would count it as unknown; 'm' and '1' give
// the same bit.
const LetterBits key_modifiers[] = {
    {'s', 0x1},  {'c', 0x4},  {'m', 0x8},  {'1', 0x8},     {'2', 0x10}, {'3', 0x20},
    {'4', 0x40}, {'5', 0x80}, {'a', 0x8000}, {'n', 0},     {'\0', 0},
};

uint32_t LettersToBits(const char *letters, const LetterBits *table, int *bad) {
  uint32_t bits = 0;
  int missing = 0;
  for (const char *p = letters; p && *p; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The scan stops only at the '\0' row, so a table without one would be read past its end. With
    // win_contexts, "wT1" gives 0x1 | 0x2 | 0x40 = 0x43.
    const LetterBits *row = table;
    while (row->Letter != '\0' && row->Letter != c) ++row;
    if (row->Letter == '\0')
      ++missing;
    else
      bits |= row->Bits;
  }
  if (bad) *bad = missing;
  return bits;
}

namespace {

// Longest word kept of each of the three leading words.
constexpr size_t MAX_BINDING_WORD = 19;

// Takes one word from *text into word (cut to MAX_BINDING_WORD characters);
// false when there is none.
bool TakeWord(const char **text, std::string *word) {
  char *token = nullptr;
  const char *rest = GetNextToken(*text, &token);
  if (token == nullptr) return false;
  // Emptiness is noted before the token is freed; an empty word counts as a missing one.
  bool empty = token[0] == '\0';
  *word = std::string(token).substr(0, MAX_BINDING_WORD);
  free(token);
  *text = rest;
  return !empty;
}

}  // namespace

bool SplitBindingLine(const char *text, BindingWords *out) {
  if (text == nullptr) return false;
  const char *p = text;
  if (!TakeWord(&p, &out->First) || !TakeWord(&p, &out->Context) ||
      !TakeWord(&p, &out->Modifiers))
    return false;
  while (p && (*p == ' ' || *p == '\t')) ++p;
  out->Command = p ? p : "";
  return true;
}

// Text after the digits is accepted, so "2x" gives 2, and a sign is read too: "-1" gives -1.
bool ParseButtonNumber(const std::string &word, int *button) {
  return sscanf(word.c_str(), "%d", button) == 1;
}

uint32_t NormaliseModifiers(uint32_t mods, bool *excess) {
  *excess = false;
  // AnyModifier alone is no excess; 0x8004 becomes 0x8000 and sets the flag.
  if ((mods & MOD_ANY) && (mods & ~MOD_ANY)) {
    *excess = true;
    return MOD_ANY;
  }
  return mods;
}

void RaiseButtonCounts(uint32_t context, int *left, int *right) {
  // CONTEXT_ALL contains all ten button bits and would otherwise raise both counts to 5.
  if (context == CONTEXT_ALL) return;
  for (int i = 0; i < 5; ++i) {
    // Left positions are bits 0x40 to 0x400, right ones 0x800 to 0x8000. Context 0x100 matches at
    // i = 2, so *left becomes at least 3.
    if ((context & (0x40u << i)) && *left < i + 1) *left = i + 1;
    if ((context & (0x800u << i)) && *right < i + 1) *right = i + 1;
  }
}

unsigned ButtonsToGrabAfter(unsigned buttons_to_grab, int button, uint32_t context,
                            uint32_t mods) {
  // Keeps the shift below within 0 to 31; button 0 leaves the mask as it is.
  if (button <= 0 || button > 32) return buttons_to_grab;
  if ((context & 0x1) && (mods == 0 || mods == MOD_ANY))
    buttons_to_grab &= ~(1u << (button - 1));
  return buttons_to_grab;
}

bool BindingMatches(const BindingEntry *entry, bool is_mouse, int button, uint32_t context,
                    uint32_t state) {
  if ((entry->IsMouse != 0) != is_mouse) return false;
  if (is_mouse) {
    if (entry->Button != button && entry->Button != 0) return false;
  } else if (entry->Button != button) {
    return false;
  }
  if ((entry->Context & context) == 0) return false;
  // The modifiers must match exactly: state 0x3 (Shift and Lock) is reduced to 0x1, while 0x11
  // (Shift and Mod2) does not match an entry of 0x1.
  return entry->Modifier == MOD_ANY || entry->Modifier == (state & MODS_USED & ~MOD_LOCK);
}

const BindingEntry *FindBinding(const BindingEntry *list, bool is_mouse, int button,
                                uint32_t context, uint32_t state) {
  for (const BindingEntry *b = list; b; b = b->Next)
    if (BindingMatches(b, is_mouse, button, context, state)) return b;
  return nullptr;
}

namespace {
char *CopyOf(const char *s) {
  size_t n = strlen(s);
  char *copy = static_cast<char *>(safemalloc(static_cast<int>(n + 1)));
  memcpy(copy, s, n + 1);
  return copy;
}
}  // namespace

BindingEntry *PushBinding(BindingEntry **list, bool is_mouse, int button, const char *key_name,
                          uint32_t context, uint32_t mods, const char *action) {
  auto *b = static_cast<BindingEntry *>(safemalloc(sizeof(BindingEntry)));
  b->IsMouse = is_mouse ? 1 : 0;
  b->Button = button;
  b->KeyName = key_name ? CopyOf(key_name) : nullptr;
  b->Context = context;
  b->Modifier = mods;
  char *trimmed = stripcpy(action ? action : "");
  // The fallback is allocated too, so FreeBinding can free Action in either case.
  b->Action = trimmed ? trimmed : CopyOf("");
  b->Next = *list;
  *list = b;
  return b;
}

// Does not unlink the entry; the caller must do that first, as RemoveBindings does.
void FreeBinding(BindingEntry *entry) {
  if (entry == nullptr) return;
  free(entry->KeyName);
  free(entry->Action);
  free(entry);
}

int RemoveBindings(BindingEntry **list, bool is_mouse, int button, uint32_t context,
                   uint32_t mods) {
  int removed = 0;
  // link addresses the pointer leading to the current entry, so the head needs no special case.
  // After a removal it stays put and the successor is tested next.
  BindingEntry **link = list;
  while (*link) {
    BindingEntry *b = *link;
    // Unlike in BindingMatches, button 0 and MOD_ANY are no wildcards here: they remove only
    // entries stored with those values.
    if ((b->IsMouse != 0) == is_mouse && b->Button == button && b->Context == context &&
        b->Modifier == mods) {
      *link = b->Next;
      FreeBinding(b);
      ++removed;
    } else {
      link = &b->Next;
    }
  }
  return removed;
}

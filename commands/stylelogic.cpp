// stylelogic.cpp: the Style grammar (keyword table, argument forms, UseStyle,
// IconBox, the default-icon rule) and the merge of a style list for one
// window. Pure: the handler in commands/styles.cpp reports the errors and
// keeps the list in Scr.
#include "commands/stylelogic.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "commands/tokenizer.h"
#include "lib/safemalloc.h"

namespace {

// What an option keyword does with its arguments.
enum class Target {
  FlagsOnly,     // no argument
  BackColor,     // colour
  ForeColor,     // colour
  ForeBack,      // colour [/ colour]
  ShownButton,   // number
  HiddenButton,  // number
  BorderWidth,   // number
  HandleWidth,   // number
  Desk,          // number
  Icon,          // file
  MiniIcon,      // file
  IconBox,       // four numbers
  UseStyle,      // style name
};

// On and Off are merged into the entry before the argument is read. Icon, Button and Color keep a
// zero On because ApplyOption records their effect only once it has read the argument: a bare Icon
// clears SF_NO_ICON but does not claim SF_ICON.
struct StyleOption {
  const char *Keyword;
  Target What;
  uint32_t On;
  uint32_t Off;
};

// Tried in this order as case-insensitive prefixes of the text, so a longer
// keyword stands before every keyword that is a prefix of it (StickyIcon
// before Sticky, IconTitle and IconBox before Icon, TitleIcon before Title).
constexpr StyleOption kOptions[] = {
    {"ActivePlacement", Target::FlagsOnly, 0, SF_RANDOM_PLACEMENT},
    {"BackColor", Target::BackColor, SF_BACK_COLOR, 0},
    {"Button", Target::ShownButton, 0, 0},
    {"BorderWidth", Target::BorderWidth, SF_BORDER_WIDTH, 0},
    {"Color", Target::ForeBack, 0, 0},
    {"CirculateSkipIcon", Target::FlagsOnly, SF_CIRCULATE_SKIP_ICON, 0},
    {"CirculateHitIcon", Target::FlagsOnly, 0, SF_CIRCULATE_SKIP_ICON},
    {"ClickToFocus", Target::FlagsOnly, SF_CLICK_TO_FOCUS, SF_SLOPPY_FOCUS},
    {"CirculateSkip", Target::FlagsOnly, SF_CIRCULATE_SKIP, 0},
    {"CirculateHit", Target::FlagsOnly, 0, SF_CIRCULATE_SKIP},
    {"DecorateTransient", Target::FlagsOnly, SF_DECORATE_TRANSIENT, 0},
    {"DumbPlacement", Target::FlagsOnly, 0, SF_SMART_PLACEMENT},
    {"ForeColor", Target::ForeColor, SF_FORE_COLOR, 0},
    {"FocusFollowsMouse", Target::FlagsOnly, 0, SF_CLICK_TO_FOCUS | SF_SLOPPY_FOCUS},
    {"HintOverride", Target::FlagsOnly, SF_HINT_OVERRIDE, 0},
    {"Handles", Target::FlagsOnly, 0, SF_NO_HANDLES},
    {"HandleWidth", Target::HandleWidth, SF_HANDLE_WIDTH, 0},
    {"IconTitle", Target::FlagsOnly, 0, SF_NO_ICON_TITLE},
    {"IconBox", Target::IconBox, 0, 0},
    {"Icon", Target::Icon, 0, SF_NO_ICON},
    {"Lenience", Target::FlagsOnly, SF_LENIENT, 0},
    {"MiniIcon", Target::MiniIcon, 0, 0},
    {"MWMDecor", Target::FlagsOnly, SF_MWM_DECOR, 0},
    {"MWMFunctions", Target::FlagsOnly, SF_MWM_FUNCTIONS, 0},
    {"MouseFocus", Target::FlagsOnly, 0, SF_CLICK_TO_FOCUS | SF_SLOPPY_FOCUS},
    {"NoIconTitle", Target::FlagsOnly, SF_NO_ICON_TITLE, 0},
    {"NoIcon", Target::FlagsOnly, SF_NO_ICON, 0},
    {"NoTitle", Target::FlagsOnly, SF_NO_TITLE, 0},
    {"NoPPosition", Target::FlagsOnly, SF_NO_PPOSITION, 0},
    {"NakedTransient", Target::FlagsOnly, 0, SF_DECORATE_TRANSIENT},
    {"NoDecorHint", Target::FlagsOnly, 0, SF_MWM_DECOR},
    {"NoFuncHint", Target::FlagsOnly, 0, SF_MWM_FUNCTIONS},
    {"NoOverride", Target::FlagsOnly, 0, SF_HINT_OVERRIDE},
    {"NoHandles", Target::FlagsOnly, SF_NO_HANDLES, 0},
    {"NoLenience", Target::FlagsOnly, 0, SF_LENIENT},
    {"NoButton", Target::HiddenButton, 0, 0},
    {"NoOLDecor", Target::FlagsOnly, 0, SF_OL_DECOR},
    {"OLDecor", Target::FlagsOnly, SF_OL_DECOR, 0},
    {"RandomPlacement", Target::FlagsOnly, SF_RANDOM_PLACEMENT, 0},
    {"SmartPlacement", Target::FlagsOnly, SF_SMART_PLACEMENT, 0},
    {"SkipMapping", Target::FlagsOnly, SF_NO_DESK_SWITCH, 0},
    {"ShowMapping", Target::FlagsOnly, 0, SF_NO_DESK_SWITCH},
    {"StickyIcon", Target::FlagsOnly, SF_STICKY_ICON, 0},
    {"SlipperyIcon", Target::FlagsOnly, 0, SF_STICKY_ICON},
    {"SloppyFocus", Target::FlagsOnly, SF_SLOPPY_FOCUS, SF_CLICK_TO_FOCUS},
    {"StartIconic", Target::FlagsOnly, SF_START_ICONIC, 0},
    {"StartNormal", Target::FlagsOnly, 0, SF_START_ICONIC},
    {"StaysOnTop", Target::FlagsOnly, SF_ON_TOP, 0},
    {"StaysPut", Target::FlagsOnly, 0, SF_ON_TOP},
    {"Sticky", Target::FlagsOnly, SF_STICKY, 0},
    {"Slippery", Target::FlagsOnly, 0, SF_STICKY},
    {"StartsOnDesk", Target::Desk, SF_STARTS_ON_DESK, 0},
    {"StartsAnywhere", Target::FlagsOnly, 0, SF_STARTS_ON_DESK},
    {"TitleIcon", Target::MiniIcon, 0, 0},
    {"Title", Target::FlagsOnly, 0, SF_NO_TITLE},
    {"UsePPosition", Target::FlagsOnly, 0, SF_NO_PPOSITION},
    {"UseStyle", Target::UseStyle, 0, 0},
    {"WindowListSkip", Target::FlagsOnly, SF_LIST_SKIP, 0},
    {"WindowListHit", Target::FlagsOnly, 0, SF_LIST_SKIP},
};

// White space inside a style line; a newline is not skipped, it ends the line.
bool IsBlank(char c) { return c != '\n' && isspace(static_cast<unsigned char>(c)); }

// Stops at a newline as well as at the NUL, so callers need to test just those two characters to
// see the end of the command.
const char *SkipBlanks(const char *p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Compares only the keyword's own length and asks for no word boundary. "Stickyfoo" therefore
// matches Sticky, and the leftover "foo" makes ParseStyleCommand reject the command.
const StyleOption *FindOption(const char *p) {
  for (const StyleOption &option : kOptions) {
    if (strncasecmp(p, option.Keyword, strlen(option.Keyword)) == 0) return &option;
  }
  return nullptr;
}

// Allocates with safemalloc because entry strings are released with free. The end must not lie
// before begin; equal pointers give an empty string, not null.
char *CopyRange(const char *begin, const char *end) {
  size_t n = static_cast<size_t>(end - begin);
  char *s = static_cast<char *>(safemalloc(static_cast<int>(n + 1)));
  memcpy(s, begin, n);
  s[n] = '\0';
  return s;
}

char *CopyOrNull(const char *s) { return s ? CopyRange(s, s + strlen(s)) : nullptr; }

// Takes ownership of value and frees what the slot held, so an option repeated in one command does
// not leak its first value. The slot must hold null or an allocated string, and value must not be
// that same string.
void Replace(char **slot, char *value) {
  free(*slot);
  *slot = value;
}

// A signed decimal at *p (blanks before it allowed). On success the number's
// characters are consumed and *value is set (clamped to the int range).
bool ReadNumber(const char **p, int *value) {
  // Works on a copy of the position: when no digit follows, *p and *value stay as they were, and a
  // stray sign is left for the caller to meet.
  const char *q = SkipBlanks(*p);
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (!isdigit(static_cast<unsigned char>(*q))) return false;
  long long n = 0;
  while (isdigit(static_cast<unsigned char>(*q))) {
    // Accumulation stops once n has passed INT_MAX, so n stays below about 2.2e10 and cannot
    // overflow a long long, while further digits are still consumed. "-3000000000" reaches
    // 3000000000, is negated and is then clamped to INT_MIN.
    if (n <= INT_MAX) n = n * 10 + (*q - '0');
    ++q;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  *value = static_cast<int>(n);
  *p = q;
  return true;
}

// A colour word: after blanks, up to a comma, newline, white space or the end
// (and '/' when slash_ends).
char *ReadColour(const char **p, bool slash_ends) {
  // The result is never null: a missing colour gives an empty string. The character that stopped
  // the word is not consumed, so the caller can look for '/' or ','.
  const char *begin = SkipBlanks(*p);
  const char *end = begin;
  while (*end != '\0' && *end != ',' && !isspace(static_cast<unsigned char>(*end)) &&
         !(slash_ends && *end == '/'))
    ++end;
  *p = end;
  return CopyRange(begin, end);
}

// A file name: after blanks, up to a comma, newline or the end, blanks inside
// kept. Trailing blanks are dropped: no file name ends in one, and "Icon
// x.xpm , Sticky" means x.xpm. An empty name is none (null).
char *ReadFileName(const char **p) {
  const char *begin = SkipBlanks(*p);
  const char *end = begin;
  while (*end != '\0' && *end != ',' && *end != '\n') ++end;
  *p = end;
  while (end > begin && IsBlank(end[-1])) --end;
  if (end == begin) return nullptr;
  return CopyRange(begin, end);
}

void FreeEntryStrings(StyleEntry *e) {
  free(e->Name);
  free(e->IconFile);
  free(e->MiniIconFile);
  free(e->ForeColor);
  free(e->BackColor);
  // Clearing the pointers makes a second call on the same entry harmless.
  e->Name = e->IconFile = e->MiniIconFile = e->ForeColor = e->BackColor = nullptr;
}

// UseStyle: every value of the command so far becomes that of source.
void CopyStyleValues(StyleEntry *e, const StyleEntry *source) {
  // The strings are duplicated because each entry frees its own; sharing them with source would
  // free them twice. Name is left out, since the new command keeps its own pattern.
  Replace(&e->IconFile, CopyOrNull(source->IconFile));
  Replace(&e->MiniIconFile, CopyOrNull(source->MiniIconFile));
  Replace(&e->ForeColor, CopyOrNull(source->ForeColor));
  Replace(&e->BackColor, CopyOrNull(source->BackColor));
  e->Desk = source->Desk;
  e->OffFlags = source->OffFlags;
  // The flags are assigned, not merged, so the order of options matters: "Sticky, UseStyle X"
  // loses Sticky unless X has it, while "UseStyle X, Sticky" adds it to the copied flags.
  e->OnFlags = source->OnFlags;
  e->BorderWidth = source->BorderWidth;
  e->HandleWidth = source->HandleWidth;
  memcpy(e->IconBox, source->IconBox, sizeof e->IconBox);
  e->ShownButtons = source->ShownButtons;
  e->HiddenButtons = source->HiddenButtons;
}

// Button numbers outside 1..10 name no title button and are ignored.
void SetButtonBit(uint32_t *set, int n) {
  // The range check also keeps the shift in StyleButtonBit defined. Button 1 gives 0x1 and button
  // 10 gives 0x200.
  if (n >= 1 && n <= 10) *set |= StyleButtonBit(n);
}

// Applies one option whose keyword has been consumed; *p moves past the
// arguments it reads.
void ApplyOption(const StyleOption &option, const char **p, StyleEntry *e, int screen_width,
                 int screen_height, const StyleEntry *list, std::vector<std::string> *errors) {
  // On and Off bits are collected separately over the whole command and first meet in MergeStyles.
  // There Off wins, so "Sticky, Slippery" and "Slippery, Sticky" both end up not sticky.
  e->OnFlags |= option.On;
  e->OffFlags |= option.Off;
  int n = 0;
  switch (option.What) {
    case Target::FlagsOnly:
      break;
    case Target::BackColor:
      // Here '/' belongs to the colour, so a specification such as rgb:ff/00/00 is kept whole.
      Replace(&e->BackColor, ReadColour(p, false));
      break;
    case Target::ForeColor:
      Replace(&e->ForeColor, ReadColour(p, false));
      break;
    case Target::ForeBack: {
      // "Color red/blue" stops first at the slash, storing red as foreground, and then stores blue
      // as background. Without a slash only the foreground and its flag are set, and an earlier
      // BackColor in the command survives.
      Replace(&e->ForeColor, ReadColour(p, true));
      e->OnFlags |= SF_FORE_COLOR;
      const char *q = SkipBlanks(*p);
      if (*q == '/') {
        ++q;
        Replace(&e->BackColor, ReadColour(&q, true));
        e->OnFlags |= SF_BACK_COLOR;
        *p = q;
      }
      break;
    }
    case Target::ShownButton:
      if (ReadNumber(p, &n)) SetButtonBit(&e->ShownButtons, n);
      break;
    case Target::HiddenButton:
      if (ReadNumber(p, &n)) SetButtonBit(&e->HiddenButtons, n);
      break;
    case Target::BorderWidth:
      ReadNumber(p, &e->BorderWidth);
      break;
    case Target::HandleWidth:
      ReadNumber(p, &e->HandleWidth);
      break;
    case Target::Desk:
      ReadNumber(p, &e->Desk);
      break;
    case Target::Icon:
      // Without a file name an earlier IconFile is kept and SF_ICON is not set.
      if (char *file = ReadFileName(p)) {
        Replace(&e->IconFile, file);
        e->OnFlags |= SF_ICON;
      }
      break;
    case Target::MiniIcon:
      if (char *file = ReadFileName(p)) Replace(&e->MiniIconFile, file);
      break;
    case Target::IconBox: {
      int box[4];
      int count = 0;
      while (count < 4 && ReadNumber(p, &box[count])) ++count;
      if (count == 4) {
        // Negative values count from the far edge: -1 is the last column or row.
        if (box[0] < 0) box[0] += screen_width;
        if (box[2] < 0) box[2] += screen_width;
        if (box[1] < 0) box[1] += screen_height;
        if (box[3] < 0) box[3] += screen_height;
      } else {
        errors->push_back("IconBox style requires 4 arguments!");
      }
      for (int i = 0; i < count; ++i) e->IconBox[i] = box[i];
      break;
    }
    case Target::UseStyle: {
      const char *begin = SkipBlanks(*p);
      const char *end = begin;
      while (*end != '\0' && *end != ',' && !isspace(static_cast<unsigned char>(*end))) ++end;
      *p = end;
      std::string wanted(begin, end);
      const StyleEntry *source = nullptr;
      // An empty name must be excluded, because a comparison of length 0 would match the first
      // named entry.
      if (!wanted.empty()) {
        for (const StyleEntry *s = list; s != nullptr; s = s->Next) {
          // The comparison ignores case and covers only the length of the wanted name, so "xt"
          // finds an entry named XTerm. The first match in list order wins.
          if (s->Name && strncasecmp(s->Name, wanted.c_str(), wanted.size()) == 0) {
            source = s;
            break;
          }
        }
      }
      if (source != nullptr)
        CopyStyleValues(e, source);
      else
        errors->push_back("UseStyle: `" + wanted + "' style not found");
      break;
    }
  }
}

}  // namespace

// Errors and Entry are independent: a failed UseStyle or a short IconBox adds a message but still
// yields an entry. Only a missing name or unexpected text after an option drops the command.
StyleParse ParseStyleCommand(const char *text, int screen_width, int screen_height,
                             const StyleEntry *list) {
  StyleParse result;
  if (text == nullptr) text = "";
  char *name = nullptr;
  const char *p = GetNextToken(text, &name);
  if (name == nullptr || name[0] == '\0') {
    // Without a name pattern there is nothing the entry could apply to.
    result.Errors.push_back(std::string("bad style command: ") + text);
    // An empty name is still an allocated string, so it has to be freed here.
    free(name);
    return result;
  }

  // The entry is built in a local value and copied to the heap only on success. A negative first
  // box value means that no box was given, which MergeStyles relies on.
  StyleEntry e{};
  e.IconBox[0] = -1;
  e.IconBox[1] = -1;
  e.IconBox[2] = screen_width;
  e.IconBox[3] = screen_height;

  for (;;) {
    p = SkipBlanks(p);
    if (*p == '\0' || *p == '\n') break;
    // When no keyword matches, p does not move. An empty option as in "Sticky,,NoTitle" then meets
    // the comma and is skipped, while an unknown word falls through to the error below.
    if (const StyleOption *option = FindOption(p)) {
      p += strlen(option->Keyword);
      ApplyOption(*option, &p, &e, screen_width, screen_height, list, &result.Errors);
    }
    p = SkipBlanks(p);
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p == '\0' || *p == '\n') break;
    result.Errors.push_back(std::string("bad style command: ") + p);
    // The pattern is held in name and not yet in e, so the two are freed separately.
    FreeEntryStrings(&e);
    free(name);
    return result;
  }

  // The file moves to DefaultIcon, and the entry gives up both pointer and flag. Left in place,
  // the string would have two owners, and the entry would set this icon for every window it
  // matches.
  if (strcmp(name, "*") == 0 && (e.OnFlags & SF_ICON)) {
    result.DefaultIcon = e.IconFile;
    e.IconFile = nullptr;
    e.OnFlags &= ~SF_ICON;
  }

  // The structure copy hands the strings of e to the heap entry, so e must not be freed
  // afterwards.
  StyleEntry *entry = static_cast<StyleEntry *>(safemalloc(sizeof(StyleEntry)));
  *entry = e;
  entry->Next = nullptr;
  entry->Name = name;
  result.Entry = entry;
  return result;
}

// Walking the address of each link lets an empty list take the same path as a filled one. Order
// matters, because later entries override earlier ones in MergeStyles.
void AppendStyleEntry(StyleEntry **head, StyleEntry *entry) {
  entry->Next = nullptr;
  StyleEntry **tail = head;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = entry;
}

// Does not unlink the entry: a list that still holds it would be left with a dangling pointer.
void FreeStyleEntry(StyleEntry *entry) {
  if (entry == nullptr) return;
  FreeEntryStrings(entry);
  free(entry);
}

void FreeStyleList(StyleEntry **head) {
  while (*head != nullptr) {
    // The successor is read before the entry that stores it is freed.
    StyleEntry *next = (*head)->Next;
    FreeStyleEntry(*head);
    *head = next;
  }
}

bool StyleMatches(const char *pattern, const char *name, const char *res_name,
                  const char *res_class) {
  if (res_name != nullptr || res_class != nullptr) {
    // matchWildcards accepts a null string only for the pattern "*" and treats a null pattern as
    // matching everything, so either class part may be missing.
    if (matchWildcards(pattern, res_class) || matchWildcards(pattern, res_name)) return true;
  }
  if (matchWildcards(pattern, name)) return true;
  if (pattern != nullptr) {
    // Equality catches names that contain pattern characters themselves: the pattern a\b fails as
    // a wildcard against the name a\b, because the backslash escapes the b, but it is equal to it.
    if (res_class != nullptr && strcmp(pattern, res_class) == 0) return true;
    if (name != nullptr && strcmp(pattern, name) == 0) return true;
  }
  return false;
}

// Later matches override earlier ones value by value, so a general "*" entry belongs before the
// specific ones. The strings in out are borrowed and stay valid only while the list entries live.
uint32_t MergeStyles(const StyleEntry *list, const char *name, const char *res_name,
                     const char *res_class, int screen_width, int screen_height,
                     StyleLookup *out) {
  *out = StyleLookup{};
  out->IconBox[2] = screen_width;
  out->IconBox[3] = screen_height;
  uint32_t flags = 0;
  for (const StyleEntry *e = list; e != nullptr; e = e->Next) {
    if (!StyleMatches(e->Name, name, res_name, res_class)) continue;
    // Files are recognised by their pointer, not by a flag, so an entry without one leaves the
    // earlier file in force.
    if (e->IconFile) out->IconFile = e->IconFile;
    if (e->MiniIconFile) out->MiniIconFile = e->MiniIconFile;
    // Zero is a legal desk or width, so the flag decides whether the value counts. A later
    // StartsAnywhere clears the flag but leaves Desk set, so callers must test the returned flags
    // first.
    if (e->OnFlags & SF_STARTS_ON_DESK) out->Desk = e->Desk;
    if (e->OnFlags & SF_BORDER_WIDTH) out->BorderWidth = e->BorderWidth;
    if (e->OnFlags & SF_HANDLE_WIDTH) out->HandleWidth = e->HandleWidth;
    if (e->OnFlags & SF_FORE_COLOR) out->ForeColor = e->ForeColor;
    if (e->OnFlags & SF_BACK_COLOR) out->BackColor = e->BackColor;
    // With Sticky in one entry the flags hold 0x4; a later matching entry with Slippery gives (0x4
    // | 0) & ~0x4 = 0.
    flags = (flags | e->OnFlags) & ~e->OffFlags;
    // "NoButton 2" sets 0x2, and "Button 2" in the same or a later entry removes it again.
    out->HiddenButtons = (out->HiddenButtons | e->HiddenButtons) & ~e->ShownButtons;
    if (e->IconBox[0] >= 0) memcpy(out->IconBox, e->IconBox, sizeof out->IconBox);
  }
  return flags;
}

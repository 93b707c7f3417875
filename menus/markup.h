// markup.h: the markup inside menu names and item labels, as pure text
// operations: pictures ("*" above the text, "%" in the left column, "@" side
// picture), the side colour ("^"), and hot keys ("&"), each with its doubled
// form for the literal character. Loading what the markup names is the
// caller's (menus/menudef.cpp); nothing here calls Xlib.
#pragma once

#include <functional>
#include <string>

struct MenuEntry;

// Longest picture or colour name taken from markup, in characters.
constexpr size_t kMarkupNameMax = 99;

// Walks text for the first single marker. Each doubled marker met on the way
// is made one literal marker. At a single marker the name after it (up to the
// next marker or the end, at most kMarkupNameMax characters) goes to *name
// and the markup is removed: the text behind a closing marker moves up to the
// opening one, or without a closing marker the text ends there. Returns true
// when markup was found (the walk stops at the first).
bool TakeMarkup(std::string &text, char marker, std::string *name);

// The picture scanner: takes the first markup and asks load(name); when load
// fails, text is restored as it was before the call (the markup stays
// visible, doubled markers stay doubled). True when a picture was loaded.
bool ScanPictureMarkup(std::string &text, char marker,
                       const std::function<bool(const std::string &)> &load);

// The colour scanner: takes the first markup (always removed) and hands its
// name to resolve. True when markup was found.
bool ScanColorMarkup(std::string &text, char marker,
                     const std::function<void(const std::string &)> &resolve);

// The hot-key scanner: "&&" becomes "&"; at a single "&" followed by a
// character the "&" is removed and the result is which times its position
// counted from 1, and the walk stops. 0 when there is none.
int TakeHotkey(std::string &text, int which);

// In-place forms on C strings (the text only shrinks).
bool ScanPictureMarkup(char *text, char marker,
                       const std::function<bool(const std::string &)> &load);
bool ScanColorMarkup(char *text, char marker,
                     const std::function<void(const std::string &)> &resolve);

// Scans the item's Label (which > 0) or Label2 (which < 0) for its hot key
// and sets HotKey (0 when none); the label is edited in place.
void scanForHotkeys(MenuEntry *it, int which);

// An item text split at its first tab: Label before it; Label2 the rest after
// it when there is a tab with text behind it (further tabs included).
struct SplitItemText {
  std::string Label;
  bool HasLabel2 = false;
  std::string Label2;
};
SplitItemText SplitAtTab(const std::string &itemtext);

// True when text (may be null) has a word left: the tokenizer gives an empty
// word at the end of a line, which is no word given.
bool WordFollows(const char *text);

// The hot-key character of an item (HotKey and the two labels), folded to
// lower case; 0 when the item has none or it lies outside its label.
char HotkeyChar(int hotkey, const char *label, const char *label2);

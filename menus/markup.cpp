// markup.cpp: the pure scanners of menu markup (pictures, side colours, hot
// keys) and the split of an item text at its tab. The loading of what the
// markup names happens in menus/menudef.cpp through the callbacks.
#include "menus/markup.h"

#include <cstring>

#include "menus/menudef.h"

bool TakeMarkup(std::string &text, char marker, std::string *name) {
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != marker) continue;
    if (i + 1 < text.size() && text[i + 1] == marker) {
      // A doubled marker is one literal marker; go on behind it.
      text.erase(i, 1);
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && text[j] != marker && j - (i + 1) < kMarkupNameMax) j++;
    if (name) *name = text.substr(i + 1, j - (i + 1));
    if (j < text.size() && text[j] == marker)
      text.erase(i, j + 1 - i);
    else
      text.erase(i);
    return true;
  }
  return false;
}

bool ScanPictureMarkup(std::string &text, char marker,
                       const std::function<bool(const std::string &)> &load) {
  const std::string before = text;
  std::string name;
  if (!TakeMarkup(text, marker, &name)) return false;
  if (load(name)) return true;
  text = before;
  return false;
}

bool ScanColorMarkup(std::string &text, char marker,
                     const std::function<void(const std::string &)> &resolve) {
  std::string name;
  if (!TakeMarkup(text, marker, &name)) return false;
  resolve(name);
  return true;
}

int TakeHotkey(std::string &text, int which) {
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '&') continue;
    if (i + 1 >= text.size()) break;  // a lone "&" at the end stays
    if (text[i + 1] == '&') {
      text.erase(i, 1);
      continue;
    }
    text.erase(i, 1);
    return which * static_cast<int>(i + 1);
  }
  return 0;
}

// Copies s back over the C string it was read from; s is never longer.
static void StoreBack(char *text, const std::string &s) {
  memcpy(text, s.c_str(), s.size() + 1);
}

bool ScanPictureMarkup(char *text, char marker,
                       const std::function<bool(const std::string &)> &load) {
  if (!text) return false;
  std::string s = text;
  const bool loaded = ScanPictureMarkup(s, marker, load);
  StoreBack(text, s);
  return loaded;
}

bool ScanColorMarkup(char *text, char marker,
                     const std::function<void(const std::string &)> &resolve) {
  if (!text) return false;
  std::string s = text;
  const bool found = ScanColorMarkup(s, marker, resolve);
  StoreBack(text, s);
  return found;
}

void scanForHotkeys(MenuEntry *it, int which) {
  char *text = which > 0 ? it->Label : it->Label2;
  if (!text) {
    it->HotKey = 0;
    return;
  }
  std::string s = text;
  it->HotKey = static_cast<short>(TakeHotkey(s, which));
  StoreBack(text, s);
}

SplitItemText SplitAtTab(const std::string &itemtext) {
  SplitItemText out;
  const size_t tab = itemtext.find('\t');
  if (tab == std::string::npos) {
    out.Label = itemtext;
    return out;
  }
  out.Label = itemtext.substr(0, tab);
  if (tab + 1 < itemtext.size()) {
    out.HasLabel2 = true;
    out.Label2 = itemtext.substr(tab + 1);
  }
  return out;
}

bool WordFollows(const char *text) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
  return *text != '\0';
}

char HotkeyChar(int hotkey, const char *label, const char *label2) {
  const char *text = hotkey > 0 ? label : label2;
  const int index = hotkey > 0 ? hotkey - 1 : -hotkey - 1;
  if (hotkey == 0 || !text || index < 0 || static_cast<size_t>(index) >= strlen(text)) return 0;
  char c = text[index];
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return c;
}

// modconfig.cpp: the module configuration list and the three commands on it:
// AddModuleConfig (AddModConfig), DestroyModuleConfig (DestroyModConfig) and
// Send_ConfigInfo (SendDataToModule), whose answer goes out as PKT_CONFIG_INFO
// packets through modules/broadcast.cpp.
#include "commands/modconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/handlers.h"
#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/globals.h"
#include "lib/packets.h"
#include "lib/safemalloc.h"
#include "modules/broadcast.h"

// Keeps the module configuration lines in a singly linked list that owns its nodes and their text.
// Lines are appended at the tail and removed by wildcard, and a module that asks gets them in
// arrival order, after the path and click settings and before an end packet.
ModuleConfigLine *modlistroot = nullptr;

void AddToModList(const char *line) {
  if (line == nullptr) return;
  size_t len = strlen(line);
  auto *item = static_cast<ModuleConfigLine *>(safemalloc(sizeof(ModuleConfigLine)));
  item->Line = static_cast<char *>(safemalloc(static_cast<int>(len + 1)));
  memcpy(item->Line, line, len + 1);
  item->Next = nullptr;
  // Walking the address of each link lets an empty list and a filled one be handled alike.
  ModuleConfigLine **tail = &modlistroot;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = item;
}

int DestroyModuleConfigLines(const char *pattern) {
  if (pattern == nullptr || *pattern == '\0') return 0;
  int removed = 0;
  ModuleConfigLine **link = &modlistroot;
  while (*link != nullptr) {
    ModuleConfigLine *item = *link;
    char *word = nullptr;
    GetNextToken(item->Line, &word);
    const char *name = word ? word : "";
    // One leading star is dropped, so the pattern Foo* matches the line "*FooBar 1".
    if (*name == '*') name++;
    bool match = matchWildcards(pattern, name) != 0;
    free(word);
    if (match) {
      *link = item->Next;
      free(item->Line);
      free(item);
      removed++;
    } else {
      // The link advances only past a kept line; after a removal it already leads to the next one.
      link = &item->Next;
    }
  }
  return removed;
}

// The text is copied because ExecuteFunction frees action once the handler returns.
TRESK_HANDLER(AddModConfig) { AddToModList(action); }

TRESK_HANDLER(DestroyModConfig) {
  char *pattern = nullptr;
  GetNextToken(action, &pattern);
  if (pattern == nullptr) return;
  DestroyModuleConfigLines(pattern);
  free(pattern);
}

TRESK_HANDLER(SendDataToModule) {
  // Negative numbers mean the user or a complex function, so there is no module to answer.
  if (*Module < 0) return;
  int module = *Module;
  // Formatted in full whatever the length of the paths.
  std::string line = std::string("IconPath ") + (IconPath ? IconPath : "") + "\n";
  SendName(module, PKT_CONFIG_INFO, 0, 0, 0, line.c_str());
  line = std::string("PixmapPath ") + (PixmapPath ? PixmapPath : "") + "\n";
  SendName(module, PKT_CONFIG_INFO, 0, 0, 0, line.c_str());
  line = "ClickTime " + std::to_string(Scr.ClickTime) + "\n";
  SendName(module, PKT_CONFIG_INFO, 0, 0, 0, line.c_str());
  for (ModuleConfigLine *item = modlistroot; item != nullptr; item = item->Next)
    SendName(module, PKT_CONFIG_INFO, 0, 0, 0, item->Line);
  // Sent even when the list is empty, so the answer has a definite end.
  SendPacket(module, PKT_END_CONFIG_INFO, 0);
}

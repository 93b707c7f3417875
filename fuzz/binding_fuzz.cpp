// binding_fuzz.cpp: Mouse and Key lines through the parts that need no
// keymap: the three words, the button number, the context and modifier
// letters, the modifier normalising, title-button counts and grabs, and the
// binding list (push, find, remove), as the Mouse and Key commands use them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "commands/bindinglogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool is_mouse = in.ConsumeBool();
  uint32_t state = in.ConsumeIntegral<uint32_t>() & MODS_USED;
  uint32_t press_context = in.ConsumeIntegral<uint32_t>();
  std::string text = in.ConsumeRemainingBytesAsString();

  BindingEntry *list = nullptr;
  size_t at = 0;
  int lines = 0;
  while (at <= text.size() && lines++ < 32) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    BindingWords w;
    if (SplitBindingLine(line.c_str(), &w)) {
      if (w.First.size() > 19 || w.Context.size() > 19 || w.Modifiers.size() > 19) __builtin_trap();
      int button = 0;
      if (!ParseButtonNumber(w.First, &button)) button = static_cast<int>(w.First.size());
      int bad = 0;
      uint32_t context = LettersToBits(w.Context.c_str(), win_contexts, &bad);
      uint32_t mods = LettersToBits(w.Modifiers.c_str(), key_modifiers, &bad);
      bool excess = false;
      mods = NormaliseModifiers(mods, &excess);
      int left = 0, right = 0;
      RaiseButtonCounts(context, &left, &right);
      if (left < 0 || right < 0 || left > 10 || right > 10) __builtin_trap();
      ButtonsToGrabAfter(0x7, button, context, mods);
      PushBinding(&list, is_mouse, button, is_mouse ? nullptr : w.First.c_str(), context, mods,
                  w.Command.c_str());
      FindBinding(list, is_mouse, button, press_context, state);
      if (line.size() % 3 == 0) RemoveBindings(&list, is_mouse, button, context, mods);
    }
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  while (list) {
    BindingEntry *next = list->Next;
    FreeBinding(list);
    list = next;
  }
  return 0;
}

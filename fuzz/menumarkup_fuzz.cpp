// menumarkup_fuzz.cpp: the markup of AddToMenu item texts: the split at the
// first tab, picture markup ('*' above, '%' left) with a loader that succeeds
// or fails as the input says, the side picture '@' and colour '^' of menu
// names, and hot keys ('&'), on std::string and in place on C strings, as
// menus/menudef.cpp applies them. The text may only shrink.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "menus/markup.h"
#include "menus/menudef.h"

namespace {

bool TooLong(const std::string &name) { return name.size() > kMarkupNameMax; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  uint32_t loads = in.ConsumeIntegral<uint32_t>();
  std::string itemtext = in.ConsumeRemainingBytesAsString();
  itemtext = itemtext.c_str();  // the item comes from a C string
  const size_t original = itemtext.size();

  auto load = [&](const std::string &name) {
    if (TooLong(name)) __builtin_trap();
    bool ok = loads & 1;
    loads = (loads >> 1) | (loads << 31);
    return ok;
  };
  auto resolve = [&](const std::string &name) {
    if (TooLong(name)) __builtin_trap();
  };

  // A menu name: side picture and side colour.
  std::string name = itemtext;
  ScanPictureMarkup(name, '@', load);
  ScanColorMarkup(name, '^', resolve);
  if (name.size() > original) __builtin_trap();
  std::string taken;
  std::string plain = itemtext;
  TakeMarkup(plain, '*', &taken);
  if (plain.size() > original || TooLong(taken)) __builtin_trap();

  // An item: split at the tab, pictures on the label, hot keys on both.
  SplitItemText split = SplitAtTab(itemtext);
  std::string label = split.Label;
  for (char marker : {'*', '%'}) {
    while (ScanPictureMarkup(label, marker, load)) {
    }
  }
  std::vector<char> c_label(label.begin(), label.end());
  c_label.push_back('\0');
  ScanPictureMarkup(c_label.data(), '*', load);
  ScanColorMarkup(c_label.data(), '^', resolve);
  if (strlen(c_label.data()) > label.size()) __builtin_trap();

  MenuEntry item{};
  item.Label = strdup(label.c_str());
  item.Label2 = split.HasLabel2 ? strdup(split.Label2.c_str()) : nullptr;
  scanForHotkeys(&item, 1);
  if (item.Label2) scanForHotkeys(&item, -1);
  HotkeyChar(item.HotKey, item.Label, item.Label2);
  std::string hot = split.Label;
  int which = TakeHotkey(hot, 1);
  if (which < 0 || static_cast<size_t>(which) > split.Label.size()) __builtin_trap();
  HotkeyChar(which, hot.c_str(), nullptr);
  free(item.Label);
  free(item.Label2);
  return 0;
}

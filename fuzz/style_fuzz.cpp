// style_fuzz.cpp: Style command lines through the grammar (one per input
// line, each entry appended to a list that later lines may name with
// UseStyle), then the merge of that list for names taken from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/stylelogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  int width = in.ConsumeIntegralInRange(1, 4096);
  int height = in.ConsumeIntegralInRange(1, 4096);
  std::string name = in.ConsumeRandomLengthString(32);
  std::string res_name = in.ConsumeRandomLengthString(32);
  std::string res_class = in.ConsumeRandomLengthString(32);
  std::string text = in.ConsumeRemainingBytesAsString();

  StyleEntry *list = nullptr;
  size_t at = 0;
  int lines = 0;
  while (at <= text.size() && lines++ < 64) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    StyleParse p = ParseStyleCommand(line.c_str(), width, height, list);
    if (p.Entry) AppendStyleEntry(&list, p.Entry);
    free(p.DefaultIcon);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  StyleLookup out;
  MergeStyles(list, name.c_str(), res_name.c_str(), res_class.c_str(), width, height, &out);
  MergeStyles(list, name.c_str(), nullptr, nullptr, width, height, &out);
  FreeStyleList(&list);
  if (list != nullptr) __builtin_trap();
  return 0;
}

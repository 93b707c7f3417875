// expand_fuzz.cpp: $-expansion of a command line ($0..$9, $w, $$) with
// arguments and a window taken from the input. Checks that the result is
// there and that a line without '$' comes back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/expand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  bool has_window = in.ConsumeBool();
  Window window = in.ConsumeIntegral<uint32_t>();
  std::string args[10];
  char *arguments[10];
  for (int i = 0; i < 10; i++) {
    if (in.ConsumeBool()) {
      args[i] = in.ConsumeRandomLengthString(40);
      arguments[i] = args[i].data();
    } else {
      arguments[i] = nullptr;
    }
  }
  std::string text = in.ConsumeRemainingBytesAsString();
  char *out = expandWith(text.c_str(), arguments, has_window, window);
  if (out == nullptr) __builtin_trap();
  if (strchr(text.c_str(), '$') == nullptr && strcmp(out, text.c_str()) != 0) __builtin_trap();
  free(out);
  if (expandWith(nullptr, arguments, has_window, window) != nullptr) __builtin_trap();
  return 0;
}

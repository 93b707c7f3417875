// circulate_fuzz.cpp: the "[...]" conditions of Next, Prev and None, then the
// match of one window (names, flags, desk and place from the input) and the
// scan of a window list of input-given length and matches.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "winops/wincmdlogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string name = in.ConsumeRandomLengthString(32);
  std::string icon = in.ConsumeRandomLengthString(32);
  std::string res_class = in.ConsumeRandomLengthString(16);
  CirculateCandidate w;
  w.Name = name.c_str();
  w.IconName = icon.c_str();
  w.ResClass = in.ConsumeBool() ? res_class.c_str() : nullptr;
  w.ResName = in.ConsumeBool() ? res_class.c_str() : nullptr;
  w.Flags = in.ConsumeIntegral<uint32_t>();
  w.Desk = in.ConsumeIntegral<int>();
  // Frames live in X's 16-bit coordinates, offset by at most a few desktop
  // widths of viewport; sizes are 16-bit unsigned.
  w.FrameX = in.ConsumeIntegralInRange(-4 * 32768, 4 * 32767);
  w.FrameY = in.ConsumeIntegralInRange(-4 * 32768, 4 * 32767);
  w.FrameWidth = in.ConsumeIntegralInRange(0, 65535);
  w.FrameHeight = in.ConsumeIntegralInRange(0, 65535);
  int desk = in.ConsumeIntegral<int>();
  int count = in.ConsumeIntegralInRange(0, 64);
  int focus = in.ConsumeIntegralInRange(-1, count - 1);
  int direction = in.ConsumeBool() ? 1 : -1;
  uint64_t matching = in.ConsumeIntegral<uint64_t>();
  std::string action = in.ConsumeRemainingBytesAsString();

  CirculateParse p = ParseCirculateConditions(action.c_str());
  if (p.Rest != nullptr) {
    const char *begin = action.c_str();
    if (p.Rest < begin || p.Rest > begin + strlen(begin)) __builtin_trap();
  }
  CirculateMatches(p.Conditions, w, desk, 1024, 768);
  CirculateMatches(p.Conditions, w, desk, 1, 1);
  CirculateMatches(p.Conditions, w, desk, 32767, 32767);
  int found = CirculateScan(count, focus, direction, [&](int i) {
    if (i < 0 || i >= count) __builtin_trap();
    return ((matching >> i) & 1) != 0;
  });
  if (found < -1 || found >= count) __builtin_trap();
  if (found >= 0 && !((matching >> found) & 1)) __builtin_trap();
  return 0;
}

// configlines_fuzz.cpp: a configuration file through the line reader and the
// line classification, as Read and PipeRead take them. Each line must fit the
// buffer and the reader must come to the end of any stream.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "commands/configlines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
  if (f == nullptr) return 0;
  char line[CONFIG_LINE_BUFFER + 16];
  memset(line + CONFIG_LINE_BUFFER, 0x5a, 16);
  size_t lines = 0;
  while (ReadConfigLine(f, line)) {
    if (memchr(line, '\0', CONFIG_LINE_BUFFER) == nullptr) __builtin_trap();
    for (int i = 0; i < 16; i++)
      if (line[CONFIG_LINE_BUFFER + i] != 0x5a) __builtin_trap();
    char *start = nullptr;
    ConfigLineKind kind = ClassifyConfigLine(line, &start);
    if (start == nullptr || start < line || start > line + strlen(line)) __builtin_trap();
    (void)kind;
    // Every call takes at least one byte from the stream.
    if (++lines > size) __builtin_trap();
  }
  fclose(f);
  return 0;
}

// lookup_fuzz.cpp: the command-table look-ups that ExecuteFunction makes for
// the first word of a line: FindBuiltin (exact word, case ignored) and
// find_func_type (the first keyword that begins the line). Nothing is run.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "commands/functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  const char *word = text.c_str();
  const CommandEntry *e = FindBuiltin(word);
  if (e != nullptr && (strcasecmp(e->Keyword, word) != 0 || e->Handler == nullptr)) __builtin_trap();
  int code = find_func_type(word);
  (void)code;
  return 0;
}

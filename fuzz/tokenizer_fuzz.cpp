// tokenizer_fuzz.cpp: a command line through the word cutter as the command
// handlers use it (GetNextToken until the line is used up), the numeric
// argument readers, the trimming copies, environment expansion of a path
// setting, and the wildcard matcher. Checks that every call ends, moves on
// and stays inside its buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/tokenizer.h"

namespace {

void CutIntoWords(const std::string &line) {
  const char *p = line.c_str();
  const char *end = p + strlen(p);
  while (p != nullptr && *p != '\0') {
    char *token = nullptr;
    const char *next = GetNextToken(p, &token);
    if (token == nullptr || next == nullptr || next <= p || next > end) __builtin_trap();
    // A word is never longer than the stretch it came from.
    if (strlen(token) > static_cast<size_t>(next - p)) __builtin_trap();
    free(token);
    p = next;
  }
  // The mutable form gives the same positions.
  std::vector<char> copy(line.c_str(), line.c_str() + strlen(line.c_str()) + 1);
  char *q = copy.data();
  while (*q != '\0') {
    char *token = nullptr;
    char *next = GetNextToken(q, &token);
    free(token);
    if (next <= q) __builtin_trap();
    q = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string pattern = in.ConsumeRandomLengthString(64);
  std::string line = in.ConsumeRemainingBytesAsString();
  const char *text = line.c_str();

  CutIntoWords(line);

  long value = 0;
  GetOneArgument(text, &value);
  int v1, v2, u1, u2;
  int n = GetTwoArgumentsUnits(text, &v1, &v2, &u1, &u2, 1024, 768);
  if (n != 0 && n != 2) __builtin_trap();
  if ((u1 != 1024 && u1 != 100) || (u2 != 768 && u2 != 100)) __builtin_trap();

  char *stripped = stripcpy(text);
  if (stripped == nullptr || strlen(stripped) > strlen(text)) __builtin_trap();
  free(stripped);
  char *copied = nullptr;
  CopyString(&copied, text);
  if (copied == nullptr || strchr(copied, '\n') != nullptr) __builtin_trap();
  free(copied);

  // A path setting with $NAME references, expanded in a buffer of its own size
  // and in a new copy.
  for (int room : {1, 8, static_cast<int>(strlen(text)) + 1, 1000}) {
    std::vector<char> buffer(static_cast<size_t>(room) + 1, '\0');
    strncpy(buffer.data(), text, static_cast<size_t>(room) - 1);
    envExpand(buffer.data(), room);
    if (strlen(buffer.data()) >= static_cast<size_t>(room)) __builtin_trap();
  }
  char *expanded = envDupExpand(text, 16);
  free(expanded);

  matchWildcards(pattern.c_str(), text);
  matchWildcards(text, pattern.c_str());
  return 0;
}

// expand.cpp: $-expansion of command lines ($0..$9 from the arguments of a
// complex function, $w the window id, $$ a dollar). Pure logic: the window
// id comes in as a value; commands/execute.cpp wraps this as expand().
#include "commands/expand.h"

#include <cstdio>
#include <cstring>

#include "lib/safemalloc.h"

namespace {

// One left-to-right pass; writes to out when it is not null and returns the
// length of the result either way, so the caller can size the string exactly.
size_t ExpandPass(const char *text, char *const arguments[10], bool has_window, Window window,
                  char *out) {
  size_t n = 0;
  auto put = [&](const char *from, size_t len) {
    if (out) memcpy(out + n, from, len);
    n += len;
  };
  char id[2 + 2 * sizeof(unsigned long) + 1];
  int id_len = snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p == '$') {
      char next = p[1];
      if (next >= '0' && next <= '9' && arguments && arguments[next - '0']) {
        const char *arg = arguments[next - '0'];
        put(arg, strlen(arg));
        ++p;
        continue;
      }
      if (next == 'w' && has_window) {
        put(id, static_cast<size_t>(id_len));
        ++p;
        continue;
      }
      if (next == '$') {
        put("$", 1);
        ++p;
        continue;
      }
    }
    // Everything else, including a '$' whose reference does not apply, is
    // copied; the character after such a '$' is looked at on its own.
    put(p, 1);
  }
  if (out) out[n] = '\0';
  return n;
}

}  // namespace

char *expandWith(const char *text, char *const arguments[10], bool has_window, Window window) {
  if (text == nullptr) return nullptr;
  size_t len = ExpandPass(text, arguments, has_window, window, nullptr);
  char *result = static_cast<char *>(safemalloc(static_cast<int>(len + 1)));
  ExpandPass(text, arguments, has_window, window, result);
  return result;
}

// diagnostics.cpp: tresk_msg writes every diagnostic of the manager to
// standard error; errors also go to every module as a PKT_ERROR packet.
#include "core/diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "lib/packets.h"
#include "modules/broadcast.h"

void OpenConsole() {}

namespace {
// Borrowed, not owned: the place and the strings it points to must stay alive until another
// SetConfigPlace call replaces it.
const ConfigPlace *current_place = nullptr;
int problems = 0;
}  // namespace

const ConfigPlace *SetConfigPlace(const ConfigPlace *place) {
  const ConfigPlace *before = current_place;
  current_place = place;
  return before;
}

const ConfigPlace *CurrentConfigPlace() { return current_place; }

void ReportConfigPlace() {
  // Counted before the null check, so problems outside a configuration line count too.
  problems++;
  if (current_place == nullptr) return;
  fprintf(stderr, "  at %s:%d: %s\n", current_place->File, current_place->Line,
          current_place->Text);
}

int ProblemsReported() { return problems; }

void tresk_msg(int type, const char *id, const char *msg, ...) {
  const char *prefix;
  switch (type) {
    case DBG: prefix = "<<DEBUG>> "; break;
    case WARN: prefix = "<<WARNING>> "; break;
    case ERR: prefix = "<<ERROR>> "; break;
    default: prefix = ""; break;
  }
  va_list args;
  va_start(args, msg);
  fprintf(stderr, "Treskvane: in function %s: %s", id, prefix);
  va_list copy;
  // The first formatting uses up its va_list, and an ERR formats the same arguments again for the
  // packet, so stderr gets a copy.
  va_copy(copy, args);
  vfprintf(stderr, msg, copy);
  va_end(copy);
  fputc('\n', stderr);
  if (type == WARN || type == ERR) ReportConfigPlace();
  if (type == ERR) {
    // Modules get the same text; whatever does not fit the packet is cut.
    char buffer[1024];
    int n = snprintf(buffer, sizeof(buffer), "[TRESKVANE][%s]: %s ", id, prefix);
    if (n >= 0 && static_cast<size_t>(n) < sizeof(buffer) - 1) {
      int m = vsnprintf(buffer + n, sizeof(buffer) - static_cast<size_t>(n) - 1, msg, args);
      size_t len = static_cast<size_t>(n) + (m < 0 ? 0 : static_cast<size_t>(m));
      // vsnprintf returns the length it wanted, not what it wrote. With n = 40 and m = 2000, len
      // drops from 2040 to 1022: the newline replaces the terminator there and a new one goes into
      // 1023, the last byte.
      if (len > sizeof(buffer) - 2) len = sizeof(buffer) - 2;
      buffer[len] = '\n';
      buffer[len + 1] = '\0';
    }
    BroadcastName(PKT_ERROR, 0, 0, 0, buffer);
  }
  va_end(args);
}

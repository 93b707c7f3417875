// safemalloc.cpp: allocation that never returns empty, and the descriptor
// table size used to bound select.
#include "lib/safemalloc.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void *safemalloc(int size) {
  if (size < 1) size = 1;
  void *p = malloc(static_cast<size_t>(size));
  if (p == nullptr) {
    fprintf(stderr, "malloc of %d bytes failed. Exiting\n", size);
    exit(1);
  }
  return p;
}

int GetFdWidth() {
  long n = sysconf(_SC_OPEN_MAX);
  if (n < 0 || n > 2048) n = 2048;
  return static_cast<int>(n);
}

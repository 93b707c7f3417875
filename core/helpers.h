// helpers.h: small helpers of the manager: short sleeps, the host name, and the
// prefix of absolute paths taken from X11ROOT. Allocation: lib/safemalloc.h.
#pragma once

#include <cstddef>

// Waits the given number of microseconds (nothing for 0 or less).
void sleep_a_little(int microseconds);

// Copies the node name into buffer, at most size bytes (no terminator added
// when the name fills the buffer).
void mygethostname(char *buffer, int size);

// X11ROOT followed by path when path is absolute and X11ROOT is set and the
// two fit in 300 bytes; else path itself. Valid until the next call.
const char *__OS2RedirRoot(const char *path);

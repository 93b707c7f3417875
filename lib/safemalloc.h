// safemalloc.h: the allocation routine every deliverable shares, and the
// descriptor-table size. An allocation that fails ends the process.
#pragma once

#include <cstddef>

// Allocates size bytes (at least 1). Writes "malloc of %d bytes failed.
// Exiting" and ends the process with status 1 when memory runs out.
void *safemalloc(int size);

// The descriptor table size of the process, capped at 2048.
int GetFdWidth();

// idlememory.cpp: frees Xlib's spare event queue entries and trims the heap
// after a backlog. Xlibint.h (the layout of the display record) is included
// here only: its min and max macros clash with the C++ library.
#include "core/idlememory.h"

#include <malloc.h>
#include <stdlib.h>

#include <X11/Xlibint.h>

namespace {
// More spare entries than this mean a backlog has been worked off (an entry
// is about 200 bytes); fewer are kept for the next events.
constexpr int kBacklogEntries = 256;

// Whether the heap has been trimmed once: the first time the queue is
// drained, what start-up needed only once (the configuration's text, the
// cursor images) has been freed.
bool trimmed_after_startup = false;

int SpareEntries(Display *dpy) {
  int n = 0;
  for (_XQEvent *e = dpy->qfree; e != nullptr && n <= kBacklogEntries; e = e->next) n++;
  return n;
}
}  // namespace

void ReleaseIdleMemory(Display *dpy) {
  LockDisplay(dpy);
  const bool backlog = SpareEntries(dpy) > kBacklogEntries;
  while (backlog && dpy->qfree != nullptr) {
    _XQEvent *entry = dpy->qfree;
    dpy->qfree = entry->next;
    Xfree(entry);
  }
  UnlockDisplay(dpy);
  if (backlog || !trimmed_after_startup) malloc_trim(0);
  trimmed_after_startup = true;
}

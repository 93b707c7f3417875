// idlememory.h: giving memory back once a burst of events is over. Xlib
// keeps every event queue entry it ever allocated, and malloc keeps the pages
// freed in the middle of the heap; after a backlog of thousands of events
// (and once after start-up) they are returned when the queue is drained.
#pragma once

#include <X11/Xlib.h>

// When Xlib keeps many spare event queue entries on dpy (a backlog has been
// worked off), frees them and hands the free pages of the heap back to the
// system; a few spare entries are left alone. The first call hands back what
// start-up freed. Call only while Xlib's queue is empty, before waiting.
void ReleaseIdleMemory(Display *dpy);

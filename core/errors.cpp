// errors.cpp: the X error handlers. Errors caused by windows that vanish
// while we work on them, and errors of requests on resources from outside
// (core/errors.h), are expected and ignored; every other error is reported
// and never fatal. A lost connection ends the manager.
#include "core/errors.h"

#include <X11/Xproto.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/shutdown.h"
#include "core/startup.h"

namespace {

// The serials of one bracket: first and, once it is closed, end (exclusive).
struct SerialRange {
  uint64_t Id;
  unsigned long First;
  unsigned long End;  // 0 while the bracket is open
  bool Failed;
};

std::vector<SerialRange> ranges;
uint64_t next_range_id = 0;

SerialRange *FindRange(uint64_t id) {
  for (SerialRange &r : ranges)
    if (r.Id == id) return &r;
  return nullptr;
}

// A closed range whose last request has been answered gets no more errors:
// Xlib hands an error to the handler as soon as it reads it.
void DropAnsweredRanges() {
  const unsigned long processed = LastKnownRequestProcessed(dpy);
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                              [&](const SerialRange &r) {
                                return r.End != 0 && processed >= r.End - 1;
                              }),
               ranges.end());
}

}  // namespace

OutsideResourceRequests::OutsideResourceRequests() : id_(++next_range_id) {
  DropAnsweredRanges();
  ranges.push_back({id_, NextRequest(dpy), 0, false});
}

OutsideResourceRequests::~OutsideResourceRequests() {
  if (SerialRange *r = FindRange(id_)) r->End = NextRequest(dpy);
  DropAnsweredRanges();
}

bool OutsideResourceRequests::Failed() {
  XSync(dpy, False);
  const SerialRange *r = FindRange(id_);
  return r && r->Failed;
}

bool SentForOutsideResource(unsigned long serial) {
  bool found = false;
  for (SerialRange &r : ranges) {
    if (serial >= r.First && (r.End == 0 || serial < r.End)) {
      r.Failed = true;
      found = true;
    }
  }
  return found;
}

int CatchRedirectError(Display *, XErrorEvent *) {
  tresk_msg(ERR, "CatchRedirectError", "another WM is running");
  exit(1);
}

int CatchFatal(Display *) {
  // The connection is gone: the exit path must not talk to the server again,
  // or Xlib calls this handler once more for every request.
  x_connection_lost = true;
  Done(0, nullptr);
}

int TreskErrorHandler(Display *, XErrorEvent *event) {
  // A client's icon window or pixmap, or an image file, that the server
  // refuses (a bogus mask, a picture too big to make): not ours to report.
  if (SentForOutsideResource(event->serial)) return 0;
  // Races with clients that destroy their windows while we handle them.
  if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
  switch (event->request_code) {
    case X_GetGeometry:
    case X_SetInputFocus:
    case X_GrabButton:
    case X_ChangeWindowAttributes:
    case X_InstallColormap:
    // Destroy: the client ended on its own between our look and the kill.
    case X_KillClient:
      return 0;
    default:
      break;
  }
  tresk_msg(ERR, "TreskErrorHandler", "*** internal error ***");
  tresk_msg(ERR, "TreskErrorHandler", "Request %d, Error %d, EventType: %d",
            event->request_code, event->error_code, last_event_type);
  return 0;
}

// errors.h: requests on resources the manager got from outside, a client's
// icon window, icon pixmap and mask, or an image read from a file: the X
// errors they cause are not the manager's, and are handled like those of
// vanished windows. The error handler is TreskErrorHandler (core/errors.cpp,
// declared in core/startup.h).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// A bracket (a scope) around requests on such resources: an X error of a
// request sent inside it is neither reported nor counted as the manager's.
// Brackets nest.
class OutsideResourceRequests {
 public:
  OutsideResourceRequests();
  ~OutsideResourceRequests();
  OutsideResourceRequests(const OutsideResourceRequests &) = delete;
  OutsideResourceRequests &operator=(const OutsideResourceRequests &) = delete;

  // Waits until the server has handled the requests sent so far (a round
  // trip); true when one sent inside this bracket failed.
  bool Failed();

 private:
  uint64_t id_;
};

// Whether the request with this serial was sent inside a bracket (the error
// handler asks). Brackets whose requests have all been answered are dropped.
bool SentForOutsideResource(unsigned long serial);

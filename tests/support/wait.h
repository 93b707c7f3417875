// wait.h: bounded waits for the integration tests. Every wait has a deadline
// and a text saying what it waited for; on time-out the test fails with it.
// Also the process-wide X error trap that keeps Xlib from exiting the test
// when a query names a window that has gone.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>

using namespace std::chrono_literals;

// The usual deadline of one wait: long enough for a loaded machine, short
// enough that a hanging test reports soon.
constexpr std::chrono::milliseconds kWaitTimeout = 5000ms;

// Re-checks pred until it holds or timeout passes; when dpy is given, XSync(dpy)
// runs before every check so that requests already sent have been processed.
// On time-out adds a failure "timed out after N ms waiting for WHAT" and
// returns false: use as ASSERT_TRUE(WaitFor(...)).
bool WaitFor(Display* dpy, const std::function<bool()>& pred, std::chrono::milliseconds timeout,
             const std::string& what);
inline bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
                    const std::string& what) {
  return WaitFor(nullptr, pred, timeout, what);
}

// Reads events of dpy (XPending, then select on its connection until the
// deadline) until one satisfies match; stores it in *out when out is given.
// Events that do not match are consumed and dropped. Fails like WaitFor.
bool WaitForEvent(Display* dpy, const std::function<bool(const XEvent&)>& match,
                  std::chrono::milliseconds timeout, const std::string& what, XEvent* out = nullptr);

// Guards the round trips of the test's own connections (XSync and friends)
// against an X server that never answers because another client holds a
// server grab: typically the manager sitting in a modal loop, e.g. placing a
// new window by hand while the test waits. When budget passes the guard prints
// what was being waited for and kills the registered managers, which ends the
// grab; the test then fails normally (the manager "died unexpectedly", with its
// stderr) instead of hanging until ctest's time-out. Nestable; only the
// outermost guard counts.
class RoundTripGuard {
 public:
  explicit RoundTripGuard(const std::string& what, std::chrono::milliseconds budget = 10000ms);
  ~RoundTripGuard();
  RoundTripGuard(const RoundTripGuard&) = delete;
  RoundTripGuard& operator=(const RoundTripGuard&) = delete;
};
// XSync under a RoundTripGuard.
void GuardedSync(Display* dpy, const char* what = "a round trip with the X server");

// The managers the guard may kill (the Manager fixture registers its process).
void RegisterManagerPid(int pid);
void UnregisterManagerPid(int pid);

// Installs (once per process) an X error handler that records errors instead
// of ending the process. Client and Manager call it.
void InstallTestXErrorHandler();

// Brackets requests that may fail: construct, make the requests, then ask
// Failed() (which syncs first). Not nestable.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* dpy);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
  // True when one of the requests since construction caused an X error.
  bool Failed();
  // The error code of the first such error (0 when none).
  int ErrorCode();

 private:
  Display* dpy_;
};

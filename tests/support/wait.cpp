// wait.cpp: the bounded waits and the X error trap of the tests (see wait.h).
// Waits poll with a short pause between checks; none of them sleeps a fixed
// time before looking.
#include "tests/support/wait.h"

#include <signal.h>
#include <string.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

// The trap's state; the tests are single-threaded.
bool g_trapping = false;
// X error codes start at 1, so 0 can stand for "no error yet"; later errors inside the same trap
// do not overwrite the first.
int g_first_error = 0;

// Xlib calls this while it reads from the connection, and ignores the return value. Outside a trap
// the error becomes a test failure and the process goes on.
int RecordXError(Display* dpy, XErrorEvent* e) {
  if (g_trapping) {
    if (g_first_error == 0) g_first_error = e->error_code;
    return 0;
  }
  char text[256];
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  ADD_FAILURE() << "unexpected X error in the test's own requests: " << text << " (request "
                << static_cast<int>(e->request_code) << ", resource 0x" << std::hex << e->resourceid << ")";
  return 0;
}

// The round-trip guard's state, read by the signal handler.
constexpr int kMaxManagers = 16;
// A slot holding 0 is free. The type lets the signal handler read a slot while the main code may
// be changing it.
volatile sig_atomic_t g_manager_pids[kMaxManagers];
int g_guard_depth = 0;
// Plain bytes with a separate length, no terminator: the handler can pass them to write without
// touching a std::string.
char g_guard_what[512];
size_t g_guard_what_len = 0;

// Runs while the main code may be stuck inside Xlib, so it keeps to write and kill, which are
// async-signal-safe.
void OnRoundTripHang(int) {
  static const char head[] =
      "\n*** no answer from the X server in time: another client holds a server grab (is the manager in a "
      "modal loop, e.g. placing a window by hand?). Killing the manager so the test can go on. The test was "
      "waiting for: ";
  ssize_t r = write(2, head, sizeof head - 1);
  r = write(2, g_guard_what, g_guard_what_len);
  r = write(2, "\n", 1);
  (void)r;
  // Free slots must be skipped: kill with pid 0 would signal the test's own process group.
  for (int i = 0; i < kMaxManagers; ++i)
    if (g_manager_pids[i] > 0) kill(static_cast<pid_t>(g_manager_pids[i]), SIGKILL);
}

}  // namespace

// An inner guard leaves the outer one's text and timer alone. GuardedSync called from a WaitFor
// predicate therefore does not extend the wait's budget.
RoundTripGuard::RoundTripGuard(const std::string& what, std::chrono::milliseconds budget) {
  if (g_guard_depth++ > 0) return;
  g_guard_what_len = std::min(what.size(), sizeof g_guard_what);
  memcpy(g_guard_what, what.data(), g_guard_what_len);
  struct sigaction sa {};
  sa.sa_handler = OnRoundTripHang;
  sigemptyset(&sa.sa_mask);
  // The handler goes in before the timer starts, because an unhandled SIGALRM ends the process.
  sigaction(SIGALRM, &sa, nullptr);
  itimerval t{};
  // The microseconds must stay below a million, hence the split: 10500 ms becomes 10 s and 500000
  // us. The zero interval makes the timer fire once.
  t.it_value.tv_sec = budget.count() / 1000;
  t.it_value.tv_usec = (budget.count() % 1000) * 1000;
  setitimer(ITIMER_REAL, &t, nullptr);
}

RoundTripGuard::~RoundTripGuard() {
  if (--g_guard_depth > 0) return;
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
}

void GuardedSync(Display* dpy, const char* what) {
  RoundTripGuard guard(what);
  XSync(dpy, False);
}

void RegisterManagerPid(int pid) {
  for (int i = 0; i < kMaxManagers; ++i)
    if (g_manager_pids[i] == 0) {
      g_manager_pids[i] = pid;
      return;
    }
}

void UnregisterManagerPid(int pid) {
  for (int i = 0; i < kMaxManagers; ++i)
    if (g_manager_pids[i] == pid) g_manager_pids[i] = 0;
}

bool WaitFor(Display* dpy, const std::function<bool()>& pred, std::chrono::milliseconds timeout,
             const std::string& what) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = 1ms;
  // Five seconds beyond the deadline, so an ordinary time-out is reported below before the guard
  // kills a manager.
  RoundTripGuard guard(what, timeout + 5000ms);
  while (true) {
    if (dpy) XSync(dpy, False);
    if (pred()) return true;
    // Checked after pred, so even a zero timeout gets one look. The pauses run 1, 2, 4, 8, 16 and
    // then 32 ms.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    if (pause < 20ms) pause *= 2;
  }
  ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << what;
  return false;
}

bool WaitForEvent(Display* dpy, const std::function<bool(const XEvent&)>& match,
                  std::chrono::milliseconds timeout, const std::string& what, XEvent* out) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  RoundTripGuard guard(what, timeout + 5000ms);
  XFlush(dpy);
  while (true) {
    // Events that Xlib has already queued do not make the socket readable, so the queue is emptied
    // before select.
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (match(ev)) {
        if (out) *out = ev;
        return true;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    int fd = ConnectionNumber(dpy);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
    // The result is not needed: after data, a time-out or a signal the loop looks at the queue and
    // the deadline again.
    select(fd + 1, &set, nullptr, nullptr, &tv);
  }
  ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for the event: " << what;
  return false;
}

void InstallTestXErrorHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(RecordXError);
}

XErrorTrap::XErrorTrap(Display* dpy) : dpy_(dpy) {
  InstallTestXErrorHandler();
  // Flushes out errors of earlier requests while trapping is still off, so they are reported as
  // unexpected and not charged to this trap.
  GuardedSync(dpy_);
  g_trapping = true;
  g_first_error = 0;
}

XErrorTrap::~XErrorTrap() {
  // Collects late errors of the bracketed requests before trapping ends; otherwise they would fail
  // the test.
  GuardedSync(dpy_);
  g_trapping = false;
}

bool XErrorTrap::Failed() {
  GuardedSync(dpy_);
  return g_first_error != 0;
}

int XErrorTrap::ErrorCode() {
  GuardedSync(dpy_);
  return g_first_error;
}

// wait.cpp: the bounded waits and the X error trap of the tests (see wait.h).
// Waits poll with a short pause between checks; none of them sleeps a fixed
// time before looking.
#include "tests/support/wait.h"

#include <sys/select.h>

#include <thread>

namespace {

// The trap's state; the tests are single-threaded.
bool g_trapping = false;
int g_first_error = 0;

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

}  // namespace

bool WaitFor(Display* dpy, const std::function<bool()>& pred, std::chrono::milliseconds timeout,
             const std::string& what) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = 1ms;
  while (true) {
    if (dpy) XSync(dpy, False);
    if (pred()) return true;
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
  XFlush(dpy);
  while (true) {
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
  XSync(dpy_, False);
  g_trapping = true;
  g_first_error = 0;
}

XErrorTrap::~XErrorTrap() {
  XSync(dpy_, False);
  g_trapping = false;
}

bool XErrorTrap::Failed() {
  XSync(dpy_, False);
  return g_first_error != 0;
}

int XErrorTrap::ErrorCode() {
  XSync(dpy_, False);
  return g_first_error;
}

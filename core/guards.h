// guards.h: small owners for what the manager otherwise releases by hand on
// every path out: a server grab, a malloc'd string, memory Xlib handed out,
// and the nine outputs of XQueryPointer. Header-only; no state of its own.
#pragma once

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <optional>

// Holds the X server grabbed until the end of its scope (or Release). With
// flush_after the ungrab is flushed at once, so that the clients the grab held
// back go on without waiting for the next request.
class ServerGrab {
 public:
  explicit ServerGrab(Display *display, bool flush_after = false)
      : dpy_(display), flush_after_(flush_after) {
    XGrabServer(dpy_);
  }
  ~ServerGrab() { Release(); }
  ServerGrab(const ServerGrab &) = delete;
  ServerGrab &operator=(const ServerGrab &) = delete;

  // Ungrabs now; the end of the scope then does nothing.
  void Release() {
    if (!dpy_) return;
    XUngrabServer(dpy_);
    if (flush_after_) XFlush(dpy_);
    dpy_ = nullptr;
  }

 private:
  Display *dpy_;
  bool flush_after_;
};

// Owns a string from malloc (GetNextToken, findIconFile, strdup ...).
struct FreeDeleter {
  void operator()(void *p) const { free(p); }
};
using MallocString = std::unique_ptr<char, FreeDeleter>;

// Owns memory that Xlib returned (XGetWindowProperty data, XQueryTree
// children, XGetWMHints ...).
struct XFreeDeleter {
  void operator()(void *p) const {
    if (p) XFree(p);
  }
};
template <class T>
using XMemory = std::unique_ptr<T, XFreeDeleter>;

// Where the pointer is, as XQueryPointer tells it.
struct PointerState {
  int RootX = 0, RootY = 0;  // on the root
  int WinX = 0, WinY = 0;    // relative to the window asked about
  Window Child = None;       // the child of that window holding the pointer, or None
  unsigned Mask = 0;         // buttons and modifiers held
};

// The pointer relative to w, or nothing when it is on another screen.
inline std::optional<PointerState> QueryPointer(Display *display, Window w) {
  PointerState p;
  Window root = None;
  if (!XQueryPointer(display, w, &root, &p.Child, &p.RootX, &p.RootY, &p.WinX, &p.WinY, &p.Mask))
    return std::nullopt;
  return p;
}

// input.cpp: XTEST input for the integration tests (see input.h).
#include "tests/support/input.h"

#include <X11/extensions/XTest.h>

#include "tests/support/wait.h"

namespace {

// A keysym without a key fails the test and yields 0, which PressKey and ReleaseKey take as "send
// nothing"; they still sync.
KeyCode CodeFor(Display* dpy, KeySym sym) {
  KeyCode code = XKeysymToKeycode(dpy, sym);
  if (code == 0) ADD_FAILURE() << "no key for keysym " << XKeysymToString(sym);
  return code;
}

}  // namespace

void RequireXTest(Display* dpy) {
  int ev, err, major, minor;
  if (!XTestQueryExtension(dpy, &ev, &err, &major, &minor)) ADD_FAILURE() << "the X server has no XTEST extension";
}

void MovePointer(Display* dpy, int x, int y) {
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  GuardedSync(dpy);
}

void MovePointerThrough(Display* dpy, const std::vector<std::pair<int, int>>& points) {
  // The events are only queued in Xlib's buffer here, with no sync between points; -1 means the
  // screen the pointer is on.
  for (const auto& [x, y] : points) XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  GuardedSync(dpy);
}

void PressButton(Display* dpy, unsigned button) {
  XTestFakeButtonEvent(dpy, button, True, CurrentTime);
  GuardedSync(dpy);
}

void ReleaseButton(Display* dpy, unsigned button) {
  XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  GuardedSync(dpy);
}

void ClickButton(Display* dpy, unsigned button) {
  PressButton(dpy, button);
  ReleaseButton(dpy, button);
}

void PressKey(Display* dpy, KeySym sym) {
  if (KeyCode code = CodeFor(dpy, sym)) XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  GuardedSync(dpy);
}

void ReleaseKey(Display* dpy, KeySym sym) {
  if (KeyCode code = CodeFor(dpy, sym)) XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  GuardedSync(dpy);
}

void TypeKey(Display* dpy, KeySym sym, const std::vector<KeySym>& modifiers) {
  for (KeySym m : modifiers) PressKey(dpy, m);
  PressKey(dpy, sym);
  ReleaseKey(dpy, sym);
  // Reverse order nests the keys: Control, Shift and a go down, then a, Shift and Control come up.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) ReleaseKey(dpy, *it);
}

bool PointerGrabbedByOther(Display* dpy) {
  // The server answers AlreadyGrabbed only for a grab of another client; a grab held through dpy
  // itself would be replaced and count as GrabSuccess. Other refusals, such as GrabFrozen, also
  // give false.
  int status = XGrabPointer(dpy, DefaultRootWindow(dpy), False, ButtonPressMask, GrabModeAsync,
                            GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(dpy, CurrentTime);
  // Makes sure the server has handled the ungrab before the caller sends more input.
  XSync(dpy, False);
  return status == AlreadyGrabbed;
}

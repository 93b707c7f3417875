// showdesktop.cpp: the "show the desktop" mode: which windows it iconified,
// iconifying them as a group and bringing exactly those back, and the end of
// the mode when the user or a client shows a window. Which windows go is
// ShowDesktopHides (core/ewmhlogic.cpp); the root property is core/ewmh.cpp.
#include "core/showdesktop.h"

#include <X11/Xlib.h>

#include <vector>

#include "core/ewmh.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/release.h"
#include "winops/focus.h"
#include "winops/icons.h"

namespace {

bool showing = false;
bool restoring = false;
// The client windows the mode iconified, bottom of the stack first.
std::vector<Window> group;
Window focus_before = None;

bool Hides(const ManagedWindow *t) {
  return ShowDesktopHides(t->NetType, t->Flags, t->AllowedFunctions, t->Desk, Scr.CurrentDesk);
}

void Announce(bool on) {
  showing = on;
  std::vector<Window> kept;
  if (on) {
    kept.push_back(focus_before);
    kept.insert(kept.end(), group.begin(), group.end());
  }
  EwmhShowingDesktop(on, kept);
}

void Hide() {
  if (!showing) focus_before = Scr.Focus ? Scr.Focus->ClientWindow : None;
  int x = 0, y = 0;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &x, &y, &JunkX, &JunkY, &JunkMask);
  for (ManagedWindow *t : FramesBottomUp()) {
    // A transient went with its owner already.
    if (!Hides(t)) continue;
    group.push_back(t->ClientWindow);
    // The icon's default place, as for Iconify: just above and left of the
    // pointer.
    Iconify(t, x - 5, y - 5);
  }
  // The desktop has the focus, not a hidden window.
  if (!Scr.Focus || (Scr.Focus->Flags & WF_ICONIFIED)) SetFocus(Scr.FocusParkWindow, nullptr, true);
  Announce(true);
}

void Restore() {
  restoring = true;
  for (Window w : group) {
    ManagedWindow *t = ClientRecord(w);
    if (t && (t->Flags & WF_ICONIFIED)) DeIconify(t);
  }
  restoring = false;
  ManagedWindow *before = ClientRecord(focus_before);
  if (before && !(before->Flags & WF_ICONIFIED) && Scr.Focus != before) FocusOn(before, false);
  group.clear();
  focus_before = None;
  Announce(false);
}

}  // namespace

void ShowDesktop(bool on) {
  if (on)
    Hide();
  else if (showing)
    Restore();
}

bool ShowingDesktop() { return showing; }

void ShowDesktopResume() {
  std::vector<Window> kept;
  group.clear();
  focus_before = None;
  if (EwmhShownDesktopKept(&kept)) {
    focus_before = kept[0];
    group.assign(kept.begin() + 1, kept.end());
  }
  Announce(!kept.empty());
}

void ShowDesktopEndedBy(const ManagedWindow *t) {
  // The windows found at start-up are not shown anew.
  if (!showing || restoring || PPosOverride || !t || (t->NetType & NT_UNFRAMED)) return;
  group.clear();
  focus_before = None;
  Announce(false);
}

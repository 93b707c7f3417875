// stacking.cpp: RaiseWindow restacks in one request the on-top windows, the
// raised window's transients with their icons, its icon and its frame, top
// first; LowerWindow and KeepOnTop; the commands Raise, Lower, RaiseLower and
// Raise_it (which finds a window by the record id the window list gave it).
#include "winops/stacking.h"

#include <X11/Xutil.h>

#include <vector>

#include "commands/styles.h"
#include "commands/tokenizer.h"
#include "core/ewmh.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "virtual/paging.h"
#include "winops/focus.h"
#include "winops/icons.h"

namespace {

void Announce(uint32_t type, const ManagedWindow *t) {
  Broadcast(type, 3, static_cast<uint32_t>(t->ClientWindow),
            static_cast<uint32_t>(t->FrameWindow), t->Id);
}

bool HasIcon(const ManagedWindow *t) {
  return (t->Flags & WF_ICONIFIED) && !(t->Flags & WF_NO_ICON);
}

// Fullscreen windows stand above every other; on-top ones (and docks) above
// the normal ones.
bool Fullscreen(const ManagedWindow *w) { return (w->NetState & NS_FULLSCREEN) != 0; }
bool OnTopLayer(const ManagedWindow *w) { return (w->Flags & WF_ON_TOP) || Fullscreen(w); }

bool IsTransientOf(const ManagedWindow *w, const ManagedWindow *t) {
  return w != t && (w->Flags & WF_TRANSIENT) && w->TransientFor == t->ClientWindow;
}

// The icon label (unless the window shows no icon title) and picture of w.
void PushIconWindows(std::vector<Window> &stack, const ManagedWindow *w) {
  if (!(w->Flags & WF_NO_ICON_TITLE) && w->IconLabelWindow != None)
    stack.push_back(w->IconLabelWindow);
  if (w->IconImageWindow != None) stack.push_back(w->IconImageWindow);
}

void LowerIconWindows(const ManagedWindow *t) {
  if (t->IconLabelWindow != None) XLowerWindow(dpy, t->IconLabelWindow);
  if (t->IconImageWindow != None) XLowerWindow(dpy, t->IconImageWindow);
}

// Raise: RaiseWindow, WF_ON_TOP again when the style says StaysOnTop, then
// the other on-top windows above.
void RaiseFromStyle(ManagedWindow *t) {
  RaiseWindow(t);
  XClassHint classhint;
  classhint.res_name = t->ResName;
  classhint.res_class = t->ResClass;
  uint32_t flags = LookInList(Scr.Styles, t->StyleName, &classhint, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (flags & SF_ON_TOP) t->Flags |= WF_ON_TOP;
  KeepOnTop();
  EwmhWindowState(t);
}

void LowerAndDrop(ManagedWindow *t) {
  LowerWindow(t);
  t->Flags &= ~WF_ON_TOP;
  EwmhWindowState(t);
}

// The window the command applies to, chosen by the user when the command
// came without one; false when the choice was cancelled.
bool TargetWindow(XEvent *eventp, Window *w, ManagedWindow **tmp_win, unsigned long *context) {
  if (DeferExecution(eventp, w, tmp_win, context, SELECT, ButtonRelease)) return false;
  return *tmp_win != nullptr;
}

}  // namespace

void RaiseWindow(ManagedWindow *t) {
  if (t == nullptr) return;
  // A desktop window or one kept below stays under the others.
  if ((t->NetType & NT_DESKTOP) || (t->NetState & NS_BELOW)) {
    LowerWindow(t);
    return;
  }
  Announce(PKT_RAISE_WINDOW, t);

  for (ManagedWindow *w = Scr.WindowList.Next; w; w = w->Next)
    if (IsTransientOf(w, t)) Announce(PKT_RAISE_WINDOW, w);

  std::vector<Window> stack;
  std::vector<ManagedWindow *> raised;  // the same frames, top first
  for (bool full : {true, false}) {
    for (ManagedWindow *w = Scr.WindowList.Next; w; w = w->Next) {
      if (!OnTopLayer(w) || Fullscreen(w) != full) continue;
      Announce(PKT_RAISE_WINDOW, w);
      stack.push_back(w->FrameWindow);
      raised.push_back(w);
    }
  }
  for (ManagedWindow *w = Scr.WindowList.Next; w; w = w->Next) {
    if (!IsTransientOf(w, t) || OnTopLayer(w)) continue;
    stack.push_back(w->FrameWindow);
    raised.push_back(w);
    if (HasIcon(w)) PushIconWindows(stack, w);
  }
  if (HasIcon(t)) PushIconWindows(stack, t);
  if (!OnTopLayer(t)) {
    stack.push_back(t->FrameWindow);
    raised.push_back(t);
    Scr.LastRaised = t;
  }

  if (!stack.empty()) {
    XRaiseWindow(dpy, stack[0]);
    XRestackWindows(dpy, stack.data(), static_cast<int>(stack.size()));
  }
  raisePanFrames();
  EwmhRaised(raised);
}

void LowerWindow(ManagedWindow *t) {
  if (t == nullptr) return;
  XLowerWindow(dpy, t->FrameWindow);
  Announce(PKT_LOWER_WINDOW, t);
  if (HasIcon(t)) LowerIconWindows(t);
  Scr.LastRaised = nullptr;
  EwmhLowered(t);
}

void KeepOnTop() {
  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next)
    if (OnTopLayer(t) && !(t->Flags & WF_VISIBLE)) RaiseWindow(t);
}

ManagedWindow *FindWindowById(uint32_t id) {
  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next)
    if (t->Id == id) return t;
  return nullptr;
}

TRESK_HANDLER(raise_function) {
  if (!TargetWindow(eventp, &w, &tmp_win, &context)) return;
  RaiseFromStyle(tmp_win);
}

TRESK_HANDLER(lower_function) {
  if (!TargetWindow(eventp, &w, &tmp_win, &context)) return;
  LowerAndDrop(tmp_win);
}

TRESK_HANDLER(raiselower_func) {
  if (!TargetWindow(eventp, &w, &tmp_win, &context)) return;
  if (tmp_win == Scr.LastRaised || (tmp_win->Flags & WF_VISIBLE))
    LowerAndDrop(tmp_win);
  else
    RaiseFromStyle(tmp_win);
}

TRESK_HANDLER(raise_it_func) {
  long id = 0;
  if (!GetOneArgument(action, &id)) return;
  ManagedWindow *t = FindWindowById(static_cast<uint32_t>(id));
  if (t == nullptr) return;
  FocusOn(t, true);
  if (t->Flags & WF_ICONIFIED) {
    DeIconify(t);
    FocusOn(t, true);
  }
}

// heldframes.cpp: frames held from their map request until the queue is
// drained (see heldframes.h).
#include "core/heldframes.h"

#include <X11/Xlib.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/globals.h"
#include "core/release.h"
#include "winops/focus.h"

namespace {

// The client windows of the held frames, in the order they came.
std::vector<Window> held;
// The last held window that asked for the focus, and the last of those that
// takes it when given.
Window focus_to = None;
Window focus_taker = None;

// From this many frames on, those not yet mapped leave the root while the
// others are mapped (MapOutOfTheWay); fewer are mapped where they are.
constexpr std::size_t kOutOfTheWay = 16;

bool StillShown(const ManagedWindow *t) {
  return t && !(t->Flags & WF_ICONIFIED) && t->Desk == Scr.CurrentDesk;
}

// Maps frames, the top one first, so that none is mapped over another of
// them; each held frame not yet mapped still lies among the root's children,
// which the server walks at every map.
void MapWhereTheyAre(const std::vector<ManagedWindow *> &came_first) {
  for (auto it = came_first.rbegin(); it != came_first.rend(); ++it)
    XMapWindow(dpy, (*it)->FrameWindow);
}

// Maps the frames, the top one first, with those not yet mapped out of the
// root's children: the server walks them at every map, below the new frame
// for what it covers and all of them for the exposures. The frames wait in a
// holder; each comes back right above the first of the root's children below
// it that was not held, which keeps the stacking order, and is mapped there.
// False (nothing done) when the root's children cannot be read. Under a
// server grab, so that the tree read holds.
bool MapOutOfTheWay(const std::vector<ManagedWindow *> &frames) {
  std::unordered_map<Window, ManagedWindow *> by_frame;
  for (ManagedWindow *t : frames) by_frame.emplace(t->FrameWindow, t);
  std::vector<Window> children;
  if (!RootChildrenBottomUp(&children)) return false;
  struct Place {
    ManagedWindow *t;
    Window above;  // the window it comes back above (None: the bottom)
  };
  std::vector<Place> bottom_first;
  Window below = None;
  for (Window w : children) {
    auto it = by_frame.find(w);
    if (it == by_frame.end())
      below = w;
    else
      bottom_first.push_back({it->second, below});
  }
  const Window holder = CreateHolderWindow();
  for (const Place &p : bottom_first)
    XReparentWindow(dpy, p.t->FrameWindow, holder, p.t->FrameX, p.t->FrameY);
  for (auto it = bottom_first.rbegin(); it != bottom_first.rend(); ++it) {
    const Window frame = it->t->FrameWindow;
    XReparentWindow(dpy, frame, Scr.RootWindow, it->t->FrameX, it->t->FrameY);
    XWindowChanges changes{};
    unsigned mask = CWStackMode;
    if (it->above != None) {
      changes.sibling = it->above;
      changes.stack_mode = Above;
      mask |= CWSibling;
    } else {
      changes.stack_mode = Below;
    }
    XConfigureWindow(dpy, frame, mask, &changes);
    XMapWindow(dpy, frame);
  }
  XDestroyWindow(dpy, holder);
  return true;
}

}  // namespace

void HoldFrame(ManagedWindow *t) {
  t->Flags |= WF_FRAME_HELD;
  held.push_back(t->ClientWindow);
}

bool FrameHeld(const ManagedWindow *t) { return t && (t->Flags & WF_FRAME_HELD); }

void HoldFocus(ManagedWindow *t) {
  focus_to = t->ClientWindow;
  if (TakesGivenFocus(t)) focus_taker = t->ClientWindow;
}

bool FramesHeld() { return !held.empty(); }

void ShowHeldFrames(bool server_grabbed) {
  if (held.empty()) return;
  // Shown before the queue is drained (an event that cannot wait came), the
  // held frames would otherwise come out while the frames of windows that
  // went before them wait for the drain.
  DestroyPendingFrames();
  // The client is mapped with its frame, under one grab: a client that acts
  // on its MapNotify (takes the focus, grabs the keyboard) finds its window
  // viewable.
  if (!server_grabbed) XGrabServer(dpy);
  std::vector<ManagedWindow *> shown;
  for (Window w : held) {
    ManagedWindow *t = ClientRecord(w);
    if (!t || !(t->Flags & WF_FRAME_HELD)) continue;
    t->Flags &= ~WF_FRAME_HELD;
    // The focus-click grabs of the batch come after all its frames: the X
    // server keeps a few kilobytes per grab, which made between two frames
    // would lie between their records, and every change of the root's
    // children walks along all those records.
    if ((t->Flags & WF_CLICK_TO_FOCUS) && Scr.ClickFocusWindow != t) GrabFocusButtons(t);
    // Iconified meanwhile: the icon stands for it. On another desk now: the
    // client is mapped in its frame, which waits for that desk.
    if (t->Flags & WF_ICONIFIED) continue;
    XMapWindow(dpy, t->ClientWindow);
    t->Flags |= WF_SHOWN_FROM_HOLD;
    if (StillShown(t)) shown.push_back(t);
  }
  held.clear();
  if (shown.size() < kOutOfTheWay || !MapOutOfTheWay(shown)) MapWhereTheyAre(shown);
  if (!server_grabbed) XUngrabServer(dpy);

  ManagedWindow *taker = ClientRecord(focus_taker);
  ManagedWindow *last = ClientRecord(focus_to);
  focus_to = focus_taker = None;
  if (StillShown(taker)) SetFocus(taker->ClientWindow, taker, true);
  if (StillShown(last) && last != taker) SetFocus(last->ClientWindow, last, true);
}

bool HandledWhileHeld(const XEvent &ev) {
  switch (ev.type) {
    case MapRequest:
    case MapNotify:
    case CreateNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case Expose:
    case GraphicsExpose:
    case NoExpose:
    case VisibilityNotify:
    case PropertyNotify:
      return true;
    default:
      return false;
  }
}

// stacking.cpp: the stacking layers of frames (desktop windows at the
// bottom, then windows kept below, normal windows, on-top windows and docks,
// fullscreen windows at the top), with small indexes of the windows of the
// layers other than the normal one and of the transients of each owner, so
// that no restack walks the window list; RaiseWindow restacks in one request
// the on-top windows, the raised window's transients with their icons, its
// icon and its frame, top first; LowerWindow and KeepOnTop; the commands
// Raise, Lower, RaiseLower and Raise_it (which finds a window by the record id
// the window list gave it).
#include "winops/stacking.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <unordered_map>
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
#include "winops/stackinglogic.h"

namespace {

// The records of the on-top layer (on-top, docks and fullscreen), in no
// order; of the layer kept below and of the desktop windows, top first, in
// the order the manager stacked them; the transients of each owner's client
// window.
std::vector<ManagedWindow *> on_top_layer;
std::vector<ManagedWindow *> below_layer;
std::vector<ManagedWindow *> desktop_layer;
std::unordered_map<Window, std::vector<ManagedWindow *>> transients_of;

void Announce(uint32_t type, const ManagedWindow *t) {
  Broadcast(type, 3, static_cast<uint32_t>(t->ClientWindow),
            static_cast<uint32_t>(t->FrameWindow), t->Id);
}

bool HasIcon(const ManagedWindow *t) {
  return (t->Flags & WF_ICONIFIED) && !(t->Flags & WF_NO_ICON);
}

bool Fullscreen(const ManagedWindow *w) { return (w->NetState & NS_FULLSCREEN) != 0; }

uint8_t LayerOf(const ManagedWindow *w) {
  return StackLayerOf(w->Flags, w->NetState, w->NetType);
}

bool InLowerLayer(const ManagedWindow *w) {
  return w->StackLayer == STACK_DESKTOP || w->StackLayer == STACK_BELOW;
}

std::vector<ManagedWindow *> *IndexOf(uint8_t layer) {
  switch (layer) {
    case STACK_DESKTOP:
      return &desktop_layer;
    case STACK_BELOW:
      return &below_layer;
    case STACK_ON_TOP:
      return &on_top_layer;
    default:
      return nullptr;
  }
}

void Unfile(std::vector<ManagedWindow *> &v, const ManagedWindow *t) {
  v.erase(std::remove(v.begin(), v.end(), t), v.end());
}

// Files t under the layer its flags say; a window that changes layer comes
// in at the top of its new one.
void File(ManagedWindow *t) {
  const uint8_t layer = LayerOf(t);
  if (layer == t->StackLayer) return;
  if (auto *old = IndexOf(t->StackLayer)) Unfile(*old, t);
  t->StackLayer = layer;
  if (auto *now = IndexOf(layer)) now->insert(now->begin(), t);
}

// The window list's order: the newest stamp first.
void SortAsListed(std::vector<ManagedWindow *> &v) {
  std::sort(v.begin(), v.end(), [](const ManagedWindow *a, const ManagedWindow *b) {
    return a->ListStamp > b->ListStamp;
  });
}

// The on-top layer top first: the fullscreen windows, then the others, each
// in the window list's order.
std::vector<ManagedWindow *> OnTopInOrder() {
  std::vector<ManagedWindow *> v = on_top_layer;
  std::sort(v.begin(), v.end(), [](const ManagedWindow *a, const ManagedWindow *b) {
    return OnTopLayerAbove(Fullscreen(a), a->ListStamp, Fullscreen(b), b->ListStamp);
  });
  return v;
}

// The transients of t in the window list's order.
std::vector<ManagedWindow *> TransientsOf(const ManagedWindow *t) {
  auto it = transients_of.find(t->ClientWindow);
  if (it == transients_of.end()) return {};
  std::vector<ManagedWindow *> v;
  for (ManagedWindow *w : it->second)
    if (w != t) v.push_back(w);
  SortAsListed(v);
  return v;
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

// Puts the windows kept below, and under them the desktop windows, each
// layer in its own order, at the bottom of the stack.
void RestackLowerLayers() {
  std::vector<Window> stack;
  for (const auto *layer : {&below_layer, &desktop_layer}) {
    for (const ManagedWindow *w : *layer) {
      stack.push_back(w->FrameWindow);
      if (HasIcon(w)) PushIconWindows(stack, w);
    }
  }
  if (stack.empty()) return;
  XLowerWindow(dpy, stack[0]);
  XRestackWindows(dpy, stack.data(), static_cast<int>(stack.size()));
  EwmhStackingChanged();
}

// Puts the on-top layer, in its order, at the top of the stack, the pan
// frames above it.
void RestackOnTopLayer() {
  std::vector<Window> stack;
  for (const ManagedWindow *w : OnTopInOrder()) stack.push_back(w->FrameWindow);
  if (!stack.empty()) {
    XRaiseWindow(dpy, stack[0]);
    XRestackWindows(dpy, stack.data(), static_cast<int>(stack.size()));
    EwmhStackingChanged();
  }
  raisePanFrames();
}

// t, a window of a layer below the normal one, moves to the top (raise) or
// the bottom of its layer; it never leaves the layer. A command's move is
// announced as a lower, as the window stays under every normal window.
void MoveInLowerLayer(ManagedWindow *t, bool raise, bool command) {
  std::vector<ManagedWindow *> &layer = *IndexOf(t->StackLayer);
  Unfile(layer, t);
  if (raise)
    layer.insert(layer.begin(), t);
  else
    layer.push_back(t);
  RestackLowerLayers();
  if (!command) return;
  Announce(PKT_LOWER_WINDOW, t);
  Scr.LastRaised = nullptr;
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
  if (flags & SF_ON_TOP) {
    t->Flags |= WF_ON_TOP;
    StackingLayerChanged(t);
  }
  KeepOnTop();
  EwmhWindowState(t);
}

void LowerAndDrop(ManagedWindow *t) {
  t->Flags &= ~WF_ON_TOP;
  LowerWindow(t);
  EwmhWindowState(t);
}

// The window the command applies to, chosen by the user when the command
// came without one; false when the choice was cancelled.
bool TargetWindow(XEvent *eventp, Window *w, ManagedWindow **tmp_win, unsigned long *context) {
  if (DeferExecution(eventp, w, tmp_win, context, SELECT, ButtonRelease)) return false;
  return *tmp_win != nullptr;
}

}  // namespace

void StackingWindowAdded(ManagedWindow *t) {
  if (t == nullptr) return;
  File(t);
  if (t->Flags & WF_TRANSIENT) transients_of[t->TransientFor].push_back(t);
}

void StackingLayerChanged(ManagedWindow *t) {
  if (t == nullptr || t->StackLayer == STACK_UNFILED) return;
  const bool was_lower = InLowerLayer(t);
  File(t);
  if (was_lower && !InLowerLayer(t)) RestackLowerLayers();
}

void StackingWindowGone(ManagedWindow *t) {
  if (t == nullptr) return;
  if (auto *layer = IndexOf(t->StackLayer)) Unfile(*layer, t);
  t->StackLayer = STACK_UNFILED;
  if (!(t->Flags & WF_TRANSIENT)) return;
  auto it = transients_of.find(t->TransientFor);
  if (it == transients_of.end()) return;
  Unfile(it->second, t);
  if (it->second.empty()) transients_of.erase(it);
}

void RestackedByClient(ManagedWindow *t, int detail) {
  if (t == nullptr) return;
  StackingLayerChanged(t);
  if (InLowerLayer(t)) {
    MoveInLowerLayer(t, detail != Below && detail != BottomIf, false);
    return;
  }
  RestackLowerLayers();
  RestackOnTopLayer();
}

void RaiseWindow(ManagedWindow *t) {
  if (t == nullptr) return;
  StackingLayerChanged(t);
  // A desktop window or one kept below stays under the others.
  if (InLowerLayer(t)) {
    MoveInLowerLayer(t, true, true);
    return;
  }
  const bool on_top = t->StackLayer == STACK_ON_TOP;
  Announce(PKT_RAISE_WINDOW, t);

  const std::vector<ManagedWindow *> transients = TransientsOf(t);
  for (ManagedWindow *w : transients) Announce(PKT_RAISE_WINDOW, w);

  std::vector<Window> stack;
  std::vector<ManagedWindow *> raised;  // the same frames, top first
  for (ManagedWindow *w : OnTopInOrder()) {
    Announce(PKT_RAISE_WINDOW, w);
    stack.push_back(w->FrameWindow);
    raised.push_back(w);
  }
  for (ManagedWindow *w : transients) {
    if (w->StackLayer != STACK_NORMAL) continue;
    stack.push_back(w->FrameWindow);
    raised.push_back(w);
    if (HasIcon(w)) PushIconWindows(stack, w);
  }
  if (HasIcon(t)) PushIconWindows(stack, t);
  if (!on_top) {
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
  StackingLayerChanged(t);
  if (InLowerLayer(t)) {
    MoveInLowerLayer(t, false, true);
    return;
  }
  XLowerWindow(dpy, t->FrameWindow);
  Announce(PKT_LOWER_WINDOW, t);
  if (HasIcon(t)) LowerIconWindows(t);
  Scr.LastRaised = nullptr;
  EwmhLowered(t);
  // Normal windows stay above the lower layers.
  RestackLowerLayers();
}

void KeepOnTop() {
  for (ManagedWindow *t : OnTopInOrder())
    if (t->StackLayer == STACK_ON_TOP && !(t->Flags & WF_VISIBLE)) RaiseWindow(t);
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

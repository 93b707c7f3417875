// release.cpp: Destroy, RestoreWithdrawnLocation, the release of names and
// records, MapIt/UnmapIt and send_clientmessage. The placement arithmetic of
// a released window is FoldOntoScreen (decor/layout.cpp).
#include "core/release.h"

#include <cstdlib>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/capture.h"
#include "core/colormaps.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "decor/damage.h"
#include "winops/focus.h"
#include "winops/resize.h"
#include "winops/stacking.h"
#include "decor/layout.h"
#include "lib/packets.h"
#include "lib/picture.h"
#include "modules/broadcast.h"

namespace {

// The colormap owner is kept as a record or as a window id; forget t in both.
[[maybe_unused]] void ForgetColormapOwner(Window &owner, const ManagedWindow *t) {
  if (owner != None && owner == t->ClientWindow) owner = None;
}
[[maybe_unused]] void ForgetColormapOwner(ManagedWindow *&owner, const ManagedWindow *t) {
  if (owner == t) owner = nullptr;
}

void Forget(Window w) {
  if (w != None) XDeleteContext(dpy, w, TreskContext);
}

// Frees a name unless it is one of the shared strings.
bool SharedName(const char *s, const ManagedWindow *t, const char *other) {
  return s == nullptr || s == NoName || s == other || s == t->ResName || s == t->ResClass ||
         s == NoResource || s == NoClass;
}

}  // namespace

void free_icon_name(ManagedWindow *t) {
  if (!t) return;
  if (!SharedName(t->IconName, t, t->Name)) free(t->IconName);
  t->IconName = nullptr;
}

void free_window_name(ManagedWindow *t) {
  if (!t) return;
  if (!SharedName(t->Name, t, t->IconName)) free(t->Name);
  t->Name = nullptr;
}

void FreeWindowNames(ManagedWindow *t) {
  free_icon_name(t);
  free_window_name(t);
}

void FreeWindowRecord(ManagedWindow *t) {
  if (!t) return;
  FreeWindowNames(t);
  if (t->WmHints) XFree(t->WmHints);
  if (t->ResName && t->ResName != NoResource) XFree(t->ResName);
  if (t->ResClass && t->ResClass != NoClass) XFree(t->ResClass);
  free(t->MwmHints);
  if (t->ColormapWindows) XFree(t->ColormapWindows);
  free(t);
}

void FreeIconPicture(ManagedWindow *t) {
  // Only a picture loaded from a file is ours; a client's icon pixmap and
  // mask belong to the client.
  if (t->Flags & WF_PIXMAP_OURS) {
    if (t->IconPixmap != None) XFreePixmap(dpy, t->IconPixmap);
    if (t->IconMask != None) XFreePixmap(dpy, t->IconMask);
  }
  t->IconPixmap = None;
  t->IconMask = None;
  t->Flags &= ~WF_PIXMAP_OURS;
}

void Destroy(ManagedWindow *t) {
  if (!t) return;
  ForgetDamage(t);
  EwmhWindowGone(t);
  StackingWindowGone(t);
  if (Scr.Hilite == t) Scr.Hilite = nullptr;
  Broadcast(PKT_DESTROY_WINDOW, 3, t->ClientWindow, t->FrameWindow, t->Id);
  if (Scr.FocusBeforeGrab == t) Scr.FocusBeforeGrab = nullptr;
  if (ButtonWindow == t) ButtonWindow = nullptr;

  if (Scr.Focus == t) {
    if ((t->Flags & WF_CLICK_TO_FOCUS) && t->Next)
      HandleHardFocus(t->Next);
    else
      SetFocus(Scr.FocusParkWindow, nullptr, true);
  }
  if (FocusOnNextTimeStamp == t) FocusOnNextTimeStamp = nullptr;
  if (Scr.ClickFocusWindow == t) Scr.ClickFocusWindow = nullptr;
  if (Scr.ColormapOwnerBeforePush == t) Scr.ColormapOwnerBeforePush = nullptr;
  ForgetColormapOwner(colormap_win, t);
  if (Scr.LastRaised == t) Scr.LastRaised = nullptr;

  // Destroying the frame takes the parent, title, buttons and handles with it.
  DestroyFrameSoon(t->FrameWindow);
  Forget(t->FrameWindow);
  Forget(t->ParentWindow);
  Forget(t->ClientWindow);

  FreeIconPicture(t);
  if (t->IconLabelWindow != None) {
    XDestroyWindow(dpy, t->IconLabelWindow);
    Forget(t->IconLabelWindow);
  }
  if (t->IconImageWindow != None) {
    // A client-supplied icon window is only forgotten.
    if (t->Flags & WF_ICON_OURS) XDestroyWindow(dpy, t->IconImageWindow);
    Forget(t->IconImageWindow);
  }
  if (t->Flags & WF_TITLE) {
    Forget(t->TitleWindow);
    for (int i = 0; i < 5; i++) {
      Forget(t->LeftButtons[i]);
      Forget(t->RightButtons[i]);
    }
  }
  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      Forget(t->SideWindows[i]);
      Forget(t->CornerWindows[i]);
    }
  }
  if (t->MiniIcon) DestroyPicture(dpy, t->MiniIcon);
  t->MiniIcon = nullptr;

  UnlinkWindow(t);
  FreeWindowRecord(t);
}

void RestoreWithdrawnLocation(ManagedWindow *t, bool restart, int *x_out, int *y_out) {
  if (!t) return;
  // The client sits at (0, 0) in its parent: its place is taken from the
  // inside corner of the frame.
  int x = t->FrameX + t->FrameBorder, y = t->FrameY + t->FrameBorder;
  x += t->GravityDX;
  y += t->GravityDY;

  if (!restart && (t->FrameX < 0 || t->FrameY < 0 || t->FrameX >= Scr.ScreenWidth ||
                   t->FrameY >= Scr.ScreenHeight)) {
    x = FoldOntoScreen(x, t->FrameWidth / 2, Scr.ScreenWidth);
    y = FoldOntoScreen(y, t->FrameHeight / 2, Scr.ScreenHeight);
  }

  if (x_out) *x_out = x;
  if (y_out) *y_out = y;
  XReparentWindow(dpy, t->ClientWindow, Scr.RootWindow, x, y);
  if ((t->Flags & WF_ICONIFIED) && !(t->Flags & WF_NO_ICON)) {
    if (t->IconLabelWindow != None) XUnmapWindow(dpy, t->IconLabelWindow);
    if (t->IconImageWindow != None) XUnmapWindow(dpy, t->IconImageWindow);
  }
  XWindowChanges xwc;
  xwc.x = x;
  xwc.y = y;
  xwc.border_width = t->ClientBorderWidth;
  XConfigureWindow(dpy, t->ClientWindow, CWX | CWY | CWBorderWidth, &xwc);
}

void MapIt(ManagedWindow *t) {
  if (!t) return;
  if (t->Flags & WF_ICONIFIED) {
    if (t->IconImageWindow != None) XMapWindow(dpy, t->IconImageWindow);
    if (t->IconLabelWindow != None) XMapWindow(dpy, t->IconLabelWindow);
    t->Flags &= ~WF_ICON_UNMAPPED;
  } else if (t->Flags & WF_MAPPED) {
    XMapWindow(dpy, t->FrameWindow);
    t->Flags |= WF_MAP_PENDING;
    XMapWindow(dpy, t->ParentWindow);
  }
}

void UnmapIt(ManagedWindow *t) {
  if (!t) return;
  // Our own unmaps must not look like a withdrawal to the unmap handler.
  const long mask = kClientEventMask;
  XSelectInput(dpy, t->ClientWindow, mask & ~StructureNotifyMask);
  if (t->Flags & WF_ICONIFIED) {
    if (t->IconImageWindow != None) XUnmapWindow(dpy, t->IconImageWindow);
    if (t->IconLabelWindow != None) XUnmapWindow(dpy, t->IconLabelWindow);
    // Modules are told the icon is not shown (the window list gives no place).
    t->Flags |= WF_ICON_UNMAPPED;
  } else if (t->Flags & (WF_MAPPED | WF_MAP_PENDING)) {
    XUnmapWindow(dpy, t->FrameWindow);
  }
  XSelectInput(dpy, t->ClientWindow, mask);
}

bool RootChildrenBottomUp(std::vector<Window> *out) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  const bool ok = XQueryTree(dpy, Scr.RootWindow, &root, &parent, &kids, &n) != 0;
  if (ok && kids) out->assign(kids, kids + n);
  if (kids) XFree(kids);
  return ok;
}

namespace {

// Frames of records that went, still to be destroyed.
std::vector<Window> frames_to_destroy;

}  // namespace

namespace {

// The root's children that are a record's windows (frames, icon windows),
// bottom first, each with its record: one tree query.
std::vector<std::pair<Window, ManagedWindow *>> RecordWindowsBottomUp() {
  std::vector<std::pair<Window, ManagedWindow *>> out;
  std::vector<Window> children;
  RootChildrenBottomUp(&children);
  for (Window w : children) {
    XPointer data = nullptr;
    if (XFindContext(dpy, w, TreskContext, &data) != 0) continue;
    out.emplace_back(w, reinterpret_cast<ManagedWindow *>(data));
  }
  return out;
}

}  // namespace

std::vector<ManagedWindow *> BottomUp(const std::vector<ManagedWindow *> &windows) {
  std::vector<ManagedWindow *> order;
  if (windows.empty()) return order;
  order.reserve(windows.size());
  std::unordered_set<const ManagedWindow *> left(windows.begin(), windows.end());
  for (const auto &[w, t] : RecordWindowsBottomUp())
    if (left.erase(t)) order.push_back(t);
  for (ManagedWindow *t : windows)
    if (left.count(t)) order.push_back(t);
  return order;
}

std::vector<ManagedWindow *> FramesBottomUp() {
  std::vector<ManagedWindow *> order;
  for (const auto &[w, t] : RecordWindowsBottomUp())
    if (t->FrameWindow == w) order.push_back(t);
  return order;
}

void DestroyFrameSoon(Window frame) {
  if (frame != None) frames_to_destroy.push_back(frame);
}

bool FramesToDestroy() { return !frames_to_destroy.empty(); }

void DestroyPendingFrames() {
  if (frames_to_destroy.empty()) return;
  std::vector<Window> order, children;
  if (frames_to_destroy.size() == 1 || !RootChildrenBottomUp(&children)) {
    order = frames_to_destroy;
  } else {
    std::unordered_set<Window> left(frames_to_destroy.begin(), frames_to_destroy.end());
    for (Window w : children)
      if (left.erase(w)) order.push_back(w);
    // Not among the root's children (gone already): nothing to destroy.
  }
  frames_to_destroy.clear();
  for (Window frame : order) XDestroyWindow(dpy, frame);
}

Window CreateHolderWindow() {
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  return XCreateWindow(dpy, Scr.RootWindow, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWOverrideRedirect, &attributes);
}

void send_clientmessage(Window w, Atom a, Time timestamp) {
  XClientMessageEvent ev{};
  ev.type = ClientMessage;
  ev.window = w;
  ev.message_type = _XA_WM_PROTOCOLS;
  ev.format = 32;
  ev.data.l[0] = static_cast<long>(a);
  ev.data.l[1] = static_cast<long>(timestamp);
  XSendEvent(dpy, w, False, 0, reinterpret_cast<XEvent *>(&ev));
}

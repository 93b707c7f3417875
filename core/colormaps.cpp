// colormaps.cpp: which client colormaps are installed. The chosen window's
// WM_COLORMAP_WINDOWS colormaps go in from the last to the first, so the
// most important ends up installed; root pushes hold the default colormap
// while the manager draws over the screen; the ColormapNotify events handled
// until the queue is drained are judged together and lead to one
// reinstallation at most.
#include "core/colormaps.h"

#include <X11/Xutil.h>

#include "core/globals.h"

namespace {

// The record whose client window is w; the list head for the root or for a
// window that is no longer managed.
ManagedWindow *RecordOfClient(Window w) {
  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next)
    if (t->ClientWindow == w) return t;
  return &Scr.WindowList;
}

void Install(Colormap cmap) {
  if (cmap == None || cmap == last_cmap) return;
  XInstallColormap(dpy, cmap);
  last_cmap = cmap;
}

// Whether the event asks for last_cmap to be put back; a change of t's own
// colormap is taken into t's attributes.
bool JudgeColormapEvent(const XColormapEvent &ev, ManagedWindow *t) {
  if (ev.c_new) {
    if (!XGetWindowAttributes(dpy, t->ClientWindow, &t->Attributes))
      t->Attributes.colormap = ev.colormap;
    if (t->ClientWindow == colormap_win && t->ColormapWindowCount == 0)
      last_cmap = t->Attributes.colormap;
    return true;
  }
  return ev.state == ColormapUninstalled && ev.colormap == last_cmap;
}

}  // namespace

void InstallWindowColormaps(ManagedWindow *t) {
  if (t == nullptr) t = &Scr.WindowList;
  colormap_win = t->ClientWindow;
  Scr.ColormapOwnerBeforePush = t;
  if (Scr.RootColormapPushes > 0) return;

  bool client_listed = false;
  for (int i = t->ColormapWindowCount - 1; i >= 0; --i) {
    Window w = t->ColormapWindows[i];
    if (w == t->ClientWindow) client_listed = true;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, w, &attributes)) Install(attributes.colormap);
  }
  if (!client_listed) Install(t->Attributes.colormap);
}

void ReInstallActiveColormap() { InstallWindowColormaps(RecordOfClient(colormap_win)); }

void InstallRootColormap() {
  ManagedWindow *owner = Scr.ColormapOwnerBeforePush;
  if (Scr.RootColormapPushes == 0) InstallWindowColormaps(&Scr.WindowList);
  Scr.RootColormapPushes++;
  Scr.ColormapOwnerBeforePush = owner;
}

void UninstallRootColormap() {
  if (Scr.RootColormapPushes > 0) Scr.RootColormapPushes--;
  if (Scr.RootColormapPushes == 0) InstallWindowColormaps(Scr.ColormapOwnerBeforePush);
}

void FetchWmColormapWindows(ManagedWindow *t) {
  if (t == nullptr) return;
  if (t->ColormapWindows) XFree(t->ColormapWindows);
  t->ColormapWindows = nullptr;
  t->ColormapWindowCount = 0;
  Window *windows = nullptr;
  int count = 0;
  if (XGetWMColormapWindows(dpy, t->ClientWindow, &windows, &count) && count > 0) {
    t->ColormapWindows = windows;
    t->ColormapWindowCount = count;
  } else if (windows) {
    XFree(windows);
  }
}

namespace {
// The burst of ColormapNotify events being judged: whether one was handled,
// and whether the last installed colormap is to be put back at its end.
bool burst_open = false;
bool burst_reinstalls = false;
}  // namespace

void HandleColormapNotify() {
  if (Tmp_win == nullptr) return;
  const XColormapEvent &ev = Event.xcolormap;
  if (!burst_open) {
    burst_open = true;
    burst_reinstalls = JudgeColormapEvent(ev, Tmp_win);
    return;
  }
  if (JudgeColormapEvent(ev, Tmp_win)) burst_reinstalls = true;
  // Put back by someone else later in the burst: nothing to do.
  if (ev.state == ColormapInstalled && ev.colormap == last_cmap) burst_reinstalls = false;
}

void FinishColormapNotifyBurst() {
  if (!burst_open) return;
  burst_open = false;
  if (burst_reinstalls && Scr.LastFocusedClient == None && last_cmap != None)
    XInstallColormap(dpy, last_cmap);
  burst_reinstalls = false;
}

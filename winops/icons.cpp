// icons.cpp: icon windows and iconification: CreateIconWindow with its four
// picture sources, DrawIconWindow, RedoIconName, AutoPlace, Iconify,
// DeIconify, SetMapStateProp and the IconFont command. The arithmetic is in
// winops/iconlogic.cpp; icon moves in winops/move.cpp; icon bindings in
// commands/bindings.cpp; destroying icon windows in core/release.cpp.
#include "winops/icons.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/xpm.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "commands/bindings.h"
#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/capture.h"
#include "core/ewmh.h"
#include "core/showdesktop.h"
#include "core/diagnostics.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/properties.h"
#include "decor/damage.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "lib/text.h"
#include "lib/utf8logic.h"
#include "lib/iconfile.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "winops/focus.h"
#include "winops/iconlogic.h"
#include "winops/stacking.h"

namespace {

// Events of the icon windows the manager makes.
constexpr long kIconEvents = KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                             EnterWindowMask | ExposureMask | VisibilityChangeMask |
                             FocusChangeMask;
// Events selected on an icon window the client supplied (it paints it itself).
constexpr long kClientIconEvents = KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                   EnterWindowMask | LeaveWindowMask | VisibilityChangeMask |
                                   FocusChangeMask;

bool HasIconWindows(const ManagedWindow *t) {
  return t->IconLabelWindow != None || t->IconImageWindow != None;
}

bool IsTransientOf(const ManagedWindow *w, const ManagedWindow *t) {
  return w != t && (w->Flags & WF_TRANSIENT) && w->TransientFor == t->ClientWindow;
}

// t and its transients, t first.
std::vector<ManagedWindow *> WithTransients(ManagedWindow *t) {
  std::vector<ManagedWindow *> out{t};
  for (ManagedWindow *w = Scr.WindowList.Next; w; w = w->Next)
    if (IsTransientOf(w, t)) out.push_back(w);
  return out;
}

int TextWidth(const char *text) {
  if (!text || !Scr.IconFont.Font) return 0;
  return ::TextWidth(dpy, Scr.IconFont.Font, text, static_cast<int>(strlen(text)));
}

void UnmapIconWindows(const ManagedWindow *t) {
  if (t->IconImageWindow != None) XUnmapWindow(dpy, t->IconImageWindow);
  if (t->IconLabelWindow != None) XUnmapWindow(dpy, t->IconLabelWindow);
}

void MapIconWindows(const ManagedWindow *t) {
  if (t->IconImageWindow != None) XMapWindow(dpy, t->IconImageWindow);
  if (t->IconLabelWindow != None) XMapWindow(dpy, t->IconLabelWindow);
}

// Puts both icon windows where IconX, IconY and IconLabelX say.
void MoveIconWindows(const ManagedWindow *t) {
  if (t->IconImageWindow != None) XMoveWindow(dpy, t->IconImageWindow, t->IconX, t->IconY);
  if (t->IconLabelWindow != None)
    XMoveWindow(dpy, t->IconLabelWindow, t->IconLabelX, t->IconY + t->IconImageHeight);
}

void AnnounceIconLocation(const ManagedWindow *t) {
  Broadcast(PKT_ICON_LOCATION, 7, static_cast<uint32_t>(t->ClientWindow),
            static_cast<uint32_t>(t->FrameWindow), t->Id, static_cast<uint32_t>(t->IconX),
            static_cast<uint32_t>(t->IconY), static_cast<uint32_t>(t->IconLabelWidth),
            static_cast<uint32_t>(t->IconLabelHeight + t->IconImageHeight));
}

// The hinted icon mask makes the icon shaped (client icon window or pixmap).
void TakeHintedMask(ManagedWindow *t) {
  if (ShapesSupported && (t->WmHints->flags & IconMaskHint)) {
    t->Flags |= WF_SHAPED_ICON;
    t->IconMask = t->WmHints->icon_mask;
  }
}

Window CreateIconChild(int x, int y, int w, int h) {
  XSetWindowAttributes attributes;
  attributes.background_pixel = Scr.StdColors.Back;
  attributes.border_pixel = Scr.StdColors.Fore;
  attributes.cursor = Scr.Cursors[DEFAULT];
  attributes.event_mask = kIconEvents;
  const unsigned long valuemask = CWBackPixel | CWBorderPixel | CWCursor | CWEventMask;
  return XCreateWindow(dpy, Scr.RootWindow, x, y, static_cast<unsigned>(w),
                       static_cast<unsigned>(h), 0, CopyFromParent, CopyFromParent,
                       CopyFromParent, valuemask, &attributes);
}

// An icon window is the client's to give only when it is a window of its
// own: not its client window, not the root, none the manager already knows
// (frames, other icons, other clients), and no window that was a managed
// client before a restart (it is captured again as one).
bool UsableIconWindow(const ManagedWindow *t, Window w) {
  if (w == None || w == Scr.RootWindow || w == t->ClientWindow) return false;
  XPointer data = nullptr;
  if (XFindContext(dpy, w, TreskContext, &data) == 0) return false;
  return !HasClientState(w);
}

// Frees what a read of an image file made when the server refused part of it.
void FreeRefusedImage(Pixmap pixmap, Pixmap mask, XpmAttributes *attr) {
  if (pixmap != None) XFreePixmap(dpy, pixmap);
  if (mask != None) XFreePixmap(dpy, mask);
  XpmFreeAttributes(attr);
}

void RegisterIconWindow(ManagedWindow *t, Window w) {
  XSaveContext(dpy, w, TreskContext, reinterpret_cast<XPointer>(t));
  XDefineCursor(dpy, w, Scr.Cursors[DEFAULT]);
  GrabIconButtons(t, w);
  GrabIconKeys(t, w);
}

}  // namespace

void GetBitmapFile(ManagedWindow *t) {
  t->IconImageWidth = t->IconImageHeight = 0;
  char *path = findIconFile(t->IconFile, IconPath, ICON_FILE_READABLE);
  if (path == nullptr) return;
  unsigned int w = 0, h = 0;
  int hot_x, hot_y;
  Pixmap bitmap = None;
  bool read = false;
  if (path[0] != '\0') {
    // A file may ask for a bitmap the server cannot make (too big): the
    // file's fault, and no picture.
    OutsideResourceRequests file_image;
    read = XReadBitmapFile(dpy, Scr.RootWindow, path, &w, &h, &bitmap, &hot_x, &hot_y) ==
           BitmapSuccess;
    if (read && file_image.Failed()) {
      XFreePixmap(dpy, bitmap);
      read = false;
    }
  }
  if (read) {
    t->IconPixmap = bitmap;
    t->IconImageWidth = static_cast<int>(w);
    t->IconImageHeight = static_cast<int>(h);
    // The bitmap was read for this window alone: it goes with the window.
    t->Flags |= WF_PIXMAP_OURS;
  }
  free(path);
}

void GetXPMFile(ManagedWindow *t) {
  char *path = findIconFile(t->IconFile, PixmapPath, ICON_FILE_READABLE);
  if (path == nullptr) return;
  XpmAttributes attr;
  memset(&attr, 0, sizeof attr);
  XWindowAttributes root_attr;
  attr.colormap = XGetWindowAttributes(dpy, Scr.RootWindow, &root_attr)
                      ? root_attr.colormap
                      : DefaultColormap(dpy, Scr.ScreenNumber);
  attr.closeness = 40000;
  attr.valuemask = XpmColormap | XpmSize | XpmReturnPixels | XpmCloseness;
  Pixmap pixmap = None, mask = None;
  bool read = false;
  if (path[0] != '\0') {
    OutsideResourceRequests file_image;
    read = XpmReadFileToPixmap(dpy, Scr.RootWindow, path, &pixmap, &mask, &attr) >= XpmSuccess;
    if (read && file_image.Failed()) {
      FreeRefusedImage(pixmap, mask, &attr);
      read = false;
    }
  }
  if (read) {
    // A colour warning still made the pixmap (with the closest colours).
    t->IconPixmap = pixmap;
    t->IconMask = mask;
    t->IconImageWidth = static_cast<int>(attr.width);
    t->IconImageHeight = static_cast<int>(attr.height);
    t->Flags |= WF_PIXMAP_OURS;
    t->IconDepth = Scr.Depth;
    if (ShapesSupported && mask != None) t->Flags |= WF_SHAPED_ICON;
    XpmFreeAttributes(&attr);
  }
  free(path);
}

void GetIconWindow(ManagedWindow *t) {
  if (!UsableIconWindow(t, t->WmHints->icon_window)) return;
  Window root;
  int x, y;
  unsigned int w, h, bw, depth;
  if (!XGetGeometry(dpy, t->WmHints->icon_window, &root, &x, &y, &w, &h, &bw, &depth)) {
    tresk_msg(ERR, "GetIconWindow", "Help! Bad Icon Window!");
    return;
  }
  t->IconImageWidth = static_cast<int>(w + 2 * bw);
  t->IconImageHeight = static_cast<int>(h + 2 * bw);
  {
    // A window on another screen, say, cannot come to our root.
    OutsideResourceRequests client_window;
    XReparentWindow(dpy, t->WmHints->icon_window, Scr.RootWindow, 0, 0);
    if (client_window.Failed()) {
      t->IconImageWidth = t->IconImageHeight = 0;
      return;
    }
  }
  t->IconImageWindow = t->WmHints->icon_window;
  TakeHintedMask(t);
  t->Flags &= ~WF_ICON_OURS;
}

void GetIconBitmap(ManagedWindow *t) {
  Window root;
  int x, y;
  unsigned int w, h, bw, depth;
  if (!XGetGeometry(dpy, t->WmHints->icon_pixmap, &root, &x, &y, &w, &h, &bw, &depth)) return;
  t->IconImageWidth = static_cast<int>(w);
  t->IconImageHeight = static_cast<int>(h);
  t->IconPixmap = t->WmHints->icon_pixmap;
  t->IconDepth = static_cast<int>(depth);
  TakeHintedMask(t);
}

void ForgetClientIconWindow(ManagedWindow *t) {
  const Window w = t->IconImageWindow;
  if (w == None || (t->Flags & WF_ICON_OURS)) return;
  XUnmapWindow(dpy, w);
  XPointer data = nullptr;
  if (XFindContext(dpy, w, TreskContext, &data) == 0 && data == reinterpret_cast<XPointer>(t))
    XDeleteContext(dpy, w, TreskContext);
  XSelectInput(dpy, w, NoEventMask);
  XUngrabButton(dpy, AnyButton, AnyModifier, w);
  XUngrabKey(dpy, AnyKey, AnyModifier, w);
  t->IconImageWindow = None;
}

void HideHintedIconWindow(const ManagedWindow *t) {
  if ((t->Flags & WF_NO_ICON) || !t->WmHints || !(t->WmHints->flags & IconWindowHint)) return;
  const Window w = t->WmHints->icon_window;
  if (w == t->IconImageWindow || UsableIconWindow(t, w)) XUnmapWindow(dpy, w);
}

void CreateIconWindow(ManagedWindow *t, int def_x, int def_y) {
  t->Flags &= ~(WF_PIXMAP_OURS | WF_SHAPED_ICON);
  t->Flags |= WF_ICON_OURS;
  t->IconImageWindow = None;
  t->IconPixmap = None;
  t->IconMask = None;
  t->IconDepth = 0;
  if (t->Flags & WF_NO_ICON) return;

  t->IconImageWidth = t->IconImageHeight = 0;
  if (t->IconFile) {
    GetBitmapFile(t);
    if (t->IconImageHeight == 0 && t->IconImageWidth == 0) GetXPMFile(t);
  }
  if (t->IconImageHeight == 0 && t->IconImageWidth == 0 && t->WmHints) {
    if (t->WmHints->flags & IconWindowHint) GetIconWindow(t);
    if (t->IconImageHeight == 0 && t->IconImageWidth == 0 &&
        (t->WmHints->flags & IconPixmapHint))
      GetIconBitmap(t);
  }
  const bool picture = t->IconImageWidth > 0 && t->IconImageHeight > 0;

  if ((t->Flags & WF_NO_ICON_TITLE) && picture) {
    t->IconTextWidth = 0;
    t->IconLabelHeight = 0;
  } else {
    t->IconTextWidth = TextWidth(t->IconName);
    t->IconLabelHeight = Scr.IconFont.Height + 6;
  }

  // Pictures the manager draws get a 2-pixel relief frame on each side.
  if ((t->Flags & WF_ICON_OURS) && t->IconImageHeight > 0) {
    t->IconImageWidth += 4;
    t->IconImageHeight += 4;
  }
  if (!picture) {
    t->IconImageWidth = t->IconTextWidth + 6;
    t->IconImageHeight = 0;
  }
  t->IconLabelWidth = t->IconImageWidth;

  // The whole icon, picture and label, is kept on the screen.
  const IconSpot at =
      ClampIconPosition(def_x, def_y, t->IconLabelWidth, t->IconImageHeight + t->IconLabelHeight,
                        Scr.ScreenWidth, Scr.ScreenHeight);
  t->IconX = t->IconLabelX = at.X;
  t->IconY = at.Y;

  if (t->IconLabelHeight > 0 && t->IconLabelWidth > 0)
    t->IconLabelWindow = CreateIconChild(at.X, at.Y + t->IconImageHeight, t->IconLabelWidth,
                                         t->IconLabelHeight);

  if ((t->Flags & WF_ICON_OURS) && t->IconImageWidth > 0 && t->IconImageHeight > 0)
    t->IconImageWindow = CreateIconChild(at.X, at.Y, t->IconImageWidth, t->IconImageHeight);
  if (t->IconLabelWindow != None) RegisterIconWindow(t, t->IconLabelWindow);

  // The client's icon window and mask are the client's: a bogus mask (or a
  // window gone meanwhile) is its fault.
  std::optional<OutsideResourceRequests> client_resources;
  if (!(t->Flags & WF_ICON_OURS) || !(t->Flags & WF_PIXMAP_OURS)) client_resources.emplace();
  if (!(t->Flags & WF_ICON_OURS) && t->IconImageWindow != None)
    XSelectInput(dpy, t->IconImageWindow, kClientIconEvents);
  if (ShapesSupported && (t->Flags & WF_SHAPED_ICON) && t->IconImageWindow != None)
    XShapeCombineMask(dpy, t->IconImageWindow, ShapeBounding, 2, 2, t->IconMask, ShapeSet);
  if (t->IconImageWindow != None) RegisterIconWindow(t, t->IconImageWindow);
}

void DrawIconWindow(ManagedWindow *t) {
  if (!t || (t->Flags & WF_NO_ICON)) return;
  t->Damage &= ~PIECE_ICON;

  const bool mono = Scr.Depth < 2;
  const bool focused = Scr.Hilite == t;
  GC relief, shadow;
  Pixel fore, back;
  if (focused) {
    relief = mono ? Scr.StdShadowGC : Scr.StdReliefGC;
    shadow = Scr.StdShadowGC;
    fore = Scr.HiColors.Fore;
    back = Scr.HiColors.Back;
  } else {
    if (mono) {
      relief = Scr.StdReliefGC;
      shadow = Scr.StdShadowGC;
    } else {
      // Unfocused icons get a flat frame in the text colour.
      XGCValues gcv;
      gcv.foreground = t->TitleForePixel;
      XChangeGC(dpy, Scr.ScratchGC1, GCForeground, &gcv);
      XChangeGC(dpy, Scr.ScratchGC2, GCForeground, &gcv);
      relief = Scr.ScratchGC1;
      shadow = Scr.ScratchGC2;
    }
    fore = t->TitleForePixel;
    back = t->TitleBackPixel;
  }
  const IconLabelBox label = IconLabelPlacement(focused, t->IconX, t->IconImageWidth,
                                                t->IconTextWidth, Scr.ScreenWidth);
  t->IconLabelWidth = label.Width;
  t->IconLabelX = label.X;

  if (t->IconImageWindow != None && (t->Flags & WF_ICON_OURS))
    XSetWindowBackground(dpy, t->IconImageWindow, back);
  if (t->IconLabelWindow != None) XSetWindowBackground(dpy, t->IconLabelWindow, back);
  XGCValues gcv;
  unsigned long gcmask = GCForeground | GCBackground;
  gcv.foreground = fore;
  gcv.background = back;
  if (Scr.IconFont.Font && Scr.IconFont.Font->Core) {
    gcv.font = Scr.IconFont.Font->Core->fid;
    gcmask |= GCFont;
  }
  XChangeGC(dpy, Scr.ScratchGC3, gcmask, &gcv);

  const int label_height = Scr.IconFont.Height + 6;
  if (t->IconImageWindow != None) XMoveWindow(dpy, t->IconImageWindow, t->IconX, t->IconY);
  if (t->IconLabelWindow != None) {
    t->IconLabelHeight = label_height;
    XMoveResizeWindow(dpy, t->IconLabelWindow, t->IconLabelX, t->IconY + t->IconImageHeight,
                      static_cast<unsigned>(t->IconLabelWidth), static_cast<unsigned>(label_height));
    XClearWindow(dpy, t->IconLabelWindow);
  }

  // Only the manager's own picture window is painted; a client paints its own.
  if (t->IconImageWindow != None && (t->Flags & WF_ICON_OURS)) {
    // Row and column 0 are never drawn on: they show the new background.
    XClearWindow(dpy, t->IconImageWindow);
    if (!(t->Flags & WF_SHAPED_ICON))
      RelieveWindow(t, t->IconImageWindow, 0, 0, t->IconImageWidth, t->IconImageHeight, relief,
                    shadow, 15);
    if (t->IconPixmap != None && t->IconImageWidth > 4 && t->IconImageHeight > 4) {
      const unsigned w = static_cast<unsigned>(t->IconImageWidth - 4);
      const unsigned h = static_cast<unsigned>(t->IconImageHeight - 4);
      // The client's icon pixmap may be gone, or unfit to copy.
      std::optional<OutsideResourceRequests> client_pixmap;
      if (!(t->Flags & WF_PIXMAP_OURS)) client_pixmap.emplace();
      if (t->IconDepth == Scr.Depth)
        XCopyArea(dpy, t->IconPixmap, t->IconImageWindow, Scr.ScratchGC3, 0, 0, w, h, 2, 2);
      else
        XCopyPlane(dpy, t->IconPixmap, t->IconImageWindow, Scr.ScratchGC3, 0, 0, w, h, 2, 2, 1);
    }
  }

  if (t->IconLabelWindow != None) {
    const char *name = t->IconName ? t->IconName : "";
    DrawText(dpy, t->IconLabelWindow, Scr.ScratchGC3, Scr.IconFont.Font,
             IconTextX(t->IconLabelWidth, t->IconTextWidth), Scr.IconFont.Ascent + 3, name,
             static_cast<int>(Utf8Prefix(name, strlen(name), kMaxDrawnBytes)));
    RelieveWindow(t, t->IconLabelWindow, 0, 0, t->IconLabelWidth, label_height, relief, shadow,
                  15);
  }
}

void RedoIconName(ManagedWindow *t) {
  if (!t || (t->Flags & WF_NO_ICON) || t->IconLabelWindow == None) return;
  t->IconTextWidth = TextWidth(t->IconName);
  // An icon without a picture is its label alone, as wide as the name:
  // DrawIconWindow gives the label this width.
  if (t->IconImageHeight == 0) t->IconImageWidth = t->IconTextWidth + 6;
  // Clearing with exposure makes the Expose handler draw the new name.
  if (t->Flags & WF_ICONIFIED) XClearArea(dpy, t->IconLabelWindow, 0, 0, 0, 0, True);
}

void AutoPlace(ManagedWindow *t) {
  if (!t) return;
  const int sw = Scr.ScreenWidth, sh = Scr.ScreenHeight;
  int bx = 0, by = 0;
  if (!(t->Flags & (WF_STICKY | WF_STICKY_ICON))) {
    bx = PageOrigin(t->FrameX, Scr.Vx, t->FrameWidth, sw);
    by = PageOrigin(t->FrameY, Scr.Vy, t->FrameHeight, sh);
  } else {
    // A sticky window, or one with a sticky icon, belongs to the current page.
    SetupFrame(t, WrapIntoScreen(t->FrameX, sw), WrapIntoScreen(t->FrameY, sh), t->FrameWidth,
               t->FrameHeight, false);
    if (t->Desk != Scr.CurrentDesk) {
      t->Desk = Scr.CurrentDesk;
      EwmhWindowDesk(t);
    }
  }

  if (t->Flags & WF_ICON_MOVED) {
    t->IconX = WrapIntoScreen(t->IconX, sw) + bx;
    t->IconY = WrapIntoScreen(t->IconY, sh) + by;
    t->IconLabelX =
        IconLabelX(t->IconX, t->IconImageWidth, t->IconLabelWidth, Scr.ScreenWidth);
    MoveIconWindows(t);
    return;
  }
  if (t->WmHints && (t->WmHints->flags & IconPositionHint)) {
    t->IconX = t->WmHints->icon_x;
    t->IconY = t->WmHints->icon_y;
    t->IconLabelX =
        IconLabelX(t->IconX, t->IconImageWidth, t->IconLabelWidth, Scr.ScreenWidth);
    MoveIconWindows(t);
    return;
  }
  if (t->IconBox[0] < 0) return;

  std::vector<IconArea> others;
  for (ManagedWindow *o = Scr.WindowList.Next; o; o = o->Next) {
    if (o == t || !(o->Flags & WF_ICONIFIED) || o->Desk != t->Desk || !HasIconWindows(o)) continue;
    others.push_back({o->IconX, o->IconY, o->IconImageWidth, o->IconImageHeight + o->IconLabelHeight});
  }
  const auto spot = FindIconBoxSpot(t->IconBox, bx, by, t->IconImageWidth,
                                    t->IconLabelHeight + t->IconImageHeight, sw, sh, others);
  if (!spot) return;
  t->IconX = spot->X;
  t->IconY = spot->Y;
  if (t->IconImageWindow != None) XMoveWindow(dpy, t->IconImageWindow, t->IconX, t->IconY);
  t->IconLabelWidth = t->IconImageWidth;
  t->IconLabelX = t->IconX;
  if (t->IconLabelWindow != None && t->IconLabelWidth > 0 && t->IconLabelHeight > 0)
    XMoveResizeWindow(dpy, t->IconLabelWindow, t->IconLabelX, t->IconY + t->IconImageHeight,
                      static_cast<unsigned>(t->IconLabelWidth),
                      static_cast<unsigned>(t->IconLabelHeight));
  AnnounceIconLocation(t);
}

void Iconify(ManagedWindow *t, int def_x, int def_y) {
  if (!t) return;
  if (Scr.Hilite == t && (t->Flags & WF_CLICK_TO_FOCUS) && t->Next)
    SetFocus(t->Next->ClientWindow, t->Next, true);

  for (ManagedWindow *w : WithTransients(t)) {
    w->Flags &= ~WF_MAPPED;
    // Our own unmap must not look like the client withdrawing its window.
    const long mask = kClientEventMask;
    XSelectInput(dpy, w->ClientWindow, mask & ~StructureNotifyMask);
    XUnmapWindow(dpy, w->ClientWindow);
    XSelectInput(dpy, w->ClientWindow, mask);
    XUnmapWindow(dpy, w->FrameWindow);
    w->IconifyDesk = w->Desk;
    UnmapIconWindows(w);
    SetMapStateProp(w, IconicState);
    SetBorder(w, false, false, false, None);
    if (w != t) {
      w->Flags |= WF_ICONIFIED | WF_ICON_UNMAPPED;
      Broadcast(PKT_ICONIFY, 7, static_cast<uint32_t>(w->ClientWindow),
                static_cast<uint32_t>(w->FrameWindow), w->Id, static_cast<uint32_t>(-10000),
                static_cast<uint32_t>(-10000), static_cast<uint32_t>(w->IconLabelWidth),
                static_cast<uint32_t>(w->IconLabelHeight + w->IconImageHeight));
      BroadcastConfig(PKT_CONFIGURE_WINDOW, w);
    }
  }

  if (!HasIconWindows(t)) {
    if (t->Flags & WF_ICON_MOVED)
      CreateIconWindow(t, t->IconX, t->IconY);
    else
      CreateIconWindow(t, def_x, def_y);
    // WM_STATE names the icon window, which exists only now.
    if (t->IconLabelWindow != None) SetMapStateProp(t, IconicState);
  }
  AutoPlace(t);
  t->Flags &= ~WF_ICON_UNMAPPED;
  t->Flags |= WF_ICONIFIED;
  for (ManagedWindow *w : WithTransients(t)) EwmhWindowState(w);

  Broadcast(PKT_ICONIFY, 7, static_cast<uint32_t>(t->ClientWindow),
            static_cast<uint32_t>(t->FrameWindow), t->Id, static_cast<uint32_t>(t->IconX),
            static_cast<uint32_t>(t->IconY), static_cast<uint32_t>(t->IconLabelWidth),
            static_cast<uint32_t>(t->IconLabelHeight + t->IconImageHeight));
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);

  LowerWindow(t);
  if (t->Desk == Scr.CurrentDesk) {
    MapIconWindows(t);
    KeepOnTop();
  } else {
    t->Flags |= WF_ICON_UNMAPPED;  // shown when its desk is
  }

  // The focus does not stay on a hidden window, nor come back to it after a
  // pointer grab ends.
  if ((t->Flags & (WF_CLICK_TO_FOCUS | WF_SLOPPY_FOCUS)) &&
      (Scr.Focus == t || Scr.FocusBeforeGrab == t)) {
    if (Scr.FocusBeforeGrab == t) Scr.FocusBeforeGrab = nullptr;
    if ((t->Flags & WF_CLICK_TO_FOCUS) && t->Next)
      SetFocus(t->Next->ClientWindow, t->Next, true);
    else
      SetFocus(Scr.FocusParkWindow, nullptr, true);
  }
}

void DeIconify(ManagedWindow *t) {
  if (!t) return;
  ShowDesktopEndedBy(t);
  RaiseWindow(t);
  for (ManagedWindow *w : WithTransients(t)) {
    w->Flags |= WF_MAPPED;
    if (Scr.Hilite == w) SetBorder(w, false, true, true, None);
    XMapWindow(dpy, w->ClientWindow);
    if (w->Desk == Scr.CurrentDesk) {
      XMapWindow(dpy, w->FrameWindow);
      w->Flags |= WF_MAP_PENDING;
    }
    XMapWindow(dpy, w->ParentWindow);
    SetMapStateProp(w, NormalState);
    w->Flags &= ~(WF_ICONIFIED | WF_ICON_UNMAPPED);
    EwmhWindowState(w);
    // Repaint the whole frame unfocused with fresh backgrounds: SetBorder
    // repaints only on a change, so w counts as focused for the call.
    ManagedWindow *hilite = Scr.Hilite;
    Scr.Hilite = w;
    SetBorder(w, false, true, true, None);
    Scr.Hilite = hilite;
    XRaiseWindow(dpy, w->ClientWindow);
    UnmapIconWindows(w);
    Broadcast(PKT_DEICONIFY, 3, static_cast<uint32_t>(w->ClientWindow),
              static_cast<uint32_t>(w->FrameWindow), w->Id);
  }
  if (t->Flags & WF_CLICK_TO_FOCUS) FocusOn(t, true);
  KeepOnTop();
}

void SetMapStateProp(ManagedWindow *t, int state) {
  long data[2] = {state, static_cast<long>(t->IconLabelWindow)};
  XChangeProperty(dpy, t->ClientWindow, _XA_WM_STATE, _XA_WM_STATE, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(data), 2);
}

TRESK_HANDLER(LoadIconFont) {
  char *word = nullptr;
  if (action) GetNextToken(action, &word);
  TextFont *font = LoadTextFont(dpy, word ? word : "fixed");
  if (!font) {
    tresk_msg(ERR, "LoadIconFont", "Couldn't load font '%s' or 'fixed'\n", word ? word : "");
    free(word);
    return;
  }
  TextFont *old = Scr.IconFont.Font;
  Scr.IconFont.Font = font;
  Scr.IconFont.Height = TextHeight(font);
  Scr.IconFont.Ascent = font->Ascent;
  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next) {
    RedoIconName(t);
    if (t->Flags & WF_ICONIFIED) DrawIconWindow(t);
  }
  // Every label has been drawn with the new font; the old one is not used again.
  FreeTextFont(dpy, old);
  free(word);
}

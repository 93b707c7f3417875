// capture.cpp: AddWindow and its helpers: reading the client's names, hints
// and protocols, its start desk from WM_COMMAND, creating and registering the
// frame tree, and telling the modules. Decorations are decided by
// commands/clienthints.cpp, the layout by decor/frame.cpp.
#include "core/capture.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/clienthints.h"
#include "commands/handlers.h"
#include "commands/settings.h"
#include "commands/styles.h"
#include "commands/bindings.h"
#include "core/colormaps.h"
#include "core/globals.h"
#include "core/names.h"
#include "core/properties.h"
#include "core/release.h"
#include "winops/focus.h"
#include "winops/resize.h"
#include "winops/stacking.h"
#include "decor/frame.h"
#include "lib/packets.h"
#include "lib/picture.h"
#include "lib/safemalloc.h"
#include "modules/broadcast.h"
#include "winops/placement.h"

namespace {

// Ids are never reused; 0 means no window in packets.
uint32_t next_window_id = 0;

uint32_t NewWindowId() {
  if (++next_window_id == 0) ++next_window_id;
  return next_window_id;
}

// The window (icon false) or icon name of w as a new UTF-8 string
// (safemalloc'd), or null when the client has none.
char *ReadNameCopy(Window w, bool icon) {
  std::string name;
  if (!ReadClientName(w, icon, name)) return nullptr;
  return CopyName(name);
}

bool ChildOfRoot(Window w) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
  if (kids) XFree(kids);
  return parent == Scr.RootWindow;
}

// The colormap owner is kept as a record or as a window id.
[[maybe_unused]] ManagedWindow *ColormapOwner(Window w) {
  if (w == None) return nullptr;
  XPointer data = nullptr;
  if (XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  return reinterpret_cast<ManagedWindow *>(data);
}
[[maybe_unused]] ManagedWindow *ColormapOwner(ManagedWindow *t) { return t; }

void ReadAttributes(ManagedWindow *t) {
  if (!XGetWindowAttributes(dpy, t->ClientWindow, &t->Attributes))
    t->Attributes.colormap = DefaultColormap(dpy, Scr.ScreenNumber);
}

void FrameSizeFromClient(ManagedWindow *t) {
  t->FrameWidth = t->Attributes.width + 2 * t->BorderWidth;
  t->FrameHeight = t->Attributes.height + t->TitleHeight + 2 * t->BorderWidth;
  ConstrainSize(t, &t->FrameWidth, &t->FrameHeight);
}

Pixel StyleColor(const char *name, Pixel fallback) {
  if (!name) return fallback;
  Colormap cmap = DefaultColormap(dpy, Scr.ScreenNumber);
  XColor color;
  if (!XParseColor(dpy, cmap, name, &color) || !XAllocColor(dpy, cmap, &color)) return fallback;
  return color.pixel;
}

unsigned Positive(int v) { return v > 0 ? static_cast<unsigned>(v) : 1u; }

// Fills the attributes every frame window shares: background and border.
unsigned long BaseAttributes(const ManagedWindow *t, XSetWindowAttributes *attr, Pixel back,
                             Pixel border) {
  unsigned long mask = CWBorderPixel;
  attr->border_pixel = border;
  if (Scr.Depth < 2) {
    attr->background_pixmap =
        (t->Flags & WF_STICKY) ? Scr.StickyGrayPixmap : Scr.LightGrayPixmap;
    mask |= CWBackPixmap;
  } else {
    attr->background_pixel = back;
    mask |= CWBackPixel;
  }
  return mask;
}

Window CreatePiece(Window parent, int x, int y, int w, int h, int border, unsigned long mask,
                   XSetWindowAttributes *attr) {
  return XCreateWindow(dpy, parent, x, y, Positive(w), Positive(h), static_cast<unsigned>(border),
                       CopyFromParent, InputOutput, CopyFromParent, mask, attr);
}

constexpr long kFrameEvents = SubstructureRedirectMask | ExposureMask | ButtonPressMask |
                              ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
constexpr long kPieceEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
constexpr long kClientEvents = ColormapChangeMask | PropertyChangeMask | FocusChangeMask |
                               StructureNotifyMask | VisibilityChangeMask | EnterWindowMask |
                               LeaveWindowMask;

void CreateFrameWindows(ManagedWindow *t) {
  XSetWindowAttributes attr;
  unsigned long mask = BaseAttributes(t, &attr, Scr.StdColors.Back, Scr.StdColors.Fore);

  attr.cursor = Scr.Cursors[DEFAULT];
  attr.event_mask = kFrameEvents;
  t->FrameWindow = CreatePiece(Scr.RootWindow, t->FrameX, t->FrameY, t->FrameWidth,
                               t->FrameHeight, t->FrameBorder, mask | CWCursor | CWEventMask,
                               &attr);
  t->ParentWindow =
      CreatePiece(t->FrameWindow, t->BorderWidth, t->BorderWidth + t->TitleHeight,
                  t->FrameWidth - 2 * t->BorderWidth,
                  t->FrameHeight - 2 * t->BorderWidth - t->TitleHeight, t->FrameBorder,
                  mask | CWCursor | CWEventMask, &attr);

  attr.event_mask = kPieceEvents;
  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      attr.cursor = Scr.Cursors[TOP_LEFT + i];
      t->CornerWindows[i] = CreatePiece(t->FrameWindow, 0, 0, t->CornerSize, t->CornerSize, 0,
                                        mask | CWCursor | CWEventMask, &attr);
    }
  }

  if (t->Flags & WF_TITLE) {
    XSetWindowAttributes tattr;
    unsigned long tmask = BaseAttributes(t, &tattr, t->TitleBackPixel, t->TitleForePixel);
    tattr.event_mask = kPieceEvents;
    t->TitleX = t->BorderWidth + t->TitleHeight + 1;
    t->TitleY = t->BorderWidth;
    tattr.cursor = Scr.Cursors[TITLE_CURSOR];
    t->TitleWindow = CreatePiece(t->FrameWindow, t->TitleX, t->TitleY, t->TitleWidth,
                                 t->TitleHeight, 0, tmask | CWCursor | CWEventMask, &tattr);
    tattr.cursor = Scr.Cursors[SYS];
    for (int i = 4; i >= 0; i--) {
      if (i < Scr.LeftButtonCount && t->LeftButtons[i])
        t->LeftButtons[i] = CreatePiece(t->FrameWindow, t->TitleHeight * i, 0, t->TitleHeight,
                                        t->TitleHeight, 0, tmask | CWCursor | CWEventMask, &tattr);
      else
        t->LeftButtons[i] = None;
      if (i < Scr.RightButtonCount && t->RightButtons[i])
        t->RightButtons[i] =
            CreatePiece(t->FrameWindow, t->TitleWidth - t->TitleHeight * (i + 1), 0,
                        t->TitleHeight, t->TitleHeight, 0, tmask | CWCursor | CWEventMask, &tattr);
      else
        t->RightButtons[i] = None;
    }
    if (t->MiniIconFile)
      t->MiniIcon = CachePicture(dpy, Scr.RootWindow, IconPath, PixmapPath, t->MiniIconFile);
  } else {
    for (int i = 0; i < 5; i++) t->LeftButtons[i] = t->RightButtons[i] = None;
  }

  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      attr.cursor = Scr.Cursors[TOP + i];
      t->SideWindows[i] = CreatePiece(t->FrameWindow, 0, 0, t->BorderWidth, t->BorderWidth, 0,
                                      mask | CWCursor | CWEventMask, &attr);
    }
  }
}

void Register(Window w, ManagedWindow *t) {
  if (w != None) XSaveContext(dpy, w, TreskContext, reinterpret_cast<XPointer>(t));
}

void RegisterWindows(ManagedWindow *t) {
  Register(t->ClientWindow, t);
  Register(t->FrameWindow, t);
  Register(t->ParentWindow, t);
  if (t->Flags & WF_TITLE) {
    Register(t->TitleWindow, t);
    for (int i = 0; i < 5; i++) {
      Register(t->LeftButtons[i], t);
      Register(t->RightButtons[i], t);
    }
  }
  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      Register(t->SideWindows[i], t);
      Register(t->CornerWindows[i], t);
    }
  }
}

void ReadNames(ManagedWindow *t) {
  Window w = t->ClientWindow;
  t->Name = ReadNameCopy(w, false);
  if (!t->Name) t->Name = NoName;
  t->StyleName = t->Name;
  t->IconName = ReadNameCopy(w, true);
  if (t->IconName) t->StyleName = t->IconName;
  t->ResName = nullptr;
  t->ResClass = nullptr;
  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(dpy, w, &hint)) {
    t->ResName = hint.res_name;
    t->ResClass = hint.res_class;
  }
  if (t->ResName) {
    t->StyleName = t->ResName;
    if (!t->IconName) t->IconName = t->ResName;
  } else if (t->ResClass) {
    t->StyleName = t->ResClass;
    if (!t->IconName) t->IconName = t->ResClass;
  }
}

}  // namespace

void NormaliseSizeHints(XSizeHints *h, bool valid) {
  constexpr int kMax = 32767;
  if (!valid) h->flags = 0;
  auto clamp = [](int &v) {
    if (v > kMax) v = kMax;
  };
  if (!(h->flags & PResizeInc)) {
    h->width_inc = h->height_inc = 1;
  } else {
    // Zero (and negative) increments would divide by nothing in the size
    // constraints; they mean "any size".
    if (h->width_inc < 1) h->width_inc = 1;
    if (h->height_inc < 1) h->height_inc = 1;
    clamp(h->width_inc);
    clamp(h->height_inc);
  }
  if (!(h->flags & PBaseSize)) {
    if (h->flags & PMinSize) {
      h->base_width = h->min_width;
      h->base_height = h->min_height;
    } else {
      h->base_width = h->base_height = 0;
    }
  }
  if (!(h->flags & PMinSize)) {
    h->min_width = h->base_width;
    h->min_height = h->base_height;
  }
  if (!(h->flags & PMaxSize)) {
    h->max_width = h->max_height = kMax;
  }
  if (h->max_width < h->min_width) h->max_width = kMax;
  if (h->max_height < h->min_height) h->max_height = kMax;
  if (h->min_width < 1) h->min_width = 1;
  if (h->min_height < 1) h->min_height = 1;
  // No X window is larger than 32767; bigger hints would only overflow.
  clamp(h->min_width);
  clamp(h->min_height);
  clamp(h->max_width);
  clamp(h->max_height);
  if (h->base_width < 0) h->base_width = 0;
  if (h->base_height < 0) h->base_height = 0;
  clamp(h->base_width);
  clamp(h->base_height);
  if (!(h->flags & PWinGravity)) {
    h->win_gravity = NorthWestGravity;
    h->flags |= PWinGravity;
  }
}

void GetWindowSizeHints(ManagedWindow *t) {
  if (!t) return;
  long supplied = 0;
  XSizeHints hints{};
  bool valid = XGetWMNormalHints(dpy, t->ClientWindow, &hints, &supplied) != 0;
  NormaliseSizeHints(&hints, valid);
  t->SizeHints = hints;
}

void FetchWmProtocols(ManagedWindow *t) {
  if (!t) return;
  // One read of any type: older clients give the property the type
  // WM_PROTOCOLS instead of ATOM (of those the first 10 atoms count).
  std::vector<long> items;
  Atom type = None;
  if (!GetProperty32AnyType(t->ClientWindow, _XA_WM_PROTOCOLS, 1000000L, &type, items)) return;
  if (type == _XA_WM_PROTOCOLS) {
    if (items.size() > 10) items.resize(10);
  } else if (type != XA_ATOM) {
    return;
  }
  for (long item : items) {
    const Atom a = static_cast<Atom>(item);
    if (a == _XA_WM_TAKE_FOCUS) t->Flags |= WF_TAKES_FOCUS;
    if (a == _XA_WM_DELETE_WINDOW) t->Flags |= WF_DELETABLE;
  }
}

bool DeskFromCommand(int argc, char **argv, int *desk) {
  if (argc <= 0 || !argv) return false;
  static XrmOptionDescRec table[] = {
      {const_cast<char *>("-workspacf"), const_cast<char *>("*junk"), XrmoptionSepArg, nullptr},
      {const_cast<char *>("-workspace"), const_cast<char *>("*desk"), XrmoptionSepArg, nullptr},
      {const_cast<char *>("-xrn"), nullptr, XrmoptionResArg, nullptr},
      {const_cast<char *>("-xrm"), nullptr, XrmoptionResArg, nullptr},
  };
  XrmInitialize();
  // XrmParseCommand removes what it takes from the vector; work on a copy.
  std::vector<char *> args(argv, argv + argc);
  args.push_back(nullptr);
  int count = argc;
  XrmDatabase db = nullptr;
  XrmParseCommand(&db, table, 4, "tresk", &count, args.data());
  bool found = false;
  char *type = nullptr;
  XrmValue value{0, nullptr};
  if (db && XrmGetResource(db, "tresk.desk", "Tresk.Desk", &type, &value) && value.addr &&
      value.size > 0) {
    std::string text(value.addr, strnlen(value.addr, value.size));
    if (!text.empty()) {
      *desk = atoi(text.c_str());
      found = true;
    }
  }
  if (db) XrmDestroyDatabase(db);
  return found;
}

ManagedWindow *AddWindow(Window w) {
  NeedToResizeToo = 0;
  auto *t = static_cast<ManagedWindow *>(calloc(1, sizeof(ManagedWindow)));
  if (!t) return nullptr;
  t->ClientWindow = w;
  t->Id = NewWindowId();

  if (!PPosOverride && !WindowExists(w)) {
    free(t);
    return nullptr;
  }

  ReadNames(t);

  // WM_PROTOCOLS is read after the hints below, WM_COLORMAP_WINDOWS once the
  // client's property changes are selected; nothing before uses either.
  ReadAttributes(t);
  t->WmHints = XGetWMHints(dpy, w);
  Window transient = None;
  if (XGetTransientForHint(dpy, w, &transient)) {
    t->TransientFor = transient;
    t->Flags |= WF_TRANSIENT;
  } else {
    t->Flags &= ~WF_TRANSIENT;
  }
  t->ClientBorderWidth = t->Attributes.border_width;

  if (ShapesSupported) {
    XShapeSelectInput(dpy, w, ShapeNotifyMask);
    int bounding = 0, clip = 0, xb, yb, xc, yc;
    unsigned wb, hb, wc, hc;
    if (XShapeQueryExtents(dpy, w, &bounding, &xb, &yb, &wb, &hb, &clip, &xc, &yc, &wc, &hc))
      t->ShapedClient = bounding;
  }

  t->Flags |= WF_BORDER | WF_TITLE;
  t->TitleHeight = Scr.TitleHeight;

  char *icon_file = nullptr, *mini_icon = nullptr, *fore = nullptr, *back = nullptr;
  int desk = 0, border_width = 0, handle_width = 0;
  XClassHint classhint{t->ResName, t->ResClass};
  uint32_t style = LookInList(Scr.Styles, t->StyleName, &classhint, &icon_file, &mini_icon,
                              &desk, &border_width, &handle_width, &fore, &back,
                              &t->HiddenButtons, t->IconBox);
  t->MiniIconFile = mini_icon;
  GetMwmHints(t);
  GetOlHints(t);
  FetchWmProtocols(t);
  SelectDecor(t, style, border_width, handle_width);
  t->Flags |= style & WF_STYLE_BITS;

  if (style & SF_ICON)
    t->IconFile = icon_file;
  else if (t->WmHints && (t->WmHints->flags & (IconPixmapHint | IconWindowHint)))
    t->IconFile = nullptr;
  else
    t->IconFile = Scr.DefaultIcon;

  GetWindowSizeHints(t);
  FrameSizeFromClient(t);

  char **argv = nullptr;
  int argc = 0;
  if (XGetCommand(dpy, w, &argv, &argc)) {
    if (DeskFromCommand(argc, argv, &desk)) style |= SF_STARTS_ON_DESK;
    if (argv) XFreeStringList(argv);
  }

  if (!PlaceWindow(t, style, desk)) return nullptr;

  XGrabServer(dpy);
  // Gone, or taken away from the root by its client since it asked to be
  // mapped (a late map request): it is not ours to frame.
  if (!WindowExists(w) || !ChildOfRoot(w)) {
    FreeWindowRecord(t);
    XUngrabServer(dpy);
    return nullptr;
  }
  XSetWindowBorderWidth(dpy, w, 0);
  t->Flags &= ~(WF_ICONIFIED | WF_MAXIMIZED | WF_ICON_UNMAPPED);

  t->TitleForePixel = StyleColor(fore, Scr.StdTitleColors.Fore);
  t->TitleBackPixel = StyleColor(back, Scr.StdTitleColors.Back);

  LinkWindowFirst(&Scr.WindowList, t);

  t->FrameX = t->Attributes.x + t->ClientBorderWidth - t->FrameBorder;
  t->FrameY = t->Attributes.y + t->ClientBorderWidth - t->FrameBorder;
  FrameSizeFromClient(t);

  t->TitleWidth = t->FrameWidth - 2 * t->CornerSize + t->FrameBorder - 3;
  if (t->TitleWidth < 1) t->TitleWidth = 1;
  CreateFrameWindows(t);

  XMapSubwindows(dpy, t->FrameWindow);
  XRaiseWindow(dpy, t->ParentWindow);
  XReparentWindow(dpy, w, t->ParentWindow, 0, 0);
  XSetWindowAttributes cattr;
  cattr.event_mask = kClientEvents;
  cattr.do_not_propagate_mask = ButtonPressMask | ButtonReleaseMask;
  XChangeWindowAttributes(dpy, w, CWEventMask | CWDontPropagate, &cattr);

  // The title may have changed while the frame was built.
  if (char *name = ReadNameCopy(w, false)) {
    const bool style_by_name = t->StyleName == t->Name;
    free_window_name(t);
    t->Name = name;
    if (style_by_name) t->StyleName = name;
  } else if (!t->Name) {
    t->Name = NoName;
  }

  XAddToSaveSet(dpy, w);
  t->Flags &= ~WF_MAPPED;

  {
    const int width = t->FrameWidth, height = t->FrameHeight;
    t->FrameWidth = t->FrameHeight = 0;
    SetupFrame(t, t->FrameX, t->FrameY, width, height, true);
  }
  t->IconLabelWindow = None;

  GrabButtons(t);
  GrabKeys(t);
  RegisterWindows(t);
  RaiseWindow(t);
  KeepOnTop();
  XUngrabServer(dpy);

  {
    Window root, child;
    int cx = 0, cy = 0, rx = 0, ry = 0;
    unsigned int cw, ch, cbw, cdepth;
    if (XGetGeometry(dpy, w, &root, &cx, &cy, &cw, &ch, &cbw, &cdepth) &&
        XTranslateCoordinates(dpy, t->FrameWindow, Scr.RootWindow, cx, cy, &rx, &ry, &child)) {
      t->GravityDX -= rx;
      t->GravityDY -= ry;
    }
  }

  if (t->Flags & WF_CLICK_TO_FOCUS) GrabFocusButtons(t);

  BroadcastConfig(PKT_ADD_WINDOW, t);
  BroadcastName(PKT_WINDOW_NAME, t->ClientWindow, t->FrameWindow, t->Id, t->Name);
  BroadcastName(PKT_ICON_NAME, t->ClientWindow, t->FrameWindow, t->Id,
                t->IconName ? t->IconName : "");
  if (t->IconFile && t->IconFile != Scr.DefaultIcon)
    BroadcastName(PKT_ICON_FILE, t->ClientWindow, t->FrameWindow, t->Id, t->IconFile);
  BroadcastName(PKT_RES_CLASS, t->ClientWindow, t->FrameWindow, t->Id,
                t->ResClass ? t->ResClass : NoClass);
  BroadcastName(PKT_RES_NAME, t->ClientWindow, t->FrameWindow, t->Id,
                t->ResName ? t->ResName : NoResource);
  if (t->MiniIcon)
    Broadcast(PKT_MINI_ICON, 6, t->ClientWindow, static_cast<uint32_t>(t->MiniIcon->Pixmap),
              static_cast<uint32_t>(t->MiniIcon->Mask), t->MiniIcon->Width, t->MiniIcon->Height,
              static_cast<uint32_t>(t->MiniIcon->Depth));

  FetchWmProtocols(t);
  FetchWmColormapWindows(t);
  ReadAttributes(t);

  if (NeedToResizeToo) {
    const int cx = t->FrameX + t->FrameWidth / 2, cy = t->FrameY + t->FrameHeight / 2;
    XWarpPointer(dpy, None, Scr.RootWindow, 0, 0, 0, 0, cx, cy);
    Event = XEvent{};
    Event.xany.type = ButtonPress;
    Event.xbutton.button = 1;
    Event.xbutton.window = t->ClientWindow;
    Event.xbutton.x_root = cx;
    Event.xbutton.y_root = cy;
    Event.xbutton.x = t->FrameWidth / 2;
    Event.xbutton.y = t->FrameHeight / 2;
    Event.xbutton.subwindow = None;
    int module = 0;
    resize_window(&Event, t->ClientWindow, t, C_WINDOW, const_cast<char *>(""), &module);
  }

  InstallWindowColormaps(ColormapOwner(colormap_win));
  return t;
}

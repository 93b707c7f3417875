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
#include <optional>
#include <string>
#include <vector>

#include "commands/clienthints.h"
#include "commands/handlers.h"
#include "commands/settings.h"
#include "commands/styles.h"
#include "commands/bindings.h"
#include "core/capturereads.h"
#include "core/colormaps.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/names.h"
#include "core/neticon.h"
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

// The first call returns 1. When the 32-bit counter wraps to 0, the second increment steps over it
// and gives 1, which keeps 0 free as the "no window" value.
uint32_t NewWindowId() {
  if (++next_window_id == 0) ++next_window_id;
  return next_window_id;
}

// One name property of the batch, for ClientNameFrom.
NameProperty NameOf(const CapturedProperty &p) {
  NameProperty n;
  // A name stored in 16- or 32-bit items is not text, so it stays marked as absent here and
  // ClientNameFrom sees no property at all.
  if (p.Present && p.Format == 8) {
    n.Present = true;
    n.Type = p.Type;
    n.Bytes.assign(reinterpret_cast<const char *>(p.Bytes.data()), p.Bytes.size());
  }
  return n;
}

// The window (icon false) or icon name as a new UTF-8 string (safemalloc'd),
// or null when the client has none.
char *NameCopy(const CaptureReplies &r, bool icon) {
  std::string name;
  const NameProperty net = NameOf(r.Props[icon ? CP_NET_WM_ICON_NAME : CP_NET_WM_NAME]);
  const NameProperty icccm = NameOf(r.Props[icon ? CP_WM_ICON_NAME : CP_WM_NAME]);
  if (!ClientNameFrom(net, icccm, name)) return nullptr;
  return CopyName(name);
}

// Whether w exists and is a child of the root (one round trip).
bool ChildOfRoot(Window w) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  // The query fails when w no longer exists. On success Xlib allocates the list of children, which
  // is not needed here but still has to be freed.
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return false;
  if (kids) XFree(kids);
  return parent == Scr.RootWindow;
}

// The colormap owner is kept as a record or as a window id.
[[maybe_unused]] ManagedWindow *ColormapOwner(Window w) {
  if (w == None) return nullptr;
  XPointer data = nullptr;
  // A nonzero result means no record was saved for w under TreskContext; Register below is what
  // saves them, for the client and its frame pieces alike.
  if (XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  return reinterpret_cast<ManagedWindow *>(data);
}
// The declared type of colormap_win selects one of the two overloads at the call in AddWindow. The
// other one then has no caller, hence the attribute on both.
[[maybe_unused]] ManagedWindow *ColormapOwner(ManagedWindow *t) { return t; }

// AddWindow gets here with a window that does not exist only when PPosOverride is set. The record
// is zeroed memory, so just the colormap needs a usable value.
void TakeAttributes(ManagedWindow *t, const CaptureReplies &r) {
  if (r.Exists)
    t->Attributes = r.Attributes;
  else
    t->Attributes.colormap = DefaultColormap(dpy, Scr.ScreenNumber);
}

// For a 100x50 client with a border of 5 and a title of 20, the frame is 110x80 before
// ConstrainSize may adjust it. AddWindow computes this before PlaceWindow and again after it.
void FrameSizeFromClient(ManagedWindow *t) {
  t->FrameWidth = t->Attributes.width + 2 * t->BorderWidth;
  t->FrameHeight = t->Attributes.height + t->TitleHeight + 2 * t->BorderWidth;
  ConstrainSize(t, &t->FrameWidth, &t->FrameHeight);
}

// The fallback covers three cases: no name given, a name the server cannot parse, and a colour
// that cannot be allocated in the default colormap.
Pixel StyleColor(const char *name, Pixel fallback) {
  if (!name) return fallback;
  Colormap cmap = DefaultColormap(dpy, Scr.ScreenNumber);
  XColor color;
  if (!XParseColor(dpy, cmap, name, &color) || !XAllocColor(dpy, cmap, &color)) return fallback;
  return color.pixel;
}

// X refuses windows of zero width or height, and a negative int turned unsigned would become a
// huge size. Both 0 and -3 therefore give 1.
unsigned Positive(int v) { return v > 0 ? static_cast<unsigned>(v) : 1u; }

// Fills the attributes every frame window shares: background and border.
unsigned long BaseAttributes(const ManagedWindow *t, XSetWindowAttributes *attr, Pixel back,
                             Pixel border) {
  // The returned mask names just the fields filled in here; the rest of *attr stays uninitialised.
  // A caller that sets further fields must add their bits to the mask itself.
  unsigned long mask = CWBorderPixel;
  attr->border_pixel = border;
  // On a one-bit screen there are no shades to choose from, so a gray pattern pixmap stands in for
  // the back colour, with a different one for sticky windows.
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

// Maps every piece of t's frame (not yet mapped itself), one request each:
// the server answers XMapSubwindows with a search for the window under the
// pointer among all the root's children, though nothing new is shown.
void MapPieces(const ManagedWindow *t) {
  // Pieces that were not created are None, from the zeroed record or from CreateFrameWindows, and
  // are skipped. Their frame is still unmapped, so nothing appears on the screen yet.
  auto map = [](Window w) {
    if (w != None) XMapWindow(dpy, w);
  };
  map(t->ParentWindow);
  map(t->TitleWindow);
  for (Window w : t->CornerWindows) map(w);
  for (Window w : t->SideWindows) map(w);
  for (Window w : t->LeftButtons) map(w);
  for (Window w : t->RightButtons) map(w);
}

// The redirect bit matters because the client becomes a child of ParentWindow: its own map and
// configure requests then come to the manager instead of taking effect directly.
constexpr long kFrameEvents = SubstructureRedirectMask | ExposureMask | ButtonPressMask |
                              ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
// The border, title and button pieces never hold a client window, so they need no redirect.
constexpr long kPieceEvents =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;

// Creates the frame first, since the other pieces are its children. A new X window goes on top of
// its siblings, so corners, title, buttons and sides all end up above ParentWindow until AddWindow
// raises it. For a 110x80 frame with border 5 and title 20, ParentWindow is 100x50 at (5, 25),
// exactly the client's area.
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
      // The four corner cursors must follow TOP_LEFT in the same order as CornerWindows, and the
      // side cursors must follow TOP in the order of SideWindows. Positions are 0, 0 here because
      // SetupFrame lays the pieces out later.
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
      // On entry a nonzero slot only marks a button as wanted. The marker is replaced by the real
      // window id, or by None when the slot lies beyond the configured button count.
      if (i < Scr.LeftButtonCount && t->LeftButtons[i])
        t->LeftButtons[i] = CreatePiece(t->FrameWindow, t->TitleHeight * i, 0, t->TitleHeight,
                                        t->TitleHeight, 0, tmask | CWCursor | CWEventMask, &tattr);
      else
        t->LeftButtons[i] = None;
      // Right buttons are numbered from the right edge inwards. With a title width of 200 and a
      // height of 20, button 0 is at x 180 and button 1 at 160.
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
    // Markers left in these slots would be taken for window ids by MapPieces, so a frame without a
    // title must clear them.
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

// Saves the link from a window id to its record, so that an event on a frame piece can be traced
// back to the managed window with XFindContext.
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

// Later sources override earlier ones, so StyleName ends up as the resource name, else the class,
// else the icon name, else the window name. StyleName is an alias, not a copy, and so is IconName
// when it falls back to ResName or ResClass. Whoever frees or replaces one of these strings must
// check what else points to it.
void TakeNames(ManagedWindow *t, const CaptureReplies &r) {
  t->Name = NameCopy(r, false);
  // NoName is shared, not allocated for this record, so code that frees names has to tell it
  // apart.
  if (!t->Name) t->Name = NoName;
  t->StyleName = t->Name;
  t->IconName = NameCopy(r, true);
  if (t->IconName) t->StyleName = t->IconName;
  t->ResName = nullptr;
  t->ResClass = nullptr;
  XClassHint hint{nullptr, nullptr};
  if (CapturedClassHint(r.Props[CP_WM_CLASS], &hint)) {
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

// The items of a 32-bit property of that type read by the batch, or null.
const std::vector<long> *Items32(const CapturedProperty &p, Atom type,
                                 std::vector<long> &storage) {
  // Null means absent or of another type, which differs from a pointer to an empty list. The
  // result points into the caller's storage and is valid only as long as that is.
  if (!p.Is32(type)) return nullptr;
  storage = p.Longs();
  return &storage;
}

void TakeDecorationHints(ManagedWindow *t, const CaptureReplies &r) {
  // One vector per property, because ApplyOlHints receives three of the pointers at once and a
  // shared vector would be overwritten.
  std::vector<long> mwm, attr, add, del;
  ApplyMwmHints(t, Items32(r.Props[CP_MOTIF_WM_HINTS], _XA_MwmAtom, mwm));
  ApplyOlHints(t, Items32(r.Props[CP_OL_WIN_ATTR], _XA_OL_WIN_ATTR, attr),
               Items32(r.Props[CP_OL_DECOR_ADD], XA_ATOM, add),
               Items32(r.Props[CP_OL_DECOR_DEL], XA_ATOM, del));
}

bool StartDeskFromCommand(const CapturedProperty &p, int *desk) {
  std::vector<std::string> args;
  if (!CapturedCommand(p, &args)) return false;
  std::vector<char *> argv;
  // The pointers lead into the strings of args, which must stay unchanged until DeskFromCommand
  // has returned.
  for (std::string &a : args) argv.push_back(a.data());
  return DeskFromCommand(static_cast<int>(argv.size()), argv.data(), desk);
}

void TakeColormapWindows(ManagedWindow *t, const CapturedProperty &p) {
  Window *windows = nullptr;
  int count = 0;
  // A list with entries passes into the record's ownership. One that was allocated but is empty is
  // freed here, leaving the record's zeroed fields as they are.
  if (CapturedWindowList(p, &windows, &count) && count > 0) {
    t->ColormapWindows = windows;
    t->ColormapWindowCount = count;
  } else if (windows) {
    XFree(windows);
  }
}

}  // namespace

void NormaliseSizeHints(XSizeHints *h, bool valid) {
  constexpr int kMax = 32767;
  // With no flags set, each test below takes its default branch: increments 1, base 0, minimum 1,
  // maximum 32767 and NorthWest gravity.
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
  // Base is settled before minimum, so each can be filled from the other. A client giving only a
  // minimum of 80 gets base 80; one giving only a base of 10 gets minimum 10; with neither, both
  // start at 0 and the minimum is raised to 1 below.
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
  // A maximum below the minimum cannot be met, so it is dropped: minimum 200 with maximum 100
  // gives 32767.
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
    // Gravity is the only field whose flag is switched on with its default. The other filled-in
    // fields hold usable values even though their flags stay clear, so read the fields and not the
    // flags.
    h->flags |= PWinGravity;
  }
}

// Asks the server again, for use after a capture. AddWindow takes the same hints from its batch of
// replies and puts them through the same normalisation. A failed read replaces the old hints with
// the defaults.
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
  // WM_PROTOCOLS instead of ATOM.
  std::vector<long> items;
  Atom type = None;
  // When the property cannot be read, the flags keep their earlier state.
  if (!GetProperty32AnyType(t->ClientWindow, _XA_WM_PROTOCOLS, 1000000L, &type, items)) return;
  ApplyWmProtocols(t, type, items);
}

void ApplyWmProtocols(ManagedWindow *t, Atom type, std::vector<long> items) {
  // Of the old form with type WM_PROTOCOLS the first 10 atoms count.
  if (type == _XA_WM_PROTOCOLS) {
    if (items.size() > 10) items.resize(10);
  } else if (type != XA_ATOM) {
    return;
  }
  // Atoms other than these two are ignored. Bits are only switched on, so a protocol missing from
  // the list does not clear its flag.
  for (long item : items) {
    const Atom a = static_cast<Atom>(item);
    if (a == _XA_WM_TAKE_FOCUS) t->Flags |= WF_TAKES_FOCUS;
    if (a == _XA_WM_DELETE_WINDOW) t->Flags |= WF_DELETABLE;
  }
}

bool DeskFromCommand(int argc, char **argv, int *desk) {
  if (argc <= 0 || !argv) return false;
  // Xlib accepts an option shortened to any unambiguous prefix. The near-twins -workspacf and -xrn
  // make short forms ambiguous, so a client's own "-w" is not mistaken for -workspace. The value
  // of -workspace is stored as "*desk", which the query for tresk.desk below matches.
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
    // The size may count a closing NUL, so the length is cut at the first NUL within it. The text
    // is copied because value.addr points into the database, which is destroyed before returning.
    std::string text(value.addr, strnlen(value.addr, value.size));
    // For "-workspace 3" this sets *desk to 3. When false is returned, *desk keeps the caller's
    // value.
    if (!text.empty()) {
      *desk = atoi(text.c_str());
      found = true;
    }
  }
  if (db) XrmDestroyDatabase(db);
  return found;
}

void SelectBeforeCaptureReads(Window w) {
  // This replaces the manager's whole event selection on w. AddWindow later widens it to
  // kClientEventMask, which still includes property changes.
  XSelectInput(dpy, w, PropertyChangeMask);
  if (ShapesSupported) XShapeSelectInput(dpy, w, ShapeNotifyMask);
}

// Works in three stages. First the record is filled from one batch of replies: names, hints,
// style, decorations, sizes and desk. PlaceWindow then decides where the window goes. Last, with
// the server grabbed, the frame is built and the client moved into it, after which modules are
// told. Later steps read fields set by earlier ones, so the order matters throughout.
ManagedWindow *AddWindow(Window w, const CaptureReplies *read_under_grab, Window held_in) {
  // Cleared at the start so that the test near the end reacts only to a request made during this
  // capture.
  NeedToResizeToo = 0;
  // Zeroed memory is relied on below: windows start as None, pointers as null and flags as clear.
  auto *t = static_cast<ManagedWindow *>(calloc(1, sizeof(ManagedWindow)));
  if (!t) return nullptr;
  t->ClientWindow = w;
  t->Id = NewWindowId();

  // Holds the replies when they are read here, so that r can refer to them, or to the caller's,
  // until the function returns.
  std::optional<CaptureReplies> read_now;
  if (!read_under_grab) {
    SelectBeforeCaptureReads(w);
    read_now = ReadForCapture(w);
  }
  const CaptureReplies &r = read_under_grab ? *read_under_grab : *read_now;
  // Nothing hangs on the record yet, so a plain free is enough. Once TakeNames has run,
  // FreeWindowRecord is needed instead.
  if (!PPosOverride && !r.Exists) {
    free(t);
    return nullptr;
  }

  TakeNames(t, r);
  TakeAttributes(t, r);
  t->WmHints = CapturedWmHints(r.Props[CP_WM_HINTS]);
  Window transient = None;
  if (CapturedTransientFor(r.Props[CP_WM_TRANSIENT_FOR], &transient)) {
    t->TransientFor = transient;
    t->Flags |= WF_TRANSIENT;
  } else {
    t->Flags &= ~WF_TRANSIENT;
  }
  // Kept because the client's own border is set to 0 further down, while the frame position is
  // still computed from the old width.
  t->ClientBorderWidth = t->Attributes.border_width;
  if (ShapesSupported) t->ShapedClient = r.Shaped;

  t->Flags |= WF_BORDER | WF_TITLE;
  t->TitleHeight = Scr.TitleHeight;

  char *icon_file = nullptr, *mini_icon = nullptr, *fore = nullptr, *back = nullptr;
  int desk = 0, border_width = 0, handle_width = 0;
  XClassHint classhint{t->ResName, t->ResClass};
  uint32_t style = LookInList(Scr.Styles, t->StyleName, &classhint, &icon_file, &mini_icon,
                              &desk, &border_width, &handle_width, &fore, &back,
                              &t->HiddenButtons, t->IconBox);
  t->MiniIconFile = mini_icon;
  // This may change style, desk and border width, so it has to come after the style lookup that
  // first sets them and before SelectDecor uses them.
  EwmhReadAtCapture(t, r, &style, &desk, &border_width);
  TakeDecorationHints(t, r);
  {
    const CapturedProperty &protocols = r.Props[CP_WM_PROTOCOLS];
    // Either type is let through here, since ApplyWmProtocols itself tells ATOM from the old form
    // and ignores the rest.
    if (protocols.Is32(AnyPropertyType)) ApplyWmProtocols(t, protocols.Type, protocols.Longs());
  }
  SelectDecor(t, style, border_width, handle_width);
  t->Flags |= style & WF_STYLE_BITS;

  // An icon named by the style wins. Otherwise a client that brings its own icon pixmap or window
  // gets no file, and the default is left for those with neither.
  if (style & SF_ICON)
    t->IconFile = icon_file;
  else if (t->WmHints && (t->WmHints->flags & (IconPixmapHint | IconWindowHint)))
    t->IconFile = nullptr;
  else
    t->IconFile = Scr.DefaultIcon;

  {
    long supplied = 0;
    XSizeHints hints{};
    const bool valid = CapturedSizeHints(r.Props[CP_WM_NORMAL_HINTS], &hints, &supplied);
    NormaliseSizeHints(&hints, valid);
    t->SizeHints = hints;
  }
  FrameSizeFromClient(t);

  // A desk in the client's command line overrides the one found so far, and the flag tells
  // PlaceWindow that a start desk was asked for.
  if (StartDeskFromCommand(r.Props[CP_WM_COMMAND], &desk)) style |= SF_STARTS_ON_DESK;

  // Kept optional so that a saved desk 0 differs from no saved desk.
  std::optional<int> saved_desk;
  {
    const CapturedProperty &p = r.Props[CP_WM_DESKTOP];
    std::vector<long> items;
    if (Items32(p, _XA_WM_DESKTOP, items) && !items.empty())
      saved_desk = static_cast<int>(items[0]);
  }
  TakeColormapWindows(t, r.Props[CP_WM_COLORMAP_WINDOWS]);

  if (!PlaceWindow(t, style, desk, saved_desk)) return nullptr;

  const bool grab = !read_under_grab;
  // The grab lasts until the client is framed, in the save set and registered, so it cannot vanish
  // or be moved by other clients halfway through.
  if (grab) XGrabServer(dpy);
  // Gone, or taken away from the root by its client since it asked to be
  // mapped (a late map request): it is not ours to frame. Under the
  // caller's grab the tree query of the reads still holds.
  if (grab ? !ChildOfRoot(w) : r.Parent != (held_in != None ? held_in : Scr.RootWindow)) {
    FreeWindowRecord(t);
    // Takes back the event selection made before the reads, as the window will not be managed.
    XSelectInput(dpy, w, NoEventMask);
    if (grab) XUngrabServer(dpy);
    return nullptr;
  }
  XSetWindowBorderWidth(dpy, w, 0);
  t->Flags &= ~(WF_ICONIFIED | WF_MAXIMIZED | WF_ICON_UNMAPPED);

  // Both pixels must be known before CreateFrameWindows, which gives them to the title and its
  // buttons.
  t->TitleForePixel = StyleColor(fore, Scr.StdTitleColors.Fore);
  t->TitleBackPixel = StyleColor(back, Scr.StdTitleColors.Back);

  LinkWindowFirst(&Scr.WindowList, t);
  StackingWindowAdded(t);

  // X positions a window by the outer corner of its border. With x 100, client border 2 and frame
  // border 1, the frame goes to 101, so its inside starts at 102, where the client's contents
  // began.
  t->FrameX = t->Attributes.x + t->ClientBorderWidth - t->FrameBorder;
  t->FrameY = t->Attributes.y + t->ClientBorderWidth - t->FrameBorder;
  FrameSizeFromClient(t);

  // A frame width of 300 with corners of 20 and a frame border of 1 leaves 258 for the title.
  // Narrow frames could give zero or less, hence the minimum of 1.
  t->TitleWidth = t->FrameWidth - 2 * t->CornerSize + t->FrameBorder - 3;
  if (t->TitleWidth < 1) t->TitleWidth = 1;
  CreateFrameWindows(t);
  // With a title and no mini icon of its style, the client's own picture.
  if ((t->Flags & WF_TITLE) && !t->MiniIconFile)
    t->MiniIcon = NetIconPicture(r.Props[CP_NET_WM_ICON].Longs());

  MapPieces(t);
  // The pieces created after ParentWindow lie above it and could cover the client, so it is raised
  // before the client moves in.
  XRaiseWindow(dpy, t->ParentWindow);
  XReparentWindow(dpy, w, t->ParentWindow, 0, 0);
  XSetWindowAttributes cattr;
  cattr.event_mask = kClientEventMask;
  // Button events the client does not select would otherwise travel up to ParentWindow and the
  // frame, which do select them, and look like clicks on the decoration.
  cattr.do_not_propagate_mask = ButtonPressMask | ButtonReleaseMask;
  XChangeWindowAttributes(dpy, w, CWEventMask | CWDontPropagate, &cattr);

  // Should the manager exit or crash, the server moves windows in the save set back to the root
  // instead of destroying them along with the frame.
  XAddToSaveSet(dpy, w);
  t->Flags &= ~WF_MAPPED;

  {
    // The size is kept in locals because the record's own is zeroed, so that SetupFrame meets a
    // frame that has yet to be given its size.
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
  if (grab) XUngrabServer(dpy);

  // The client sits at (0, 0) in its parent: the offsets are taken from
  // the inside corner of the frame.
  t->GravityDX -= t->FrameX + t->FrameBorder;
  t->GravityDY -= t->FrameY + t->FrameBorder;


  // The add packet goes first, so modules know the window before names arrive that refer to it by
  // Id.
  BroadcastConfig(PKT_ADD_WINDOW, t);
  BroadcastName(PKT_WINDOW_NAME, t->ClientWindow, t->FrameWindow, t->Id, t->Name);
  BroadcastName(PKT_ICON_NAME, t->ClientWindow, t->FrameWindow, t->Id,
                t->IconName ? t->IconName : "");
  // A pointer comparison: the shared default icon is not announced as this window's own.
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

  // Where the reparenting put the client, without its own border.
  t->Attributes.x = t->Attributes.y = 0;
  // Must come after the frame position has been worked out, since that still needs the old
  // coordinates.
  t->Attributes.border_width = 0;
  EwmhWindowAdded(t);

  if (NeedToResizeToo) {
    // Begins an interactive resize as if button 1 had been pressed at the frame's centre. A
    // 200x100 frame at (100, 50) puts the pointer at (200, 100) on the root, which is (100, 50)
    // within the frame. The pointer is really moved there, so the made-up event agrees with it.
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

  // Reinstalls the colormaps of the current owner, which need not be the new window.
  InstallWindowColormaps(ColormapOwner(colormap_win));
  return t;
}

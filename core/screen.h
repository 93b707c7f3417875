// screen.h: the two records that hold the manager's state, ScreenState (the
// one global Scr) and ManagedWindow (one per framed client), with the window
// flag bits and the global flag bits. The records are plain structs; every
// subsystem reads and writes them directly. Process globals: core/globals.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstddef>
#include <cstdint>

// A pixel value of a colormap (Xlib's own calls use unsigned long).
using Pixel = unsigned long;

struct BindingEntry;  // commands/bindings.h
struct MenuDef;       // menus/menudef.h
struct StyleEntry;    // commands/styles.h
struct Picture;       // lib/picture.h
struct TextFont;      // lib/text.h

// A pair of pixels: the foreground and the background of something drawn.
struct ForeBack {
  Pixel Fore;
  Pixel Back;
};

// A font as the manager uses it.
struct FontInfo {
  TextFont *Font;     // owned; from LoadTextFont
  int Height;         // ascent + descent
  int Ascent;         // baseline offset used when drawing text
};

// Window flag bits (ManagedWindow::Flags). The low 13 bits are copied from the
// style flags at capture; the others are state.
constexpr uint32_t WF_START_ICONIC = 0x1;
constexpr uint32_t WF_ON_TOP = 0x2;
constexpr uint32_t WF_STICKY = 0x4;
constexpr uint32_t WF_LIST_SKIP = 0x8;
constexpr uint32_t WF_NO_ICON = 0x10;
constexpr uint32_t WF_NO_ICON_TITLE = 0x20;
constexpr uint32_t WF_LENIENT = 0x40;
constexpr uint32_t WF_STICKY_ICON = 0x80;
constexpr uint32_t WF_CIRCULATE_SKIP_ICON = 0x100;
constexpr uint32_t WF_CIRCULATE_SKIP = 0x200;
constexpr uint32_t WF_CLICK_TO_FOCUS = 0x400;
constexpr uint32_t WF_SLOPPY_FOCUS = 0x800;
constexpr uint32_t WF_NO_DESK_SWITCH = 0x1000;
constexpr uint32_t WF_BORDER = 0x2000;
constexpr uint32_t WF_TITLE = 0x4000;
constexpr uint32_t WF_MAPPED = 0x8000;
constexpr uint32_t WF_ICONIFIED = 0x10000;
constexpr uint32_t WF_TRANSIENT = 0x20000;
constexpr uint32_t WF_VISIBLE = 0x80000;
constexpr uint32_t WF_ICON_OURS = 0x100000;
constexpr uint32_t WF_PIXMAP_OURS = 0x200000;
constexpr uint32_t WF_SHAPED_ICON = 0x400000;
constexpr uint32_t WF_MAXIMIZED = 0x800000;
constexpr uint32_t WF_TAKES_FOCUS = 0x1000000;
constexpr uint32_t WF_DELETABLE = 0x2000000;
constexpr uint32_t WF_ICON_MOVED = 0x4000000;
constexpr uint32_t WF_ICON_UNMAPPED = 0x8000000;
constexpr uint32_t WF_MAP_PENDING = 0x10000000;
constexpr uint32_t WF_HINT_OVERRIDE = 0x20000000;
constexpr uint32_t WF_FRAME_HELD = 0x40000000;  // the new frame waits to be shown (core/heldframes.h)
constexpr uint32_t WF_SHOWN_FROM_HOLD = 0x80000000;  // shown by ShowHeldFrames, its map not yet notified
// The style bits that capture copies into Flags unchanged.
constexpr uint32_t WF_STYLE_BITS = 0x1fff;

// Global flag bits (ScreenState::GlobalFlags).
constexpr uint32_t WindowsCaptured = 0x1;  // the initial capture is complete
constexpr uint32_t EdgeWrapX = 0x40;       // edge scrolling wraps horizontally
constexpr uint32_t EdgeWrapY = 0x80;       // edge scrolling wraps vertically

// Indices of Scr.Cursors.
enum CursorRole {
  POSITION = 0,
  TITLE_CURSOR = 1,
  DEFAULT = 2,
  SYS = 3,
  MOVE = 4,
  WAIT = 5,
  MENU = 6,
  SELECT = 7,
  DESTROY = 8,
  TOP = 9,
  RIGHT = 10,
  BOTTOM = 11,
  LEFT = 12,
  TOP_LEFT = 13,
  TOP_RIGHT = 14,
  BOTTOM_LEFT = 15,
  BOTTOM_RIGHT = 16,
  MAX_CURSORS = 17
};

// One managed client. Allocated zero-filled by AddWindow, freed by Destroy.
// Geometry is in root coordinates of the current viewport; a window's place
// on its desk is its screen position plus (Scr.Vx, Scr.Vy).
struct ManagedWindow {
  ManagedWindow *Next;  // next in the window list
  ManagedWindow *Prev;  // previous; the list head for the first window
  Window ClientWindow;  // the client's top-level window
  int ClientBorderWidth;  // the client's own border width, restored at release
  Window FrameWindow;   // the frame, a child of the root
  Window ParentWindow;  // the window inside the frame that holds the client
  Window TitleWindow;   // the title bar, None without a title
  Window SideWindows[4];    // border handles: top, right, bottom, left
  Window CornerWindows[4];  // corner handles: top-left, top-right, bottom-left, bottom-right
  int LeftButtonCount;   // title buttons shown at the left
  int RightButtonCount;  // and at the right
  // Title-button windows. Between SelectDecor and frame creation the slots
  // hold 1 (wanted) or 0 (hidden) instead of window ids.
  Window LeftButtons[5];
  Window RightButtons[5];
  Window IconLabelWindow;  // None when there is none
  Window IconImageWindow;  // the icon picture (the client's own icon window when it gives one)
  int ShapedClient;        // non-zero when the client has a bounding shape
  int FrameX, FrameY, FrameWidth, FrameHeight;  // the frame, root coordinates, X border included
  int BorderWidth;  // width of the handles around the client
  int CornerSize;   // length of a corner handle
  int FrameBorder;  // X border width of frame and parent (SelectDecor sets 0)
  int TitleX, TitleY, TitleHeight, TitleWidth;  // TitleHeight 0 without a title
  char *MiniIconFile;  // the style's string, not owned
  Picture *MiniIcon;   // one hold
  int IconX, IconLabelX, IconY;  // picture x, label x, top y
  int IconLabelWidth, IconLabelHeight;  // height = IconFont.Height + 6
  int IconTextWidth;  // pixel width of the icon name
  int IconImageWidth, IconImageHeight;  // size of the icon picture window
  Pixmap IconPixmap;  // the icon picture (the client's, or the icon file's)
  int IconDepth;      // its depth; 1 is drawn in the label colours
  Pixmap IconMask;    // its shape mask, or None
  char *Name;       // WM_NAME, or NoName
  char *StyleName;  // alias: ResName, else ResClass, else IconName, else Name
  char *IconName;   // WM_ICON_NAME, else ResName, else ResClass; may alias Name
  XWindowAttributes Attributes;  // read at capture
  XSizeHints SizeHints;  // WM_NORMAL_HINTS, normalised by GetWindowSizeHints
  XWMHints *WmHints;     // owned (Xlib memory), or null
  char *ResName;         // owned (Xlib memory), or null
  char *ResClass;        // owned (Xlib memory), or null
  int Desk;         // the desk it is on
  int FocusDesk;    // set when a desk is left: the desk if this window had the focus there, else -1
  int IconifyDesk;  // the desk the window was on when last iconified
  Window TransientFor;  // WM_TRANSIENT_FOR (with WF_TRANSIENT), else None
  uint32_t Flags;   // WF_ bits
  char *IconFile;   // the style's string, not owned
  int SavedX, SavedY, SavedWidth, SavedHeight;  // frame geometry before maximizing
  int GravityDX, GravityDY;  // reference point chosen at placement
  void *MwmHints;      // owned (Xlib memory): _MOTIF_WM_HINTS data
  uint32_t OlHints;    // OpenLook decoration bits
  uint32_t AllowedFunctions;  // Motif function bits
  Window *ColormapWindows;    // owned (Xlib memory): WM_COLORMAP_WINDOWS, or null
  int ColormapWindowCount;    // entries of ColormapWindows
  Pixel TitleForePixel, TitleBackPixel;  // this window's unfocused title colours
  uint32_t HiddenButtons;  // the style's button-suppression mask
  int IconBox[4];          // x1, y1, x2, y2 of the icon placement area
  uint32_t Id;  // unique for the life of the process; what packets call the record's address
  uint32_t Damage;    // exposed pieces not yet repainted (PIECE_ bits, decor/damage.h)
  bool DamageQueued;  // on the repaint queue of decor/damage.cpp
  size_t DamageSlot;  // where on that queue, while DamageQueued
  uint32_t NetState;  // NS_ bits (core/ewmhlogic.h) beyond what Flags says: maximized
                      // directions, fullscreen, below, modal, demands attention
  uint32_t NetType;   // NT_ bit of its _NET_WM_WINDOW_TYPE; 0 for a normal window
  int NetRestore[8];  // as read at capture: the frame x, y, width, height to go back
                      // to from maximized, then from fullscreen (width 0: none)
  int FullRestore[4];  // frame x, y, width, height before fullscreen; screen coordinates
  unsigned long FocusGrabSerial;  // request serial of the focus-click grabs last put
                                  // on the frame: presses of an earlier serial were
                                  // not caught by them (0: never grabbed)
  bool FocusButtonsGrabbed;  // the focus-click grabs of winops/focus.cpp are on the frame
  unsigned long FocusSerial;  // serial of the first request of SetFocus's last hand-over
                              // of the focus to it (0: never)
  uint64_t ListStamp;  // when it was last put at the front of the window list: the list
                       // runs from the newest stamp to the oldest
  uint8_t StackLayer;  // the STACK_ layer winops/stacking.cpp files it under (0: none yet)
  bool NetDeskCounted;  // NetCountedDesk counts in the number of desks announced
  int NetCountedDesk;   // the desk it was last counted on there (not while sticky)
};

// One pan frame: an input-only strip along a screen edge.
struct PanFrame {
  Window Win;
  int IsMapped;
};

// Indices of Scr.PanFrames.
enum { PAN_TOP = 0, PAN_LEFT = 1, PAN_RIGHT = 2, PAN_BOTTOM = 3 };

// The managed screen: the one global record Scr.
struct ScreenState {
  int ScreenNumber;  // the X screen managed
  int Depth;  // below 2 monochrome, below 3 the colour commands use black and white
  int ScreenCount;   // screens of the display
  int ScreenWidth, ScreenHeight;  // a page of the virtual desktop has this size
  ManagedWindow WindowList;  // sentinel head; ClientWindow is the root; never freed
  Window RootWindow;       // the managed screen's root
  Window GeometryWindow;   // position and size feedback during move and resize
  Window FocusParkWindow;  // holds the focus whenever no client has it
  PanFrame PanFrames[4];   // top, left, right, bottom
  Pixmap GrayBitmap;        // 2 x 2 grey stipple of depth 1
  Pixmap GrayPixmap;        // Depth < 2 only
  Pixmap LightGrayPixmap;   // Depth < 2 only
  Pixmap StickyGrayPixmap;  // Depth < 2 only
  BindingEntry *Bindings;  // mouse and key bindings, newest first
  MenuDef *Menus;  // menus and complex functions
  int RootColormapPushes;                 // nested pushes of the default colormap
  ManagedWindow *ColormapOwnerBeforePush;  // whose colormaps go back after the last pop
  Cursor Cursors[MAX_CURSORS];  // by cursor role
  StyleEntry *Styles;  // Style entries, oldest first
  char *DefaultIcon;   // the icon file of windows without one, or null
  ForeBack MenuColors, MenuRelief, MenuSelColors;  // menu text, its relief, the selected item
  ForeBack StdColors;       // unfocused decorations and the geometry window
  ForeBack StdRelief;       // their relief (hilite, shadow)
  ForeBack StdTitleColors;  // unfocused titles
  ForeBack HiColors;        // the focused window's decorations
  ForeBack StickyColors;    // sticky windows' decorations
  FontInfo StdFont, WindowFont, IconFont;  // menus and feedback, titles, icon labels
  GC DrawGC;  // XOR outlines of move and resize
  GC NormalGC, StdReliefGC, StdShadowGC;  // decoration text and relief
  GC MenuGC, MenuReliefGC, MenuShadowGC, MenuSelGC;  // menu text, relief, selected item
  GC HiliteGC;  // the focused window's decorations
  GC ScratchGC1, ScratchGC2, ScratchGC3;  // set up anew by each user
  GC BlackGC;  // plain black, for monochrome reliefs
  int SizeStringWidth;  // width of " +8888 x +8888 " in StdFont
  int CornerWidth;      // default corner length
  int HandleWidth;      // default border width with handles
  int ThinBorderWidth;  // default border width without handles
  int TitleHeight;      // height of a title bar in WindowFont
  ManagedWindow *Hilite;  // drawn in the focus colours
  ManagedWindow *Focus;   // has the input focus; null when the park window or root has it
  Window LastFocusedClient;         // the client window that had the focus last
  ManagedWindow *ClickFocusWindow;  // the click-to-focus window without its focus-click grab
  ManagedWindow *FocusBeforeGrab;   // given the focus back after an interactive grab
  int MenuEntryHeight;  // height of a menu item in StdFont
  int EdgeScrollX, EdgeScrollY;  // pixels
  unsigned ButtonsToGrab;        // bit i: button i + 1
  uint32_t GlobalFlags;          // settings bits of the whole manager
  int CascadeX, CascadeY;        // where the next cascaded window goes
  ManagedWindow *LastRaised;     // the window raised last (RaiseLower)
  int VxMax, VyMax;  // largest viewport position
  int Vx, Vy;        // desk coordinates of the screen's top-left corner
  int LeftButtonCount, RightButtonCount;  // title buttons some binding uses, per side
  int ButtonWidth, ButtonHeight;          // size of a title button
  Pixmap ButtonPixmaps[10];  // by button number - 1
  int ClickTime;         // ms
  int ScrollResistance;  // ms
  int MoveResistance;    // pixels
  int OpaqueSize;        // percent of the screen area
  int CurrentDesk;       // the desk shown
  int ColormapFocus;  // 2 FollowsFocus, 1 FollowsMouse
};

// Unlinks t from the window list (t->Prev is never null for a listed window).
inline void UnlinkWindow(ManagedWindow *t) {
  t->Prev->Next = t->Next;
  if (t->Next) t->Next->Prev = t->Prev;
  t->Next = t->Prev = nullptr;
}

// Puts t at the front of the list whose head is head, stamped newer than
// every other.
inline void LinkWindowFirst(ManagedWindow *head, ManagedWindow *t) {
  static uint64_t stamps = 0;
  t->ListStamp = ++stamps;
  t->Next = head->Next;
  t->Prev = head;
  if (head->Next) head->Next->Prev = t;
  head->Next = t;
}

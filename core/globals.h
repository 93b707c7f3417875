// globals.h: the process-wide globals of the window manager: the display, the
// screen record Scr, the current event and its window record, the contexts
// that map X windows to records, command-line state and the interned atoms.
// They are defined in core/globals.cpp; the records themselves in core/screen.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <sys/types.h>
#include <cstdio>

#include "core/screen.h"

extern Display *dpy;
extern int x_fd;
extern int fd_width;
extern ScreenState Scr;
extern ManagedWindow *Tmp_win;
extern XEvent Event;
extern XContext TreskContext;
extern XContext MenuContext;

extern Window JunkRoot, JunkChild;
extern int JunkX, JunkY;
extern unsigned int JunkWidth, JunkHeight, JunkBW, JunkDepth, JunkMask;

extern int PPosOverride;
extern int Restarting;
extern long isIconicState;
extern int ShapesSupported, ShapeEventBase, ShapeErrorBase;
extern pid_t master_pid;
extern int g_argc;
extern char **g_argv;

extern char debugging;
extern char Blackout;
extern Window BlackoutWin;
extern char *display_name;
extern char *config_command;
extern char free_config_command;

extern char NoName[];
extern char NoClass[];
extern char NoResource[];

extern ManagedWindow *ButtonWindow;
extern Window PressedW;
extern Window colormap_win;
extern Colormap last_cmap;

extern Time lastTimestamp;
extern int Stashed_X, Stashed_Y;
extern int last_event_type;
extern Window last_event_window;

extern unsigned long Context;
extern int Button;
extern unsigned int mods_used;

extern const char white[];
extern const char black[];
extern FILE *console;

extern ManagedWindow *FocusOnNextTimeStamp;
extern int NeedToResizeToo;

extern Atom _XA_MIT_PRIORITY_COLORS, _XA_WM_CHANGE_STATE, _XA_WM_STATE,
    _XA_WM_COLORMAP_WINDOWS, _XA_WM_PROTOCOLS, _XA_WM_TAKE_FOCUS,
    _XA_WM_DELETE_WINDOW, _XA_WM_DESKTOP, _XA_MwmAtom, _XA_MOTIF_WM,
    _XA_OL_WIN_ATTR, _XA_OL_WT_BASE, _XA_OL_WT_CMD, _XA_OL_WT_HELP,
    _XA_OL_WT_NOTICE, _XA_OL_WT_OTHER, _XA_OL_DECOR_ADD, _XA_OL_DECOR_DEL,
    _XA_OL_DECOR_CLOSE, _XA_OL_DECOR_RESIZE, _XA_OL_DECOR_HEADER,
    _XA_OL_DECOR_ICON_NAME;

// Stipple patterns: 2 x 2 grey, 4 x 2 light grey, and the sticky-window one.
extern const char g_bits[];
extern const char l_g_bits[];
extern const char s_g_bits[];

// Context bits: where a binding or command was invoked.
constexpr unsigned long C_NO_CONTEXT = 0;
constexpr unsigned long C_WINDOW = 0x1;
constexpr unsigned long C_TITLE = 0x2;
constexpr unsigned long C_ICON = 0x4;
constexpr unsigned long C_ROOT = 0x8;
constexpr unsigned long C_FRAME = 0x10;
constexpr unsigned long C_SIDEBAR = 0x20;
constexpr unsigned long C_L1 = 0x40;
constexpr unsigned long C_R1 = 0x800;
constexpr unsigned long C_LALL = 0x7c0;
constexpr unsigned long C_RALL = 0xf800;
constexpr unsigned long C_ALL = 0xffff;

// Values of the module-number argument of commands.
constexpr int MODULE_USER = -1;      // binding, menu, default or start-up command
constexpr int MODULE_FUNCTION = -2;  // item of a complex function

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

// The connection and the screen.
extern Display *dpy;              // the one X connection
extern int x_fd;                  // its descriptor, waited on by the main loop's select
extern int fd_width;              // the descriptor bound select is given (GetFdWidth)
extern ScreenState Scr;           // the screen record: windows, focus, view, settings (core/screen.h)
extern XContext TreskContext;     // X window -> its ManagedWindow (every piece, client and icon)
extern XContext MenuContext;      // X window -> the menu it belongs to

// The record whose client window is w (not a piece of its frame, not its
// icon), from TreskContext; null for None or any other window.
ManagedWindow *ClientRecord(Window w);

// The event being handled. Nested loops (move, resize, menus) read on into
// Event, so copy what must outlive a call that may run one.
extern XEvent Event;              // the event in hand
extern ManagedWindow *Tmp_win;    // its record, or null; freed by Destroy like any record
extern unsigned long Context;     // where it happened: a C_ bit below
extern Time lastTimestamp;        // the newest server time seen in an event (StashEventTime)
extern int last_event_type;       // the type of the last event dispatched, for error reports
extern Window last_event_window;  // its window, for error reports
extern int Stashed_X, Stashed_Y;  // where the open menu was popped up (root coordinates)

// Outputs of X calls whose values are not wanted (XQueryPointer and the like).
extern Window JunkRoot, JunkChild;
extern int JunkX, JunkY;
extern unsigned int JunkWidth, JunkHeight, JunkBW, JunkDepth, JunkMask;

// Start-up and restart.
extern int PPosOverride;          // set while the windows that exist at start-up are captured
extern int Restarting;            // started by a restart: RestartFunction runs, not InitFunction
extern bool EventLoopStarted;      // the main loop has begun: before it no press waits on a command
extern long isIconicState;        // WM_STATE of the window being captured at start-up (0 none)
extern int ShapesSupported, ShapeEventBase, ShapeErrorBase;  // the SHAPE extension, if present
extern pid_t master_pid;          // the manager's process id, taken at start-up
extern int g_argc;                // the command line, kept for a restart in place
extern char **g_argv;
extern char debugging;            // -debug: synchronous X, no black-out window
extern char Blackout;             // -blackout: cover the screen while the start-up captures
extern Window BlackoutWin;        // that cover, while it is up
extern char *display_name;        // -d DISPLAY, or null for $DISPLAY
extern char *config_command;      // the command that reads the configuration (-f, -cmd)
extern char free_config_command;  // whether config_command was malloc'd

// Names given to windows that have none.
extern char NoName[];
extern char NoClass[];
extern char NoResource[];

// Interaction state.
extern ManagedWindow *ButtonWindow;  // the record whose decoration a binding was pressed on
extern Window PressedW;              // that decoration piece, drawn pressed meanwhile (None)
extern Window colormap_win;          // the window whose colormaps are installed
extern Colormap last_cmap;           // the colormap installed last
extern ManagedWindow *FocusOnNextTimeStamp;  // to be focused once a server time is known
extern int NeedToResizeToo;          // hand placement ended with Shift-button 1: a resize follows

// The colour names of the defaults.
extern const char white[];
extern const char black[];

// Atoms interned at start-up.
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

// globals.cpp: definitions of the process-wide globals declared in
// core/globals.h, and the look-up of a client's record in TreskContext.
// Initial values that matter are set by InitVariables (core/startup.cpp);
// here everything starts empty.
#include "core/globals.h"

#include "commands/bindinglogic.h"

Display *dpy = nullptr;
int x_fd = -1;
int fd_width = 0;
ScreenState Scr;
ManagedWindow *Tmp_win = nullptr;
XEvent Event;
XContext TreskContext;
XContext MenuContext;

ManagedWindow *ClientRecord(Window w) {
  XPointer data = nullptr;
  if (w == None || XFindContext(dpy, w, TreskContext, &data) != 0) return nullptr;
  auto *t = reinterpret_cast<ManagedWindow *>(data);
  return t->ClientWindow == w ? t : nullptr;
}

Window JunkRoot, JunkChild;
int JunkX, JunkY;
unsigned int JunkWidth, JunkHeight, JunkBW, JunkDepth, JunkMask;

int PPosOverride = 0;
int Restarting = 0;
bool EventLoopStarted = false;
long isIconicState = 0;
int ShapesSupported = 0, ShapeEventBase = 0, ShapeErrorBase = 0;
pid_t master_pid = 0;
int g_argc = 0;
char **g_argv = nullptr;

char debugging = 0;
char Blackout = 0;
Window BlackoutWin = None;
char *display_name = nullptr;
char *config_command = nullptr;
char free_config_command = 0;

char NoName[] = "Untitled";
char NoClass[] = "NoClass";
char NoResource[] = "NoResource";

ManagedWindow *ButtonWindow = nullptr;
Window PressedW = None;
Window colormap_win = None;
Colormap last_cmap = None;

Time lastTimestamp = 0;
int Stashed_X = 0, Stashed_Y = 0;
int last_event_type = 0;
Window last_event_window = None;

unsigned long Context = 0;

const char white[] = "white";
const char black[] = "black";

ManagedWindow *FocusOnNextTimeStamp = nullptr;
int NeedToResizeToo = 0;

Atom _XA_MIT_PRIORITY_COLORS, _XA_WM_CHANGE_STATE, _XA_WM_STATE,
    _XA_WM_COLORMAP_WINDOWS, _XA_WM_PROTOCOLS, _XA_WM_TAKE_FOCUS,
    _XA_WM_DELETE_WINDOW, _XA_WM_DESKTOP, _XA_MwmAtom, _XA_MOTIF_WM,
    _XA_OL_WIN_ATTR, _XA_OL_WT_BASE, _XA_OL_WT_CMD, _XA_OL_WT_HELP,
    _XA_OL_WT_NOTICE, _XA_OL_WT_OTHER, _XA_OL_DECOR_ADD, _XA_OL_DECOR_DEL,
    _XA_OL_DECOR_CLOSE, _XA_OL_DECOR_RESIZE, _XA_OL_DECOR_HEADER,
    _XA_OL_DECOR_ICON_NAME;

const char g_bits[] = {0x02, 0x01};
const char l_g_bits[] = {0x08, 0x02};
// Sticky windows on monochrome screens get a diagonal stipple of their own.
const char s_g_bits[] = {0x01, 0x02, 0x04, 0x08};

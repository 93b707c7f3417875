// startup.cpp: what the manager sets up before its event loop: atoms,
// cursors, the default settings of Scr, the built-in default commands, and
// the capture of the windows that exist when it starts (run once the first
// configuration read finishes). main itself is in core/main.cpp; the end of
// the process in core/shutdown.cpp.
#include "core/startup.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <cstdio>
#include <vector>

#include "commands/functions.h"
#include "core/capturereads.h"
#include "core/check.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "core/names.h"
#include "core/properties.h"
#include "core/structure.h"
#include "decor/buttons.h"
#include "decor/draw.h"
#include "menus/menudef.h"
#include "winops/stacking.h"

void InternUsefulAtoms() {
  _XA_MIT_PRIORITY_COLORS = XInternAtom(dpy, "_MIT_PRIORITY_COLORS", False);
  _XA_WM_CHANGE_STATE = XInternAtom(dpy, "WM_CHANGE_STATE", False);
  _XA_WM_STATE = XInternAtom(dpy, "WM_STATE", False);
  _XA_WM_COLORMAP_WINDOWS = XInternAtom(dpy, "WM_COLORMAP_WINDOWS", False);
  _XA_WM_PROTOCOLS = XInternAtom(dpy, "WM_PROTOCOLS", False);
  _XA_WM_TAKE_FOCUS = XInternAtom(dpy, "WM_TAKE_FOCUS", False);
  _XA_WM_DELETE_WINDOW = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  _XA_WM_DESKTOP = XInternAtom(dpy, "WM_DESKTOP", False);
  _XA_MwmAtom = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  _XA_MOTIF_WM = XInternAtom(dpy, "_MOTIF_WM_INFO", False);
  _XA_OL_WIN_ATTR = XInternAtom(dpy, "_OL_WIN_ATTR", False);
  _XA_OL_WT_BASE = XInternAtom(dpy, "_OL_WT_BASE", False);
  _XA_OL_WT_CMD = XInternAtom(dpy, "_OL_WT_CMD", False);
  _XA_OL_WT_HELP = XInternAtom(dpy, "_OL_WT_HELP", False);
  _XA_OL_WT_NOTICE = XInternAtom(dpy, "_OL_WT_NOTICE", False);
  _XA_OL_WT_OTHER = XInternAtom(dpy, "_OL_WT_OTHER", False);
  _XA_OL_DECOR_ADD = XInternAtom(dpy, "_OL_DECOR_ADD", False);
  _XA_OL_DECOR_DEL = XInternAtom(dpy, "_OL_DECOR_DEL", False);
  _XA_OL_DECOR_CLOSE = XInternAtom(dpy, "_OL_DECOR_CLOSE", False);
  _XA_OL_DECOR_RESIZE = XInternAtom(dpy, "_OL_DECOR_RESIZE", False);
  _XA_OL_DECOR_HEADER = XInternAtom(dpy, "_OL_DECOR_HEADER", False);
  _XA_OL_DECOR_ICON_NAME = XInternAtom(dpy, "_OL_DECOR_ICON_NAME", False);
  InternNameAtoms();
}

void CreateCursors() {
  static const unsigned int glyphs[MAX_CURSORS] = {
      XC_top_left_corner,  // POSITION
      XC_top_left_arrow,   // TITLE_CURSOR
      XC_top_left_arrow,   // DEFAULT (frames)
      XC_top_left_arrow,   // SYS (title buttons)
      XC_fleur,            // MOVE
      XC_watch,            // WAIT
      XC_arrow,            // MENU
      XC_dot,              // SELECT
      XC_pirate,           // DESTROY
      XC_top_side,         // TOP
      XC_right_side,       // RIGHT
      XC_bottom_side,      // BOTTOM
      XC_left_side,        // LEFT
      XC_top_left_corner,  // TOP_LEFT
      XC_top_right_corner,     // TOP_RIGHT
      XC_bottom_left_corner,   // BOTTOM_LEFT
      XC_bottom_right_corner,  // BOTTOM_RIGHT
  };
  for (int i = 0; i < MAX_CURSORS; i++) Scr.Cursors[i] = XCreateFontCursor(dpy, glyphs[i]);
}

void InitVariables() {
  TreskContext = XUniqueContext();
  MenuContext = XUniqueContext();

  Scr.Bindings = nullptr;
  Scr.Menus = nullptr;
  Scr.Styles = nullptr;
  Scr.DefaultIcon = nullptr;
  Scr.Depth = DefaultDepth(dpy, Scr.ScreenNumber);
  Scr.WindowList.ClientWindow = Scr.RootWindow;
  Scr.WindowList.Next = nullptr;
  Scr.WindowList.Prev = nullptr;
  XGetWindowAttributes(dpy, Scr.RootWindow, &Scr.WindowList.Attributes);
  Scr.WindowList.ColormapWindows = nullptr;
  Scr.WindowList.ColormapWindowCount = 0;
  Scr.RootColormapPushes = 0;
  Scr.ColormapOwnerBeforePush = &Scr.WindowList;

  CreateGCs();
  SetupButtons();

  Scr.ScreenWidth = DisplayWidth(dpy, Scr.ScreenNumber);
  Scr.ScreenHeight = DisplayHeight(dpy, Scr.ScreenNumber);
  // Before the configuration runs: it captures and places the windows.
  InitMonitors();
  Scr.ThinBorderWidth = 1;
  Scr.HandleWidth = 7;
  Scr.CornerWidth = 16;
  Scr.Hilite = nullptr;
  Scr.Focus = nullptr;
  Scr.ClickFocusWindow = nullptr;
  Scr.StdFont.Font = nullptr;
  Scr.VxMax = 2 * Scr.ScreenWidth;
  Scr.VyMax = 2 * Scr.ScreenHeight;
  Scr.Vx = Scr.Vy = 0;
  Scr.GeometryWindow = None;

  Scr.CurrentDesk = 0;
  // An earlier instance that restarted into this one left its desk here.
  std::vector<long> desk;
  // A configuration check only looks: the property is the next manager's.
  if (GetProperty32(Scr.RootWindow, _XA_WM_DESKTOP, _XA_WM_DESKTOP, 1, !CheckOnly, desk) &&
      !desk.empty()) {
    Restarting = 1;
    Scr.CurrentDesk = static_cast<int>(desk[0]);
  }

  Scr.EdgeScrollX = Scr.EdgeScrollY = 100;
  Scr.ScrollResistance = Scr.MoveResistance = 0;
  Scr.OpaqueSize = 5;
  Scr.ClickTime = 150;
  Scr.ColormapFocus = 1;
  Scr.CascadeX = Scr.CascadeY = 0;
  Scr.ButtonsToGrab = 7;
}

void SetRCDefaults() {
  static const char *const defaults[] = {
      "MenuFont fixed",
      "HilightColors white black",
      "StickyColors white grey",
      "DefaultColors black grey grey white",
      "MenuColors black grey white black",
      "XORValue 255",
      "IconFont fixed",
      "WindowFont fixed",
      "Style \"*\" ClickToFocus",
      "Style \"*\" DecorateTransient",
      "AddToMenu default_menu \"Default Menu\" Title",
      "+ \"Exit\" Quit",
      "Mouse 1 R N Popup default_menu",
  };
  for (const char *line : defaults) ExecuteFunction(line, nullptr, &Event, C_ROOT, MODULE_USER);
}

void usage() {
  fprintf(stderr, "\nTreskvane Version %s Usage:\n\n", TRESK_VERSION);
  fprintf(stderr, "  %s [-d dpy] [-debug] [-f config_cmd] [-s] [-blackout] [-version] [-h]\n\n",
          g_argc > 0 ? g_argv[0] : "treskvane");
}

void PrintHelp(FILE *out) {
  fprintf(out,
          "Usage: %s [-d dpy] [-debug] [-f file] [-cmd command] [-s] [-blackout] [-version] [-h]\n"
          "       %s --help | --version\n"
          "A reparenting window manager for X11.\n\n"
          "  -d dpy        manage the display dpy instead of $DISPLAY\n"
          "  -f file       read file instead of ~/.treskvanerc\n"
          "  -cmd command  run the command line instead of reading ~/.treskvanerc\n"
          "  -s            manage only the screen named in the display string\n"
          "  -debug        synchronous X connection after start-up, no black-out\n"
          "  -blackout     black out the screen while the windows are captured\n"
          "  -version      print the version on standard error and go on\n"
          "  -check        check the configuration (with -d and -f) and exit: 0 when\n"
          "                no problem was found, 1 otherwise\n"
          "  -h            print the short usage text and exit\n"
          "  --help        print this text and exit\n"
          "  --version     print the version and exit\n\n"
          "\"man treskvane\" documents the options and every command.\n",
          g_argc > 0 ? g_argv[0] : "treskvane", g_argc > 0 ? g_argv[0] : "treskvane");
}

void StartupStuff() {
  CaptureAllWindows();
  MakeMenus();
  const char *function = Restarting ? "RestartFunction" : "InitFunction";
  char name[32];
  snprintf(name, sizeof(name), "%s", function);
  if (FindPopup(name) != nullptr) {
    char command[48];
    snprintf(command, sizeof(command), "Function %s", function);
    ExecuteFunction(command, nullptr, &Event, C_ROOT, MODULE_USER);
  }
}

namespace {

// The first item of a WM_STATE the batch read, or 0.
long StateOf(const RootChildFacts &f) {
  if (!f.WmState.Is32(_XA_WM_STATE) || f.WmState.Items == 0) return 0;
  return f.WmState.Longs()[0];
}

// Whether the window was a managed client before (WM_STATE normal or iconic).
bool HadClientState(const RootChildFacts &f) {
  const long state = StateOf(f);
  return state == NormalState || state == IconicState;
}

// Whether w is to be captured: mapped, or iconic before, and not override
// redirect. Sets isIconicState from its WM_STATE.
bool MappedNotOverride(Window w, const RootChildFacts &f) {
  isIconicState = 0;
  if (w == Scr.FocusParkWindow || !f.Exists) return false;
  isIconicState = StateOf(f);
  if (f.OverrideRedirect) {
    XSelectInput(dpy, w, FocusChangeMask);
    return false;
  }
  return f.MapState != IsUnmapped || isIconicState == IconicState;
}

}  // namespace

void CaptureAllWindows() {
  PPosOverride = 1;
  Window root, parent;
  Window *children = nullptr;
  unsigned int nchildren = 0;
  if (!XQueryTree(dpy, Scr.RootWindow, &root, &parent, &children, &nchildren)) return;
  // Every window's hints, attributes and state in one round trip.
  const std::vector<RootChildFacts> facts = ReadRootChildren(children, nchildren);

  // Icon windows that clients supply are shown by their icons, never framed;
  // but a window naming itself, or naming a window that was a managed client
  // before (WM_STATE), takes nothing from management.
  for (unsigned int i = 0; i < nchildren; i++) {
    if (children[i] == None) continue;
    XWMHints *wmhints = CapturedWmHints(facts[i].WmHints);
    if (wmhints) {
      if (wmhints->flags & IconWindowHint) {
        for (unsigned int j = 0; j < nchildren; j++)
          if (j != i && children[j] == wmhints->icon_window && !HadClientState(facts[j]))
            children[j] = None;
      }
      XFree(wmhints);
    }
  }

  for (unsigned int i = 0; i < nchildren; i++) {
    if (children[i] != None && MappedNotOverride(children[i], facts[i])) {
      XUnmapWindow(dpy, children[i]);
      Event.xmaprequest.window = children[i];
      HandleMapRequestKeepRaised(BlackoutWin);
    }
  }

  isIconicState = 0;
  if (children) XFree(children);
  PPosOverride = 0;
  Scr.GlobalFlags |= WindowsCaptured;
  KeepOnTop();
}

void BlackoutScreen() {
  if (!Blackout || debugging || BlackoutWin != None) return;
  XSetWindowAttributes attributes;
  attributes.border_pixel = BlackPixel(dpy, Scr.ScreenNumber);
  attributes.background_pixel = BlackPixel(dpy, Scr.ScreenNumber);
  attributes.bit_gravity = NorthWestGravity;
  attributes.override_redirect = True;
  const unsigned long valuemask = CWBorderPixel | CWBackPixel | CWBitGravity | CWOverrideRedirect;
  BlackoutWin = XCreateWindow(dpy, Scr.RootWindow, 0, 0, DisplayWidth(dpy, Scr.ScreenNumber),
                              DisplayHeight(dpy, Scr.ScreenNumber), 0, CopyFromParent,
                              CopyFromParent, CopyFromParent, valuemask, &attributes);
  XMapWindow(dpy, BlackoutWin);
  XSync(dpy, False);
}

void UnBlackoutScreen() {
  if (!Blackout || debugging || BlackoutWin == None) return;
  XDestroyWindow(dpy, BlackoutWin);
  XSync(dpy, False);
  BlackoutWin = None;
}

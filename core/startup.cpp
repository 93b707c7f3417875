// startup.cpp: what the manager sets up before its event loop: atoms,
// cursors, the default settings of Scr, the built-in default commands, and
// the capture of the windows that exist when it starts (run once the first
// configuration read finishes). main itself is in core/main.cpp; the end of
// the process in core/shutdown.cpp.
#include "core/startup.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>

#include <cstdio>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/functions.h"
#include "core/capture.h"
#include "core/capturereads.h"
#include "core/check.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/heldframes.h"
#include "core/monitors.h"
#include "core/names.h"
#include "core/properties.h"
#include "core/release.h"
#include "core/structure.h"
#include "decor/buttons.h"
#include "decor/draw.h"
#include "menus/menudef.h"
#include "winops/focus.h"
#include "winops/stacking.h"

void InternUsefulAtoms() {
  // Asked for together: one round trip for all.
  struct {
    const char *Name;
    Atom *Value;
  } const table[] = {
      {"_MIT_PRIORITY_COLORS", &_XA_MIT_PRIORITY_COLORS},
      {"WM_CHANGE_STATE", &_XA_WM_CHANGE_STATE},
      {"WM_STATE", &_XA_WM_STATE},
      {"WM_COLORMAP_WINDOWS", &_XA_WM_COLORMAP_WINDOWS},
      {"WM_PROTOCOLS", &_XA_WM_PROTOCOLS},
      {"WM_TAKE_FOCUS", &_XA_WM_TAKE_FOCUS},
      {"WM_DELETE_WINDOW", &_XA_WM_DELETE_WINDOW},
      {"WM_DESKTOP", &_XA_WM_DESKTOP},
      {"_MOTIF_WM_HINTS", &_XA_MwmAtom},
      {"_MOTIF_WM_INFO", &_XA_MOTIF_WM},
      {"_OL_WIN_ATTR", &_XA_OL_WIN_ATTR},
      {"_OL_WT_BASE", &_XA_OL_WT_BASE},
      {"_OL_WT_CMD", &_XA_OL_WT_CMD},
      {"_OL_WT_HELP", &_XA_OL_WT_HELP},
      {"_OL_WT_NOTICE", &_XA_OL_WT_NOTICE},
      {"_OL_WT_OTHER", &_XA_OL_WT_OTHER},
      {"_OL_DECOR_ADD", &_XA_OL_DECOR_ADD},
      {"_OL_DECOR_DEL", &_XA_OL_DECOR_DEL},
      {"_OL_DECOR_CLOSE", &_XA_OL_DECOR_CLOSE},
      {"_OL_DECOR_RESIZE", &_XA_OL_DECOR_RESIZE},
      {"_OL_DECOR_HEADER", &_XA_OL_DECOR_HEADER},
      {"_OL_DECOR_ICON_NAME", &_XA_OL_DECOR_ICON_NAME},
  };
  constexpr int n = sizeof(table) / sizeof(table[0]);
  char *names[n];
  Atom values[n];
  for (int i = 0; i < n; i++) names[i] = const_cast<char *>(table[i].Name);
  XInternAtoms(dpy, names, n, False, values);
  for (int i = 0; i < n; i++) *table[i].Value = values[i];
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

// How many windows' reads are sent ahead of the one being captured: enough
// to keep the server busy while the manager builds frames, few enough that
// the replies waiting to be taken stay small.
constexpr size_t kReadsAhead = 64;

// Whether w is a window of a managed client's already (a frame made while
// the configuration waited for a window, or an icon).
bool Managed(Window w) {
  XPointer data = nullptr;
  return XFindContext(dpy, w, TreskContext, &data) == 0;
}

// Gives w back to the root where it was found (mapped as it was): its
// capture came to nothing.
void GiveBackToRoot(const FoundWindow &f) {
  XReparentWindow(dpy, f.W, Scr.RootWindow, f.X, f.Y);
  if (f.Mapped) XMapWindow(dpy, f.W);
  XRemoveFromSaveSet(dpy, f.W);
}

// Gives back to the root whatever is still in holder (nothing, normally),
// then destroys it.
void EmptyAndDestroy(Window holder) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(dpy, holder, &root, &parent, &kids, &n) && kids) {
    for (unsigned i = 0; i < n; i++) {
      XReparentWindow(dpy, kids[i], Scr.RootWindow, 0, 0);
      XMapWindow(dpy, kids[i]);
    }
  }
  if (kids) XFree(kids);
  XDestroyWindow(dpy, holder);
}

}  // namespace

// The windows first leave the root for a holder, from the bottom up, while
// the root's children are fewer at each step; then the reads of each window
// go out ahead of its capture, so that nothing waits for a reply per window;
// the frames are shown once all are built, and the focus is given once at
// the end.
void CaptureInOrder(const std::vector<FoundWindow> &order) {
  const Window holder = CreateHolderWindow();
  for (const FoundWindow &f : order) {
    XAddToSaveSet(dpy, f.W);
    XUnmapWindow(dpy, f.W);
    XReparentWindow(dpy, f.W, holder, f.X, f.Y);
  }
  std::deque<CaptureCookies> sent;
  size_t next = 0;
  StartupHandover handover;
  handover.HeldIn = holder;
  for (size_t k = 0; k < order.size(); k++) {
    for (; next < order.size() && next < k + kReadsAhead; next++) {
      SelectBeforeCaptureReads(order[next].W);
      sent.push_back(SendCaptureReads(order[next].W));
    }
    const CaptureReplies replies = CollectCaptureReplies(sent.front());
    sent.pop_front();
    const Window w = order[k].W;
    isIconicState = order[k].State;
    Event.xmaprequest.window = w;
    handover.Replies = &replies;
    HandleMapRequestKeepRaised(BlackoutWin, &handover);
    if (!ClientRecord(w)) GiveBackToRoot(order[k]);
  }
  EmptyAndDestroy(holder);
  ShowHeldFrames(true);
}

void CaptureAllWindows() {
  PPosOverride = 1;
  // Held until every window found is captured: what is read holds until then.
  XGrabServer(dpy);
  Window root, parent;
  Window *children = nullptr;
  unsigned int nchildren = 0;
  if (!XQueryTree(dpy, Scr.RootWindow, &root, &parent, &children, &nchildren)) {
    XUngrabServer(dpy);
    PPosOverride = 0;
    return;
  }
  // Every window's hints, attributes and state in one round trip.
  const std::vector<RootChildFacts> facts = ReadRootChildren(children, nchildren);
  std::unordered_map<Window, unsigned> index;
  for (unsigned int i = 0; i < nchildren; i++) index[children[i]] = i;

  // Icon windows that clients supply are shown by their icons, never framed;
  // but a window naming itself, or naming a window that was a managed client
  // before (WM_STATE), takes nothing from management.
  for (unsigned int i = 0; i < nchildren; i++) {
    if (children[i] == None) continue;
    XWMHints *wmhints = CapturedWmHints(facts[i].WmHints);
    if (wmhints) {
      if (wmhints->flags & IconWindowHint) {
        auto it = index.find(wmhints->icon_window);
        if (it != index.end() && it->second != i && !HadClientState(facts[it->second]))
          children[it->second] = None;
      }
      XFree(wmhints);
    }
  }

  std::vector<FoundWindow> order;
  for (unsigned int i = 0; i < nchildren; i++)
    if (children[i] != None && !Managed(children[i]) && MappedNotOverride(children[i], facts[i]))
      order.push_back({children[i], isIconicState, facts[i].X, facts[i].Y,
                       facts[i].MapState != IsUnmapped});
  CaptureInOrder(order);
  XUngrabServer(dpy);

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

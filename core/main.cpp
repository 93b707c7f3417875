// main.cpp: start-up of the window manager. The order matters: the screen is
// claimed before anything is built on it, the records exist before the
// default commands run, the configuration runs (and captures the existing
// windows) before the focus-park and geometry windows and the pan frames are
// made, and only then the event loop starts.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/functions.h"
#include "core/check.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "lib/picture.h"
#include "lib/safemalloc.h"
#include "lib/text.h"
#include "modules/control.h"
#include "modules/modules.h"
#include "virtual/paging.h"
#include "winops/focus.h"

static char default_config_command[] = "Read .treskvanerc";

// True when arg begins with option, compared without regard to case over
// the option's length.
static bool IsOption(const char *arg, const char *option) {
  return strncasecmp(arg, option, strlen(option)) == 0;
}

// The GNU options, matched exactly: each prints on standard output and ends
// the process with status 0 before the display is opened.
static void RunGnuOption(const char *arg) {
  if (strcmp(arg, "--help") == 0) {
    PrintHelp(stdout);
    exit(0);
  }
  if (strcmp(arg, "--version") == 0) {
    printf("treskvane (Treskvane) %s\n", TRESK_VERSION);
    exit(0);
  }
}

// Reads the command line; returns true when an argument matched no option
// or an option lacked its value.
static bool ParseOptions(int argc, char **argv, bool *single_screen) {
  bool bad = false;
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    RunGnuOption(arg);
    if (IsOption(arg, "-debug")) {
      debugging = 1;
    } else if (IsOption(arg, "-s")) {
      *single_screen = true;
    } else if (IsOption(arg, "-d")) {
      if (++i >= argc) {
        bad = true;
        break;
      }
      display_name = argv[i];
    } else if (IsOption(arg, "-f")) {
      if (++i >= argc) {
        bad = true;
        break;
      }
      if (free_config_command) free(config_command);
      std::string command = std::string("Read ") + argv[i];
      config_command = static_cast<char *>(safemalloc(static_cast<int>(command.size()) + 1));
      memcpy(config_command, command.c_str(), command.size() + 1);
      free_config_command = 1;
    } else if (IsOption(arg, "-cmd")) {
      if (++i >= argc) {
        bad = true;
        break;
      }
      if (free_config_command) free(config_command);
      config_command = argv[i];
      free_config_command = 0;
    } else if (IsOption(arg, "-check")) {
      CheckOnly = true;
    } else if (IsOption(arg, "-h")) {
      usage();
      exit(0);
    } else if (IsOption(arg, "-blackout")) {
      Blackout = 1;
    } else if (IsOption(arg, "-version")) {
      tresk_msg(INFO, "main", "Treskvane Version %s compiled on %s at %s\n", TRESK_VERSION,
                __DATE__, __TIME__);
    } else {
      tresk_msg(ERR, "main", "Unknown option: `%s'\n", arg);
      bad = true;
    }
  }
  return bad;
}

static Display *OpenDisplayOrDie(const char *name) {
  Display *d = XOpenDisplay(name);
  if (d == nullptr) {
    tresk_msg(ERR, "main", "can't open display %s", XDisplayName(name));
    exit(1);
  }
  return d;
}

// The display string with the screen number replaced by 0: "host:1.2" gives
// "host:1.0".
static std::string ScreenZero(const char *display_string) {
  std::string s(display_string, strnlen(display_string, 255));
  size_t colon = s.find(':');
  if (colon != std::string::npos) {
    size_t dot = s.find('.', colon);
    if (dot != std::string::npos) s.erase(dot);
  }
  return s + ".0";
}

static void SetChildEnvironment(const char *display_string) {
  setenv("DISPLAY", display_string, 1);
  char host[256];
  mygethostname(host, sizeof(host) - 1);
  host[sizeof(host) - 1] = '\0';
  std::string hostdisplay;
  if (display_string[0] == ':')
    hostdisplay = std::string(host) + ":" + (display_string + 1);
  else if (strncmp(display_string, "unix:", 5) == 0)
    hostdisplay = std::string(host) + ":" + (display_string + 5);
  else
    hostdisplay = display_string;
  setenv("HOSTDISPLAY", hostdisplay.c_str(), 1);
}

static void ClaimScreen() {
  XSetErrorHandler(CatchRedirectError);
  XSetIOErrorHandler(CatchFatal);
  // StructureNotify: the root's ConfigureNotify tells of a new screen size.
  XSelectInput(dpy, Scr.RootWindow,
               PropertyChangeMask | SubstructureRedirectMask | SubstructureNotifyMask |
                   StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                   EnterWindowMask | LeaveWindowMask);
  XSync(dpy, False);
  XSetErrorHandler(TreskErrorHandler);
}

static void CreateFocusParkWindow() {
  XSetWindowAttributes attributes;
  attributes.event_mask = KeyPressMask | FocusChangeMask;
  attributes.override_redirect = True;
  Scr.FocusParkWindow = XCreateWindow(dpy, Scr.RootWindow, -10, -10, 10, 10, 0, 0, InputOnly,
                                      CopyFromParent, CWEventMask | CWOverrideRedirect,
                                      &attributes);
  XMapWindow(dpy, Scr.FocusParkWindow);
  XSetInputFocus(dpy, Scr.FocusParkWindow, RevertToParent, CurrentTime);
  // The window the start-up capture focused keeps the focus.
  if (Scr.Focus) SetFocus(Scr.Focus->ClientWindow, Scr.Focus, false);
  XSync(dpy, False);
}

static void CreateGeometryWindow() {
  if (Scr.StdFont.Font == nullptr) {
    // The menu font is loaded by the defaults; keep the feedback window
    // usable even when that font could not be had.
    Scr.StdFont.Font = LoadTextFont(dpy, "fixed");
    if (Scr.StdFont.Font) {
      Scr.StdFont.Height = TextHeight(Scr.StdFont.Font);
      Scr.StdFont.Ascent = Scr.StdFont.Font->Ascent;
    }
  }
  Scr.SizeStringWidth = TextWidth(dpy, Scr.StdFont.Font, " +8888 x +8888 ", 15);
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.bit_gravity = NorthWestGravity;
  attributes.background_pixel = Scr.StdColors.Back;
  attributes.border_pixel = Scr.StdColors.Fore;
  attributes.save_under = True;
  const unsigned long valuemask =
      CWOverrideRedirect | CWBitGravity | CWBackPixel | CWBorderPixel | CWSaveUnder;
  int width = Scr.SizeStringWidth + 10;
  int height = Scr.StdFont.Height + 6;
  Scr.GeometryWindow = XCreateWindow(dpy, Scr.RootWindow, Scr.ScreenWidth / 2 - width / 2,
                                     Scr.ScreenHeight / 2 - height / 2, width, height, 0,
                                     CopyFromParent, CopyFromParent, CopyFromParent, valuemask,
                                     &attributes);
}

int main(int argc, char **argv) {
  g_argc = argc;
  g_argv = argv;
  InitTextLocale();
  OpenConsole();
  SetFontWarningHook(ReportConfigPlace);
  config_command = default_config_command;

  bool single_screen = false;
  if (ParseOptions(argc, argv, &single_screen)) usage();

  InstallSignalHandlers();
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }

  dpy = OpenDisplayOrDie(display_name);
  Scr.ScreenNumber = DefaultScreen(dpy);
  Scr.ScreenCount = ScreenCount(dpy);
  master_pid = getpid();

  if (!single_screen) {
    std::string zero = ScreenZero(DisplayString(dpy));
    // The new connection opens before the old one closes: were we the
    // server's only client, closing first would reset the server (losing
    // the root background and every retained resource) or refuse the reopen.
    Display *screen0 = OpenDisplayOrDie(zero.c_str());
    XCloseDisplay(dpy);
    dpy = screen0;
    Scr.ScreenNumber = 0;
    Scr.ScreenCount = ScreenCount(dpy);
  }

  x_fd = ConnectionNumber(dpy);
  fd_width = GetFdWidth();
  if (fcntl(x_fd, F_SETFD, FD_CLOEXEC) == -1) {
    tresk_msg(ERR, "main", "close-on-exec failed");
    exit(1);
  }

  SetChildEnvironment(DisplayString(dpy));

  if (Scr.ScreenNumber < 0 || Scr.ScreenNumber >= ScreenCount(dpy)) {
    tresk_msg(ERR, "main", "Screen %d is not a valid screen", Scr.ScreenNumber);
    exit(1);
  }
  Scr.RootWindow = RootWindow(dpy, Scr.ScreenNumber);

  ShapesSupported = XShapeQueryExtension(dpy, &ShapeEventBase, &ShapeErrorBase);

  InternUsefulAtoms();

  // A check reads the configuration here, before anything is claimed or
  // written on the screen.
  if (CheckOnly) return CheckConfiguration();

  // Colour-allocating clients must not think colours are reserved for us.
  XChangeProperty(dpy, Scr.RootWindow, _XA_MIT_PRIORITY_COLORS, XA_CARDINAL, 32,
                  PropModeReplace, nullptr, 0);

  ClaimScreen();

  BlackoutScreen();
  CreateCursors();
  InitVariables();
  // Before the configuration: DeskCount and DeskName write the desk names.
  EwmhInit();
  InitEventHandlerJumpTable();
  initModules();
  InitControlSocket();
  InitPictureCMap(dpy, Scr.RootWindow);

  Scr.GrayBitmap = XCreateBitmapFromData(dpy, Scr.RootWindow, g_bits, 2, 2);

  SetRCDefaults();

  ExecuteFunction(config_command, nullptr, &Event, C_ROOT, MODULE_USER);
  if (free_config_command) {
    free(config_command);
    config_command = default_config_command;
    free_config_command = 0;
  }

  if (Scr.Depth < 2) {
    // Made after the configuration so that they take its colours.
    Scr.GrayPixmap = XCreatePixmapFromBitmapData(dpy, Scr.RootWindow, const_cast<char *>(g_bits),
                                                 2, 2, Scr.StdColors.Fore, Scr.StdColors.Back,
                                                 Scr.Depth);
    Scr.LightGrayPixmap = XCreatePixmapFromBitmapData(
        dpy, Scr.RootWindow, const_cast<char *>(l_g_bits), 4, 2, Scr.StdColors.Fore,
        Scr.StdColors.Back, Scr.Depth);
    Scr.StickyGrayPixmap = XCreatePixmapFromBitmapData(
        dpy, Scr.RootWindow, const_cast<char *>(s_g_bits), 4, 4, Scr.StdColors.Fore,
        Scr.StdColors.Back, Scr.Depth);
  }

  CreateFocusParkWindow();

  if (debugging) XSynchronize(dpy, True);

  CreateGeometryWindow();

  initPanFrames();
  XGrabServer(dpy);
  checkPanFrames();
  XUngrabServer(dpy);

  UnBlackoutScreen();

  HandleEvents();
}

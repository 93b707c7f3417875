// shutdown.cpp: the end of the process. Done gives every client back to the
// root and exits, or saves the desks and replaces the process image for a
// restart. Signals only record themselves and wake the main loop through a
// pipe: Done runs there, never inside a signal handler, where Xlib and
// malloc may be in the middle of something.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "commands/functions.h"
#include "core/colormaps.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/release.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "lib/text.h"
#include "menus/menudef.h"
#include "modules/modules.h"
#include "virtual/desks.h"

bool x_connection_lost = false;

static int signal_pipe[2] = {-1, -1};
static volatile sig_atomic_t pending_exit = 0;
static volatile sig_atomic_t pending_restart = 0;

static void WakeMainLoop() {
  int saved = errno;
  if (signal_pipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(signal_pipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void SigDone(int) {
  pending_exit = 1;
  WakeMainLoop();
}

void Restart(int) {
  pending_restart = 1;
  WakeMainLoop();
}

// A child ended: the main loop wakes and reaps it (and frees the slot of a
// module that never connected).
static void ChildExited(int) { WakeMainLoop(); }

// Installs SigDone for sig unless the signal was ignored when we started.
// The disposition is only read first: setting SIG_IGN, even for a moment,
// would discard a signal a restart kept pending.
static void newhandler(int sig) {
  struct sigaction action, old;
  sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;
  memset(&action, 0, sizeof(action));
  sigemptyset(&action.sa_mask);
  action.sa_handler = SigDone;
  sigaction(sig, &action, nullptr);
}

// The signals a restart keeps blocked across the replacement of the image,
// so that one arriving meanwhile stays pending for the new process.
static sigset_t RestartBlockedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGCHLD}) sigaddset(&set, sig);
  return set;
}

void InstallSignalHandlers() {
  if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) < 0) signal_pipe[0] = signal_pipe[1] = -1;
  newhandler(SIGINT);
  newhandler(SIGHUP);
  newhandler(SIGQUIT);
  newhandler(SIGTERM);
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  sigemptyset(&action.sa_mask);
  action.sa_handler = Restart;
  sigaction(SIGUSR1, &action, nullptr);
  action.sa_handler = DeadPipe;
  sigaction(SIGPIPE, &action, nullptr);
  // Blocking calls elsewhere (a PipeRead waiting for its command) go on.
  action.sa_handler = ChildExited;
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &action, nullptr);
  // A restart comes with its signals blocked (a stop request that arrived
  // during the restart is pending): unblock them only now that the handlers
  // are in place, so that it is served and not lost.
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
}

int SignalPipeDescriptor() { return signal_pipe[0]; }

bool StopOrRestartPending() { return pending_exit || pending_restart; }

void DrainSignalPipe() {
  if (signal_pipe[0] < 0) return;
  char buffer[64];
  while (read(signal_pipe[0], buffer, sizeof(buffer)) > 0) {
  }
}

void HandlePendingSignals() {
  DrainSignalPipe();
  if (pending_exit) {
    pending_exit = 0;
    Done(0, nullptr);
  }
  if (pending_restart) {
    pending_restart = 0;
    Done(1, g_argv[0]);
  }
}

// Waits until every module process has ended (their windows must not be
// captured by the next manager), at most a second.
static void WaitForModules(std::vector<pid_t> pids) {
  for (int waited_ms = 0; !pids.empty() && waited_ms < 1000; waited_ms += 5) {
    std::vector<pid_t> left;
    for (pid_t pid : pids)
      if (waitpid(pid, nullptr, WNOHANG) == 0) left.push_back(pid);
    pids.swap(left);
    if (!pids.empty()) usleep(5000);
  }
}

static void ReapChildren() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

void SaveDesktopState() {
  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
    long desk = t->Desk;
    XChangeProperty(dpy, t->ClientWindow, _XA_WM_DESKTOP, _XA_WM_DESKTOP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&desk), 1);
  }
  long desk = Scr.CurrentDesk;
  XChangeProperty(dpy, Scr.RootWindow, _XA_WM_DESKTOP, _XA_WM_DESKTOP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char *>(&desk), 1);
  XSync(dpy, False);
}

void Reborder() {
  XGrabServer(dpy);
  InstallWindowColormaps(&Scr.WindowList);
  std::vector<ManagedWindow *> windows;
  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) windows.push_back(t);
  const std::vector<ManagedWindow *> order = BottomUp(windows);
  // The clients wait in a window that is never shown while the frames go,
  // from the bottom up, so that no frame that goes uncovers one still there;
  // then they come back to the root, the top one first, each under the one
  // before it, which keeps their stacking order and maps none over another
  // (the server would clip each client it covers anew). A client that was
  // shown is unmapped in the holder, put back and mapped again under the
  // last: given back mapped, it would come out on top. The root never holds
  // more than the frames left or the clients given back, which every change
  // of its children walks. Were the manager to die meanwhile, the save set
  // brings them out of the holder.
  const Window holder = CreateHolderWindow();
  for (ManagedWindow *t : order) {
    XReparentWindow(dpy, t->ClientWindow, holder, 0, 0);
    XDestroyWindow(dpy, t->FrameWindow);
  }
  Window above = None;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ManagedWindow *t = *it;
    const bool shown = !(t->Flags & WF_ICONIFIED);
    if (shown) XUnmapWindow(dpy, t->ClientWindow);
    RestoreWithdrawnLocation(t, true);
    if (above != None) {
      XWindowChanges changes{};
      changes.sibling = above;
      changes.stack_mode = Below;
      XConfigureWindow(dpy, t->ClientWindow, CWSibling | CWStackMode, &changes);
    }
    if (shown) XMapWindow(dpy, t->ClientWindow);
    above = t->ClientWindow;
  }
  XDestroyWindow(dpy, holder);
  XUngrabServer(dpy);
  XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
}

// Whether program is this window manager (which then manages the screen the
// display string names, and serves the signals a restart kept pending).
static bool IsOwnProgram(const char *program) { return strstr(program, "tresk") != nullptr; }

void CloseDisplayAndFonts() {
  for (FontInfo *f : {&Scr.WindowFont, &Scr.IconFont, &Scr.StdFont}) {
    FreeTextFont(dpy, f->Font);
    f->Font = nullptr;
  }
  XCloseDisplay(dpy);
  FreeTextCaches();
}

void Done(int restart, const char *command) {
  // From here on a stop request waits: it is served before the replacement
  // of the image, or by the new process.
  if (restart) {
    const sigset_t blocked = RestartBlockedSignals();
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
  }
  if (x_connection_lost) {
    // Nothing can be given back over a dead connection; just let go of the
    // modules.
    ClosePipes();
    exit(0);
  }
  MoveViewport(0, 0, false);
  char exit_name[] = "ExitFunction";
  if (FindPopup(exit_name) != nullptr)
    ExecuteFunction("Function ExitFunction", nullptr, &Event, C_ROOT, MODULE_USER);
  // Closing their pipes ends the modules; a restart waits for them below.
  const std::vector<pid_t> modules = ModulePids();
  ClosePipes();
  Reborder();

  if (!restart) {
    CloseDisplayAndFonts();
    exit(0);
  }

  SaveDesktopState();
  // Let the next manager claim the screen.
  XSelectInput(dpy, Scr.RootWindow, 0);
  XSync(dpy, False);
  XCloseDisplay(dpy);

  char *my_argv[10] = {};
  int n = 0;
  for (int i = 0; i < g_argc && g_argv[i] != nullptr && n < 8; i++) {
    if (strcmp(g_argv[i], "-s") == 0) continue;
    my_argv[n++] = g_argv[i];
  }
  const char *program = command ? command : "";
  static char screen_option[] = "-s";
  // Our own program manages the screen the display string names.
  if (IsOwnProgram(program)) my_argv[n++] = screen_option;

  WaitForModules(modules);
  ReapChildren();
  // Another program gets the signals as they should be; one that arrived
  // meanwhile is taken here (the handlers only set the flags).
  if (!IsOwnProgram(program)) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
  }
  // The stop requested while the restart went on: the windows are given back already.
  if (pending_exit) exit(0);
  execvp(program, my_argv);
  tresk_msg(ERR, "Done", "Call of '%s' failed!!!!", program);
  execvp(g_argv[0], g_argv);
  tresk_msg(ERR, "Done", "Call of '%s' failed!!!!", g_argv[0]);
  // The display is closed already: there is nothing left to run on.
  exit(1);
}

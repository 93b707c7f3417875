// settings.cpp: the global settings commands and the small commands that
// start programs, end or restart the manager, ring the bell, do nothing or
// wait for a window. The path globals live here with their built-in
// defaults; the pan frames they refit are virtual/'s.
#include "commands/settings.h"

#include <X11/Xlib.h>
#include <spawn.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/tokenizer.h"
#include "core/ewmh.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/spawn.h"
#include "core/startup.h"
#include "lib/packets.h"
#include "lib/safemalloc.h"
#include "modules/broadcast.h"
#include "virtual/paging.h"

extern char **environ;

namespace {

char default_image_path[] = "/usr/include/X11/bitmaps:/usr/include/X11/pixmaps";
char default_shell[] = "/bin/sh";

// The real directory of path, or "" when it cannot be resolved.
std::string RealDirectory(const char *path) {
  char *real = realpath(path, nullptr);
  if (real == nullptr) return "";
  std::string result(real);
  free(real);
  return result;
}

// The real directory of the running program, "" when it cannot be found.
const std::string &ProgramDirectory() {
  static const std::string dir = [] {
    std::string exe = RealDirectory("/proc/self/exe");
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
  }();
  return dir;
}

// An installed file or directory: the one at relative from the program's
// directory when it exists (the installation may have been put under another
// prefix than the configured one), else the configured absolute path.
std::string InstalledPath(const char *relative, const char *absolute) {
  std::string beside = PathBesideProgram(ProgramDirectory(), relative);
  if (!beside.empty() && access(beside.c_str(), F_OK) == 0) return beside;
  return absolute;
}

char *DefaultModulePath() {
  std::string path = RunningFromBuildTree() ? std::string(TRESK_BUILD_MODULE_DIR)
                                            : InstalledPath(TRESK_MODULE_DIR_FROM_BIN, TRESK_MODULE_DIR);
  path += ":./";
  char *copy = static_cast<char *>(safemalloc(static_cast<int>(path.size() + 1)));
  memcpy(copy, path.c_str(), path.size() + 1);
  return copy;
}

char *const default_module_path = DefaultModulePath();

// Sets one path global: the trimmed rest of the line with environment
// references expanded. The built-in default is never freed.
void SetPath(char **path, const char *default_value, const char *action) {
  char *trimmed = stripcpy(action ? action : "");
  char *value = envDupExpand(trimmed ? trimmed : "", 0);
  free(trimmed);
  if (*path != default_value) free(*path);
  *path = value;
}

// Reads one "%ld" argument clamped to the int range; false when there is none.
bool OneIntArgument(const char *action, int *value) {
  long v;
  if (action == nullptr || GetOneArgument(action, &v) != 1) return false;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

char *PixmapPath = default_image_path;
char *IconPath = default_image_path;
char *ModulePath = default_module_path;
char *exec_shell_name = default_shell;

// An installed binary must never look into a build directory (it may be gone,
// or belong to someone else), and a binary in the build tree must use the
// modules and system file of that tree rather than an older installation.
// The executable's own directory tells the two apart: the build puts its
// programs in TRESK_BUILD_BIN_DIR and installs nothing there.
bool RunningFromBuildTree() {
  static const bool in_build_tree = [] {
    std::string bin = RealDirectory(TRESK_BUILD_BIN_DIR);
    return !ProgramDirectory().empty() && !bin.empty() && ProgramDirectory() == bin;
  }();
  return in_build_tree;
}

const char *SystemRcPath() {
  static const std::string path = RunningFromBuildTree()
                                      ? std::string(TRESK_BUILD_SYSTEM_RC)
                                      : InstalledPath(TRESK_SYSTEM_RC_FROM_BIN, TRESK_SYSTEM_RC);
  return path.c_str();
}

std::string PathBesideProgram(const std::string &program_dir, const char *relative) {
  if (program_dir.empty() || relative == nullptr || *relative == '\0') return "";
  if (*relative == '/') return relative;
  // Join and fold "dir/.." pairs, so that messages show a plain path.
  std::vector<std::string> parts;
  auto add = [&parts](const std::string &path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string part = path.substr(start, end - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      start = end + 1;
    }
  };
  add(program_dir);
  add(relative);
  std::string result;
  for (const std::string &part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

int EdgeScrollStep(int value, int unit, bool *wrap) {
  *wrap = value >= 1000;
  if (*wrap) value /= 1000;
  long long step = static_cast<long long>(value) * unit / 100;
  if (step > INT_MAX) step = INT_MAX;
  if (step < INT_MIN) step = INT_MIN;
  return static_cast<int>(step);
}

int DeskSizeMax(int pages, int screen) {
  long long max = static_cast<long long>(pages) * screen - screen;
  if (max < 0) max = 0;
  if (max > INT_MAX) max = INT_MAX;
  return static_cast<int>(max);
}

TRESK_HANDLER(SetEdgeScroll) {
  int val1, val2, unit1, unit2;
  if (action == nullptr || GetTwoArgumentsUnits(action, &val1, &val2, &unit1, &unit2,
                                                Scr.ScreenWidth, Scr.ScreenHeight) != 2) {
    tresk_msg(ERR, "SetEdgeScroll", "EdgeScroll requires two arguments");
    return;
  }
  bool wrap_x, wrap_y;
  Scr.EdgeScrollX = EdgeScrollStep(val1, unit1, &wrap_x);
  Scr.EdgeScrollY = EdgeScrollStep(val2, unit2, &wrap_y);
  if (wrap_x)
    Scr.GlobalFlags |= EdgeWrapX;
  else
    Scr.GlobalFlags &= ~EdgeWrapX;
  if (wrap_y)
    Scr.GlobalFlags |= EdgeWrapY;
  else
    Scr.GlobalFlags &= ~EdgeWrapY;
  checkPanFrames();
}

TRESK_HANDLER(SetEdgeResistance) {
  int val1, val2, unit1, unit2;
  if (action == nullptr || GetTwoArgumentsUnits(action, &val1, &val2, &unit1, &unit2,
                                                Scr.ScreenWidth, Scr.ScreenHeight) != 2) {
    tresk_msg(ERR, "SetEdgeResistance", "EdgeResistance requires two arguments");
    return;
  }
  // Units are read but not applied: both values are raw numbers.
  Scr.ScrollResistance = val1;
  Scr.MoveResistance = val2;
}

TRESK_HANDLER(SetColormapFocus) {
  const char *mode = action ? action : "";
  if (strncasecmp(mode, "FollowsFocus", 12) == 0)
    Scr.ColormapFocus = 2;
  else if (strncasecmp(mode, "FollowsMouse", 12) == 0)
    Scr.ColormapFocus = 1;
  else
    tresk_msg(ERR, "SetColormapFocus", "ColormapFocus requires 1 arg: FollowsFocus or FollowsMouse");
}

TRESK_HANDLER(SetClick) {
  int value;
  if (!OneIntArgument(action, &value)) {
    tresk_msg(ERR, "SetClick", "ClickTime requires 1 argument");
    return;
  }
  Scr.ClickTime = value;
}

TRESK_HANDLER(SetXOR) {
  long value;
  if (action == nullptr || GetOneArgument(action, &value) != 1) {
    tresk_msg(ERR, "SetXOR", "XORValue requires 1 argument");
    return;
  }
  XGCValues gcv;
  unsigned long mask = GCFunction | GCPlaneMask | GCForeground | GCBackground | GCLineWidth |
                       GCFillStyle | GCSubwindowMode;
  gcv.function = GXxor;
  gcv.plane_mask = AllPlanes;
  gcv.foreground = static_cast<unsigned long>(value);
  // With XOR a background of 0 leaves the pixels outside the stipple as they are.
  gcv.background = 0;
  gcv.line_width = 1;
  gcv.fill_style = FillOpaqueStippled;
  gcv.subwindow_mode = IncludeInferiors;
  if (Scr.GrayBitmap != None) {
    gcv.stipple = Scr.GrayBitmap;
    mask |= GCStipple;
  }
  GC gc = XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
  // Nothing keeps the old context between two commands, so it is freed here
  // rather than left to the end of the process.
  if (Scr.DrawGC != nullptr) XFreeGC(dpy, Scr.DrawGC);
  Scr.DrawGC = gc;
}

TRESK_HANDLER(SetOpaque) {
  int value;
  if (!OneIntArgument(action, &value)) {
    tresk_msg(ERR, "SetOpaque", "OpaqueMoveSize requires 1 argument");
    return;
  }
  Scr.OpaqueSize = value;
}

TRESK_HANDLER(SetDeskSize) {
  int cols, rows, unit1, unit2;
  if (action == nullptr || GetTwoArgumentsUnits(action, &cols, &rows, &unit1, &unit2,
                                                Scr.ScreenWidth, Scr.ScreenHeight) != 2) {
    tresk_msg(ERR, "SetDeskSize", "DesktopSize requires two arguments");
    return;
  }
  if (unit1 != Scr.ScreenWidth || unit2 != Scr.ScreenHeight)
    tresk_msg(ERR, "SetDeskSize", "DeskTopSize arguments should be unitless");
  Scr.VxMax = DeskSizeMax(cols, Scr.ScreenWidth);
  Scr.VyMax = DeskSizeMax(rows, Scr.ScreenHeight);
  Broadcast(PKT_NEW_PAGE, 5, static_cast<uint32_t>(Scr.Vx), static_cast<uint32_t>(Scr.Vy),
            static_cast<uint32_t>(Scr.CurrentDesk), static_cast<uint32_t>(Scr.VxMax),
            static_cast<uint32_t>(Scr.VyMax));
  checkPanFrames();
  EwmhDesktopsChanged();
}

TRESK_HANDLER(setPixmapPath) { SetPath(&PixmapPath, default_image_path, action); }

TRESK_HANDLER(setIconPath) { SetPath(&IconPath, default_image_path, action); }

TRESK_HANDLER(setModulePath) { SetPath(&ModulePath, default_module_path, action); }

TRESK_HANDLER(exec_setup) {
  char *word = nullptr;
  GetNextToken(action ? action : "", &word);
  char *shell;
  if (word != nullptr && word[0] != '\0') {
    shell = word;
  } else {
    free(word);
    const char *env = getenv("SHELL");
    if (env == nullptr) env = default_shell;
    size_t n = strlen(env);
    shell = static_cast<char *>(safemalloc(static_cast<int>(n + 1)));
    memcpy(shell, env, n + 1);
  }
  if (exec_shell_name != default_shell) free(exec_shell_name);
  exec_shell_name = shell;
}

TRESK_HANDLER(exec_function) {
  const char *line = action ? action : "";
  fprintf(stderr, "Tresk: spawning %s\n", line);
  char *argv[] = {exec_shell_name, const_cast<char *>("-c"), const_cast<char *>(line), nullptr};

  // The program must not inherit the X connection, a module pipe or a
  // configuration file, whatever flags those descriptors carry.
  pid_t pid;
  int rc = SpawnProgram(exec_shell_name, argv, true, -1, &pid);
  // The main loop reaps the child when it ends; nothing waits for it here.
  if (rc != 0) tresk_msg(ERR, "exec_function", "cannot start %s: %s", exec_shell_name, strerror(rc));
}

TRESK_HANDLER(quit_func) { Done(0, nullptr); }

TRESK_HANDLER(quit_screen_func) { Done(0, nullptr); }

TRESK_HANDLER(restart_function) {
  // The rest of the line from a file ends in its newline, which is no part of
  // the program name.
  char *command = stripcpy(action ? action : "");
  Done(1, command ? command : "");
}

TRESK_HANDLER(Bell) { XBell(dpy, Scr.ScreenNumber); }

TRESK_HANDLER(Nop_func) {}

TRESK_HANDLER(wait_func) {
  char *pattern = stripcpy(action ? action : "");
  if (pattern == nullptr || pattern[0] == '\0') {
    // An empty pattern matches no window name: the wait would never end.
    tresk_msg(ERR, "wait_func", "missing parameter");
    free(pattern);
    return;
  }
  for (;;) {
    if (My_XNextEvent(dpy, &Event) != 1) continue;
    DispatchEvent();
    if (Event.type != MapNotify || Tmp_win == nullptr) continue;
    if (matchWildcards(pattern, Tmp_win->Name) ||
        (Tmp_win->ResClass && matchWildcards(pattern, Tmp_win->ResClass)) ||
        (Tmp_win->ResName && matchWildcards(pattern, Tmp_win->ResName)))
      break;
  }
  free(pattern);
}

// driver.cpp: tresk_bench, the benchmark driver. One invocation is one run of
// one scenario on a fresh X server: it plays the clients (one connection, N
// windows with a user-given position), starts the window manager under test
// (or none, for the raw floor), times until the X server shows the result,
// and prints "RESULT key value" lines; RECORD counts the manager's traffic.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0, Clock::time_point t1 = Clock::now()) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct Options {
  std::string display;
  std::string scenario;
  std::string wm;       // shell command of the manager; empty for the raw floor
  std::string wm_log = "/dev/null";
  std::string fifo_dir;  // where the bench modules' FIFOs are (ctlI, report)
  int modules = 0;       // bench modules the manager's configuration starts
  int n = 200;
  int m = 2000;
  int others = 200;  // windows on screen during the configure storm
  int motions = 1000;
  int under = 0;     // move: windows under the dragged one
  int children = 0;  // mapped child windows made inside each window, right after it
  int motion_gap_us = 0;  // move: a pointer's pace; 0 waits for the server after each motion
  int moves = 1000;
  double idle_seconds = 10;
  bool record = false;
  bool trickle = false;  // map one window at a time
  bool jump = false;     // storm: the window jumps between two distant places
  int timeout_s = 120;
};

Options opt;

void Result(const std::string &key, double value) {
  printf("RESULT %s %.3f\n", key.c_str(), value);
  fflush(stdout);
}

[[noreturn]] void Fail(const std::string &what) {
  printf("FAILED %s\n", what.c_str());
  fflush(stdout);
  fprintf(stderr, "tresk_bench: %s\n", what.c_str());
  exit(1);
}

// ---- the manager process -------------------------------------------------

pid_t wm_pid = -1;

void StartManager() {
  if (opt.wm.empty()) return;
  wm_pid = fork();
  if (wm_pid < 0) Fail("fork failed");
  if (wm_pid == 0) {
    setpgid(0, 0);
    int log = open(opt.wm_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    setenv("DISPLAY", opt.display.c_str(), 1);
    std::string cmd = "exec " + opt.wm;
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
}

bool ManagerAlive() {
  if (wm_pid <= 0) return false;
  int status;
  return waitpid(wm_pid, &status, WNOHANG) == 0;
}

void StopManager() {
  if (wm_pid <= 0) return;
  kill(wm_pid, SIGTERM);
  for (int i = 0; i < 300; i++) {
    int status;
    if (waitpid(wm_pid, &status, WNOHANG) != 0) {
      wm_pid = -1;
      return;
    }
    usleep(10000);
  }
  kill(wm_pid, SIGKILL);
  waitpid(wm_pid, nullptr, 0);
  wm_pid = -1;
}

// CPU time in ns and the number of times the manager was put on a CPU (its
// wake-ups), summed over its threads from /proc/PID/task/*/schedstat.
struct CpuSample {
  uint64_t ns = 0;
  uint64_t runs = 0;
};

CpuSample ReadCpu() {
  CpuSample s;
  if (wm_pid <= 0) return s;
  std::string dir = "/proc/" + std::to_string(wm_pid) + "/task";
  DIR *d = opendir(dir.c_str());
  if (!d) return s;
  while (dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    FILE *f = fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r");
    if (!f) continue;
    unsigned long long run = 0, wait = 0, slices = 0;
    if (fscanf(f, "%llu %llu %llu", &run, &wait, &slices) == 3) {
      s.ns += run;
      s.runs += slices;
    }
    fclose(f);
  }
  closedir(d);
  return s;
}

// A field of /proc/PID/status in KiB ("VmRSS", "VmHWM") or as a count.
long ReadStatus(const char *field) {
  if (wm_pid <= 0) return -1;
  FILE *f = fopen(("/proc/" + std::to_string(wm_pid) + "/status").c_str(), "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  size_t len = strlen(field);
  while (fgets(line, sizeof(line), f)) {
    if (strncmp(line, field, len) == 0 && line[len] == ':') {
      value = atol(line + len + 1);
      break;
    }
  }
  fclose(f);
  return value;
}

// ---- the bench modules ---------------------------------------------------

int report_fd = -1;
std::string report_pending;
std::map<std::string, int> report_counts;  // "READY", "DONE", "SEEN" -> lines so far
std::map<std::string, unsigned long> packet_counts;  // module id -> COUNT

void OpenModuleFifos() {
  if (opt.modules == 0) return;
  std::string report = opt.fifo_dir + "/report";
  mkfifo(report.c_str(), 0600);
  report_fd = open(report.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (report_fd < 0) Fail("cannot open " + report);
  for (int i = 0; i < opt.modules; i++) {
    std::string ctl = opt.fifo_dir + "/ctl" + std::to_string(i);
    mkfifo(ctl.c_str(), 0600);
  }
}

void ReadReports() {
  if (report_fd < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(report_fd, buf, sizeof(buf))) > 0) report_pending.append(buf, static_cast<size_t>(n));
  size_t nl;
  while ((nl = report_pending.find('\n')) != std::string::npos) {
    std::string line = report_pending.substr(0, nl);
    report_pending.erase(0, nl + 1);
    std::string word = line.substr(0, line.find(' '));
    report_counts[word]++;
    if (word == "COUNT") {
      char idbuf[64];
      unsigned long total = 0;
      if (sscanf(line.c_str(), "COUNT %lu %63s", &total, idbuf) == 2) packet_counts[idbuf] = total;
    }
  }
}

// Writes one line to module i's control FIFO.
void ToModule(int i, const std::string &line) {
  std::string ctl = opt.fifo_dir + "/ctl" + std::to_string(i);
  int fd = open(ctl.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) Fail("cannot write to " + ctl + " (is the module running?)");
  std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) Fail("short write to " + ctl);
  close(fd);
}

// ---- RECORD: the manager's traffic ----------------------------------------

struct Traffic {
  uint64_t requests = 0, replies = 0, events = 0, errors = 0;
  std::map<std::pair<int, uint32_t>, uint64_t> req_by;  // (opcode, atom of GetProperty)
  std::map<std::pair<int, uint32_t>, uint64_t> rep_by;
  std::map<int, uint64_t> ev_by;
  std::map<std::pair<int, int>, uint64_t> err_by;  // (error code, major opcode)
};

Traffic traffic;
uint8_t seq_op[65536];
uint32_t seq_atom[65536];
Display *record_data = nullptr;
Display *record_ctl = nullptr;
XRecordContext record_context = 0;

const std::map<int, const char *> kOpNames = {
    {1, "CreateWindow"}, {2, "ChangeWindowAttributes"}, {3, "GetWindowAttributes"}, {4, "DestroyWindow"},
    {5, "DestroySubwindows"}, {6, "ChangeSaveSet"}, {7, "ReparentWindow"}, {8, "MapWindow"},
    {9, "MapSubwindows"}, {10, "UnmapWindow"}, {11, "UnmapSubwindows"}, {12, "ConfigureWindow"},
    {13, "CirculateWindow"}, {14, "GetGeometry"}, {15, "QueryTree"}, {16, "InternAtom"},
    {17, "GetAtomName"}, {18, "ChangeProperty"}, {19, "DeleteProperty"}, {20, "GetProperty"},
    {21, "ListProperties"}, {22, "SetSelectionOwner"}, {23, "GetSelectionOwner"}, {24, "ConvertSelection"},
    {25, "SendEvent"}, {26, "GrabPointer"}, {27, "UngrabPointer"}, {28, "GrabButton"},
    {29, "UngrabButton"}, {30, "ChangeActivePointerGrab"}, {31, "GrabKeyboard"}, {32, "UngrabKeyboard"},
    {33, "GrabKey"}, {34, "UngrabKey"}, {35, "AllowEvents"}, {36, "GrabServer"},
    {37, "UngrabServer"}, {38, "QueryPointer"}, {39, "GetMotionEvents"}, {40, "TranslateCoords"},
    {41, "WarpPointer"}, {42, "SetInputFocus"}, {43, "GetInputFocus"}, {44, "QueryKeymap"},
    {45, "OpenFont"}, {46, "CloseFont"}, {47, "QueryFont"}, {48, "QueryTextExtents"},
    {49, "ListFonts"}, {50, "ListFontsWithInfo"}, {51, "SetFontPath"}, {52, "GetFontPath"},
    {53, "CreatePixmap"}, {54, "FreePixmap"}, {55, "CreateGC"}, {56, "ChangeGC"},
    {57, "CopyGC"}, {58, "SetDashes"}, {59, "SetClipRectangles"}, {60, "FreeGC"},
    {61, "ClearArea"}, {62, "CopyArea"}, {63, "CopyPlane"}, {64, "PolyPoint"},
    {65, "PolyLine"}, {66, "PolySegment"}, {67, "PolyRectangle"}, {68, "PolyArc"},
    {69, "FillPoly"}, {70, "PolyFillRectangle"}, {71, "PolyFillArc"}, {72, "PutImage"},
    {73, "GetImage"}, {74, "PolyText8"}, {75, "PolyText16"}, {76, "ImageText8"},
    {77, "ImageText16"}, {78, "CreateColormap"}, {79, "FreeColormap"}, {80, "CopyColormapAndFree"},
    {81, "InstallColormap"}, {82, "UninstallColormap"}, {83, "ListInstalledColormaps"}, {84, "AllocColor"},
    {85, "AllocNamedColor"}, {86, "AllocColorCells"}, {87, "AllocColorPlanes"}, {88, "FreeColors"},
    {89, "StoreColors"}, {90, "StoreNamedColor"}, {91, "QueryColors"}, {92, "LookupColor"},
    {93, "CreateCursor"}, {94, "CreateGlyphCursor"}, {95, "FreeCursor"}, {96, "RecolorCursor"},
    {97, "QueryBestSize"}, {98, "QueryExtension"}, {99, "ListExtensions"}, {100, "ChangeKeyboardMapping"},
    {101, "GetKeyboardMapping"}, {102, "ChangeKeyboardControl"}, {103, "GetKeyboardControl"}, {104, "Bell"},
    {105, "ChangePointerControl"}, {106, "GetPointerControl"}, {107, "SetScreenSaver"}, {108, "GetScreenSaver"},
    {109, "ChangeHosts"}, {110, "ListHosts"}, {111, "SetAccessControl"}, {112, "SetCloseDownMode"},
    {113, "KillClient"}, {114, "RotateProperties"}, {115, "ForceScreenSaver"}, {116, "SetPointerMapping"},
    {117, "GetPointerMapping"}, {118, "SetModifierMapping"}, {119, "GetModifierMapping"}, {127, "NoOperation"},
};

const char *kEventNames[] = {
    "0", "1", "KeyPress", "KeyRelease", "ButtonPress", "ButtonRelease", "MotionNotify",
    "EnterNotify", "LeaveNotify", "FocusIn", "FocusOut", "KeymapNotify", "Expose",
    "GraphicsExpose", "NoExpose", "VisibilityNotify", "CreateNotify", "DestroyNotify",
    "UnmapNotify", "MapNotify", "MapRequest", "ReparentNotify", "ConfigureNotify",
    "ConfigureRequest", "GravityNotify", "ResizeRequest", "CirculateNotify", "CirculateRequest",
    "PropertyNotify", "SelectionClear", "SelectionRequest", "SelectionNotify", "ColormapNotify",
    "ClientMessage", "MappingNotify", "GenericEvent"};

std::map<int, std::string> ext_names;  // major opcode -> extension name

std::string RequestName(Display *dpy, std::pair<int, uint32_t> key) {
  std::string name;
  auto it = kOpNames.find(key.first);
  if (it != kOpNames.end()) {
    name = it->second;
  } else if (ext_names.count(key.first)) {
    name = ext_names[key.first] + ":" + std::to_string(key.second);
    return name;
  } else {
    name = "op" + std::to_string(key.first);
  }
  if (key.second != 0) {
    char *atom = XGetAtomName(dpy, key.second);
    name += std::string("(") + (atom ? atom : "?") + ")";
    if (atom) XFree(atom);
  }
  return name;
}

void RecordCallback(XPointer, XRecordInterceptData *d) {
  if (d->data_len > 0 && d->data) {
    const uint8_t *p = d->data;
    if (d->category == XRecordFromClient) {
      traffic.requests++;
      int op = p[0];
      uint32_t atom = 0;
      if (op == 20 && d->data_len * 4 >= 12) memcpy(&atom, p + 8, 4);  // GetProperty's property
      if (op >= 128) atom = p[1];                                       // an extension's minor
      traffic.req_by[{op, atom}]++;
      seq_op[d->client_seq & 0xffff] = static_cast<uint8_t>(op);
      seq_atom[d->client_seq & 0xffff] = atom;
    } else if (d->category == XRecordFromServer) {
      if (p[0] == 1 /* a reply */) {
        traffic.replies++;
        uint16_t seq;
        memcpy(&seq, p + 2, 2);
        traffic.rep_by[{seq_op[seq], seq_atom[seq]}]++;
      } else if (p[0] == 0 /* an error */) {
        traffic.errors++;
        if (d->data_len * 4 >= 11) traffic.err_by[{p[1], p[10]}]++;
      } else {
        traffic.events++;
        traffic.ev_by[p[0] & 0x7f]++;
      }
    }
  }
  XRecordFreeData(d);
}

// Records every client that connects from now on (the manager; the bench
// modules do not talk to the X server).
void StartRecording() {
  record_ctl = XOpenDisplay(opt.display.c_str());
  record_data = XOpenDisplay(opt.display.c_str());
  if (!record_ctl || !record_data) Fail("cannot open the RECORD connections");
  int major, minor;
  if (!XRecordQueryVersion(record_ctl, &major, &minor)) Fail("the X server has no RECORD extension");
  XRecordRange *range = XRecordAllocRange();
  range->core_requests = {1, 127};
  range->core_replies = {1, 127};
  range->ext_requests = {{128, 255}, {0, 65535}};
  range->ext_replies = {{128, 255}, {0, 65535}};
  range->delivered_events = {2, 127};
  range->errors = {0, 255};
  XRecordClientSpec wspec = XRecordFutureClients;
  record_context = XRecordCreateContext(record_ctl, XRecordFromClientSequence, &wspec, 1, &range, 1);
  XFree(range);
  if (!record_context) Fail("XRecordCreateContext failed");
  XSync(record_ctl, False);
  if (!XRecordEnableContextAsync(record_data, record_context, RecordCallback, nullptr))
    Fail("XRecordEnableContextAsync failed");
}

void PumpRecord() {
  if (record_data) XRecordProcessReplies(record_data);
}

// ---- the client windows ----------------------------------------------------

Display *dpy = nullptr;
Window root;
int screen_w, screen_h;
bool managed = false;  // a manager runs: windows count once reparented

struct Win {
  Window w = 0;
  Window frame = 0;
  bool reparented = false;  // its parent is not the root
  bool ready = false;       // reparented (when managed) and viewable since
  bool on_root = false;     // reparented back to the root
  bool unmapped = false;
  bool frame_unmapped = false;
  bool frame_mapped = false;
  int width = 0, height = 0;
  int frame_x = 0, frame_y = 0;
};

std::vector<Win> wins;
std::unordered_map<Window, size_t> by_window;
std::unordered_map<Window, size_t> by_frame;
int ready_count = 0, root_count = 0, unmap_count = 0, frame_unmap_count = 0, frame_map_count = 0;
// Children of the root destroyed (frames, or the windows themselves without
// a manager), counted when the root's structure is watched.
int gone_count = 0;
std::unordered_set<Window> gone_watch;

void ResetCounts() {
  ready_count = root_count = unmap_count = frame_unmap_count = frame_map_count = 0;
  for (Win &w : wins) {
    w.ready = w.on_root = w.unmapped = w.frame_unmapped = w.frame_mapped = false;
  }
}

void HandleEvent(const XEvent &ev) {
  switch (ev.type) {
    case DestroyNotify: {
      if (ev.xdestroywindow.event == root && gone_watch.erase(ev.xdestroywindow.window))
        gone_count++;
      break;
    }
    case ReparentNotify: {
      auto it = by_window.find(ev.xreparent.window);
      if (it == by_window.end()) return;
      Win &w = wins[it->second];
      if (ev.xreparent.parent == root) {
        w.reparented = false;
        if (!w.on_root) {
          w.on_root = true;
          root_count++;
        }
      } else {
        w.reparented = true;
      }
      if (w.ready) {
        w.ready = false;
        ready_count--;
      }
      break;
    }
    case VisibilityNotify: {
      auto it = by_window.find(ev.xvisibility.window);
      if (it == by_window.end()) return;
      Win &w = wins[it->second];
      if (!w.ready && (w.reparented || !managed)) {
        w.ready = true;
        ready_count++;
      }
      break;
    }
    case UnmapNotify: {
      if (ev.xunmap.event != ev.xunmap.window) return;
      auto f = by_frame.find(ev.xunmap.window);
      if (f != by_frame.end()) {
        Win &w = wins[f->second];
        if (!w.frame_unmapped) {
          w.frame_unmapped = true;
          frame_unmap_count++;
        }
        return;
      }
      auto it = by_window.find(ev.xunmap.window);
      if (it == by_window.end()) return;
      Win &w = wins[it->second];
      if (!w.unmapped) {
        w.unmapped = true;
        unmap_count++;
      }
      if (w.ready) {
        w.ready = false;
        ready_count--;
      }
      break;
    }
    case MapNotify: {
      if (ev.xmap.event != ev.xmap.window) return;
      auto f = by_frame.find(ev.xmap.window);
      if (f != by_frame.end()) {
        Win &w = wins[f->second];
        if (!w.frame_mapped) {
          w.frame_mapped = true;
          frame_map_count++;
        }
      }
      break;
    }
    case ConfigureNotify: {
      if (ev.xconfigure.event != ev.xconfigure.window) return;
      auto f = by_frame.find(ev.xconfigure.window);
      if (f != by_frame.end()) {
        wins[f->second].frame_x = ev.xconfigure.x;
        wins[f->second].frame_y = ev.xconfigure.y;
        return;
      }
      auto it = by_window.find(ev.xconfigure.window);
      if (it == by_window.end()) return;
      if (!ev.xconfigure.send_event) {
        wins[it->second].width = ev.xconfigure.width;
        wins[it->second].height = ev.xconfigure.height;
      }
      break;
    }
    default:
      break;
  }
}

int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

// Handles events until done() or the deadline; false on time-out. Also reads
// the modules' reports and the RECORD stream while waiting.
bool Pump(const std::function<bool()> &done, double timeout_ms = -1) {
  if (timeout_ms < 0) timeout_ms = opt.timeout_s * 1000.0;
  auto t0 = Clock::now();
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      HandleEvent(ev);
    }
    ReadReports();
    PumpRecord();
    if (done()) return true;
    if (MsSince(t0) > timeout_ms) return false;
    pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {report_fd, POLLIN, 0}};
    poll(p, report_fd >= 0 ? 2 : 1, record_data ? 2 : 20);
  }
}

void PumpOrFail(const std::function<bool()> &done, const std::string &what) {
  if (!Pump(done)) Fail("timed out after " + std::to_string(opt.timeout_s) + " s waiting for " + what);
}

// Waits until the manager's CPU time has not moved for quiet_ms; returns the
// time of its last movement (ms after t0). Events keep being handled.
double WaitIdle(Clock::time_point t0, double quiet_ms = 300) {
  if (wm_pid <= 0) return 0;
  CpuSample last = ReadCpu();
  auto last_change = Clock::now();
  Pump([&] {
    CpuSample now = ReadCpu();
    if (now.ns != last.ns) {
      last = now;
      last_change = Clock::now();
    }
    return MsSince(last_change) >= quiet_ms;
  }, 60000);
  return MsSince(t0, last_change);
}

void SetHints(Window w, int x, int y, int width, int height, int index) {
  XSizeHints *size = XAllocSizeHints();
  size->flags = USPosition | USSize;
  size->x = x;
  size->y = y;
  size->width = width;
  size->height = height;
  XSetWMNormalHints(dpy, w, size);
  XFree(size);
  XWMHints *hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(dpy, w, hints);
  XFree(hints);
  XClassHint *cls = XAllocClassHint();
  cls->res_name = const_cast<char *>("benchwin");
  cls->res_class = const_cast<char *>("BenchWin");
  XSetClassHint(dpy, w, cls);
  XFree(cls);
  std::string name = "bench window " + std::to_string(index);
  XStoreName(dpy, w, name.c_str());
  XSetIconName(dpy, w, name.c_str());
}

// Creates count windows (not mapped) spread over the screen.
void CreateWindows(int count, int width = 100, int height = 80) {
  for (int i = 0; i < count; i++) {
    int x = 20 + (i * 37) % std::max(1, screen_w - width - 160);
    int y = 40 + (i * 53) % std::max(1, screen_h - height - 120);
    XSetWindowAttributes a;
    a.background_pixel = WhitePixel(dpy, DefaultScreen(dpy));
    a.event_mask = StructureNotifyMask | VisibilityChangeMask;
    Window w = XCreateWindow(dpy, root, x, y, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWEventMask, &a);
    SetHints(w, x, y, width, height, static_cast<int>(wins.size()));
    for (int k = 0; k < opt.children; k++) {
      Window c = XCreateWindow(dpy, w, (k * 7) % width, 0, 6, 6, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel, &a);
      XMapWindow(dpy, c);
    }
    Win rec;
    rec.w = w;
    rec.width = width;
    rec.height = height;
    by_window[w] = wins.size();
    wins.push_back(rec);
  }
  XSync(dpy, False);
}

// The child of the root that holds w (its frame), or w itself.
Window TopOf(Window w) {
  for (;;) {
    Window r, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &r, &parent, &kids, &n)) return w;
    if (kids) XFree(kids);
    if (parent == root || parent == 0) return w;
    w = parent;
  }
}

// Finds every window's frame and listens to its structure events.
void FindFrames() {
  by_frame.clear();
  for (size_t i = 0; i < wins.size(); i++) {
    Window f = TopOf(wins[i].w);
    wins[i].frame = f;
    if (f != wins[i].w) {
      XSelectInput(dpy, f, StructureNotifyMask);
      by_frame[f] = i;
    }
  }
  XSync(dpy, False);
}

// Checks with the server (untimed) that every window is viewable and, under a
// manager, not a direct child of the root.
void VerifyViewable(const std::string &phase) {
  int bad = 0;
  for (const Win &w : wins) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w.w, &a) || a.map_state != IsViewable) bad++;
    else if (managed && TopOf(w.w) == w.w) bad++;
  }
  if (bad) Fail(phase + ": " + std::to_string(bad) + " windows are not viewable in a frame");
}

// Waits until the manager owns the screen, then for the first module's first
// answer, then until the manager is idle.
void WaitManagerReady() {
  if (opt.wm.empty()) return;
  auto t0 = Clock::now();
  PumpOrFail([&] {
    if (!ManagerAlive()) Fail("the manager ended during start-up (see its log)");
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    return (a.all_event_masks & SubstructureRedirectMask) != 0;
  }, "the manager to own the screen");
  if (opt.modules > 0)
    PumpOrFail([&] { return report_counts["READY"] >= opt.modules; }, "every bench module's first answer");
  Result("ready_ms", MsSince(t0));
  WaitIdle(Clock::now());
}

Traffic Diff(const Traffic &a, const Traffic &b) {
  Traffic d;
  d.requests = b.requests - a.requests;
  d.replies = b.replies - a.replies;
  d.events = b.events - a.events;
  d.errors = b.errors - a.errors;
  for (auto &[k, v] : b.req_by) {
    auto it = a.req_by.find(k);
    uint64_t n = v - (it == a.req_by.end() ? 0 : it->second);
    if (n) d.req_by[k] = n;
  }
  for (auto &[k, v] : b.rep_by) {
    auto it = a.rep_by.find(k);
    uint64_t n = v - (it == a.rep_by.end() ? 0 : it->second);
    if (n) d.rep_by[k] = n;
  }
  for (auto &[k, v] : b.ev_by) {
    auto it = a.ev_by.find(k);
    uint64_t n = v - (it == a.ev_by.end() ? 0 : it->second);
    if (n) d.ev_by[k] = n;
  }
  for (auto &[k, v] : b.err_by) {
    auto it = a.err_by.find(k);
    uint64_t n = v - (it == a.err_by.end() ? 0 : it->second);
    if (n) d.err_by[k] = n;
  }
  return d;
}

// Lets the last of the manager's traffic reach the record connection.
Traffic TrafficNow() {
  if (!record_data) return traffic;
  WaitIdle(Clock::now(), 200);
  Pump([] { return false; }, 100);
  return traffic;
}

void PrintTraffic(const std::string &phase, const Traffic &before, double per) {
  if (!record_data) return;
  Traffic d = Diff(before, TrafficNow());
  printf("TRAFFIC %s per=%g requests=%llu replies=%llu events=%llu errors=%llu\n", phase.c_str(), per,
         (unsigned long long)d.requests, (unsigned long long)d.replies, (unsigned long long)d.events,
         (unsigned long long)d.errors);
  for (auto &[k, v] : d.req_by)
    printf("TRAFFIC_REQ %s %s %llu\n", phase.c_str(), RequestName(dpy, k).c_str(), (unsigned long long)v);
  for (auto &[k, v] : d.rep_by)
    printf("TRAFFIC_REP %s %s %llu\n", phase.c_str(), RequestName(dpy, k).c_str(), (unsigned long long)v);
  for (auto &[k, v] : d.ev_by)
    printf("TRAFFIC_EV %s %s %llu\n", phase.c_str(),
           k < static_cast<int>(sizeof(kEventNames) / sizeof(*kEventNames)) ? kEventNames[k]
                                                                            : std::to_string(k).c_str(),
           (unsigned long long)v);
  for (auto &[k, v] : d.err_by) {
    char text[128] = "";
    XGetErrorText(dpy, k.first, text, sizeof(text));
    printf("TRAFFIC_ERR %s %s(%s) %llu\n", phase.c_str(), RequestName(dpy, {k.second, 0}).c_str(), text,
           (unsigned long long)v);
  }
  fflush(stdout);
}

void Memory(const std::string &key) {
  if (wm_pid <= 0) return;
  Result(key + "_rss_kib", static_cast<double>(ReadStatus("VmRSS")));
  Result(key + "_hwm_kib", static_cast<double>(ReadStatus("VmHWM")));
}

// ---- the scenarios -----------------------------------------------------------

// Maps every window at once; until each is (reparented and) viewable. With
// --trickle one at a time, each once the one before is viewable.
double MapBurst() {
  ResetCounts();
  auto t0 = Clock::now();
  if (opt.trickle) {
    for (size_t i = 0; i < wins.size(); i++) {
      XMapWindow(dpy, wins[i].w);
      XFlush(dpy);
      PumpOrFail([&] { return ready_count >= static_cast<int>(i + 1); }, "the window to be viewable");
    }
    return MsSince(t0);
  }
  for (Win &w : wins) XMapWindow(dpy, w.w);
  XFlush(dpy);
  PumpOrFail([] { return ready_count >= static_cast<int>(wins.size()); }, "every window to be viewable");
  return MsSince(t0);
}

// Withdraws every window at once; until each is back on the root (managed)
// or unmapped (floor).
double UnmapBurst() {
  ResetCounts();
  auto t0 = Clock::now();
  for (Win &w : wins) XWithdrawWindow(dpy, w.w, DefaultScreen(dpy));
  XFlush(dpy);
  int n = static_cast<int>(wins.size());
  PumpOrFail([&] { return managed ? root_count >= n : unmap_count >= n; },
             managed ? "every window back on the root" : "every window unmapped");
  return MsSince(t0);
}

// burst: map-burst N, memory, desk switch (through a bench module), traffic,
// unmap-burst N.
void ScenarioBurst() {
  StartManager();
  WaitManagerReady();
  Memory("empty");
  CreateWindows(opt.n);
  Traffic t_map = traffic;
  CpuSample c_map = ReadCpu();
  double map_ms = MapBurst();
  Result("map_ms", map_ms);
  auto t_idle = Clock::now();
  if (managed) {
    Result("map_idle_ms", map_ms + WaitIdle(t_idle));
    Result("map_cpu_ms", (ReadCpu().ns - c_map.ns) / 1e6);
  }
  PrintTraffic("map", t_map, opt.n);
  VerifyViewable("map-burst");
  Memory("mapped");
  if (managed) FindFrames();
  if (managed && opt.modules > 0) {
    int n = static_cast<int>(wins.size());
    ResetCounts();
    CpuSample c0 = ReadCpu();
    auto t0 = Clock::now();
    ToModule(0, "Desk 0 1");
    PumpOrFail([&] { return frame_unmap_count >= n; }, "every frame unmapped after Desk 0 1");
    Result("desk_out_ms", MsSince(t0));
    WaitIdle(Clock::now());
    Result("desk_out_cpu_ms", (ReadCpu().ns - c0.ns) / 1e6);
    CpuSample c1 = ReadCpu();
    auto t1 = Clock::now();
    ToModule(0, "Desk 0 0");
    PumpOrFail([&] { return frame_map_count >= n; }, "every frame mapped after Desk 0 0");
    Result("desk_in_ms", MsSince(t1));
    WaitIdle(Clock::now());
    Result("desk_in_cpu_ms", (ReadCpu().ns - c1.ns) / 1e6);
  } else if (!managed) {
    int n = static_cast<int>(wins.size());
    ResetCounts();
    auto t0 = Clock::now();
    for (Win &w : wins) XUnmapWindow(dpy, w.w);
    XFlush(dpy);
    PumpOrFail([&] { return unmap_count >= n; }, "every window unmapped");
    Result("desk_out_ms", MsSince(t0));
    ResetCounts();
    auto t1 = Clock::now();
    for (Win &w : wins) XMapWindow(dpy, w.w);
    XFlush(dpy);
    PumpOrFail([&] { return ready_count >= n; }, "every window viewable");
    Result("desk_in_ms", MsSince(t1));
  }

  if (record_data) {
    // Configure traffic: m requests alternating the first window's geometry.
    Traffic t_cfg = TrafficNow();
    for (int i = 0; i < opt.m; i++) {
      int k = (i == opt.m - 1) ? 2 : i % 2;
      XMoveResizeWindow(dpy, wins[0].w, 300 + 20 * k, 300 + 10 * k, 200 + 20 * k, 150 + 10 * k);
    }
    XFlush(dpy);
    PumpOrFail([] { return wins[0].width == 240 && wins[0].height == 170; }, "the last configure request");
    PrintTraffic("configure", t_cfg, opt.m);
  }

  Traffic t_unmap = TrafficNow();
  CpuSample c_unmap = ReadCpu();
  double unmap_ms = UnmapBurst();
  Result("unmap_ms", unmap_ms);
  if (managed) {
    WaitIdle(Clock::now());
    Result("unmap_cpu_ms", (ReadCpu().ns - c_unmap.ns) / 1e6);
  }
  PrintTraffic("unmap", t_unmap, opt.n);
  Memory("released");
}

// storm: others windows on screen, then m configure requests on the first one
// alternating between two geometries (the last one a third, to know it came).
void ScenarioStorm() {
  StartManager();
  WaitManagerReady();
  CreateWindows(opt.others + 1);
  MapBurst();
  WaitIdle(Clock::now());
  XWindowAttributes before;
  XGetWindowAttributes(dpy, wins[0].w, &before);
  const long rss0 = ReadStatus("VmRSS"), hwm0 = ReadStatus("VmHWM");
  CpuSample c0 = ReadCpu();
  auto t0 = Clock::now();
  for (int i = 0; i < opt.m; i++) {
    int k = (i == opt.m - 1) ? 2 : i % 2;
    if (opt.jump)  // over the other frames, between two distant places
      XMoveResizeWindow(dpy, wins[0].w, k == 1 ? 400 : 100, k == 1 ? 300 : 100, 400 + 20 * (k / 2),
                        300 + 10 * (k / 2));
    else
      XMoveResizeWindow(dpy, wins[0].w, 300 + 20 * k, 300 + 10 * k, 200 + 20 * k, 150 + 10 * k);
  }
  XFlush(dpy);
  const int last_w = opt.jump ? 420 : 240, last_h = opt.jump ? 310 : 170;
  PumpOrFail([&] { return wins[0].width == last_w && wins[0].height == last_h; },
             "the last configure request to be reflected");
  double reflected = MsSince(t0);
  Result("storm_ms", reflected);
  if (managed) {
    double idle = WaitIdle(t0);
    Result("storm_idle_ms", std::max(idle, reflected));
    Result("storm_idle_after_ms", std::max(0.0, idle - reflected));
    Result("storm_cpu_ms", (ReadCpu().ns - c0.ns) / 1e6);
    // What the storm left in the manager's memory once it is idle, and how
    // far the storm raised its peak.
    const long rss1 = ReadStatus("VmRSS"), hwm1 = ReadStatus("VmHWM");
    if (rss0 >= 0 && rss1 >= 0) Result("storm_rss_growth_kib", static_cast<double>(rss1 - rss0));
    if (hwm0 >= 0 && hwm1 >= 0) Result("storm_hwm_growth_kib", static_cast<double>(hwm1 - hwm0));
  }
}

// startup: n windows mapped before the manager starts; until all are framed.
void ScenarioStartup() {
  CreateWindows(opt.n);
  bool was = managed;
  managed = false;
  double floor_ms = MapBurst();
  managed = was;
  if (!managed) {
    Result("startup_ms", floor_ms);
    return;
  }
  ResetCounts();
  for (Win &w : wins) w.reparented = false;
  auto t0 = Clock::now();
  StartManager();
  PumpOrFail([] { return ready_count >= static_cast<int>(wins.size()); },
             "every existing window to be framed and viewable");
  Result("startup_ms", MsSince(t0));
  VerifyViewable("startup-capture");
  WaitIdle(Clock::now());
  Result("startup_cpu_ms", ReadCpu().ns / 1e6);
  Memory("startup");
}

// death: a second client maps n windows and ends; until every frame (every
// window without a manager) is destroyed. With --children, each window holds
// that many mapped children, as a frame holds its pieces.
void ScenarioDeath() {
  StartManager();
  WaitManagerReady();
  Display *client = XOpenDisplay(opt.display.c_str());
  if (!client) Fail("cannot open the dying client's connection");
  Display *mine = dpy;
  dpy = client;  // CreateWindows makes them on the dying connection
  CreateWindows(opt.n);
  dpy = mine;
  for (Win &w : wins) XSelectInput(dpy, w.w, StructureNotifyMask | VisibilityChangeMask);
  XSync(dpy, False);
  for (Win &w : wins) XMapWindow(client, w.w);
  XFlush(client);
  PumpOrFail([] { return ready_count >= static_cast<int>(wins.size()); }, "every window to be viewable");
  WaitIdle(Clock::now());
  gone_watch.clear();
  gone_count = 0;
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  for (Win &w : wins) gone_watch.insert(managed ? TopOf(w.w) : w.w);
  const int n = static_cast<int>(gone_watch.size());
  CpuSample c0 = ReadCpu();
  auto t0 = Clock::now();
  XCloseDisplay(client);
  PumpOrFail([&] { return gone_count >= n; }, "every frame of the dead client to be gone");
  Result("death_ms", MsSince(t0));
  if (managed) {
    WaitIdle(Clock::now());
    Result("death_cpu_ms", (ReadCpu().ns - c0.ns) / 1e6);
  }
  wins.clear();
  by_window.clear();
}

// restart: n windows framed, then SIGUSR1; until every window is framed by
// the new instance again.
void ScenarioRestart() {
  StartManager();
  WaitManagerReady();
  CreateWindows(opt.n);
  MapBurst();
  WaitIdle(Clock::now());
  if (!managed) return;
  ResetCounts();
  for (Win &w : wins) w.reparented = false;
  // Reparented to the root (given back) and into a new frame, then viewable.
  auto t0 = Clock::now();
  kill(wm_pid, SIGUSR1);
  PumpOrFail([] { return ready_count >= static_cast<int>(wins.size()); },
             "every window framed again after the restart");
  Result("restart_ms", MsSince(t0));
  VerifyViewable("restart");
}

// move: an XTest drag over a small window's title, on top of opt.under
// others: press, motions 1 pixel apart, release; until the frame is at the
// end; how far the frame lags behind the last motion; CPU per motion event;
// with --record, the manager's traffic during the drag. --motion-gap sends the
// motions at a pointer's pace, whether the server keeps up or not.
void ScenarioMove() {
  int ev, err, maj, min;
  if (!XTestQueryExtension(dpy, &ev, &err, &maj, &min)) Fail("the X server has no XTEST extension");
  StartManager();
  WaitManagerReady();
  if (opt.under > 0) CreateWindows(opt.under);
  CreateWindows(1, 100, 80);  // the dragged window, mapped last: over the others
  const size_t dragged = wins.size() - 1;
  MapBurst();
  WaitIdle(Clock::now());
  int px = 70, py = 60;  // the floor presses on the root here
  if (managed) {
    FindFrames();
    Window child;
    int cx, cy;
    XTranslateCoordinates(dpy, wins[dragged].w, wins[dragged].frame, 0, 0, &cx, &cy, &child);
    XWindowAttributes fa;
    XGetWindowAttributes(dpy, wins[dragged].frame, &fa);
    wins[dragged].frame_x = fa.x;
    wins[dragged].frame_y = fa.y;
    px = fa.x + cx + 50;
    py = fa.y + std::max(1, cy - 3);  // just above the client: the title
    if (cy < 6) Fail("the window has no title to drag");
  }
  int start_x = wins[dragged].frame_x;
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), px, py, CurrentTime);
  XSync(dpy, False);
  WaitIdle(Clock::now(), 100);
  if (managed) {
    Window r, top = None;
    int rx, ry, wx, wy;
    unsigned mask;
    XQueryPointer(dpy, root, &r, &top, &rx, &ry, &wx, &wy, &mask);
    if (top != wins[dragged].frame) Fail("another window is over the title to be dragged");
  }
  CpuSample c0 = ReadCpu();
  Traffic t_move = TrafficNow();
  auto t0 = Clock::now();
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XSync(dpy, False);
  int steps = std::min(opt.motions, screen_w - px - 2);
  for (int i = 1; i <= opt.motions; i++) {
    // Right until the screen's edge is near, then back along the row below.
    int x = (i <= steps) ? px + i : px + steps - (i - steps);
    int y = (i <= steps) ? py : py + 1;
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    if (opt.motion_gap_us > 0) {
      XFlush(dpy);
      std::this_thread::sleep_for(std::chrono::microseconds(opt.motion_gap_us));
    } else {
      XSync(dpy, False);
    }
  }
  auto t_last = Clock::now();
  int end_x = (opt.motions <= steps) ? px + opt.motions : px + steps - (opt.motions - steps);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
  if (managed) {
    int want = start_x + (end_x - px);
    PumpOrFail([&] { return wins[dragged].frame_x == want; }, "the frame at the end of the drag");
  }
  double ms = MsSince(t0);
  Result("move_ms", ms);
  Result("move_lag_ms", MsSince(t_last));
  if (managed) {
    double idle = WaitIdle(t0);
    Result("move_idle_ms", std::max(idle, ms));
    Result("move_cpu_us_per_motion", (ReadCpu().ns - c0.ns) / 1e3 / opt.motions);
    PrintTraffic("move", t_move, opt.motions);
  }
}

// fanout: one window moved by its client `moves` times while the manager
// runs opt.modules bench modules; until every module has the last move's
// configuration packet.
void ScenarioFanout() {
  if (managed && opt.modules == 0) Fail("the module fan-out needs --modules");
  StartManager();
  WaitManagerReady();
  CreateWindows(1, 100, 80);
  MapBurst();
  WaitIdle(Clock::now());
  ReadReports();
  int seen0 = report_counts["SEEN"];
  for (int i = 0; i < opt.modules; i++)
    ToModule(i, "!watch " + std::to_string(wins[0].w) + " 850 650");
  // The FIFOs are read by the modules' own loops; give them the watch first.
  for (int i = 0; i < opt.modules; i++) ToModule(i, "!count");
  PumpOrFail([&] { return static_cast<int>(packet_counts.size()) >= opt.modules; }, "every module's count");
  std::map<std::string, unsigned long> before = packet_counts;
  auto t0 = Clock::now();
  for (int i = 0; i < opt.moves; i++) {
    int x = 100 + (i * 7) % 500, y = 100 + (i * 3) % 400;
    if (i == opt.moves - 1) x = 900, y = 700;
    XMoveWindow(dpy, wins[0].w, x, y);
  }
  XFlush(dpy);
  if (managed) {
    PumpOrFail([&] { return report_counts["SEEN"] - seen0 >= opt.modules; },
               "every module to have the last move's packet");
  } else {
    PumpOrFail([] {
      XWindowAttributes a;
      XGetWindowAttributes(dpy, wins[0].w, &a);
      return a.x == 900 && a.y == 700;
    }, "the last move");
  }
  Result("fanout_ms", MsSince(t0));
  if (managed && opt.modules > 0) {
    packet_counts.clear();
    for (int i = 0; i < opt.modules; i++) ToModule(i, "!count");
    PumpOrFail([&] { return static_cast<int>(packet_counts.size()) >= opt.modules; }, "every module's count");
    double sum = 0;
    for (auto &[id, n] : packet_counts) sum += static_cast<double>(n - before[id]);
    // The !count answers are not packets; a COMMAND_DONE is none either here.
    Result("fanout_packets_per_module", sum / opt.modules);
  }
}

// idle: n windows managed, then the manager's CPU and wake-ups over a window.
void ScenarioIdle() {
  StartManager();
  WaitManagerReady();
  CreateWindows(opt.n);
  MapBurst();
  WaitIdle(Clock::now(), 500);
  CpuSample c0 = ReadCpu();
  long v0 = ReadStatus("voluntary_ctxt_switches"), n0 = ReadStatus("nonvoluntary_ctxt_switches");
  usleep(static_cast<useconds_t>(opt.idle_seconds * 1e6));
  CpuSample c1 = ReadCpu();
  long v1 = ReadStatus("voluntary_ctxt_switches"), n1 = ReadStatus("nonvoluntary_ctxt_switches");
  Result("idle_cpu_ms", (c1.ns - c0.ns) / 1e6);
  Result("idle_wakeups", static_cast<double>(c1.runs - c0.runs));
  Result("idle_ctxsw", static_cast<double>((v1 - v0) + (n1 - n0)));
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--display") opt.display = next();
    else if (a == "--scenario") opt.scenario = next();
    else if (a == "--wm") opt.wm = next();
    else if (a == "--wm-log") opt.wm_log = next();
    else if (a == "--fifo-dir") opt.fifo_dir = next();
    else if (a == "--modules") opt.modules = atoi(next().c_str());
    else if (a == "--n") opt.n = atoi(next().c_str());
    else if (a == "--m") opt.m = atoi(next().c_str());
    else if (a == "--others") opt.others = atoi(next().c_str());
    else if (a == "--motions") opt.motions = atoi(next().c_str());
    else if (a == "--under") opt.under = atoi(next().c_str());
    else if (a == "--motion-gap") opt.motion_gap_us = atoi(next().c_str());
    else if (a == "--children") opt.children = atoi(next().c_str());
    else if (a == "--moves") opt.moves = atoi(next().c_str());
    else if (a == "--idle") opt.idle_seconds = atof(next().c_str());
    else if (a == "--timeout") opt.timeout_s = atoi(next().c_str());
    else if (a == "--record") opt.record = true;
    else if (a == "--trickle") opt.trickle = true;
    else if (a == "--jump") opt.jump = true;
    else Fail("unknown argument " + a +
              " (usage: tresk_bench --display :N --scenario burst|storm|startup|death|restart|move|fanout|idle "
              "[--wm CMD] [--modules K --fifo-dir DIR] [--n N] [--m M] [--record] [--trickle] ...)");
  }
  if (opt.display.empty() || opt.scenario.empty()) Fail("--display and --scenario are needed");
  if (opt.wm.empty()) opt.modules = 0;  // the floor has no manager to start modules
  if (opt.modules > 0 && opt.fifo_dir.empty()) Fail("--modules needs --fifo-dir");
  managed = !opt.wm.empty();
  signal(SIGPIPE, SIG_IGN);

  for (int i = 0; i < 500 && !dpy; i++) {
    dpy = XOpenDisplay(opt.display.c_str());
    if (!dpy) usleep(10000);
  }
  if (!dpy) Fail("cannot open display " + opt.display);
  XSetErrorHandler(IgnoreErrors);
  root = DefaultRootWindow(dpy);
  screen_w = DisplayWidth(dpy, DefaultScreen(dpy));
  screen_h = DisplayHeight(dpy, DefaultScreen(dpy));
  {
    int count = 0;
    char **names = XListExtensions(dpy, &count);
    for (int i = 0; i < count; i++) {
      int op, ev, err;
      if (XQueryExtension(dpy, names[i], &op, &ev, &err)) ext_names[op] = names[i];
    }
    if (names) XFreeExtensionList(names);
  }
  OpenModuleFifos();
  if (opt.record) StartRecording();

  printf("RUN scenario=%s n=%d wm=%s\n", opt.scenario.c_str(), opt.n, managed ? "yes" : "none");
  fflush(stdout);
  if (opt.scenario == "burst") ScenarioBurst();
  else if (opt.scenario == "storm") ScenarioStorm();
  else if (opt.scenario == "startup") ScenarioStartup();
  else if (opt.scenario == "death") ScenarioDeath();
  else if (opt.scenario == "restart") ScenarioRestart();
  else if (opt.scenario == "move") ScenarioMove();
  else if (opt.scenario == "fanout") ScenarioFanout();
  else if (opt.scenario == "idle") ScenarioIdle();
  else Fail("unknown scenario " + opt.scenario);

  if (managed && !ManagerAlive()) Fail("the manager died during the run (see its log)");
  StopManager();
  printf("END\n");
  return 0;
}

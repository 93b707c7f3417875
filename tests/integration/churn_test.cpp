// churn_test.cpp: the manager under churn for a bounded time. Client processes
// (this test binary run again in client mode, each with its own connection)
// map, unmap, withdraw, move, resize, restack, rename, change every hint to
// odd and extreme values, reparent their windows away and die at random,
// while modules flood commands, send garbage, stop reading and vanish, and
// the manager is restarted with SIGUSR1. Between the stretches of churn the
// clients hold still and the test checks what a user would: the manager
// runs, every window a client wants shown is framed exactly once, every
// withdrawn one is back on the root as ICCCM says, no frame is left empty,
// and a restart loses no window.
//   TRESK_CHURN_SECONDS  length of the churn (default 30)
//   TRESK_CHURN_SEED     the seed (printed; the default is fixed)
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/packets.h"
#include "tests/support/client.h"
#include "tests/support/manager.h"
#include "tests/support/probe.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The client side. A client process reads one-letter orders on stdin: 'P'
// (hold still: sync and report every top-level window it has, one line
// "ID STATE", then "END"), 'R' (go on), 'X' (end). STATE is "shown" for a
// window it last mapped, "withdrawn" for one it withdrew (unmap plus the
// synthetic UnmapNotify), "unmapped" for one it only unmapped (whose map
// request may still win) and "new" for one never mapped.
// ----------------------------------------------------------------------------

enum class Intent { New, Shown, Unmapped, Withdrawn };

const char* IntentName(Intent i) {
  switch (i) {
    case Intent::New: return "new";
    case Intent::Shown: return "shown";
    case Intent::Unmapped: return "unmapped";
    case Intent::Withdrawn: return "withdrawn";
  }
  return "?";
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }
int EndOnIOError(Display*) { _exit(0); }  // killed by the manager (XKillClient) or the server gone

constexpr int kPaceMs = 10;

class ChurnClient {
 public:
  ChurnClient(int index, uint64_t seed) : index_(index), rng_(seed) {}

  int Run() {
    XSetErrorHandler(IgnoreXError);
    XSetIOErrorHandler(EndOnIOError);
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) return 2;
    root_ = DefaultRootWindow(dpy_);
    for (int i = 0; i < 3; i++) NewWindow();
    for (;;) {
      // The orders are awaited for a few milliseconds between steps: that
      // sets the pace of this client (below 100 steps a second), so that ten
      // of them load the manager heavily without burying it in a backlog.
      pollfd p{0, POLLIN, 0};
      if (poll(&p, 1, kPaceMs) == 1) {
        char order = 0;
        ssize_t n = read(0, &order, 1);
        if (n <= 0 || order == 'X') return 0;  // the test went away or ends us
        if (order == 'P' && !HoldStill()) return 0;
        continue;
      }
      Step();
    }
  }

 private:
  struct Win {
    Window w;
    Intent intent;
  };

  uint32_t R(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }
  bool Chance(uint32_t one_in) { return R(one_in) == 0; }
  Atom A(const char* name) { return XInternAtom(dpy_, name, False); }

  // Some window id: one of ours, a destroyed one, the root, or garbage.
  Window AnyId() {
    switch (R(5)) {
      case 0: return root_;
      case 1: return static_cast<Window>(rng_());
      case 2: return last_destroyed_;
      default: return wins_.empty() ? None : wins_[R(wins_.size())].w;
    }
  }

  std::string Text(size_t max) {
    size_t len = R(static_cast<uint32_t>(max) + 1);
    std::string s;
    for (size_t i = 0; i < len; i++) s += static_cast<char>(Chance(8) ? R(256) : 'a' + R(26));
    return s;
  }

  void NewWindow() {
    if (wins_.size() >= 6) return;
    XSetWindowAttributes a{};
    a.background_pixel = rng_() & 0xffffff;
    a.event_mask = StructureNotifyMask | PropertyChangeMask;
    int x = static_cast<int>(R(1200)) - 100, y = static_cast<int>(R(900)) - 100;
    unsigned w = 1 + R(Chance(10) ? 3000 : 400), h = 1 + R(Chance(10) ? 3000 : 300);
    Window win = XCreateWindow(dpy_, root_, x, y, w, h, R(4), CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &a);
    std::string name = "c" + std::to_string(index_) + "-" + std::to_string(serial_++);
    XStoreName(dpy_, win, name.c_str());
    XClassHint ch{const_cast<char*>(name.c_str()), const_cast<char*>("Churn")};
    XSetClassHint(dpy_, win, &ch);
    XSizeHints sh{};
    sh.flags = USPosition | USSize;
    sh.x = x;
    sh.y = y;
    XSetWMNormalHints(dpy_, win, &sh);
    wins_.push_back({win, Intent::New});
    if (!Chance(4)) Hints(wins_.back());
    if (!Chance(5)) Map(wins_.back());
  }

  // Whether the manager has finished a withdrawal of w: ICCCM has a client
  // wait for WM_STATE to turn Withdrawn (or go) before it maps the window
  // again; a map before that races the manager's reparenting.
  bool Released(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Atom wm_state = A("WM_STATE");
    if (XGetWindowProperty(dpy_, w, wm_state, 0, 2, False, wm_state, &type, &format, &n, &after, &data) !=
        Success)
      return false;
    bool released = type == None || (format == 32 && n >= 1 && reinterpret_cast<long*>(data)[0] == WithdrawnState);
    if (data) XFree(data);
    return released;
  }

  void Map(Win& w) {
    if ((w.intent == Intent::Withdrawn || w.intent == Intent::Unmapped) && !Released(w.w)) return;
    if (Chance(2))
      XMapRaised(dpy_, w.w);
    else
      XMapWindow(dpy_, w.w);
    w.intent = Intent::Shown;
  }

  void Forget(size_t i) { wins_.erase(wins_.begin() + static_cast<long>(i)); }

  // One hint or property change, with the odd values a hostile client sends.
  void Hints(Win& w) {
    switch (R(9)) {
      case 0: {  // WM_HINTS
        XWMHints h{};
        h.flags = static_cast<long>(rng_());
        h.input = static_cast<Bool>(R(3));
        static const int states[] = {NormalState, IconicState, WithdrawnState, 2, 7, -1};
        h.initial_state = states[R(6)];
        h.icon_pixmap = Chance(2) ? None : static_cast<Pixmap>(rng_());
        // A window id no client can have (past the bases of Xvfb's 256
        // clients): an icon window of another client would really be taken.
        h.icon_window = Chance(2) ? None : static_cast<Window>(0x7fe00000 | (rng_() & 0x1fffff));
        h.icon_mask = Chance(2) ? None : static_cast<Pixmap>(rng_());
        h.icon_x = static_cast<int>(rng_());
        h.icon_y = static_cast<int>(rng_());
        h.window_group = AnyId();
        XSetWMHints(dpy_, w.w, &h);
        break;
      }
      case 1: {  // WM_NORMAL_HINTS with extreme values
        XSizeHints s{};
        s.flags = static_cast<long>(rng_()) | (Chance(2) ? PAllHints : 0);
        auto any = [&] {
          static const int v[] = {0, 1, -1, 2, 65535, 65536, 32767, -32768, 1 << 30, -(1 << 30)};
          return Chance(3) ? static_cast<int>(rng_()) : v[R(10)];
        };
        s.x = any(), s.y = any(), s.width = any(), s.height = any();
        s.min_width = any(), s.min_height = any(), s.max_width = any(), s.max_height = any();
        s.width_inc = any(), s.height_inc = any();
        s.min_aspect.x = any(), s.min_aspect.y = any(), s.max_aspect.x = any(), s.max_aspect.y = any();
        s.base_width = any(), s.base_height = any();
        s.win_gravity = any();
        XSetWMNormalHints(dpy_, w.w, &s);
        break;
      }
      case 2: {  // _MOTIF_WM_HINTS, sometimes short or of the wrong format
        long m[5];
        for (long& v : m) v = static_cast<long>(rng_());
        int count = Chance(3) ? static_cast<int>(R(6)) : 5;
        int format = Chance(6) ? 8 : 32;
        Atom motif = A("_MOTIF_WM_HINTS");
        XChangeProperty(dpy_, w.w, motif, motif, format, PropModeReplace,
                        reinterpret_cast<unsigned char*>(m), format == 8 ? count * 4 : count);
        break;
      }
      case 3: {  // WM_PROTOCOLS, with atoms that do not exist
        std::vector<Atom> p;
        for (uint32_t i = R(5); i > 0; i--) {
          switch (R(4)) {
            case 0: p.push_back(A("WM_TAKE_FOCUS")); break;
            case 1: p.push_back(A("WM_DELETE_WINDOW")); break;
            case 2: p.push_back(static_cast<Atom>(rng_() | 0x10000000)); break;
            default: p.push_back(A("WM_SAVE_YOURSELF")); break;
          }
        }
        XChangeProperty(dpy_, w.w, A("WM_PROTOCOLS"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(p.data()), static_cast<int>(p.size()));
        break;
      }
      case 4: {  // WM_COLORMAP_WINDOWS with thousands of entries
        std::vector<Window> list(Chance(4) ? 1000 + R(4000) : 1 + R(4));
        for (Window& v : list) v = AnyId();
        XChangeProperty(dpy_, w.w, A("WM_COLORMAP_WINDOWS"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
        break;
      }
      case 5: {  // names: long, empty, binary, of the wrong format
        std::string t = Text(Chance(4) ? 9000 : 40);
        Atom prop = Chance(2) ? XA_WM_NAME : XA_WM_ICON_NAME;
        int format = Chance(8) ? (Chance(2) ? 16 : 32) : 8;
        int items = static_cast<int>(t.size()) / (format / 8);
        XChangeProperty(dpy_, w.w, prop, Chance(5) ? A("COMPOUND_TEXT") : XA_STRING, format,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(t.data()), items);
        break;
      }
      case 6: {  // WM_CLASS unterminated or empty
        std::string t = Text(30);
        XChangeProperty(dpy_, w.w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
        break;
      }
      case 7: {  // WM_TRANSIENT_FOR: itself, a sibling, garbage, the root
        Window t = Chance(3) ? w.w : AnyId();
        XSetTransientForHint(dpy_, w.w, t);
        break;
      }
      default: {  // shapes, the empty one too
        int op = static_cast<int>(R(5));
        std::vector<XRectangle> rects(R(6));
        for (XRectangle& r : rects)
          r = {static_cast<short>(R(400) - 50), static_cast<short>(R(300) - 50),
               static_cast<unsigned short>(R(300)), static_cast<unsigned short>(R(300))};
        XShapeCombineRectangles(dpy_, w.w, Chance(4) ? ShapeClip : ShapeBounding, 0, 0, rects.data(),
                                static_cast<int>(rects.size()), op > 4 ? ShapeSet : op, Unsorted);
        break;
      }
    }
  }

  void Step() {
    if (Chance(4000)) _exit(0);  // die with everything open
    if (wins_.empty()) {
      NewWindow();
      return;
    }
    size_t i = R(static_cast<uint32_t>(wins_.size()));
    Win& w = wins_[i];
    switch (R(16)) {
      case 0: NewWindow(); break;
      case 1: Map(w); break;
      case 2:
        XUnmapWindow(dpy_, w.w);
        if (w.intent != Intent::Withdrawn && w.intent != Intent::New) w.intent = Intent::Unmapped;
        break;
      case 3:
        XWithdrawWindow(dpy_, w.w, DefaultScreen(dpy_));
        w.intent = Intent::Withdrawn;
        break;
      case 4: {
        static const int xs[] = {0, -5000, 30000, -32768, 32767, 500};
        int x = Chance(3) ? xs[R(6)] : static_cast<int>(R(1100)) - 50;
        int y = Chance(3) ? xs[R(6)] : static_cast<int>(R(800)) - 50;
        XMoveWindow(dpy_, w.w, x, y);
        break;
      }
      case 5: {
        static const unsigned sizes[] = {1, 2, 65535, 32767, 5000};
        unsigned width = Chance(3) ? sizes[R(5)] : 1 + R(600);
        unsigned height = Chance(3) ? sizes[R(5)] : 1 + R(500);
        XResizeWindow(dpy_, w.w, width, height);
        break;
      }
      case 6: {
        XWindowChanges c{};
        c.sibling = AnyId();
        c.stack_mode = static_cast<int>(R(5));
        c.border_width = static_cast<int>(R(40));
        unsigned mask = CWStackMode | (Chance(2) ? CWSibling : 0) | (Chance(3) ? CWBorderWidth : 0);
        XConfigureWindow(dpy_, w.w, mask, &c);
        if (Chance(5)) XCirculateSubwindows(dpy_, root_, R(2) ? RaiseLowest : LowerHighest);
        break;
      }
      case 7: {
        std::string n = Chance(2) ? "c" + std::to_string(index_) + "-" + Text(20) : Text(300);
        XStoreName(dpy_, w.w, n.c_str());
        break;
      }
      case 8: case 9: case 10: Hints(w); break;
      case 11: {  // reparent itself away: into a window of its own
        XSetWindowAttributes a{};
        a.override_redirect = True;
        Window holder = XCreateWindow(dpy_, root_, 0, 0, 50, 50, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &a);
        if (Chance(2)) XMapWindow(dpy_, holder);
        XReparentWindow(dpy_, w.w, holder, 0, 0);
        holders_.push_back(holder);
        Forget(i);
        break;
      }
      case 12:
        last_destroyed_ = w.w;
        XDestroyWindow(dpy_, w.w);
        Forget(i);
        break;
      case 13: XDeleteProperty(dpy_, w.w, Chance(2) ? XA_WM_HINTS : XA_WM_NORMAL_HINTS); break;
      case 14:
        if (holders_.size() > 10) {
          XDestroyWindow(dpy_, holders_.front());
          holders_.erase(holders_.begin());
        }
        break;
      default: Map(w); break;
    }
    XSync(dpy_, True);
  }

  bool HoldStill() {
    XSync(dpy_, True);
    std::ostringstream out;
    for (const Win& w : wins_) out << w.w << " " << IntentName(w.intent) << "\n";
    out << "END\n";
    std::string s = out.str();
    if (write(1, s.data(), s.size()) != static_cast<ssize_t>(s.size())) return false;
    char order = 0;
    ssize_t n = read(0, &order, 1);
    return n == 1 && order == 'R';
  }

  int index_;
  std::mt19937_64 rng_;
  Display* dpy_ = nullptr;
  Window root_ = None;
  Window last_destroyed_ = None;
  std::vector<Win> wins_;
  std::vector<Window> holders_;
  unsigned serial_ = 0;
};

// Client mode: the test binary started with TRESK_CHURN_CLIENT runs one churn
// client before any test starts and ends with its status.
struct ClientMode {
  ClientMode() {
    const char* index = getenv("TRESK_CHURN_CLIENT");
    if (!index) return;
    const char* seed = getenv("TRESK_CHURN_CLIENT_SEED");
    ChurnClient c(atoi(index), seed ? strtoull(seed, nullptr, 10) : 1);
    _exit(c.Run());
  }
} client_mode;

// The test side.
// ----------------------------------------------------------------------------

constexpr Window kIdMask = 0x1fffff;  // Xvfb's resource-id mask: the rest is the client's base
Window Base(Window w) { return w & ~kIdMask; }

long EnvNumber(const char* name, long fallback) {
  const char* v = getenv(name);
  return v && *v ? strtol(v, nullptr, 10) : fallback;
}

struct ClientProcess {
  pid_t pid = -1;
  int to = -1;    // orders
  int from = -1;  // reports
  std::string partial;
};

class ChurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    seconds_ = EnvNumber("TRESK_CHURN_SECONDS", 30);
    seed_ = static_cast<uint64_t>(EnvNumber("TRESK_CHURN_SEED", 20261224));
    std::cout << "churn: seed " << seed_ << " (TRESK_CHURN_SEED), " << seconds_
              << " s (TRESK_CHURN_SECONDS)" << std::endl;
    RecordProperty("seed", std::to_string(seed_));
    rng_.seed(seed_);
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<Client>(*server_);
    ManagerOptions o;
    // Windows without a position hint are placed at random: hand placement
    // would wait for a user's click.
    o.config =
        "Style \"*\" RandomPlacement\n"
        "Style \"c8-*\" SmartPlacement\n"
        "Style \"c1-*\" Sticky\n"
        "Style \"c2-*\" NoTitle, NoHandles, BorderWidth 0\n"
        "Style \"c3-*\" StaysOnTop, CirculateSkip\n"
        "Style \"c4-*\" StartsOnDesk 1\n"
        "Style \"c5-*\" StartIconic\n"
        "Style \"c6-*\" NoIcon, Lenience, FocusFollowsMouse\n"
        "Style \"c7-*\" BorderWidth 20, HandleWidth 20\n";
    o.probe = &probe_;
    wm_ = std::make_unique<Manager>(*server_, std::move(o));
    QuietProbe();
    // What garbage from the modules makes the manager say: expected here.
    for (const char* text : {"HandleModuleInput", "Module command is too big", "executeModule",
                             "No such module", "queue", "No such command", "Conditionals require closing brace",
                             "Bad Icon Window"})
      wm_->AllowStderr(text);
    for (size_t i = 0; i < extra_.size(); i++)
      extra_[i] = std::make_unique<ProbeModule>("churnmod" + std::to_string(i));
  }

  void TearDown() override {
    for (size_t i = 0; i < clients_.size(); i++) EndClient(i);
    if (wm_) wm_->Stop();
    wm_.reset();
    client_.reset();
    server_.reset();
  }

  void StartClient(size_t i) {
    int to[2], from[2];
    ASSERT_EQ(pipe2(to, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(from, O_CLOEXEC), 0);
    uint64_t seed = rng_();
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) env_s.push_back(*e);
    env_s.push_back("DISPLAY=" + server_->Display());
    env_s.push_back("TRESK_CHURN_CLIENT=" + std::to_string(i));
    env_s.push_back("TRESK_CHURN_CLIENT_SEED=" + std::to_string(seed));
    std::vector<char*> envp;
    for (std::string& s : env_s) envp.push_back(s.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    fcntl(from[0], F_SETFL, O_NONBLOCK);
    if (clients_.size() <= i) clients_.resize(i + 1);
    clients_[i] = {pid, to[1], from[0], ""};
    started_++;
  }

  void EndClient(size_t i) {
    ClientProcess& c = clients_[i];
    if (c.pid <= 0) return;
    ssize_t unused = write(c.to, "X", 1);
    (void)unused;
    close(c.to);
    close(c.from);
    int st;
    auto deadline = Clock::now() + 5s;
    while (waitpid(c.pid, &st, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &st, 0);
        break;
      }
      poll(nullptr, 0, 5);
    }
    c.pid = -1;
  }

  // Replaces clients that have died.
  void ReplaceDead() {
    for (size_t i = 0; i < clients_.size(); i++) {
      int st;
      if (clients_[i].pid > 0 && waitpid(clients_[i].pid, &st, WNOHANG) == clients_[i].pid) {
        close(clients_[i].to);
        close(clients_[i].from);
        clients_[i].pid = -1;
        died_++;
        StartClient(i);
      }
    }
  }

  // The main probe hears only the answers to its commands: the packets of the
  // churn would overflow its queue, and it must stay to show that modules are
  // still served at the end (the other modules get everything).
  void QuietProbe() { Send(probe_, "set_mask " + std::to_string(PKT_COMMAND_DONE)); }

  // Writes a line to a probe's FIFO unless the FIFO is full (a probe that
  // is gone or stuck): the test itself never blocks on a module.
  void Send(ProbeModule& m, const std::string& line) {
    int fd = open(m.FifoPath().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    std::string data = line + "\n";
    ssize_t unused = write(fd, data.data(), data.size());
    (void)unused;
    close(fd);
  }

  // One random thing a module does.
  void ModuleChaos() {
    static const char* commands[] = {
        "Nop", "Beep", "Send_WindowList", "Send_ConfigInfo", "Refresh", "Desk 0 0", "Desk 0 1",
        "Desk 0 0", "Next [*] Raise", "Prev [*] Lower", "Next [*] Iconify", "Next [*] Focus",
        "Prev [CurrentDesk] RaiseLower", "GotoPage 0 0", "Next [c8-*] Destroy", "Next [c9-*] Delete",
        "Style \"c0-*\" NoTitle", "Nop \"unterminated", "NoSuchCommand at all", "Next [", "Echo $w $0 $$"};
    uint32_t r = static_cast<uint32_t>(rng_() % 100);
    if (r < 55) {
      Send(probe_, commands[rng_() % (sizeof commands / sizeof *commands)]);
    } else if (r < 60) {
      Send(probe_, "!repeat " + std::to_string(20 + rng_() % 100) + " Nop");
    } else {
      size_t k = rng_() % extra_.size();
      ProbeModule& m = *extra_[k];
      if (!extra_running_[k]) {
        Send(probe_, m.ModuleLine());
        extra_running_[k] = true;
        return;
      }
      switch (rng_() % 6) {
        case 0: {  // garbage: a random byte string, often with an absurd length word
          std::string hex;
          size_t n = 4 + rng_() % 40;
          for (size_t i = 0; i < n; i++) {
            char b[3];
            snprintf(b, sizeof b, "%02x", static_cast<unsigned>(rng_() & 0xff));
            hex += b;
          }
          Send(m, "!raw " + hex);
          extra_running_[k] = false;  // it is likely cut off
          break;
        }
        case 1: Send(m, "!pause"); break;  // stops reading: its queue fills
        case 2: Send(m, "!resume"); break;
        case 3:
          Send(m, "!close");
          extra_running_[k] = false;
          break;
        case 4: Send(m, "!repeat 10 Send_WindowList"); break;
        default: Send(m, "!last Nop"); extra_running_[k] = false; break;
      }
    }
  }

  // Reads a client's report after 'P'. False when it died meanwhile.
  bool ReadReport(ClientProcess& c, std::map<Window, Intent>* out) {
    auto deadline = Clock::now() + 10s;
    for (;;) {
      size_t end = c.partial.find("END\n");
      if (end != std::string::npos) {
        std::istringstream in(c.partial.substr(0, end));
        c.partial.clear();
        Window w;
        std::string state;
        while (in >> w >> state) {
          Intent i = state == "shown"      ? Intent::Shown
                     : state == "unmapped" ? Intent::Unmapped
                     : state == "withdrawn" ? Intent::Withdrawn
                                            : Intent::New;
          (*out)[w] = i;
        }
        return true;
      }
      pollfd p{c.from, POLLIN, 0};
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) {
        ADD_FAILURE() << "timed out waiting for the report of client pid " << c.pid;
        return false;
      }
      if (poll(&p, 1, left) <= 0) continue;
      char buf[4096];
      ssize_t n = read(c.from, buf, sizeof buf);
      if (n == 0) return false;  // died before answering
      if (n > 0) c.partial.append(buf, static_cast<size_t>(n));
    }
  }

  // Stops every client and collects what each wants of its windows.
  std::map<Window, Intent> HoldStill() {
    std::map<Window, Intent> all;
    for (ClientProcess& c : clients_) {
      if (c.pid <= 0) continue;
      c.partial.clear();
      if (write(c.to, "P", 1) != 1) continue;
    }
    for (ClientProcess& c : clients_) {
      if (c.pid <= 0) continue;
      std::map<Window, Intent> mine;
      if (ReadReport(c, &mine)) all.insert(mine.begin(), mine.end());
    }
    return all;
  }

  void GoOn() {
    ReplaceDead();
    for (ClientProcess& c : clients_)
      if (c.pid > 0) {
        ssize_t unused = write(c.to, "R", 1);
        (void)unused;
      }
  }

  // The broken rules of the present X state, "" when none.
  std::string Violations(const std::map<Window, Intent>& wants) {
    Display* d = client_->Dpy();
    std::ostringstream bad;
    Window park = Manager::FindFocusPark(d);
    if (park == None) return "no focus-park window: the manager is not in its main loop\n";
    const Window wm_base = Base(park);

    // The manager's top-level windows that hold windows, and the client
    // windows inside each.
    std::map<Window, std::vector<Window>> frames;
    std::map<Window, Window> frame_of;
    std::function<void(Window, Window, int)> walk = [&](Window top, Window w, int depth) {
      for (Window c : client_->Children(w)) {
        if (Base(c) != wm_base) {
          frames[top].push_back(c);
          frame_of[c] = top;
        } else if (depth < 4) {
          walk(top, c, depth + 1);
        }
      }
    };
    for (Window top : client_->Children(client_->Root())) {
      if (Base(top) != wm_base) continue;
      if (client_->Children(top).empty()) continue;
      frames[top];
      walk(top, top, 0);
    }
    std::ostringstream head;
    head << "(the manager's windows are those of base 0x" << std::hex << wm_base << ", focus park 0x" << park
         << std::dec << "; " << frames.size() << " frames)\n";
    int samples = 0;
    for (const auto& [frame, inside] : frames) {
      if (inside.size() == 1 && !wants.count(inside[0]) && samples++ < 3) {
        auto name = client_->StringProperty(inside[0], "WM_NAME");
        head << "  frame 0x" << std::hex << frame << " holds 0x" << inside[0] << std::dec << " '"
             << (name ? name->substr(0, 40) : "?") << "' that no client reported\n";
      }
      if (inside.size() != 1)
        bad << "frame 0x" << std::hex << frame << std::dec << " holds " << inside.size()
            << " client windows\n";
    }
    for (const auto& [w, intent] : wants) {
      if (!client_->Exists(w)) continue;  // killed by a module command (Destroy)
      Window parent = client_->Parent(w);
      std::optional<long> state = client_->WmState(w);
      bool framed = frame_of.count(w) != 0;
      bool on_root = parent == client_->Root();
      std::ostringstream who;
      who << "window 0x" << std::hex << w << std::dec << " (" << IntentName(intent) << ", WM_STATE "
          << (state ? std::to_string(*state) : "none") << ", "
          << (client_->Viewable(w) ? "viewable" : "not viewable") << ", ancestors";
      for (Window a = parent; a != None; a = a == client_->Root() ? None : client_->Parent(a))
        who << " 0x" << std::hex << a << std::dec << (client_->Viewable(a) ? "" : "(unmapped)");
      who << ")";
      switch (intent) {
        case Intent::Shown:
          if (!framed) {
            bad << who.str() << ": shown but not framed";
            Window top = w;
            while (top != None && client_->Parent(top) != client_->Root()) top = client_->Parent(top);
            if (frames.count(top)) {
              bad << " [top 0x" << std::hex << top << " holds";
              for (Window x : frames[top]) bad << " 0x" << x;
              bad << std::dec << "]";
            } else {
              bad << " [top 0x" << std::hex << top << std::dec << " not a frame, kids " << client_->Children(top).size() << "]";
            }
            bad << "\n";
          }
          else if (!state || (*state != NormalState && *state != IconicState))
            bad << who.str() << ": framed without Normal or Iconic WM_STATE\n";
          break;
        case Intent::Withdrawn:
        case Intent::New:
          if (!on_root) bad << who.str() << ": withdrawn but not back on the root\n";
          else if (client_->Viewable(w)) bad << who.str() << ": withdrawn but mapped\n";
          else if (state && *state != WithdrawnState) bad << who.str() << ": withdrawn with a live WM_STATE\n";
          break;
        case Intent::Unmapped:
          // Its map request may have been served after the unmap: framed or
          // withdrawn are both right, anything between is not.
          if (!framed && !on_root) bad << who.str() << ": neither framed nor back on the root\n";
          else if (!framed && client_->Viewable(w)) bad << who.str() << ": mapped on the root unframed\n";
          break;
      }
    }
    return bad.str().empty() ? "" : head.str() + bad.str();
  }

  // Waits (bounded) until the X state keeps every rule; fails with what is
  // broken otherwise.
  void CheckState(const std::string& when, const std::map<Window, Intent>& wants) {
    ASSERT_TRUE(wm_->Alive()) << "the manager died " << when << " (seed " << seed_ << ")";
    std::string last;
    bool ok = WaitFor(
        client_->Dpy(), [&] { return (last = Violations(wants)).empty(); }, 20000ms,
        "every window framed exactly once or withdrawn, " + when);
    checks_++;
    EXPECT_TRUE(ok) << when << " (seed " << seed_ << "), " << wants.size() << " windows:\n" << last;
  }

  void Restart() {
    // The new instance may well get the same window ids as the old one, so
    // the restart shows by the old focus-park window being destroyed (the
    // old connection closing) and a focus-park window being there again.
    Display* d = XOpenDisplay(server_->Display().c_str());
    ASSERT_NE(d, nullptr);
    Window old_park = Manager::FindFocusPark(d);
    XSelectInput(d, old_park, StructureNotifyMask);
    XSync(d, False);
    wm_->Signal(SIGUSR1);
    bool gone = WaitForEvent(
        d, [&](const XEvent& e) { return e.type == DestroyNotify && e.xdestroywindow.window == old_park; }, 20000ms,
        "the focus-park window of the instance before the restart destroyed");
    bool back = gone && WaitFor(
                            d, [&] { return !wm_->Alive() || Manager::FindFocusPark(d) != None; }, 20000ms,
                            "the restarted manager's focus-park window");
    Window new_park = back ? Manager::FindFocusPark(d) : None;
    XCloseDisplay(d);
    ASSERT_TRUE(gone && back);
    std::cout << "churn: restart " << restarts_ + 1 << ", focus park 0x" << std::hex << old_park << " -> 0x"
              << new_park << std::dec << std::endl;
    ASSERT_TRUE(wm_->Alive()) << "the manager died in a restart (seed " << seed_ << ")";
    probe_.ForgetAnswers();
    QuietProbe();
    for (size_t k = 0; k < extra_.size(); k++) extra_running_[k] = false;  // restarts end modules
    restarts_++;
  }

  int seconds_ = 30;
  uint64_t seed_ = 0;
  std::mt19937_64 rng_;
  ProbeModule probe_{"churnprobe"};
  std::array<std::unique_ptr<ProbeModule>, 3> extra_;
  std::array<bool, 3> extra_running_{};
  std::unique_ptr<XServer> server_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Manager> wm_;
  std::vector<ClientProcess> clients_;
  int started_ = 0, died_ = 0, restarts_ = 0, checks_ = 0;
  long commands_ = 0;
};

TEST_F(ChurnTest, ManagerKeepsEveryWindowThroughChurnAndRestarts) {
  constexpr size_t kClients = 10;
  constexpr int kRestarts = 3;
  for (size_t i = 0; i < kClients; i++) StartClient(i);

  const auto stretch = std::chrono::milliseconds(seconds_ * 1000 / (kRestarts + 1));
  std::map<Window, Intent> wants;
  for (int round = 0; round <= kRestarts; round++) {
    auto end = Clock::now() + stretch;
    while (Clock::now() < end) {
      ReplaceDead();
      ModuleChaos();
      commands_++;
      ASSERT_TRUE(wm_->Alive()) << "the manager died during churn (seed " << seed_ << ")";
      // The modules act about 100 times a second; a client that dies wakes
      // the loop at once to replace it.
      std::vector<pollfd> fds;
      for (const ClientProcess& c : clients_)
        if (c.pid > 0) fds.push_back({c.from, POLLIN, 0});
      poll(fds.data(), fds.size(), 10);
    }
    wants = HoldStill();
    CheckState("after churn stretch " + std::to_string(round + 1), wants);
    if (round < kRestarts) {
      ASSERT_NO_FATAL_FAILURE(Restart());
      CheckState("after restart " + std::to_string(round + 1), wants);
      GoOn();
    }
  }
  // The modules are still served.
  probe_.ForgetAnswers();
  EXPECT_TRUE(probe_.RoundTrip(10000ms)) << "the probe module is no longer answered";
  EXPECT_TRUE(wm_->Alive());
  std::cout << "churn: " << started_ << " client processes (" << died_ << " died), " << wants.size()
            << " windows at the end, " << commands_ << " module actions, " << restarts_ << " restarts, "
            << checks_ << " state checks" << std::endl;
}

}  // namespace

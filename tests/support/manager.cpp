// manager.cpp: starting, watching and stopping the manager under test (see
// manager.h). The manager runs in its own process group, with the parent-death
// signal set, so that nothing it started outlives the test.
#include "tests/support/manager.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/client.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/xserver.h"

extern char** environ;

#ifndef TRESK_BIN_DIR
#error "TRESK_BIN_DIR must name the build's bin folder"
#endif

// Exactly one of code and signal is meaningful, told apart by exited: exit(1) gives {true, 1, 0},
// death by SIGTERM gives {false, 0, 15}.
ExitStatus ExitStatus::FromWait(int wait_status) {
  ExitStatus s;
  if (WIFEXITED(wait_status)) {
    s.exited = true;
    s.code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    s.signal = WTERMSIG(wait_status);
  }
  return s;
}

std::string ExitStatus::ToString() const {
  if (exited) return "exit status " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& s) { return out << s.ToString(); }

std::string Manager::Program() { return std::string(TRESK_BIN_DIR) + "/treskvane"; }

Manager::Manager(const XServer& server, const std::string& config)
    : Manager(server.Display(), ManagerOptions{.config = config}) {}

Manager::Manager(const XServer& server, ManagerOptions options) : Manager(server.Display(), std::move(options)) {}

Manager::Manager(const std::string& display, ManagerOptions options) : display_(display) {
  InstallTestXErrorHandler();
  // Read before the move below, which hands the options over to Start.
  bool wait = options.wait_ready;
  Start(std::move(options));
  if (wait) WaitReady();
}

Manager::~Manager() {
  Stop();
  // Closed only after Stop, which uses this connection to look at the client windows.
  if (dpy_) XCloseDisplay(dpy_);
}

// Writes the files, builds arguments and environment, then forks and waits until the exec has
// succeeded or failed. It throws when the program cannot be run; as this happens inside the
// constructor, the destructor and Stop do not run then.
void Manager::Start(ManagerOptions options) {
  std::string program = options.program.empty() ? Program() : options.program;
  if (access(program.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "the manager was not built: " << program << " is missing";
    throw std::runtime_error("no " + program);
  }
  home_ = MakeTempDir("home");
  runtime_dir_ = MakeTempDir("run");  // mkdtemp makes it 0700
  std::string logs = MakeTempDir("wm-logs");
  stderr_path_ = logs + "/stderr";
  stdout_path_ = logs + "/stdout";
  config_path_ = home_ + "/test.treskvanerc";
  probe_ = options.probe;
  // The leading newline puts the module line on a line of its own even when the config text does
  // not end with one.
  if (probe_) options.config += "\n" + probe_->ModuleLine() + "\n";
  WriteFile(config_path_, options.config);
  for (const auto& [name, text] : options.home_files) WriteFile(home_ + "/" + name, text);

  std::vector<std::string> args{program};
  if (options.pass_display) {
    args.push_back("-d");
    args.push_back(display_);
  }
  if (options.use_config_file) {
    args.push_back("-f");
    args.push_back(config_path_);
  }
  args.insert(args.end(), options.args.begin(), options.args.end());

  // The environment: the test's, with HOME, XDG_RUNTIME_DIR and DISPLAY of
  // its own (DISPLAY so that "-d" left out still never reaches another server).
  std::map<std::string, std::string> env_over = options.env;
  env_over["HOME"] = home_;
  env_over["XDG_RUNTIME_DIR"] = runtime_dir_;
  // Unlike the two assignments above, emplace keeps a DISPLAY that the test set in options.env.
  env_over.emplace("DISPLAY", display_);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    // Inherited entries that are overridden are dropped, so that no name occurs twice in the
    // environment.
    if (!env_over.count(key)) env.push_back(entry);
  }
  for (const auto& [k, v] : env_over) env.push_back(k + "=" + v);

  // These hold pointers into args and env, which must not change until the exec. They are built
  // before the fork, so the child has no need to allocate memory.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<int> ignored = options.ignored_signals;
  int errpipe[2];
  // Carries the errno of a failed exec to the parent. With close-on-exec set, a successful exec
  // closes the child's end and the parent reads end of file instead.
  if (pipe2(errpipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::cout.flush();
  std::cerr.flush();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The group id becomes the child's pid, which is what lets Stop signal the whole group through
    // -pid_.
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    dup2(errpipe[1], 3);
    // dup2 does not copy the close-on-exec flag, so it is set again; otherwise the pipe would stay
    // open in the manager and the parent's read would block.
    fcntl(3, F_SETFD, FD_CLOEXEC);
    // Keeps descriptors of the test, such as its X connections, from leaking into the manager.
    close_range(4, ~0U, 0);
    // An ignored signal stays ignored across execve, whereas a handler would be reset.
    for (int sig : ignored) signal(sig, SIG_IGN);
    execve(argv[0], argv.data(), envp.data());
    int e = errno;
    ssize_t unused = write(3, &e, sizeof e);
    (void)unused;
    // _exit skips the atexit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  RegisterManagerPid(pid_);
  // While the parent held its own write end open, the read below could never see end of file.
  close(errpipe[1]);
  int exec_errno = 0;
  ssize_t n = read(errpipe[0], &exec_errno, sizeof exec_errno);
  close(errpipe[0]);
  // A complete int means that the exec failed. The child is reaped here and the pid cleared, so
  // nothing signals it later.
  if (n == static_cast<ssize_t>(sizeof exec_errno)) {
    waitpid(pid_, nullptr, 0);
    UnregisterManagerPid(pid_);
    pid_ = -1;
    stopped_ = true;
    ADD_FAILURE() << "cannot run " << program << ": " << strerror(exec_errno);
    throw std::runtime_error("cannot run " + program);
  }
}

// all_event_masks joins the selections of all clients, and the server lets only one client at a
// time select SubstructureRedirect on a window, so the bit shows that some manager is in charge.
bool Manager::OwnsScreen(::Display* dpy) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a)) return false;
  return (a.all_event_masks & SubstructureRedirectMask) != 0;
}

Window Manager::FindFocusPark(::Display* dpy) {
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  Window found = None;
  XErrorTrap trap(dpy);
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) return None;
  for (unsigned i = 0; i < n && found == None; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, kids[i], &a) || trap.Failed()) continue;
    if (a.c_class == InputOnly && a.override_redirect && a.map_state != IsUnmapped && a.x == -10 && a.y == -10 &&
        a.width == 10 && a.height == 10)
      found = kids[i];
  }
  if (kids) XFree(kids);
  return found;
}

bool Manager::WaitReady(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // What remains of the one deadline that the waits share, never below 0: if the first wait uses 2
  // s of 10 s, the next gets 8 s.
  auto left = [&] {
    return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now()));
  };
  if (!dpy_) {
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) {
      ADD_FAILURE() << "the fixture cannot connect to " << display_;
      return false;
    }
  }
  bool died = false;
  // Wraps a check so that a dead manager ends the wait at once instead of running into the
  // time-out. The wait then returns true, so died must be looked at before its result.
  auto step = [&](auto&& check) {
    return [&, check] {
      if (!Alive()) {
        died = true;
        return true;  // stop waiting; reported below
      }
      return check();
    };
  };
  auto report_death = [&] {
    ADD_FAILURE() << "the manager died during start-up: " << status_->ToString() << "\n"
                  << "---- treskvane stderr ----\n"
                  << Stderr() << "---- end ----";
    // Keeps Stop from reporting the same death again as unexpected.
    exit_seen_ = true;  // reported here already
    return false;
  };
  bool owned = WaitFor(dpy_, step([&] { return OwnsScreen(dpy_); }), left(),
                       "the manager to own the screen (SubstructureRedirect on the root) on " + display_);
  if (died) return report_death();
  if (!owned) {
    ReportStderr();
    return false;
  }
  Window park = None;
  bool parked = WaitFor(dpy_, step([&] { return (park = FindFocusPark(dpy_)) != None; }), left(),
                        "the manager's focus-park window (end of start-up) on " + display_);
  if (died) return report_death();
  if (!parked) {
    ReportStderr();
    return false;
  }
  focus_park_ = park;
  if (probe_) {
    bool answered = probe_->RoundTrip(left());
    // Checked before the answer, so that a manager that died during the round trip is reported as
    // dead and not as silent.
    if (!Alive()) return report_death();
    if (!answered) {
      ReportStderr();
      return false;
    }
  }
  return true;
}

// The one place that fills status_. Once the process is reaped its pid may be reused, so later
// calls answer from status_ and do not wait on the pid again.
bool Manager::Alive() {
  if (status_) return false;
  if (pid_ <= 0) return false;
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    UnregisterManagerPid(pid_);
    status_ = ExitStatus::FromWait(st);
    return false;
  }
  return true;
}

void Manager::Signal(int sig) {
  // Going through Alive first avoids signalling a pid that has already been reaped.
  if (Alive()) kill(pid_, sig);
}

bool Manager::Pause() {
  if (!Alive() || kill(pid_, SIGSTOP) != 0) return false;
  siginfo_t info{};
  // Returns at the stop, or at an end (left for Alive to reap).
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0)
    if (errno != EINTR) return false;
  // An end instead of a stop gives CLD_EXITED, CLD_KILLED or CLD_DUMPED, and so false.
  return info.si_code == CLD_STOPPED;
}

void Manager::Resume() { kill(pid_, SIGCONT); }

// Polls Alive with growing pauses of 1, 2, 4, 8, 16 and then 32 ms. A process that has already
// ended is reported at once, even with a timeout of 0.
std::optional<ExitStatus> Manager::WaitExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = 1ms;
  while (Alive()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
    if (pause < 20ms) pause *= 2;
  }
  // Tells Stop that the test knows of this end. A time-out returns earlier and leaves the flag
  // alone.
  exit_seen_ = true;
  return status_;
}

std::string Manager::Stderr() const { return ReadFile(stderr_path_); }

int Manager::CountInStderr(const std::string& text) const {
  std::string all = Stderr();
  int count = 0;
  // Searching on from the end of each match counts occurrences that do not overlap: "aa" is found
  // twice in "aaaa".
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++count;
  return count;
}

std::string Manager::UnexpectedStderrLines() const {
  std::istringstream in(Stderr());
  std::string line, bad;
  while (std::getline(in, line)) {
    // Sanitizer reports (of the manager or of a module, which shares its
    // stderr) are never expected.
    bool sanitizer = line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos;
    if (sanitizer) {
      // Added before allowed_ is consulted, so AllowStderr cannot hide these lines.
      bad += "  " + line + "\n";
      continue;
    }
    if (line.find("<<ERROR>>") == std::string::npos && line.find("internal error") == std::string::npos) continue;
    bool allowed = false;
    for (const std::string& a : allowed_) allowed = allowed || line.find(a) != std::string::npos;
    if (!allowed) bad += "  " + line + "\n";
  }
  return bad;
}

void Manager::ReportStderr() const {
  std::cout << "---- treskvane stderr (" << display_ << ", pid " << pid_ << ") ----\n"
            << Stderr() << "---- end of treskvane stderr ----" << std::endl;
}

// The order matters: the process must have ended before its windows can return to the root, and
// stderr is judged last so that messages from the shutdown count too. Later calls return at once,
// so the destructor may follow an explicit Stop.
void Manager::Stop() {
  if (stopped_) return;
  stopped_ = true;
  if (pid_ <= 0) return;
  if (Alive()) {
    kill(pid_, SIGTERM);
    if (!WaitExit(kWaitTimeout)) {
      ADD_FAILURE() << "the manager did not end within " << kWaitTimeout.count() << " ms of SIGTERM";
      // The failure is already recorded; SIGKILL only makes sure that the process is gone before
      // the checks below.
      kill(pid_, SIGKILL);
      WaitExit(kWaitTimeout);
    } else if (status_ && !(*status_ == ExitedWith(0))) {
      ADD_FAILURE() << "after SIGTERM the manager ended with " << status_->ToString() << "; expected exit status 0";
    }
  } else if (!exit_seen_) {
    // Reached when the process ended before Stop and neither WaitExit nor WaitReady has noted it.
    ADD_FAILURE() << "the manager died unexpectedly: " << (status_ ? status_->ToString() : "unknown status");
  }
  // Whatever the manager started is in its process group; nothing may outlive
  // the test.
  kill(-pid_, SIGKILL);

  // Closing the manager's connection gives its save-set back to the root;
  // the server does that as soon as it sees the connection close.
  std::set<Window> live = LiveClientWindows(display_);
  if (!live.empty()) {
    ::Display* dpy = dpy_ ? dpy_ : XOpenDisplay(display_.c_str());
    if (dpy) {
      Window root = DefaultRootWindow(dpy);
      std::string misplaced;
      auto all_home = [&] {
        // Each poll starts afresh, so the failure message names only the windows still misplaced
        // at the last try.
        misplaced.clear();
        XErrorTrap trap(dpy);
        for (Window w : live) {
          Window r = None, parent = None, *kids = nullptr;
          unsigned n = 0;
          bool ok = XQueryTree(dpy, w, &r, &parent, &kids, &n) && !trap.Failed();
          if (kids) XFree(kids);
          if (!ok) continue;  // destroyed: nothing is lost
          if (parent != root) {
            std::ostringstream s;
            s << " 0x" << std::hex << w << " (parent 0x" << parent << ")";
            misplaced += s.str();
          }
        }
        return misplaced.empty();
      };
      if (!WaitFor(dpy, all_home, kWaitTimeout, "every client window back directly under the root"))
        ADD_FAILURE() << "client windows left away from the root after the manager ended:" << misplaced;
      // Closes only a connection opened here; dpy_ is left to the destructor.
      if (dpy != dpy_) XCloseDisplay(dpy);
    }
  }

  std::string bad = UnexpectedStderrLines();
  if (!bad.empty()) ADD_FAILURE() << "the manager reported unexpected errors:\n" << bad;
  // HasFailure also covers failures recorded earlier in the running test, so the log is printed
  // for those as well.
  if (::testing::Test::HasFailure()) ReportStderr();
}

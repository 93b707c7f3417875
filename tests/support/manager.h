// manager.h: the Manager fixture, the built treskvane running on a test's
// Xvfb with a configuration the test wrote, a clean HOME and XDG_RUNTIME_DIR,
// and its stderr captured. It knows when the manager is ready, and at teardown
// it stops it with SIGTERM and checks what a user would check: status 0 and
// every client window back directly under the root.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/wait.h"

class XServer;
class ProbeModule;

// How a process ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(code)
  int code = 0;         // exit code when exited
  int signal = 0;       // the signal that killed it otherwise
  static ExitStatus FromWait(int wait_status);
  bool operator==(const ExitStatus&) const = default;
  // "exit status 1" or "killed by signal 11 (Segmentation fault)".
  std::string ToString() const;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& s);
// exit(code)
inline ExitStatus ExitedWith(int code) { return {true, code, 0}; }

struct ManagerOptions {
  // Configuration text, written to HOME/test.treskvanerc and passed with
  // "-f FILE" when use_config_file is set.
  std::string config;
  bool use_config_file = true;
  // "-d :N" first (the display of the fixture); off to test "-d" itself.
  bool pass_display = true;
  // Arguments after "-d :N -f FILE", e.g. {"-cmd", "Nop"} or {"-version"}.
  std::vector<std::string> args;
  // Wait in the constructor until the manager is ready (see WaitReady).
  bool wait_ready = true;
  // More environment variables for the manager.
  std::map<std::string, std::string> env;
  // Signals the manager inherits as ignored (as from "nohup").
  std::vector<int> ignored_signals;
  // Files to put into the manager's HOME before it starts: path relative to
  // HOME -> content (e.g. {".treskvanerc", "..."}).
  std::map<std::string, std::string> home_files;
  // A probe module (tests/support/probe.h) to start from the configuration:
  // its Module line is appended to config, and readiness then also waits for
  // its first answered round trip (module commands run only in the main loop).
  ProbeModule* probe = nullptr;
  // The program to run instead of the built one (Program()), e.g. an
  // installed copy.
  std::string program;
};

class Manager {
 public:
  // treskvane -d DISPLAY -f FILE with config as the file's text; waits ready.
  Manager(const XServer& server, const std::string& config);
  Manager(const XServer& server, ManagerOptions options);
  // On a display given by name (which may not exist).
  Manager(const std::string& display, ManagerOptions options);
  // Stop() unless it ran already.
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // Waits (bounded) until the manager owns the screen (the root's
  // all_event_masks has SubstructureRedirectMask) and its main loop has
  // started (its focus-park window is mapped). Fails the test, with the
  // manager's stderr, on time-out or when the manager has died.
  bool WaitReady(std::chrono::milliseconds timeout = kWaitTimeout);

  // Ends the manager with SIGTERM and checks the end: exit status 0, every
  // window of the test's clients directly under the root, no unexpected
  // error line on stderr. Prints the manager's stderr when the test failed.
  // A manager that ended before Stop without the test having seen it end
  // (WaitExit) fails as "died unexpectedly".
  void Stop();

  pid_t Pid() const { return pid_; }
  // True while the process runs (reaps it when it has ended).
  bool Alive();
  void Signal(int sig);
  // Stops the process (SIGSTOP) and returns once it is stopped, so that what
  // the server sends it meanwhile waits in its connection as behind a busy
  // manager; Resume lets it go on. False when it could not be stopped.
  bool Pause();
  void Resume();
  // Waits up to timeout for the process to end; its status, or nothing on
  // time-out. A test that expects the manager to end uses this.
  std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout = kWaitTimeout);

  // Everything the manager wrote to stderr so far.
  std::string Stderr() const;
  // How many times text occurs in the stderr so far.
  int CountInStderr(const std::string& text) const;
  // Lines of stderr containing one of these texts are expected: teardown does
  // not count them as unexpected errors.
  void AllowStderr(const std::string& text) { allowed_.push_back(text); }

  const std::string& Display() const { return display_; }
  const std::string& Home() const { return home_; }
  const std::string& RuntimeDir() const { return runtime_dir_; }
  const std::string& ConfigPath() const { return config_path_; }
  // The focus-park window found by the last WaitReady.
  Window FocusPark() const { return focus_park_; }
  // The fixture's own connection (opened by WaitReady; used for checks only,
  // it never selects events on the root).
  ::Display* Dpy() const { return dpy_; }

  // Whether some client holds SubstructureRedirect on the root of dpy.
  static bool OwnsScreen(::Display* dpy);
  // The mapped 10x10 InputOnly override-redirect child of the root at
  // (-10, -10), or None.
  static Window FindFocusPark(::Display* dpy);
  // The path of the built program.
  static std::string Program();

 private:
  void Start(ManagerOptions options);
  void ReportStderr() const;
  std::string UnexpectedStderrLines() const;

  std::string display_;
  std::string home_;
  std::string runtime_dir_;
  std::string config_path_;
  std::string stderr_path_;
  std::string stdout_path_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;  // set once the process was reaped
  bool exit_seen_ = false;            // the test saw the end through WaitExit
  bool stopped_ = false;
  Window focus_park_ = None;
  ProbeModule* probe_ = nullptr;
  ::Display* dpy_ = nullptr;
  std::vector<std::string> allowed_;
};

// xserver.cpp: starts and stops the private X server of a test, an Xvfb or a
// nested Xephyr (see xserver.h).
// The display number comes back through -displayfd, so parallel tests never
// guess free display numbers and never race each other for one.
#include "tests/support/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/tempdir.h"

namespace {

constexpr int kStartTimeoutMs = 15000;

[[noreturn]] void Fail(const std::string& what) {
  ADD_FAILURE() << what;
  throw std::runtime_error(what);
}

// Waits for pid to end; true when it was reaped within timeout_ms.
bool ReapWithin(pid_t pid, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

XServer::XServer(int depth, int width, int height, int screens)
    : depth_(depth), width_(width), height_(height) {
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  std::vector<std::string> args{"Xvfb", "-displayfd", "3"};
  for (int i = 0; i < std::max(1, screens); ++i) {
    args.push_back("-screen");
    args.push_back(std::to_string(i));
    args.push_back(screen);
  }
  for (const char* a : {"-nolisten", "tcp", "-noreset"}) args.push_back(a);
  Launch(args, "", "xvfb");
}

XServer::XServer(const XServer& host, const std::vector<std::string>& heads)
    : depth_(host.Depth()), width_(0), height_(0) {
  std::vector<std::string> args{"Xephyr", "-displayfd", "3", "+xinerama"};
  for (const std::string& head : heads) {
    int w = 0, h = 0;
    if (sscanf(head.c_str(), "%dx%d", &w, &h) != 2) Fail("not a head size: " + head);
    width_ += w;
    height_ = std::max(height_, h);
    args.push_back("-screen");
    args.push_back(head);
  }
  for (const char* a : {"-nolisten", "tcp", "-noreset"}) args.push_back(a);
  Launch(args, host.Display(), "xserver-xephyr");
}

void XServer::Launch(const std::vector<std::string>& arguments, const std::string& host_display,
                     const std::string& package) {
  const std::string program = arguments[0];
  log_path_ = MakeTempDir("xvfb") + "/xvfb.log";
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) Fail(std::string("pipe: ") + strerror(errno));

  // The child needs an error channel too: exec failure is reported through a
  // close-on-exec pipe, so "Xvfb not installed" is told apart from a crash.
  int errpipe[2];
  if (pipe2(errpipe, O_CLOEXEC) != 0) Fail(std::string("pipe: ") + strerror(errno));

  // Built before fork: the child only calls async-signal-safe functions.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  if (!host_display.empty()) env.push_back("DISPLAY=" + host_display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) Fail(std::string("fork: ") + strerror(errno));
  if (pid_ == 0) {
    // The server must not outlive a test binary that crashed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setpgid(0, 0);
    int log = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
    dup2(errpipe[1], 4);
    fcntl(4, F_SETFD, FD_CLOEXEC);
    close_range(5, ~0U, 0);
    execvpe(argv[0], argv.data(), envp.data());
    int e = errno;
    ssize_t ignored = write(4, &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  close(fds[1]);
  close(errpipe[1]);

  int exec_errno = 0;
  ssize_t n = read(errpipe[0], &exec_errno, sizeof exec_errno);
  close(errpipe[0]);
  if (n == static_cast<ssize_t>(sizeof exec_errno)) {
    close(fds[0]);
    ReapWithin(pid_, 1000);
    pid_ = -1;
    Fail("cannot run " + program + " (install the " + package + " package; ./test.sh does): " +
         strerror(exec_errno));
  }

  // The server writes the display number followed by a newline once it listens.
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (number.empty() || number.back() != '\n') {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    int r = poll(&p, 1, left);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[32];
    ssize_t got = read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the server ended before announcing a display
    number.append(buf, static_cast<size_t>(got));
  }
  close(fds[0]);
  if (number.empty() || number.back() != '\n') {
    std::string log = Log();
    kill(pid_, SIGKILL);
    ReapWithin(pid_, 2000);
    pid_ = -1;
    Fail(program + " did not announce a display number within " + std::to_string(kStartTimeoutMs) +
         " ms; its output:\n" + log);
  }
  number.pop_back();
  display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!ReapWithin(pid_, 5000)) {
    kill(pid_, SIGKILL);
    ReapWithin(pid_, 5000);
  }
}

std::string XServer::Log() const {
  std::ifstream in(log_path_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// program.h: Program, a real X client program (xterm, xclock, ...) started
// on a test's display and ended (SIGTERM, reaped) when it goes out of scope;
// RunProgram, a command-line tool (wmctrl, xdotool, xprop) run to its end
// with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

// The argument and environment vectors of a program started on display: the
// environment is this process's with DISPLAY and the variables of env
// replaced. Valid while args lives.
struct SpawnArguments {
  SpawnArguments(const std::string &display, std::vector<std::string> &args,
                 const std::vector<std::pair<std::string, std::string>> &env = {}) {
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto overridden = [&](const char *e) {
      if (strncmp(e, "DISPLAY=", 8) == 0) return true;
      for (const auto &[name, value] : env)
        if (strncmp(e, name.c_str(), name.size()) == 0 && e[name.size()] == '=') return true;
      return false;
    };
    for (char **e = environ; *e; ++e)
      if (!overridden(*e)) env_strings.push_back(*e);
    env_strings.push_back("DISPLAY=" + display);
    for (const auto &[name, value] : env) env_strings.push_back(name + "=" + value);
    for (auto &e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  std::vector<char *> argv;
  std::vector<std::string> env_strings;
  std::vector<char *> envp;
};

class Program {
 public:
  // Starts args[0] (found along PATH) with DISPLAY set to display and the
  // variables of env added to the test's environment.
  Program(const std::string &display, std::vector<std::string> args,
          const std::vector<std::pair<std::string, std::string>> &env = {}) {
    SpawnArguments a(display, args, env);
    if (posix_spawnp(&pid_, a.argv[0], nullptr, nullptr, a.argv.data(), a.envp.data()) != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << args[0];
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program &) = delete;
  Program &operator=(const Program &) = delete;

  // The process, -1 when it could not be started.
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// What a tool run by RunProgram did.
struct ProgramResult {
  bool exited = false;  // ended by itself within the time allowed
  int status = -1;      // its exit status when it did
  std::string output;   // its standard output
};

// Runs args[0] (found along PATH) with DISPLAY set to display and waits at
// most timeout for it to end (then it is killed and the test fails).
inline ProgramResult RunProgram(const std::string &display, std::vector<std::string> args,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  ProgramResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  SpawnArguments a(display, args);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, a.argv[0], &actions, nullptr, a.argv.data(), a.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    ADD_FAILURE() << "cannot start " << args[0];
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = read(fds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int wstatus = 0;
  for (;;) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      result.exited = WIFEXITED(wstatus);
      result.status = result.exited ? WEXITSTATUS(wstatus) : -1;
      return result;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ADD_FAILURE() << args[0] << " did not end in time";
  return result;
}

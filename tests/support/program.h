// program.h: Program, a real X client program (xterm, xclock, ...) started
// on a test's display and ended (SIGTERM, reaped) when it goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

class Program {
 public:
  // Starts args[0] (found along PATH) with DISPLAY set to display and the
  // variables of env added to the test's environment.
  Program(const std::string &display, std::vector<std::string> args,
          const std::vector<std::pair<std::string, std::string>> &env = {}) {
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_strings;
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
    std::vector<char *> envp;
    for (auto &e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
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

 private:
  pid_t pid_ = -1;
};

// run.h: running a command-line program of the build from a test: its
// arguments, environment and standard input, with stdout, stderr and the exit
// status collected under a deadline; and Background, a program left running
// with its output in a file (treskvane-msg --watch).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status; -1 when killed or not run
  std::string out, err;
};

struct RunOptions {
  std::vector<std::string> env;    // "NAME=value" added to (or replacing in) the environment
  std::vector<std::string> unset;  // names removed from the environment
  std::string input;               // standard input (closed after it)
  std::chrono::milliseconds timeout{20000};
};

// Runs program with args; fails the test (and kills it) after the timeout.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// A program running in the background with stdout and stderr in files;
// killed (SIGTERM) and reaped when it goes out of scope.
class Background {
 public:
  Background(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {});
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // What it wrote so far.
  std::string Out() const;
  std::string Err() const;
  // Waits up to timeout for it to end; its exit status, or -1 (still running
  // or killed by a signal).
  int WaitExit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string dir_;
};

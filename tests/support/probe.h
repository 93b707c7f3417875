// probe.h: ProbeModule, the integration tests' view of the probe module
// (tests/support/probe/): the configuration line that starts it, sending it
// command lines and directives, and bounded waits for the packets it logged.
// One ProbeModule is one started probe; its log and FIFO live in a temp dir.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/wait.h"

// One line of the probe's log. Packets: type "PKT_..." with the body words
// (the three number words of a text packet) and the text. Other lines: ARGC,
// ARG, CONNECTED, PIPE_CLOSED, CLOSED_BY_TEST, ... with the rest in text.
struct ProbeLine {
  std::string type;
  std::vector<uint32_t> words;
  std::string text;  // unescaped
  std::string raw;   // the line as logged
  bool IsPacket() const { return type.rfind("PKT_", 0) == 0; }
};

class ProbeModule {
 public:
  // Makes the log path and the FIFO; name tells several probes apart in messages.
  explicit ProbeModule(const std::string& name = "probe");
  ~ProbeModule();
  ProbeModule(const ProbeModule&) = delete;
  ProbeModule& operator=(const ProbeModule&) = delete;

  // "Module PATH LOG FIFO[ extra]" (a line of the configuration or a command).
  // PATH is a link named after the probe to the probe program, so that each
  // probe has its own module name (KillModule, SendToModule patterns).
  std::string ModuleLine(const std::string& extra_args = "") const;
  // The module name the manager knows this probe by (PATH above).
  const std::string& ModuleName() const { return link_; }
  // The built probe program.
  static std::string Program();

  // Writes one line to the probe: a command line, or a "!" directive.
  void Send(const std::string& line);

  // Every line logged so far (re-reads the log).
  const std::vector<ProbeLine>& Lines();
  // The number of lines so far; a mark for the waits below.
  size_t Mark() { return Lines().size(); }

  // Waits until a line at index >= from matches pred; returns its index, or -1
  // after adding the failure "timed out ... waiting for WHAT".
  long WaitForLine(size_t from, const std::function<bool(const ProbeLine&)>& pred,
                   const std::string& what, std::chrono::milliseconds timeout = kWaitTimeout);
  // WaitForLine for a line of this type.
  long WaitForType(size_t from, const std::string& type,
                   std::chrono::milliseconds timeout = kWaitTimeout);
  // The lines at index >= from of this type.
  std::vector<ProbeLine> LinesOfType(size_t from, const std::string& type);

  // Sends cmd and waits for the PKT_COMMAND_DONE that answers it (answers
  // come in order; the probe counts the commands it sent); true when it came.
  // The first successful one is the manager's readiness signal.
  bool Run(const std::string& cmd, std::chrono::milliseconds timeout = kWaitTimeout);
  // Run for a command on the client window w (the "!window" directive).
  bool RunOn(unsigned long w, const std::string& cmd,
             std::chrono::milliseconds timeout = kWaitTimeout);
  // Send for a command on the client window w, without waiting for its answer.
  void SendOn(unsigned long w, const std::string& cmd);
  // After commands whose answers the module may not get (a packet mask that
  // drops PKT_COMMAND_DONE): the next Run waits for the first answer after it.
  void ForgetAnswers() { expected_done_ = -1; }
  // Run("Nop"): every command sent before has been run, and every packet
  // queued before it has been logged.
  bool RoundTrip(std::chrono::milliseconds timeout = kWaitTimeout) { return Run("Nop", timeout); }

  // Waits until the probe has connected (its CONNECTED line).
  bool WaitConnected(std::chrono::milliseconds timeout = kWaitTimeout);
  // Waits until the probe saw its pipe close (PIPE_CLOSED).
  bool WaitClosed(std::chrono::milliseconds timeout = kWaitTimeout);

  const std::string& LogPath() const { return log_; }
  const std::string& FifoPath() const { return fifo_; }
  const std::string& Name() const { return name_; }

 private:
  void ReadNew();

  std::string name_;
  std::string dir_;
  std::string log_;
  std::string fifo_;
  std::string link_;
  int fifo_fd_ = -1;
  // Commands sent that the manager answers with PKT_COMMAND_DONE; -1 after a
  // raw write, when the count is unknown until the next Run.
  long expected_done_ = 0;
  std::vector<ProbeLine> lines_;
  std::string partial_;
  long offset_ = 0;
};

// Parses one log line of the probe.
ProbeLine ParseProbeLine(const std::string& raw);

// run.cpp: RunProgram (fork, pipes for the three standard streams, poll under
// a deadline) and Background (fork with output into files of a temp dir).
#include "tests/support/run.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/support/tempdir.h"

namespace {

// In the child: environment changes, then exec. Never returns.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::vector<std::string>& unset) {
  // Removal comes first, so a name present in both lists ends up set.
  for (const std::string& name : unset) unsetenv(name.c_str());
  for (const std::string& e : env) {
    // Splits at the first '=', so "A=b=c" sets A to "b=c"; an entry without one is skipped.
    size_t eq = e.find('=');
    if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // execv does not search PATH, so program must be a path. It returns only on failure, and _exit
  // then ends the child without running the test process's exit handlers or flushing its copied
  // stdio buffers.
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  int in[2], out[2], err[2];
  // Close-on-exec drops the original pipe ends in the child, while the dup2 copies on 0 to 2 stay
  // open. Otherwise the child would hold the write end of its own input and never see end of file
  // there.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << strerror(errno);
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return result;
  }
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    Exec(program, args, options.env, options.unset);
  }
  // The parent must give up the child's ends, or its own copies of the write ends would keep the
  // reads below from reaching end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Small inputs fit the pipe; a program that does not read them is no worry.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;

  auto deadline = std::chrono::steady_clock::now() + options.timeout;
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // With nothing to send, closing at once gives the child end of file. poll ignores an entry whose
  // descriptor is -1, which is how all three are retired.
  if (options.input.empty()) {
    close(in[1]);
    fds[2].fd = -1;
  }
  bool timed_out = false;
  // Runs until both outputs reach end of file; unsent input does not keep it going. Serving both
  // together keeps the child from blocking on a full stderr pipe while only stdout is read.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    int r = poll(fds, 3, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in[1], options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == options.input.size()) {
        close(in[1]);
        fds[2].fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe with no data left may report POLLHUP without POLLIN. It still has to be
      // read, so that the zero result retires the entry.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  // The kill precedes waitpid, which would otherwise wait for a program that is still running.
  // Output gathered so far stays in the result.
  if (timed_out) {
    kill(pid, SIGKILL);
    ADD_FAILURE() << program << " did not finish within " << options.timeout.count() << " ms";
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal, including the kill above, leaves status at its initial value.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env)
    : dir_(MakeTempDir("background")) {
  std::string out = dir_ + "/out", err = dir_ + "/err";
  // Both files must exist before the fork, because the child opens them without O_CREAT.
  WriteFile(out, "");
  WriteFile(err, "");
  pid_ = fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << strerror(errno);
    return;
  }
  if (pid_ == 0) {
    int o = open(out.c_str(), O_WRONLY | O_TRUNC);
    int e = open(err.c_str(), O_WRONLY | O_TRUNC);
    int null = open("/dev/null", O_RDONLY);
    // 126 marks a failed setup, apart from the 127 that Exec uses when the program cannot be
    // started.
    if (o < 0 || e < 0 || null < 0) _exit(126);
    dup2(null, 0);
    dup2(o, 1);
    dup2(e, 2);
    // Has to follow the dup2 calls, since it closes the originals along with whatever else was
    // inherited from 3 up.
    close_range(3, ~0U, 0);
    Exec(program, args, env, {});
  }
}

Background::~Background() {
  // Skipped once WaitExit has reaped the child, as its process ID may by then belong to another
  // process.
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Reads the file as it stands, so output can be checked while the program is still running.
std::string Background::Out() const { return ReadFile(dir_ + "/out"); }
std::string Background::Err() const { return ReadFile(dir_ + "/err"); }

// Polls every 20 ms, and returns -1 for a timeout, a signal death or no child to wait for. After a
// timeout the child is still running and can be waited for again.
int Background::WaitExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // 128 records a death by signal, so status_ differs from the -1 that the destructor takes as
      // not yet reaped.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

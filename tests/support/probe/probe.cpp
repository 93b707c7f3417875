// probe.cpp: the test probe, a module. Started as "Module tresk_probe LOGFILE
// [CMDFIFO]", it writes its arguments and every packet it receives to LOGFILE,
// one line each, and sends each line written to CMDFIFO as a command message.
// Lines beginning with "!" are directives for bad-input tests (see Directive).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/modlib.h"
#include "lib/packets.h"
#include "lib/transport.h"

namespace {

FILE *logfile = nullptr;
int fds[2] = {-1, -1};
bool paused = false;

std::string Escape(const std::string &s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      snprintf(buf, sizeof(buf), "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log(const std::string &line) {
  fputs(line.c_str(), logfile);
  fputc('\n', logfile);
  fflush(logfile);
}

// "TYPE w1 w2 ..." or, for text packets, "TYPE w1 w2 w3 text".
void LogPacket(const uint32_t *header, const uint32_t *body) {
  size_t words = header[2] - HEADER_SIZE;
  const char *name = PacketTypeName(header[1]);
  std::string line;
  if (name) {
    line = name;
  } else {
    char buf[32];
    snprintf(buf, sizeof(buf), "PKT_UNKNOWN_%x", header[1]);
    line = buf;
  }
  bool text = PacketIsText(header[1]) && words >= 3;
  size_t numbers = text ? 3 : words;
  for (size_t i = 0; i < numbers; i++) line += " " + std::to_string(body[i]);
  if (text) {
    const char *s = reinterpret_cast<const char *>(body + 3);
    size_t area = (words - 3) * 4;
    line += " " + Escape(std::string(s, strnlen(s, area)));
  }
  Log(line);
}

void WriteRaw(const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fds[0], bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Unhex(const std::string &hex) {
  std::string out;
  int nibble = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out += static_cast<char>(nibble * 16 + v);
      nibble = -1;
    }
  }
  return out;
}

// Directives:
//   !pause / !resume      stop / start reading packets (a module that stops reading)
//   !raw HEX...           write these bytes to the pipe as they are
//   !last CMD             send CMD with continue word 0
//   !window ID CMD        send CMD about window ID (decimal or 0x hex)
//   !repeat N CMD         send CMD N times in one write
//   !close                close the pipe and end
void Directive(const std::string &line) {
  std::string word = line.substr(0, line.find(' '));
  std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
  if (word == "!pause") {
    paused = true;
  } else if (word == "!resume") {
    paused = false;
  } else if (word == "!raw") {
    WriteRaw(Unhex(rest));
  } else if (word == "!last") {
    SendTextContinue(fds, rest.c_str(), 0, MODULE_FINISHED);
  } else if (word == "!window") {
    std::string id = rest.substr(0, rest.find(' '));
    std::string cmd = rest.size() > id.size() ? rest.substr(id.size() + 1) : "";
    SendText(fds, cmd.c_str(), static_cast<uint32_t>(strtoul(id.c_str(), nullptr, 0)));
  } else if (word == "!repeat") {
    std::string n = rest.substr(0, rest.find(' '));
    std::string cmd = rest.size() > n.size() ? rest.substr(n.size() + 1) : "";
    std::string all;
    std::vector<char> one(CommandMessageSize(cmd.size()));
    EncodeCommandMessage(one.data(), 0, cmd.data(), cmd.size(), MODULE_CONTINUE);
    for (long i = strtol(n.c_str(), nullptr, 10); i > 0; i--) all.append(one.data(), one.size());
    WriteRaw(all);
  } else if (word == "!close") {
    Log("CLOSED_BY_TEST");
    close(fds[0]);
    exit(0);
  } else {
    Log("BAD_DIRECTIVE " + Escape(line));
  }
}

void Command(const std::string &line) {
  if (!line.empty() && line[0] == '!')
    Directive(line);
  else
    SendText(fds, line.c_str(), 0);
}

}  // namespace

void DeadPipe(int) {
  if (logfile) Log("PIPE_CLOSED");
  _exit(0);
}

int main(int argc, char **argv) {
  if (argc < 7) {
    fprintf(stderr, "tresk_probe: started without a log file (Module tresk_probe LOGFILE [FIFO])\n");
    return 2;
  }
  logfile = fopen(argv[6], "a");
  if (logfile == nullptr) {
    perror(argv[6]);
    return 2;
  }
  Log("ARGC " + std::to_string(argc));
  for (int i = 0; i < argc; i++) Log("ARG " + std::to_string(i) + " " + Escape(argv[i]));

  signal(SIGPIPE, DeadPipe);
  if (module_pipe(fds, atoi(argv[1])) != 0) {
    Log(std::string("PIPE_FAILED ") + strerror(errno));
    return 1;
  }
  Log("CONNECTED");

  int cmd = -1;
  if (argc > 7) {
    // Read-write, so that the FIFO never shows end of file between writers.
    cmd = open(argv[7], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (cmd < 0) Log(std::string("FIFO_FAILED ") + strerror(errno));
  }

  std::string pending;
  for (;;) {
    pollfd p[2] = {{paused ? -1 : fds[1], POLLIN, 0}, {cmd, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Log(std::string("POLL_FAILED ") + strerror(errno));
      return 1;
    }
    if (p[0].revents) {
      uint32_t header[HEADER_SIZE];
      uint32_t *body = nullptr;
      ReadTreskPacket(fds[1], header, &body);
      LogPacket(header, body);
      free(body);
    }
    if (p[1].revents & POLLIN) {
      char buf[65536];
      ssize_t n = read(cmd, buf, sizeof(buf));
      if (n > 0) pending.append(buf, static_cast<size_t>(n));
      size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        Command(line);
      }
    }
  }
}

// benchmod.cpp: the benchmark module. Started as "Module PATH ID CTLFIFO REPORTFIFO",
// it counts every packet it receives, sends the lines the driver writes to
// CTLFIFO as commands, and writes short status lines ("READY id", "DONE id",
// "SEEN id", "COUNT id total") to the shared REPORTFIFO that the driver reads.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/modlib.h"
#include "lib/packets.h"
#include "lib/transport.h"

namespace {

int fds[2] = {-1, -1};
int report = -1;
std::string id = "?";

// One line of at most PIPE_BUF bytes is one write, so lines of several
// modules sharing the FIFO never mix.
void Report(const std::string &what) {
  std::string line = what + " " + id + "\n";
  ssize_t n;
  do {
    n = write(report, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
}

// The configuration packet the driver waits for: of window watch_win (any
// window when 0) with the frame at or beyond (watch_x, watch_y).
bool watching = false;
uint32_t watch_win = 0;
int watch_x = 0, watch_y = 0;

unsigned long total = 0;
bool ready = false;

void Packet(const uint32_t *header, const uint32_t *body) {
  total++;
  size_t words = header[2] - HEADER_SIZE;
  if (header[1] == PKT_COMMAND_DONE) {
    Report(ready ? "DONE" : "READY");
    ready = true;
  } else if (watching && header[1] == PKT_CONFIGURE_WINDOW && words >= 5) {
    if ((watch_win == 0 || body[0] == watch_win) && static_cast<int>(body[3]) >= watch_x &&
        static_cast<int>(body[4]) >= watch_y) {
      watching = false;
      Report("SEEN");
    }
  }
}

// "!watch WIN X Y", "!count", or a command line for the manager.
void Control(const std::string &line) {
  if (line.rfind("!watch ", 0) == 0) {
    unsigned long w = 0;
    if (sscanf(line.c_str() + 7, "%lu %d %d", &w, &watch_x, &watch_y) == 3) {
      watch_win = static_cast<uint32_t>(w);
      watching = true;
    }
  } else if (line == "!count") {
    Report("COUNT " + std::to_string(total));
  } else if (!line.empty()) {
    SendText(fds, line.c_str(), 0);
  }
}

}  // namespace

void DeadPipe(int) { _exit(0); }

int main(int argc, char **argv) {
  if (argc < 9) {
    fprintf(stderr, "tresk_benchmod: started without its FIFOs (Module tresk_benchmod ID CTL REPORT)\n");
    return 2;
  }
  id = argv[6];
  signal(SIGPIPE, DeadPipe);
  if (module_pipe(fds, atoi(argv[1])) != 0) {
    perror("tresk_benchmod: module pipe");
    return 1;
  }
  // Read-write, so that neither FIFO blocks the open or shows end of file.
  int ctl = open(argv[7], O_RDWR | O_NONBLOCK | O_CLOEXEC);
  report = open(argv[8], O_RDWR | O_CLOEXEC);
  if (ctl < 0 || report < 0) {
    perror("tresk_benchmod: FIFO");
    return 1;
  }
  // The first answer tells the driver that the manager's main loop runs.
  SendText(fds, "Nop", 0);

  std::string pending;
  for (;;) {
    pollfd p[2] = {{fds[1], POLLIN, 0}, {ctl, POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (p[0].revents) {
      uint32_t header[HEADER_SIZE];
      uint32_t *body = nullptr;
      ReadTreskPacket(fds[1], header, &body);
      Packet(header, body);
      free(body);
    }
    if (p[1].revents & POLLIN) {
      char buf[4096];
      ssize_t n = read(ctl, buf, sizeof(buf));
      if (n > 0) pending.append(buf, static_cast<size_t>(n));
      size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        Control(line);
      }
    }
  }
}

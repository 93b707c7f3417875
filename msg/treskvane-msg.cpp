// treskvane-msg.cpp: the command client. It finds the manager of a display
// through the root property _TRESKVANE_SOCKET, connects to its control
// socket and speaks the module protocol: command lines with their errors and
// answers, or a stream of packets printed as JSON lines (msg/jsonlogic.h).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "lib/modlib.h"
#include "lib/packets.h"
#include "lib/transport.h"
#include "msg/jsonlogic.h"

namespace {

// Exit statuses.
constexpr int kOk = 0;
constexpr int kErrors = 1;
constexpr int kNoManager = 2;

const char *const kUsage =
    "usage: treskvane-msg [-d DISPLAY] COMMAND...\n"
    "       treskvane-msg [-d DISPLAY] -\n"
    "       treskvane-msg [-d DISPLAY] --watch [KINDS...]\n"
    "       treskvane-msg -h\n"
    "\n"
    "Runs one command line in the Treskvane of the display ($DISPLAY or -d),\n"
    "waits until it is done and prints the errors it caused. With \"-\" the\n"
    "command lines are read from standard input, one per line. With --watch\n"
    "the manager's packets (all, or the KINDS given, such as window_name or\n"
    "focus_change) are printed as JSON objects, one per line, until the\n"
    "manager ends.\n"
    "Exit status: 0 no error, 1 errors, 2 no manager could be reached.\n";

// The socket path the manager of display_name wrote on a root window, or
// empty after printing why there is none.
std::string FindSocket(const char *display_name) {
  Display *dpy = XOpenDisplay(display_name);
  if (dpy == nullptr) {
    fprintf(stderr, "treskvane-msg: cannot open display '%s'\n", XDisplayName(display_name));
    return "";
  }
  std::string path;
  Atom property = XInternAtom(dpy, "_TRESKVANE_SOCKET", True);
  // The manager's screen first (the default one), then the others.
  for (int k = 0; property != None && path.empty() && k < ScreenCount(dpy); k++) {
    int screen = (DefaultScreen(dpy) + k) % ScreenCount(dpy);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, RootWindow(dpy, screen), property, 0, 64, False, XA_STRING, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_STRING && format == 8 && after == 0 && data != nullptr)
      path.assign(reinterpret_cast<char *>(data), count);
    if (data != nullptr) XFree(data);
  }
  if (path.empty())
    fprintf(stderr, "treskvane-msg: no Treskvane is running on display '%s'\n", DisplayString(dpy));
  XCloseDisplay(dpy);
  return path;
}

// Any client of the display can write the root property: the path must be
// a socket named "control" in a directory of ours that nobody else may
// enter, as the manager makes it, before anything is sent there.
bool LooksLikeOurSocket(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos ||
      path.compare(slash + 1, std::string::npos, TRESK_CONTROL_NAME) != 0)
    return false;
  struct stat dir, sock;
  std::string dirname = slash == 0 ? "/" : path.substr(0, slash);
  return lstat(dirname.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) && dir.st_uid == geteuid() &&
         (dir.st_mode & 077) == 0 && lstat(path.c_str(), &sock) == 0 && S_ISSOCK(sock.st_mode);
}

// Connects to the manager; -1 after printing why not.
int Connect(const char *display_name) {
  std::string path = FindSocket(display_name);
  if (path.empty()) return -1;
  if (!LooksLikeOurSocket(path)) {
    fprintf(stderr,
            "treskvane-msg: cannot reach the manager at %s: not a private control socket of this "
            "user\n",
            path.c_str());
    return -1;
  }
  int fd = tresk_connect(path.c_str());
  if (fd < 0) {
    if (errno == EPERM)
      fprintf(stderr, "treskvane-msg: the manager's socket %s belongs to another user\n",
              path.c_str());
    else
      fprintf(stderr, "treskvane-msg: cannot reach the manager at %s: %s\n", path.c_str(),
              strerror(errno));
  }
  return fd;
}

// A connection in command mode: errors and answers of the commands it sends.
class Session {
 public:
  explicit Session(int fd) : fds_{fd, fd} {}

  // Asks for nothing but errors and answers. False when the manager is gone.
  bool Start() {
    char mask[32];
    snprintf(mask, sizeof(mask), "set_mask %u", PKT_ERROR | PKT_COMMAND_DONE);
    return Run(mask) >= 0;
  }

  // Sends one command line and waits until it has run. Returns the number
  // of errors it caused, or -1 when the connection ended meanwhile.
  int Run(const std::string &line) {
    if (!SendText(fds_, line.c_str(), 0)) return Lost(line);
    // A module configuration line is not answered: a Nop behind it is.
    if (line[0] == '*' && !SendText(fds_, "Nop", 0)) return Lost(line);
    int errors = 0;
    for (;;) {
      uint32_t header[HEADER_SIZE];
      uint32_t *body = nullptr;
      if (ReadPacketFrom(fds_[1], header, &body) < 0) {
        // KillMe ends the connection on purpose.
        if (strncasecmp(line.c_str(), "KillMe", 6) == 0) return errors;
        return Lost(line);
      }
      size_t words = header[2] - HEADER_SIZE;
      if (header[1] == PKT_ERROR && words > 3) {
        std::string text(reinterpret_cast<char *>(body + 3),
                         strnlen(reinterpret_cast<char *>(body + 3), (words - 3) * 4));
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        fprintf(stderr, "%s\n", text.c_str());
        errors++;
      }
      bool done = header[1] == PKT_COMMAND_DONE;
      free(body);
      if (done) return errors;
    }
  }

 private:
  int Lost(const std::string &line) {
    fprintf(stderr, "treskvane-msg: the manager closed the connection before '%s' was done\n",
            line.c_str());
    return -1;
  }

  int fds_[2];
};

// The line without its line end; false for lines that are not sent (blank,
// comments).
bool CommandLine(std::string *line) {
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  size_t first = line->find_first_not_of(" \t");
  return first != std::string::npos && (*line)[first] != '#';
}

// Runs line, counting its errors into *errors; false when the manager is gone.
bool RunChecked(Session &session, const std::string &line, int *errors, const char *place) {
  if (line.size() > static_cast<size_t>(MAX_MODULE_COMMAND)) {
    // The manager would run the first 255 bytes only: better not at all.
    fprintf(stderr, "treskvane-msg: command longer than %d bytes, not sent\n", MAX_MODULE_COMMAND);
    if (place) fprintf(stderr, "  at %s: %s\n", place, line.c_str());
    ++*errors;
    return true;
  }
  int n = session.Run(line);
  if (n < 0) return false;
  if (n > 0 && place) fprintf(stderr, "  at %s: %s\n", place, line.c_str());
  *errors += n;
  return true;
}

int RunCommands(int fd, const std::vector<std::string> &args) {
  Session session(fd);
  if (!session.Start()) return kNoManager;
  int errors = 0;
  if (args.size() == 1 && args[0] == "-") {
    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
      number++;
      if (!CommandLine(&line)) continue;
      std::string place = "stdin:" + std::to_string(number);
      if (!RunChecked(session, line, &errors, place.c_str())) return kNoManager;
    }
  } else {
    std::string line;
    for (const std::string &a : args) line += (line.empty() ? "" : " ") + a;
    if (CommandLine(&line) && !RunChecked(session, line, &errors, nullptr)) return kNoManager;
  }
  return errors > 0 ? kErrors : kOk;
}

int Watch(int fd, const std::vector<std::string> &kinds) {
  uint32_t mask;
  std::string bad;
  if (!KindsToMask(kinds, &mask, &bad)) {
    fprintf(stderr, "treskvane-msg: unknown packet kind '%s'\n", bad.c_str());
    return kErrors;
  }
  int fds[2] = {fd, fd};
  std::string command = "set_mask " + std::to_string(mask);
  if (!SendText(fds, command.c_str(), 0)) return kNoManager;
  for (;;) {
    uint32_t header[HEADER_SIZE];
    uint32_t *body = nullptr;
    if (ReadPacketFrom(fd, header, &body) < 0) return kOk;  // the manager has ended
    std::string line = PacketJson(header, body, header[2] - HEADER_SIZE) + "\n";
    free(body);
    if (fputs(line.c_str(), stdout) == EOF || fflush(stdout) == EOF) return kOk;
  }
}

}  // namespace

// The module library calls this on a failed read through ReadTreskPacket,
// which this program does not use.
void DeadPipe(int) { exit(kNoManager); }

int main(int argc, char **argv) {
  // Writes to a manager that has gone fail with EPIPE instead of killing us.
  signal(SIGPIPE, SIG_IGN);
  const char *display_name = nullptr;
  bool watch = false;
  std::vector<std::string> args;
  int i = 1;
  for (; i < argc; i++) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      fputs(kUsage, stdout);
      return kOk;
    } else if (a == "-d" || a == "--display") {
      if (++i >= argc) {
        fputs(kUsage, stderr);
        return kErrors;
      }
      display_name = argv[i];
    } else if (a == "-w" || a == "--watch") {
      watch = true;
    } else if (a == "--") {
      i++;
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      fprintf(stderr, "treskvane-msg: unknown option '%s'\n", a.c_str());
      fputs(kUsage, stderr);
      return kErrors;
    } else {
      break;
    }
  }
  for (; i < argc; i++) args.push_back(argv[i]);
  if (!watch && args.empty()) {
    fputs(kUsage, stderr);
    return kErrors;
  }

  int fd = Connect(display_name);
  if (fd < 0) return kNoManager;
  int status = watch ? Watch(fd, args) : RunCommands(fd, args);
  close(fd);
  return status;
}

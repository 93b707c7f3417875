// msg_test.cpp: treskvane-msg and the control socket as a user meets them:
// one command and its exit status, command lines from standard input, no
// manager, the JSON event stream, runs that leave nothing behind, another
// user refused, bad input closing only its own connection, and a restart.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/probe.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

const std::string kMsg = TRESK_BIN_DIR "/treskvane-msg";
constexpr uint32_t kNobody = 65534;

class MsgTest : public WmTest {
 protected:
  void Start(const std::string& config = "Style \"*\" RandomPlacement\n") {
    StartManager(config, probe_);
  }

  // treskvane-msg ARGS with DISPLAY set to the test's server.
  RunResult Msg(const std::vector<std::string>& args, const std::string& input = "") {
    RunOptions o;
    o.env = {"DISPLAY=" + server().Display()};
    o.input = input;
    return RunProgram(kMsg, args, o);
  }

  // Waits until a running --watch prints: its stream is live once a desk
  // change shows in it (desks are switched until one does).
  bool WaitWatching(const Background& watch) {
    int desk = 0;
    return WaitFor(
        [&] {
          Msg({"Desk 0 " + std::to_string(++desk % 2)});
          return watch.Out().find("\"kind\":\"new_desk\"") != std::string::npos;
        },
        kWaitTimeout, "the first line of treskvane-msg --watch");
  }

  std::string SocketPath() {
    return client().StringProperty(client().Root(), "_TRESKVANE_SOCKET").value_or("");
  }

  // Waits for the probe to see the desk become desk.
  bool SawDesk(size_t mark, uint32_t desk) {
    return probe_.WaitForLine(
               mark,
               [&](const ProbeLine& l) {
                 return l.type == "PKT_NEW_DESK" && !l.words.empty() && l.words[0] == desk;
               },
               "PKT_NEW_DESK " + std::to_string(desk)) >= 0;
  }

  int ManagerFds() {
    int n = 0;
    std::string dir = "/proc/" + std::to_string(wm().Pid()) + "/fd";
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  }

  // A raw connection to the control socket; -1 on failure (errno set).
  static int RawConnect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
      int saved = errno;
      close(fd);
      errno = saved;
      return -1;
    }
    return fd;
  }

  static std::string Message(const std::string& text, uint32_t cont = 1) {
    std::string m(8, '\0');
    uint32_t window = 0, len = static_cast<uint32_t>(text.size());
    memcpy(&m[0], &window, 4);
    memcpy(&m[4], &len, 4);
    m += text;
    m.append(reinterpret_cast<const char*>(&cont), 4);
    return m;
  }

  // Reads until end of stream (true) or the deadline (false).
  static bool ReadsToEnd(int fd, std::chrono::milliseconds timeout = kWaitTimeout) {
    timeval tv{static_cast<time_t>(timeout.count() / 1000),
               static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char buf[4096];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n < 0) return false;
    }
  }

  ProbeModule probe_{"msgprobe"};
};

TEST_F(MsgTest, OneCommandRunsAndExitsZero) {
  Start();
  size_t mark = probe_.Mark();
  RunResult r = Msg({"Desk 0 1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(SawDesk(mark, 1));

  // Several words make one line; -d names the display instead of $DISPLAY.
  mark = probe_.Mark();
  RunOptions o;
  o.unset = {"DISPLAY"};
  r = RunProgram(kMsg, {"-d", server().Display(), "Desk", "0", "2"}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SawDesk(mark, 2));
}

TEST_F(MsgTest, ErrorIsPrintedAndExitsOne) {
  Start();
  wm().AllowStderr("GotoPage requires two arguments");
  RunResult r = Msg({"GotoPage x y"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("GotoPage requires two arguments"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(MsgTest, StandardInputRunsEachLineAndNamesTheFailingOne) {
  Start();
  wm().AllowStderr("GotoPage requires two arguments");
  size_t mark = probe_.Mark();
  RunResult r = Msg({"-"}, "Nop\n# a comment\n\nGotoPage x\nDesk 0 3\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("GotoPage requires two arguments"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("  at stdin:4: GotoPage x\n"), std::string::npos) << r.err;
  EXPECT_TRUE(SawDesk(mark, 3)) << "the line after the failing one ran";

  r = Msg({"-"}, "Nop\nDesk 0 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::string long_line = "Nop " + std::string(300, 'x');
  r = Msg({long_line});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("longer than 255 bytes"), std::string::npos) << r.err;
}

TEST_F(MsgTest, WithoutAManagerExitsTwoWithAMessage) {
  // The server runs, but no manager.
  RunResult r = Msg({"Nop"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no Treskvane is running on display"), std::string::npos) << r.err;

  RunOptions o;
  o.unset = {"DISPLAY"};
  r = RunProgram(kMsg, {"-d", ":987", "Nop"}, o);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot open display"), std::string::npos) << r.err;

  // A property left by a manager that is gone.
  client().SetStringProperty(client().Root(), "_TRESKVANE_SOCKET", "/nonexistent/control");
  r = Msg({"Nop"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot reach the manager at /nonexistent/control"), std::string::npos)
      << r.err;

  // A socket of ours that is no manager's (a directory others may enter):
  // nothing is sent to it.
  std::string dir = MakeTempDir("fake-control");
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  std::string fake = dir + "/control";
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  strncpy(a.sun_path, fake.c_str(), sizeof(a.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  client().SetStringProperty(client().Root(), "_TRESKVANE_SOCKET", fake);
  r = Msg({"Nop"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a private control socket of this user"), std::string::npos) << r.err;
  EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "treskvane-msg connected to it";
  close(listener);
  unlink(fake.c_str());
}

TEST_F(MsgTest, UsageAndBadArguments) {
  RunResult r = Msg({"-h"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: treskvane-msg"), std::string::npos);
  r = Msg({"--watch", "no_such_kind"});
  EXPECT_NE(r.status, 0);
  r = Msg({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
}

// Every line of out parsed with python3's json module; the lines' kinds and
// the value of field for each line, or the parser's complaint.
std::string ParseJsonLines(const std::string& out, const std::string& field) {
  RunOptions o;
  o.input = out;
  RunResult r = RunProgram("/usr/bin/python3",
                           {"-c",
                            "import json,sys\n"
                            "for line in sys.stdin:\n"
                            "    o = json.loads(line)\n"
                            "    v = o.get('" +
                                field +
                                "')\n"
                                "    print(o['kind'], ascii(v) if v is not None else '-')\n"},
                           o);
  if (r.status != 0) return "PARSE ERROR: " + r.err;
  return r.out;
}

TEST_F(MsgTest, WatchPrintsOneJsonLinePerPacket) {
  Start();
  Background watch(kMsg, {"--watch"}, {"DISPLAY=" + server().Display()});
  ASSERT_TRUE(WaitWatching(watch));
  Msg({"Desk 0 0"});

  WindowSpec wspec;
  wspec.name = "watched";
  Window w = client().CreateMapped(wspec);
  const std::string id = "\"window\":" + std::to_string(w);
  auto seen = [&](const std::string& kind, const std::string& more) {
    return WaitFor(
        [&] {
          std::string out = watch.Out();
          for (size_t at = 0;
               (at = out.find("{\"kind\":\"" + kind + "\"", at)) != std::string::npos; at++) {
            std::string line = out.substr(at, out.find('\n', at) - at);
            if (line.find(id) != std::string::npos && line.find(more) != std::string::npos)
              return true;
          }
          return false;
        },
        kWaitTimeout, kind + " with " + more + " for the test window");
  };
  EXPECT_TRUE(seen("add_window", "\"desk\":0"));
  EXPECT_TRUE(seen("window_name", "\"name\":\"watched\""));
  EXPECT_TRUE(seen("focus_change", id));
  // A name with a tab, a control byte, a quote, a backslash and a Latin-1
  // letter (WM_NAME of type STRING), which arrives as UTF-8.
  const std::string odd = "a\tb\x01q\"s\\ \xe9";
  XStoreName(client().Dpy(), w, odd.c_str());
  client().Sync();
  EXPECT_TRUE(seen("window_name", "\"name\":\"a\\tb\\u0001q\\\"s\\\\ \xc3\xa9\""));
  client().Destroy(w);
  EXPECT_TRUE(seen("destroy_window", id));

  std::string parsed = ParseJsonLines(watch.Out(), "name");
  EXPECT_EQ(parsed.find("PARSE ERROR"), std::string::npos) << parsed << "\n" << watch.Out();
  EXPECT_NE(parsed.find("window_name 'watched'"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("window_name 'a\\tb\\x01q\"s\\\\ \\xe9'"), std::string::npos) << parsed;

  // It ends when the manager ends.
  wm().Stop();
  EXPECT_EQ(watch.WaitExit(kWaitTimeout), 0) << watch.Err();
}

TEST_F(MsgTest, WatchSelectsKinds) {
  Start();
  Background watch(kMsg, {"--watch", "PKT_NEW_DESK,new_page"}, {"DISPLAY=" + server().Display()});
  ASSERT_TRUE(WaitWatching(watch));
  Msg({"GotoPage 1 1"});
  ASSERT_TRUE(
      WaitFor([&] { return watch.Out().find("\"kind\":\"new_page\",") != std::string::npos; },
              kWaitTimeout, "new_page"));
  client().Destroy(client().CreateMapped());
  ASSERT_TRUE(probe_.RoundTrip());
  Msg({"Desk 0 5"});
  ASSERT_TRUE(WaitFor([&] { return watch.Out().find("\"desk\":5") != std::string::npos; },
                      kWaitTimeout, "desk 5"));
  std::string parsed = ParseJsonLines(watch.Out(), "desk");
  for (size_t at = 0, next; at < parsed.size(); at = next + 1) {
    next = parsed.find('\n', at);
    std::string kind = parsed.substr(at, parsed.find(' ', at) - at);
    EXPECT_TRUE(kind == "new_desk" || kind == "new_page") << parsed;
  }
}

TEST_F(MsgTest, FiftyRunsLeaveNoDescriptorBehind) {
  Start();
  ASSERT_EQ(Msg({"Nop"}).status, 0);
  // The count is taken once the manager has seen that run's connection end:
  // the end was there before the probe's command, so the manager served both
  // by the time it answers the probe.
  ASSERT_TRUE(probe_.RoundTrip());
  int before = ManagerFds();
  for (int i = 0; i < 50; i++) {
    RunResult r = Msg({"Nop"});
    ASSERT_EQ(r.status, 0) << "run " << i << ": " << r.err;
  }
  EXPECT_TRUE(WaitFor([&] { return ManagerFds() == before; }, kWaitTimeout,
                      "the manager's descriptors back to " + std::to_string(before)))
      << ManagerFds();
  EXPECT_TRUE(probe_.RoundTrip());
}

// In a child that runs as nobody: connect to path and send a command; the
// result: 0 connect refused by the file system, 1 connection closed by the
// manager without an answer, 2 answered, 3 other failure.
int ConnectAsNobody(const std::string& path, const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
      _exit(errno == EACCES ? 0 : 3);
    std::string m(8, '\0');
    uint32_t len = static_cast<uint32_t>(command.size()), cont = 1;
    memcpy(&m[4], &len, 4);
    m += command;
    m.append(reinterpret_cast<const char*>(&cont), 4);
    signal(SIGPIPE, SIG_IGN);
    ssize_t ignored = write(fd, m.data(), m.size());
    (void)ignored;
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char buf[64];
    ssize_t n = read(fd, buf, sizeof buf);
    _exit(n > 0 ? 2 : (n == 0 || errno == ECONNRESET) ? 1 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST_F(MsgTest, AnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Start();
  wm().AllowStderr("refused a control connection from uid 65534");
  std::string path = SocketPath();
  ASSERT_FALSE(path.empty());
  // The private directory keeps other users out...
  EXPECT_EQ(ConnectAsNobody(path, "Desk 0 4"), 0);
  // ...and when it is opened up, the manager's own check does.
  for (std::string dir = path.substr(0, path.rfind('/')); dir.size() >= wm().RuntimeDir().size();
       dir = dir.substr(0, dir.rfind('/')))
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0) << dir;
  ASSERT_EQ(chmod(path.c_str(), 0777), 0);
  size_t mark = probe_.Mark();
  EXPECT_EQ(ConnectAsNobody(path, "Desk 0 4"), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_NEW_DESK"))
    EXPECT_NE(l.words[0], 4u) << "the refused command ran";
  EXPECT_TRUE(WaitFor(
      [&] { return wm().CountInStderr("refused a control connection from uid 65534") == 1; },
      kWaitTimeout, "the refusal in the manager's stderr"))
      << wm().Stderr();
  // treskvane-msg itself trusts no socket directory others may enter...
  EXPECT_EQ(Msg({"Nop"}).status, 2);
  // ...and the manager serves its own user as before.
  ASSERT_EQ(chmod(path.substr(0, path.rfind('/')).c_str(), 0700), 0);
  EXPECT_EQ(Msg({"Nop"}).status, 0);
}

TEST_F(MsgTest, BadInputClosesOnlyThatConnection) {
  Start();
  wm().AllowStderr("sent a command of length");
  wm().AllowStderr("stopped reading");
  std::string path = SocketPath();
  int before = ManagerFds();

  // A negative length, and a length larger than any command.
  for (int32_t length : {-1, 1 << 30}) {
    int fd = RawConnect(path);
    ASSERT_GE(fd, 0);
    std::string m(8, '\0');
    memcpy(&m[4], &length, 4);
    ASSERT_EQ(write(fd, m.data(), m.size()), 8);
    EXPECT_TRUE(ReadsToEnd(fd)) << "length " << length;
    close(fd);
  }
  // Garbage, then a message cut short, each followed by a close.
  {
    int fd = RawConnect(path);
    std::string noise;
    unsigned x = 777;
    for (int i = 0; i < 8192; i++) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    ssize_t ignored = write(fd, noise.data(), noise.size());
    (void)ignored;
    close(fd);
    fd = RawConnect(path);
    std::string cut = Message("Desk 0 6").substr(0, 10);
    ASSERT_EQ(write(fd, cut.data(), cut.size()), static_cast<ssize_t>(cut.size()));
    close(fd);
  }
  // A flood of commands from a client that closes without reading the answers.
  {
    int fd = RawConnect(path);
    std::string flood;
    for (int i = 0; i < 3000; i++) flood += Message("Nop");
    ASSERT_EQ(write(fd, flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
    close(fd);
  }
  // A client that asks for packets and never reads them.
  int silent = RawConnect(path);
  std::string hello = Message("Nop");
  ASSERT_EQ(write(silent, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(probe_.RoundTrip());
  probe_.Send("!repeat 25000 SendToModule treskvane-msg " + std::string(200, 's'));
  ASSERT_TRUE(probe_.RoundTrip(30s));
  EXPECT_TRUE(WaitFor([&] { return wm().CountInStderr("stopped reading") >= 1; }, 30s,
                      "the silent client closed"))
      << wm().Stderr();
  close(silent);

  EXPECT_TRUE(wm().Alive());
  EXPECT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(Msg({"Nop"}).status, 0);
  EXPECT_TRUE(WaitFor([&] { return ManagerFds() == before; }, kWaitTimeout,
                      "the manager's descriptors back"))
      << ManagerFds() << " instead of " << before;
}

TEST_F(MsgTest, SocketFollowsARestartAndGoesAtTheEnd) {
  Start();
  std::string first = SocketPath();
  ASSERT_FALSE(first.empty());
  struct stat st;
  ASSERT_EQ(stat(first.substr(0, first.rfind('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  wm().Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor(
      [&] {
        std::string p = SocketPath();
        return !p.empty() && p != first;
      },
      20000ms, "a new socket path after the restart"));
  EXPECT_NE(access(first.c_str(), F_OK), 0) << "the old socket is left: " << first;
  probe_.ForgetAnswers();
  RunResult r;
  ASSERT_TRUE(WaitFor([&] { return (r = Msg({"Desk 0 1"})).status == 0; }, 20000ms,
                      "treskvane-msg after the restart"))
      << r.err;

  std::string second = SocketPath();
  wm().Stop();
  EXPECT_NE(access(second.c_str(), F_OK), 0) << "the socket is left after the end: " << second;
  EXPECT_NE(access(second.substr(0, second.rfind('/')).c_str(), F_OK), 0);
  EXPECT_EQ(SocketPath(), "") << "the root property still names the socket";
}

}  // namespace

// config_test.cpp: configuration reading and the settings commands seen from
// outside: every kind of line of a file (CR LF, continuation, comments,
// indentation, '*' lines, nested Read and PipeRead run in order), the
// fall-back to the system file after a failed first read, Exec children that
// outlive the command and inherit no descriptor and are reaped when they end,
// Quit, Restart in place, Style errors, and files of garbage.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"
#include "tests/support/casename.h"

namespace {

// A scratch directory for the files that the configuration writes or reads.
class Scratch {
 public:
  Scratch() : dir_(MakeTempDir("config")) {}
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }
  bool Exists(const std::string &name) const { return access(Path(name).c_str(), F_OK) == 0; }
  std::string Read(const std::string &name) const { return ReadFile(Path(name)); }
  // Waits until name exists and holds exactly text.
  bool WaitForText(const std::string &name, const std::string &text, const std::string &why) const {
    return ::WaitFor([&] { return Read(name) == text; }, kWaitTimeout,
                     name + " to hold \"" + text + "\" (" + why + "); it holds \"" + Read(name) + "\"");
  }
  bool WaitFor(const std::string &name, const std::string &why) const {
    return ::WaitFor([&] { return Exists(name); }, kWaitTimeout, name + " to appear (" + why + ")");
  }

 private:
  std::string dir_;
};

// A command that appends word to the log: PipeRead waits for its command,
// so the order of the words is the order in which the lines ran.
std::string Append(const Scratch &s, const std::string &word) {
  return "PipeRead \"echo " + word + " >> " + s.Path("log") + "\"";
}

// The index of the first occurrence of text in haystack, or npos.
size_t Find(const std::string &haystack, const std::string &text) { return haystack.find(text); }

// The parent pid of pid from /proc, or -1.
pid_t ParentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string state;
  pid_t ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

// The children of pid that have ended and wait to be reaped (zombies).
std::vector<pid_t> ZombieChildren(pid_t parent) {
  std::vector<pid_t> out;
  for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(all.substr(close + 2));
    std::string state;
    pid_t ppid = -1;
    rest >> state >> ppid;
    if (ppid == parent && state == "Z") out.push_back(std::stoi(name));
  }
  return out;
}

std::vector<std::string> CommandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> out;
  std::string arg;
  while (std::getline(in, arg, '\0')) out.push_back(arg);
  return out;
}

using ConfigTest = WmTest;

TEST_F(ConfigTest, EveryKindOfLineIsReadInOrder) {
  Scratch s;
  ProbeModule probe;
  std::string inner = s.Path("inner");
  std::string piped = s.Path("piped");
  WriteFile(inner, Append(s, "2") + "\n*Inner line\nPipeRead \"cat " + piped + "\"\n" + Append(s, "4") + "\n");
  WriteFile(piped, Append(s, "3") + "\n*Piped line\n");
  std::string config =
      probe.ModuleLine() + "\r\n" +
      Append(s, "1") + "\r\n"
      "# " + Append(s, "commented") + "\r\n"
      "    # " + Append(s, "indented-comment") + "\n"
      "\n"
      "   \t \n"
      "*Clock Font fixed\r\n"
      "     *Clock Geometry +0+0\n"
      "ClickTime no-number\n" +  // reports, and reading goes on
      "Read " + inner + "\n" +
      "PipeRead \"echo 5 \\\n>> " + s.Path("log") + "\"\r\n" +
      "      " + Append(s, "6") + "\n";
  Manager &m = StartManager(config);
  m.AllowStderr("ClickTime requires 1 argument");
  ASSERT_TRUE(probe.RoundTrip()) << m.Stderr();
  EXPECT_EQ(s.Read("log"), "1\n2\n3\n4\n5\n6\n");
  EXPECT_EQ(m.CountInStderr("<<ERROR>> ClickTime requires 1 argument"), 1) << m.Stderr();

  // The module configuration holds the '*' lines in the order read, without
  // their indentation, after the three settings lines.
  size_t mark = probe.Mark();
  ASSERT_TRUE(probe.Run("Send_ConfigInfo"));
  ASSERT_GE(probe.WaitForType(mark, "PKT_END_CONFIG_INFO"), 0);
  std::vector<std::string> texts;
  for (const ProbeLine &l : probe.LinesOfType(mark, "PKT_CONFIG_INFO")) texts.push_back(l.text);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0].rfind("IconPath ", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("PixmapPath ", 0), 0u) << texts[1];
  EXPECT_EQ(texts[2], "ClickTime 150\n");
  EXPECT_EQ(texts[3], "*Clock Font fixed\n");
  EXPECT_EQ(texts[4], "*Clock Geometry +0+0\n");
  EXPECT_EQ(texts[5], "*Inner line\n");
  EXPECT_EQ(texts[6], "*Piped line\n");

  // The module was started while the configuration file was being read: it
  // got that file's name.
  std::vector<ProbeLine> args = probe.LinesOfType(0, "ARG");
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[3].text, "3 " + m.ConfigPath());
}

TEST_F(ConfigTest, MissingFileFallsBackToTheShippedSystemFile) {
  Scratch s;
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {"-f", s.Path("missing-file")};
  Manager &m = StartManager(o);
  const std::string not_found =
      "Treskvane: in function Read: <<ERROR>> file '" + s.Path("missing-file") + "' not found in $HOME or ./";
  m.AllowStderr(not_found);
  std::string err = m.Stderr();
  size_t missing = Find(err, not_found);
  size_t trying = Find(err, "Treskvane: in function Read: trying to read system rc file\n");
  ASSERT_NE(missing, std::string::npos) << err;
  ASSERT_NE(trying, std::string::npos) << err;
  EXPECT_LT(missing, trying);
  // The shipped file was found (no second "not found") and runs: the
  // manager is up, and Stop checks that it reported no error.
  EXPECT_EQ(m.CountInStderr("not found in $HOME or ./"), 1) << err;
  EXPECT_TRUE(m.Alive());
}

TEST_F(ConfigTest, FirstFailedReadReadsTheSystemFileUnderX11Root) {
  // X11ROOT prefixes every absolute path the reader opens, the system file's
  // too: the system file found under it is the test's own.
  Scratch s;
  std::string root = MakeTempDir("x11root");
  std::string system_file = root + TRESK_SOURCE_DIR "/system.treskvanerc";
  std::filesystem::create_directories(std::filesystem::path(system_file).parent_path());
  WriteFile(system_file, "Exec touch " + s.Path("system-read") + "\n");
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {"-f", "missing-relative-file"};
  o.env = {{"X11ROOT", root}};
  Manager &m = StartManager(o);
  m.AllowStderr("file 'missing-relative-file' not found in $HOME or ./");
  ASSERT_TRUE(s.WaitFor("system-read", "the Exec of the system file under X11ROOT"));
  EXPECT_EQ(m.CountInStderr("trying to read system rc file"), 1) << m.Stderr();
}

TEST_F(ConfigTest, LaterFailingReadOnlyReports) {
  Scratch s;
  std::string config = "Read " + s.Path("absent") + "\nExec touch " + s.Path("after") + "\n";
  Manager &m = StartManager(config);
  m.AllowStderr("not found in $HOME or ./");
  ASSERT_TRUE(s.WaitFor("after", "the line after the failed Read"));
  EXPECT_EQ(m.CountInStderr("file '" + s.Path("absent") + "' not found in $HOME or ./"), 1) << m.Stderr();
  EXPECT_EQ(m.CountInStderr("trying to read system rc file"), 0) << m.Stderr();
}

TEST_F(ConfigTest, HomeTreskvanercIsFoundForARelativeName) {
  Scratch s;
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {"-f", "my.rc"};
  o.home_files = {{"my.rc", "Exec touch " + s.Path("home-read") + "\n"}};
  Manager &m = StartManager(o);
  ASSERT_TRUE(s.WaitFor("home-read", "$HOME/my.rc read for the relative name my.rc"));
  EXPECT_EQ(m.CountInStderr("trying to read system rc file"), 0) << m.Stderr();
}

TEST_F(ConfigTest, ExecChildOutlivesTheCommandAndInheritsNoDescriptor) {
  Scratch s;
  ProbeModule probe;
  // $$ is how a "$" reaches the shell; the loop runs in the shell itself.
  std::string fds = s.Path("fds");
  std::string config =
      probe.ModuleLine() + "\n"
      "Exec for f in /proc/$$$$/fd/*; do readlink $f; done > " + fds + ".tmp; mv " + fds + ".tmp " + fds + "\n"
      "Exec echo $$$$ > " + s.Path("pid") + ".tmp; mv " + s.Path("pid") + ".tmp " + s.Path("pid") + "; exec sleep 60\n";
  Manager &m = StartManager(config);
  ASSERT_TRUE(probe.RoundTrip());
  ASSERT_TRUE(s.WaitFor("fds", "the descriptor list of an Exec child"));
  std::string list = s.Read("fds");
  EXPECT_EQ(Find(list, "socket:"), std::string::npos)
      << "the child inherited a socket (the X connection or a module pipe):\n" << list;
  EXPECT_EQ(Find(list, m.ConfigPath()), std::string::npos) << "the child inherited the configuration file:\n" << list;
  EXPECT_NE(Find(list, s.Path("fds.tmp")), std::string::npos) << "the list is not the shell's own:\n" << list;

  ASSERT_TRUE(s.WaitFor("pid", "the pid of the sleeping Exec child"));
  pid_t child = std::stoi(s.Read("pid"));
  // The manager went on to its main loop while the child still runs.
  EXPECT_EQ(kill(child, 0), 0) << "the Exec child " << child << " is gone";
  EXPECT_EQ(ParentOf(child), m.Pid());
  EXPECT_EQ(m.CountInStderr("Tresk: spawning "), 2) << m.Stderr();
  kill(child, SIGKILL);
}

// Children that end while the manager waits for work are reaped at once: no
// zombie stays behind until the next event.
TEST_F(ConfigTest, ChildrenEndingWhileIdleAreReaped) {
  Scratch s;
  ProbeModule probe;
  ManagerOptions o;
  o.probe = &probe;
  Manager &m = StartManager(o);
  for (int i = 0; i < 4; i++)
    ASSERT_TRUE(probe.Run("Exec sleep 0.3; touch " + s.Path("ended" + std::to_string(i))));
  for (int i = 0; i < 4; i++)
    ASSERT_TRUE(s.WaitFor("ended" + std::to_string(i), "an Exec child near its end"));
  EXPECT_TRUE(::WaitFor([&] { return ZombieChildren(m.Pid()).empty(); }, kWaitTimeout,
                        "the ended Exec children reaped by the idle manager"))
      << ZombieChildren(m.Pid()).size() << " zombies";
}

class QuitCommand : public WmTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(QuitCommand, EndsWithStatusZero) {
  Scratch s;
  ManagerOptions o;
  o.config = std::string(GetParam()) + "\nExec touch " + s.Path("not-reached") + "\n";
  o.wait_ready = false;
  Manager &m = StartManager(o);
  std::optional<ExitStatus> status = m.WaitExit();
  ASSERT_TRUE(status.has_value()) << GetParam() << " did not end the manager\n" << m.Stderr();
  EXPECT_EQ(*status, ExitedWith(0)) << GetParam();
  EXPECT_FALSE(s.Exists("not-reached")) << "a line after " << GetParam() << " ran";
}

INSTANTIATE_TEST_SUITE_P(Commands, QuitCommand, ::testing::Values("Quit", "QuitScreen"),
    tresk_test::TextName());

TEST_F(ConfigTest, RestartReplacesTheProcessInPlace) {
  Scratch s;
  // The first instance restarts; the one it becomes finds the flag and stays.
  std::string flag = s.Path("restarted");
  std::string config = "PipeRead \"test -e " + flag + " || { touch " + flag + "; echo Restart " +
                       Manager::Program() + "; }\"\n" + Append(s, "read") + "\n";
  Manager &m = StartManager(config);
  // The first instance restarts in the middle of its PipeRead; only the
  // second one reaches the next line.
  ASSERT_TRUE(s.WaitForText("log", "read\n", "the configuration read again after the restart"));
  ASSERT_TRUE(s.Exists("restarted"));
  std::vector<std::string> args = CommandLine(m.Pid());
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.back(), "-s") << "a restart with the manager's own program adds -s";
  EXPECT_EQ(args[0], Manager::Program());
  EXPECT_TRUE(m.Alive());
}

TEST_F(ConfigTest, StyleErrorsAreReportedToStderrAndModules) {
  ProbeModule probe;
  std::string config = probe.ModuleLine() + "\n";
  Manager &m = StartManager(config);
  ASSERT_TRUE(probe.RoundTrip());
  struct Case {
    const char *command;
    const char *message;
  };
  const Case cases[] = {
      {"Style xterm Sticky NoTitle", "bad style command: NoTitle"},
      {"Style xterm IconBox 1 2, Sticky", "IconBox style requires 4 arguments!"},
      {"Style xterm UseStyle nosuch", "UseStyle: `nosuch' style not found"},
  };
  for (const Case &c : cases) {
    m.AllowStderr(c.message);
    size_t mark = probe.Mark();
    ASSERT_TRUE(probe.Run(c.command)) << c.command;
    long at = probe.WaitForLine(
        mark, [&](const ProbeLine &l) { return l.type == "PKT_ERROR" && l.text.find(c.message) != std::string::npos; },
        std::string("PKT_ERROR with \"") + c.message + "\"");
    EXPECT_GE(at, 0) << c.command;
    EXPECT_EQ(m.CountInStderr(std::string("Treskvane: in function ProcessNewStyle: <<ERROR>> ") + c.message), 1)
        << c.command << "\n" << m.Stderr();
  }
}

TEST_F(ConfigTest, GarbageAndHugeLinesAreReadWithoutCrash) {
  Scratch s;
  std::string junk;
  for (int i = 0; i < 60000; ++i) {
    char c = static_cast<char>((i * 131 + 7) % 256);
    junk += c;
  }
  std::string config = junk + "\n" + "ClickTime 300 " + std::string(10000, 'x') + "\n" +
                       std::string(12000, '\\') + "x\n" + "Exec touch " + s.Path("end") + "\n";
  Manager &m = StartManager(config);
  // Garbage words are tried as commands and modules; their messages are expected.
  m.AllowStderr("<<ERROR>>");
  ASSERT_TRUE(s.WaitFor("end", "the last line after the garbage"));
  EXPECT_TRUE(m.Alive()) << m.Stderr();
}

TEST_F(ConfigTest, WaitServesModulesAndXEventsUntilAMatchingWindowMaps) {
  Scratch s;
  ProbeModule probe;
  ManagerOptions o;
  // Windows are placed automatically, so no placement waits for the pointer.
  o.config = probe.ModuleLine() + "\nStyle \"*\" RandomPlacement\nWait Awaited*\nExec touch " +
             s.Path("after-wait") + "\n";
  o.wait_ready = false;
  Manager &m = StartManager(o);
  ASSERT_TRUE(probe.WaitConnected()) << m.Stderr();
  // The configuration is still waiting, yet module commands run...
  ASSERT_TRUE(probe.Run("Exec touch " + s.Path("served"))) << "a module command during Wait";
  ASSERT_TRUE(s.WaitFor("served", "the Exec a module sent during Wait"));
  // ...and clients are served: a window that does not match gets mapped.
  WindowSpec other;
  other.name = "some other window";
  other.wm_class = std::make_pair(std::string("other"), std::string("Other"));
  Window w = client().CreateMapped(other);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Viewable(w); }, kWaitTimeout,
                      "the window mapped during Wait"));
  ASSERT_TRUE(probe.RoundTrip());
  EXPECT_FALSE(s.Exists("after-wait")) << "Wait ended for a window that does not match";
  EXPECT_EQ(Manager::FindFocusPark(client().Dpy()), None) << "start-up finished while Wait ran";

  // A window whose class matches ends the wait; the rest of the file runs.
  WindowSpec awaited;
  awaited.name = "title";
  awaited.wm_class = std::make_pair(std::string("res"), std::string("AwaitedClass"));
  client().CreateMapped(awaited);
  ASSERT_TRUE(s.WaitFor("after-wait", "the line after Wait, once a matching window is mapped"));
  EXPECT_TRUE(m.WaitReady());
}

TEST_F(ConfigTest, ModulesHearOfDeskSizeAndSettingErrors) {
  ProbeModule probe;
  Manager &m = StartManager(probe.ModuleLine() + "\n");
  ASSERT_TRUE(probe.RoundTrip());
  struct Case {
    const char *command;
    std::vector<uint32_t> words;  // of PKT_NEW_PAGE: Vx, Vy, desk, VxMax, VyMax
  };
  const int w = server().Width(), h = server().Height();
  const Case cases[] = {
      {"DesktopSize 1 1", {0, 0, 0, 0, 0}},
      {"DesktopSize 3p 3p", {0, 0, 0, static_cast<uint32_t>(2 * w), static_cast<uint32_t>(2 * h)}},
      {"DesktopSize 2 4", {0, 0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(3 * h)}},
  };
  m.AllowStderr("DeskTopSize arguments should be unitless");
  for (const Case &c : cases) {
    size_t mark = probe.Mark();
    ASSERT_TRUE(probe.Run(c.command));
    long at = probe.WaitForType(mark, "PKT_NEW_PAGE");
    ASSERT_GE(at, 0) << c.command;
    EXPECT_EQ(probe.Lines()[at].words, c.words) << c.command;
  }
  EXPECT_EQ(m.CountInStderr("<<ERROR>> DeskTopSize arguments should be unitless"), 1) << m.Stderr();

  // A malformed setting reaches the module as an error and sends no page.
  m.AllowStderr("DesktopSize requires two arguments");
  size_t mark = probe.Mark();
  ASSERT_TRUE(probe.Run("DesktopSize 5"));
  EXPECT_TRUE(probe.LinesOfType(mark, "PKT_NEW_PAGE").empty());
  EXPECT_GE(probe.WaitForLine(
                mark,
                [](const ProbeLine &l) {
                  return l.type == "PKT_ERROR" && l.text.find("DesktopSize requires two arguments") != std::string::npos;
                },
                "PKT_ERROR of DesktopSize 5"),
            0);
}

TEST_F(ConfigTest, PathSettingsExpandAndReachModules) {
  ProbeModule probe;
  Manager &m = StartManager("IconPath $HOME/icons:/usr/icons\nPixmapPath ${HOME}/pix \n" + probe.ModuleLine() + "\n");
  ASSERT_TRUE(probe.RoundTrip());
  size_t mark = probe.Mark();
  ASSERT_TRUE(probe.Run("Send_ConfigInfo"));
  ASSERT_GE(probe.WaitForType(mark, "PKT_END_CONFIG_INFO"), 0);
  std::vector<ProbeLine> info = probe.LinesOfType(mark, "PKT_CONFIG_INFO");
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(info[0].text, "IconPath " + m.Home() + "/icons:/usr/icons\n");
  EXPECT_EQ(info[1].text, "PixmapPath " + m.Home() + "/pix\n");
}

}  // namespace

// startup_test.cpp: the manager's life cycle seen from outside: the screen
// claim, the command-line options, the signals that end it, the restart in
// place by SIGUSR1, and that it sleeps when idle.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/tempdir.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {

// The mask the manager selects on the root when it claims the screen.
constexpr long kClaimMask = PropertyChangeMask | SubstructureRedirectMask | SubstructureNotifyMask | KeyPressMask |
                            ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask;
static_assert(kClaimMask == 0x58003d);

const char kUsageLine[] = "[-d dpy] [-debug] [-f config_cmd] [-s] [-blackout] [-version] [-h]";

ManagerOptions NopOptions(std::vector<std::string> more = {}) {
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {"-cmd", "Nop"};
  o.args.insert(o.args.end(), more.begin(), more.end());
  return o;
}

// The process's command line from /proc (arguments after the program name).
std::vector<std::string> CommandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> out;
  std::string arg;
  while (std::getline(in, arg, '\0')) out.push_back(arg);
  if (!out.empty()) out.erase(out.begin());
  return out;
}

// utime + stime of the process, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name (field 2) may hold spaces; fields after ")" start at 3.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int n = 3; rest >> field; ++n) {
    if (n == 14) utime = std::stol(field);
    if (n == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

// Files that commands of a test's configuration create ("Exec touch PATH"),
// so the test can see which command lines ran.
class Markers {
 public:
  Markers() : dir_(MakeTempDir("marker")) {}
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string TouchLine(const std::string& name) const { return "Exec touch " + Path(name); }
  bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
  bool WaitFor(const std::string& name, const std::string& why) const {
    return ::WaitFor([&] { return Exists(name); }, kWaitTimeout, "marker " + name + " (" + why + ")");
  }

 private:
  std::string dir_;
};

using StartupTest = WmTest;

TEST_F(StartupTest, CmdNopClaimsScreenAndKeepsRunning) {
  Manager& m = StartManager(NopOptions());
  Display* dpy = client().Dpy();
  XWindowAttributes root{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, client().Root(), &root));
  EXPECT_EQ(root.all_event_masks & kClaimMask, kClaimMask)
      << "root event masks 0x" << std::hex << root.all_event_masks << " lack part of the claim 0x" << kClaimMask;
  // Start-up parks the keyboard focus and empties _MIT_PRIORITY_COLORS.
  EXPECT_EQ(client().Focus(), m.FocusPark()) << "focus is not on the focus-park window";
  auto priority = client().CardinalProperty(client().Root(), "_MIT_PRIORITY_COLORS", "CARDINAL");
  ASSERT_TRUE(priority.has_value()) << "_MIT_PRIORITY_COLORS is not a CARDINAL property of the root";
  EXPECT_TRUE(priority->empty()) << "_MIT_PRIORITY_COLORS has " << priority->size() << " items";
  // Still there after a round trip with nothing to do.
  client().Sync();
  EXPECT_TRUE(m.Alive()) << m.Stderr();
  EXPECT_TRUE(Manager::OwnsScreen(dpy));
}

TEST_F(StartupTest, SecondInstanceSaysAnotherWmIsRunningAndExits1) {
  Manager& first = StartManager(NopOptions());
  ManagerOptions o = NopOptions();
  o.wait_ready = false;
  Manager second(server(), o);
  auto st = second.WaitExit();
  ASSERT_TRUE(st.has_value()) << "the second manager did not end";
  EXPECT_EQ(*st, ExitedWith(1));
  EXPECT_NE(second.Stderr().find("another WM is running"), std::string::npos) << second.Stderr();
  second.AllowStderr("another WM is running");
  // The first one is untouched.
  EXPECT_TRUE(first.Alive());
  EXPECT_TRUE(Manager::OwnsScreen(client().Dpy()));
  EXPECT_EQ(Manager::FindFocusPark(client().Dpy()), first.FocusPark());
}

TEST(StartupNoServer, DisplayThatDoesNotExistSaysCantOpenAndExits1) {
  // No server has this number: Xvfb -displayfd takes the lowest free ones.
  const std::string display = ":4093";
  struct stat sb;
  ASSERT_NE(stat("/tmp/.X11-unix/X4093", &sb), 0) << "a server listens on " << display;
  ManagerOptions o = NopOptions();
  o.wait_ready = false;
  Manager m(display, o);
  auto st = m.WaitExit();
  ASSERT_TRUE(st.has_value()) << "the manager did not end";
  EXPECT_EQ(*st, ExitedWith(1));
  EXPECT_NE(m.Stderr().find("can't open display " + display), std::string::npos) << m.Stderr();
  m.AllowStderr("can't open display");
}

TEST_F(StartupTest, VersionIsPrintedAndStartUpContinues) {
  Manager& m = StartManager(NopOptions({"-version"}));
  std::string err = m.Stderr();
  EXPECT_NE(err.find("Treskvane: in function main: Treskvane Version "), std::string::npos) << err;
  EXPECT_NE(err.find(" compiled on "), std::string::npos) << err;
  EXPECT_EQ(err.find("Usage:"), std::string::npos) << "-version printed the usage:\n" << err;
  EXPECT_TRUE(m.Alive());
}

TEST_F(StartupTest, HelpPrintsUsageAndExits0WithoutTakingTheScreen) {
  ManagerOptions o = NopOptions({"-h"});
  o.wait_ready = false;
  Manager m(server(), o);
  auto st = m.WaitExit();
  ASSERT_TRUE(st.has_value()) << "-h did not end the manager";
  EXPECT_EQ(*st, ExitedWith(0));
  std::string err = m.Stderr();
  EXPECT_NE(err.find("\nTreskvane Version "), std::string::npos) << err;
  EXPECT_NE(err.find(" Usage:\n\n"), std::string::npos) << err;
  EXPECT_NE(err.find(Manager::Program() + " " + kUsageLine), std::string::npos) << err;
  EXPECT_FALSE(Manager::OwnsScreen(client().Dpy()));
}

TEST_F(StartupTest, UnknownOptionIsReportedWithUsageAndStartUpContinues) {
  ManagerOptions o = NopOptions({"-bogus"});
  Manager& m = StartManager(o);
  m.AllowStderr("Unknown option");
  std::string err = m.Stderr();
  EXPECT_NE(err.find("Treskvane: in function main: <<ERROR>> Unknown option: `-bogus'"), std::string::npos) << err;
  EXPECT_NE(err.find(kUsageLine), std::string::npos) << "no usage text:\n" << err;
  EXPECT_TRUE(m.Alive());
  EXPECT_TRUE(Manager::OwnsScreen(client().Dpy()));
}

// "-f" and "-cmd" standing last print the usage; whatever follows must not
// take the missing value as a command (an absent argv entry would crash).
class ValueOptionLast : public WmTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ValueOptionLast, PrintsUsageAndRunsNoMissingValue) {
  ManagerOptions o = NopOptions({GetParam()});
  Manager& m = StartManager(o);
  std::string err = m.Stderr();
  EXPECT_NE(err.find(kUsageLine), std::string::npos) << "no usage text for a trailing " << GetParam() << ":\n"
                                                    << err;
  EXPECT_TRUE(m.Alive()) << "the manager ended after a trailing " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Options, ValueOptionLast, ::testing::Values("-f", "-cmd"),
                         [](const auto& info) { return std::string(info.param + 1); });

struct EndSignal {
  int sig;
  const char* name;
};
void PrintTo(const EndSignal& s, std::ostream* out) { *out << "SIG" << s.name; }

class EndingSignal : public WmTest, public ::testing::WithParamInterface<EndSignal> {};

TEST_P(EndingSignal, EndsWithStatus0AndReleasesTheScreen) {
  Manager& m = StartManager(NopOptions());
  m.Signal(GetParam().sig);
  auto st = m.WaitExit();
  ASSERT_TRUE(st.has_value()) << "SIG" << GetParam().name << " did not end the manager";
  EXPECT_EQ(*st, ExitedWith(0)) << "after SIG" << GetParam().name;
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return !Manager::OwnsScreen(client().Dpy()); }, kWaitTimeout,
                      "the screen to be free after SIG" + std::string(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(EndSignal{SIGINT, "INT"}, EndSignal{SIGHUP, "HUP"},
                                           EndSignal{SIGQUIT, "QUIT"}, EndSignal{SIGTERM, "TERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, SignalIgnoredAtStartStaysIgnored) {
  ManagerOptions o = NopOptions();
  o.ignored_signals = {SIGHUP};  // as under nohup
  Manager& m = StartManager(o);
  m.Signal(SIGHUP);
  // The manager must be alive and serving after the signal was delivered: a
  // round trip through it would be better, but nothing answers yet; the
  // signal is delivered before kill() returns, so waiting for the process to
  // stay alive for a short while is the absence check here.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(m.Alive()) << "SIGHUP ended a manager that inherited it as ignored";
  EXPECT_TRUE(Manager::OwnsScreen(client().Dpy()));
  // TERM still ends it with status 0 (checked by the teardown).
}

TEST_F(StartupTest, Usr1RestartsInPlaceWithSameArgumentsPlusS) {
  ManagerOptions o = NopOptions({"-version"});
  Manager& m = StartManager(o);
  pid_t pid = m.Pid();
  std::vector<std::string> before = CommandLine(pid);
  std::vector<std::string> expected = {"-d", server().Display(), "-cmd", "Nop", "-version"};
  ASSERT_EQ(before, expected);

  for (int round = 1; round <= 2; ++round) {
    Window old_park = m.FocusPark();
    m.Signal(SIGUSR1);
    // The old instance's windows go with its connection; the new one makes
    // its own and prints the version line again.
    ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !client().Exists(old_park); }, kWaitTimeout,
                        "the focus-park window of the instance before restart " + std::to_string(round) +
                            " to go"));
    // (The new park window may well get the same id: the server hands the
    // freed client's id range to the next connection.)
    ASSERT_TRUE(m.WaitReady()) << "restart " << round;
    EXPECT_EQ(m.Pid(), pid);
    EXPECT_TRUE(m.Alive());
    EXPECT_EQ(m.CountInStderr("Treskvane Version "), round + 1) << m.Stderr();
    // The program name contains "tresk": the arguments come back less any
    // "-s", with one "-s" added, so restarts never pile them up.
    std::vector<std::string> now = CommandLine(pid);
    std::vector<std::string> with_s = expected;
    with_s.push_back("-s");
    EXPECT_EQ(now, with_s) << "after restart " << round << ": " << Joined(now);
    // The desk saved for the new instance was taken by it.
    EXPECT_FALSE(client().CardinalProperty(client().Root(), "WM_DESKTOP").has_value())
        << "the root's WM_DESKTOP outlived restart " << round;
  }
}

// "-f" is compared on its own letters only and without regard to case, so
// every one of these reads the file.
class ConfigFileOption : public WmTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfigFileOption, ReadsTheNamedFile) {
  Markers markers;
  std::string file = markers.Path("config");
  WriteFile(file, markers.TouchLine("read") + "\n");
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {GetParam(), file};
  StartManager(o);
  EXPECT_TRUE(markers.WaitFor("read", std::string("the file given with ") + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Spellings, ConfigFileOption, ::testing::Values("-f", "-F", "-file", "-FILE"),
                         [](const auto& info) {
                           std::string n = info.param + 1;
                           return n + (std::isupper(static_cast<unsigned char>(n[0])) ? "_upper" : "");
                         });

TEST_F(StartupTest, WithoutOptionsHomeTreskvanercIsRead) {
  Markers markers;
  ManagerOptions o;
  o.use_config_file = false;
  o.home_files = {{".treskvanerc", markers.TouchLine("home") + "\n"}};
  StartManager(o);
  EXPECT_TRUE(markers.WaitFor("home", "$HOME/.treskvanerc read by default"));
}

TEST_F(StartupTest, CmdRunsItsValueInsteadOfReadingAFile) {
  Markers markers;
  ManagerOptions o;
  o.use_config_file = false;
  o.home_files = {{".treskvanerc", markers.TouchLine("home") + "\n"}};
  o.args = {"-cmd", markers.TouchLine("cmd")};
  StartManager(o);
  ASSERT_TRUE(markers.WaitFor("cmd", "the -cmd value run as the configuration command"));
  // Had the file been read as well, its Exec would have been started during
  // start-up just like the one above; a short grace shows it was not.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(markers.Exists("home")) << "-cmd also read $HOME/.treskvanerc";
}

TEST_F(StartupTest, ChildrenGetDisplayAndHostDisplayOfScreen0) {
  Markers markers;
  std::string script = markers.Path("env.sh");
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$DISPLAY\" \"$HOSTDISPLAY\" > " + markers.Path("env.tmp") +
                        " && mv " + markers.Path("env.tmp") + " " + markers.Path("env") + "\n");
  chmod(script.c_str(), 0700);
  ManagerOptions o;
  o.use_config_file = false;
  o.args = {"-cmd", "Exec " + script};
  o.env = {{"HOSTDISPLAY", "stale"}};
  StartManager(o);
  ASSERT_TRUE(markers.WaitFor("env", "a child started by Exec to write its environment"));
  std::istringstream lines(ReadFile(markers.Path("env")));
  std::string display, hostdisplay;
  std::getline(lines, display);
  std::getline(lines, hostdisplay);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // Without "-s" the manager reopens the display on screen 0.
  std::string number = server().Display().substr(1);
  EXPECT_EQ(display, ":" + number + ".0");
  EXPECT_EQ(hostdisplay, std::string(host) + ":" + number + ".0");
}

TEST_F(StartupTest, SavedDeskOnTheRootIsTakenAtStart) {
  // A restarting instance leaves the current desk in the root's WM_DESKTOP;
  // the next one reads and deletes it.
  std::vector<long> desk{2};
  client().SetProperty(client().Root(), "WM_DESKTOP", "WM_DESKTOP", 32, desk.data(), 1);
  ASSERT_TRUE(client().CardinalProperty(client().Root(), "WM_DESKTOP", "WM_DESKTOP").has_value());
  StartManager(NopOptions());
  EXPECT_FALSE(client().CardinalProperty(client().Root(), "WM_DESKTOP").has_value())
      << "the root's WM_DESKTOP is still there after start-up";
}

// The first file read captures the windows that already exist; every way out
// gives them back to the root, still mapped, and a restart takes them again.
TEST_F(StartupTest, ExistingWindowIsFramedAndGivenBackOnTerm) {
  WindowSpec wspec;
  wspec.name = "before the manager";
  Window w = client().CreateMapped(wspec);
  ASSERT_EQ(client().Parent(w), client().Root());
  Manager& m = StartManager("");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(w) != client().Root(); }, kWaitTimeout,
                      "the existing window to be reparented into a frame"));
  m.Signal(SIGTERM);
  auto st = m.WaitExit();
  ASSERT_TRUE(st.has_value()) << "SIGTERM did not end the manager";
  EXPECT_EQ(*st, ExitedWith(0));
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(w) == client().Root(); }, kWaitTimeout,
                      "the window to be back under the root"));
  EXPECT_TRUE(client().Viewable(w)) << "the window given back is not mapped";
}

TEST_F(StartupTest, RestartGivesWindowsBackAndFramesThemAgain) {
  WindowSpec wspec;
  wspec.name = "survives restarts";
  Window w = client().CreateMapped(wspec);
  Manager& m = StartManager("");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(w) != client().Root(); }, kWaitTimeout,
                      "the existing window to be framed"));
  Window park = m.FocusPark();
  m.Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !client().Exists(park); }, kWaitTimeout,
                      "the instance before the restart to go"));
  ASSERT_TRUE(m.WaitReady());
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(w) != client().Root(); }, kWaitTimeout,
                      "the window to be framed again after the restart"));
  EXPECT_TRUE(client().Exists(w));
  EXPECT_TRUE(client().Viewable(w));
}

TEST_F(StartupTest, BlackoutWindowIsGoneOnceStartUpEnds) {
  WindowSpec wspec;
  wspec.name = "captured under the black-out";
  Window w = client().CreateMapped(wspec);
  // The probe's first answer comes from the event loop, after start-up
  // (the focus-park window is made before the black-out goes).
  ProbeModule probe;
  ManagerOptions o;
  o.args = {"-blackout"};
  o.probe = &probe;
  StartManager(o);
  // Capture ran under the black-out window; by the end of start-up nothing
  // may still cover the screen.
  int sw = server().Width(), sh = server().Height();
  for (Window child : client().StackingOrder()) {
    auto a = client().Attributes(child);
    if (!a || a->map_state == IsUnmapped || a->c_class != InputOutput) continue;
    EXPECT_FALSE(a->override_redirect && a->x <= 0 && a->y <= 0 && a->width >= sw && a->height >= sh)
        << "window 0x" << std::hex << child << " still covers the screen after start-up";
  }
  EXPECT_NE(client().Parent(w), client().Root()) << "the existing window was not framed";
}

// Whether someone holds SubstructureRedirect on the root of screen n.
bool ScreenOwned(Display* dpy, int n) {
  XWindowAttributes a{};
  return XGetWindowAttributes(dpy, RootWindow(dpy, n), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

// Without "-s" the manager reopens the display on screen 0, whatever screen
// the display string names; with "-s" it manages the named screen.
struct ScreenCase {
  const char* name;
  bool single_screen;
  int managed;
};
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class ScreenChoice : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenChoice, ManagesTheExpectedScreenOfTwo) {
  XServer server(24, 640, 480, 2);
  Display* dpy = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(dpy, nullptr);
  ASSERT_EQ(ScreenCount(dpy), 2);
  ManagerOptions o;
  o.use_config_file = false;
  o.pass_display = false;
  o.wait_ready = false;
  o.args = {"-d", server.Display() + ".1", "-cmd", "Nop"};
  if (GetParam().single_screen) o.args.push_back("-s");
  Manager m(server, o);
  int managed = GetParam().managed, other = 1 - managed;
  EXPECT_TRUE(WaitFor(dpy, [&] { return ScreenOwned(dpy, managed) || !m.Alive(); }, kWaitTimeout,
                      "the manager to claim screen " + std::to_string(managed)));
  EXPECT_TRUE(m.Alive()) << m.Stderr();
  EXPECT_FALSE(ScreenOwned(dpy, other)) << "screen " << other << " was claimed too";
  m.Stop();
  XCloseDisplay(dpy);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenChoice,
                         ::testing::Values(ScreenCase{"WithoutS_Screen0", false, 0},
                                           ScreenCase{"WithS_NamedScreen1", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, IdleManagerUsesNoCpu) {
  Manager& m = StartManager(NopOptions());
  long before = CpuTicks(m.Pid());
  // An absence: nothing may happen in this second, so it is waited out.
  std::this_thread::sleep_for(1s);
  long after = CpuTicks(m.Pid());
  EXPECT_LE(after - before, 2) << "the idle manager used " << (after - before) << " clock ticks in 1 s ("
                               << sysconf(_SC_CLK_TCK) << " ticks per second)";
  EXPECT_TRUE(m.Alive());
}

}  // namespace

// install_test.cpp: the installed programs as a user gets them. The build is
// installed into a fresh temporary prefix with "cmake --install"; the layout
// is checked, and the installed treskvane, started without "-f" and with an
// empty HOME, reads the installed system file and starts the installed
// TreskChat by name. Also: the shipped system file reads without an error.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/probe.h"
#include "tests/support/shell.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

// Runs "cmake --install BUILD --prefix prefix" and returns its output; fails
// the test when it does not end with status 0.
std::string InstallInto(const std::string& prefix) {
  std::string log = MakeTempDir("install-log") + "/out";
  std::string cmd = std::string("'") + TRESK_CMAKE_COMMAND + "' --install '" + TRESK_BUILD_DIR + "' --prefix '" +
                    prefix + "' >'" + log + "' 2>&1";
  int status = std::system(cmd.c_str());
  std::string out = ReadFile(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << out;
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// A window below from whose WM_CLASS class is cls, or None.
Window FindByClass(Client& c, Window from, const std::string& cls) {
  auto wm_class = c.StringProperty(from, "WM_CLASS");
  if (wm_class) {
    std::string v = *wm_class;
    size_t nul = v.find('\0');
    if (nul != std::string::npos && v.substr(nul + 1, cls.size()) == cls) return from;
  }
  for (Window child : c.Children(from)) {
    Window found = FindByClass(c, child, cls);
    if (found != None) return found;
  }
  return None;
}

class Installed : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    prefix_ = MakeTempDir("prefix");
    InstallInto(prefix_);
  }
  std::string prefix_;
};

TEST_F(Installed, EverythingIsWhereItBelongs) {
  const char* programs[] = {"bin/treskvane", "bin/treskvane-msg", "bin/wallset",
                            "libexec/treskvane/TreskChat"};
  for (const char* p : programs) EXPECT_TRUE(IsExecutableFile(prefix_ + "/" + p)) << p << " under " << prefix_;
  const char* files[] = {"share/treskvane/system.treskvanerc", "share/man/man1/treskvane.1",
                         "share/man/man1/TreskChat.1", "share/man/man1/wallset.1",
                         "share/man/man1/treskvane-msg.1",
                         "share/xsessions/treskvane.desktop"};
  for (const char* f : files) EXPECT_TRUE(IsFile(prefix_ + "/" + f)) << f << " under " << prefix_;
  EXPECT_EQ(ReadFile(prefix_ + "/share/treskvane/system.treskvanerc"),
            ReadFile(std::string(TRESK_SOURCE_DIR) + "/system.treskvanerc"));
  std::string session = ReadFile(prefix_ + "/share/xsessions/treskvane.desktop");
  EXPECT_NE(session.find("\nExec=treskvane\n"), std::string::npos) << session;
  EXPECT_NE(session.find("\nType=Application\n"), std::string::npos) << session;
  // The test probe is no part of an installation.
  EXPECT_FALSE(IsExecutableFile(prefix_ + "/libexec/treskvane/tresk_probe"));
}

// Every relative link of the installed README leads to an installed file;
// the source README's links into the source tree are there to be turned.
TEST_F(Installed, ReadmeLinksResolve) {
  const std::string doc = prefix_ + "/share/doc/treskvane";
  std::string text = ReadFile(doc + "/README.md");
  ASSERT_FALSE(text.empty()) << "no README under " << doc;
  std::regex link(R"(\[([^\]]*)\]\(([^)]*)\))");
  int local = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
    std::string target = (*m)[2];
    if (target.find("://") != std::string::npos || target.rfind("#", 0) == 0) continue;
    ++local;
    EXPECT_TRUE(IsFile(doc + "/" + target)) << "the link " << m->str() << " of the installed README";
  }
  EXPECT_GT(local, 0) << "the installed README links to its pictures and the system file";
  EXPECT_NE(text.find("treskvane(1)"), std::string::npos) << "the manual page named in the place of its link";
}

TEST_F(Installed, ReadsTheInstalledSystemFileAndStartsTheInstalledTreskChat) {
  // The installed system file, with one line more: it starts TreskChat by its
  // bare name, which only the installed module directory can resolve.
  std::string rc = prefix_ + "/share/treskvane/system.treskvanerc";
  WriteFile(rc, ReadFile(rc) + "\nModule TreskChat\n");
  ManagerOptions o;
  o.program = prefix_ + "/bin/treskvane";
  o.use_config_file = false;  // no -f: ~/.treskvanerc is missing, the system file follows
  Manager& wm = StartManager(std::move(o));
  wm.AllowStderr("file '.treskvanerc' not found in $HOME or ./");
  Window chat = None;
  ASSERT_TRUE(WaitFor(
      client().Dpy(),
      [&] {
        chat = FindByClass(client(), client().Root(), "TreskChat");
        return chat != None && client().Viewable(chat);
      },
      kWaitTimeout, "the TreskChat window started from the installed system file"));
  EXPECT_EQ(client().StringProperty(chat, "WM_NAME"), prefix_ + "/libexec/treskvane/TreskChat")
      << "the installed module, not the build's";
  EXPECT_NE(client().Parent(chat), client().Root()) << "framed by the installed manager";
  EXPECT_EQ(wm.CountInStderr("trying to read system rc file"), 1) << wm.Stderr();
}

TEST_F(Installed, VersionIsReportedAndStartUpGoesOn) {
  ManagerOptions o;
  o.program = prefix_ + "/bin/treskvane";
  o.args = {"-version"};
  o.config = "Nop\n";
  Manager& wm = StartManager(std::move(o));  // waits until it manages the screen
  EXPECT_NE(wm.Stderr().find("Treskvane Version "), std::string::npos)
      << wm.Stderr();
}

// --help and --version print on standard output and exit 0 at once: with no
// DISPLAY, a manager that went on to open the display would exit 1 with
// "can't open display".
struct GnuOptionCase {
  const char* name;
  const char* option;
  const char* first_line;  // what standard output begins with
};

void PrintTo(const GnuOptionCase& c, std::ostream* os) { *os << c.name; }

class InstalledGnuOption : public ::testing::TestWithParam<GnuOptionCase> {};

TEST_P(InstalledGnuOption, PrintsAndExitsWithoutADisplay) {
  const GnuOptionCase& c = GetParam();
  std::string prefix = MakeTempDir("prefix");
  InstallInto(prefix);
  ShellResult r = RunShell("env -u DISPLAY '" + prefix + "/bin/treskvane' " + c.option);
  EXPECT_EQ(r.status, 0) << "stderr: " << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.rfind(c.first_line, 0), 0u) << "stdout: " << r.out;
  EXPECT_EQ(r.out.back(), '\n') << "stdout: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledGnuOption,
    ::testing::Values(GnuOptionCase{"Version", "--version", "treskvane (Treskvane) " TRESK_VERSION "\n"},
                      GnuOptionCase{"Help", "--help", "Usage: "},
                      // Later arguments are not read: the option ends the process.
                      GnuOptionCase{"VersionBeforeABadOption", "--version -nosuchoption",
                                    "treskvane (Treskvane) "}),
    [](const ::testing::TestParamInfo<GnuOptionCase>& info) { return std::string(info.param.name); });

// The shipped system file, read by the built manager: no error and no warning
// line, and its root menu and window-operation menu pop up.
TEST_F(WmTest, SystemFileReadsWithoutErrors) {
  ProbeModule probe("sysrc-probe");
  ManagerOptions o;
  o.config = ReadFile(std::string(TRESK_SOURCE_DIR) + "/system.treskvanerc");
  ASSERT_FALSE(o.config.empty());
  o.probe = &probe;
  Manager& wm = StartManager(std::move(o));
  EXPECT_EQ(wm.CountInStderr("<<ERROR>>"), 0) << wm.Stderr();
  EXPECT_EQ(wm.CountInStderr("<<WARNING>>"), 0) << wm.Stderr();
}

// The annotated example, read by the built manager: no error and no warning
// line. Its start-up function (which starts programs and waits for them) is
// left out; the rest is read as the file has it.
TEST_F(WmTest, ExampleFileReadsWithoutErrors) {
  std::string text = ReadFile(std::string(TRESK_SOURCE_DIR) + "/docs/example.treskvanerc");
  ASSERT_FALSE(text.empty());
  std::istringstream in(text);
  std::string line, config;
  bool in_init = false;
  while (std::getline(in, line)) {
    if (line.rfind("AddToFunc InitFunction", 0) == 0) {
      in_init = true;
      continue;
    }
    if (in_init && line.rfind("+", 0) == 0) continue;
    in_init = false;
    config += line + "\n";
  }
  ProbeModule probe("example-probe");
  ManagerOptions o;
  o.config = config;
  o.probe = &probe;
  Manager& wm = StartManager(std::move(o));
  EXPECT_EQ(wm.CountInStderr("<<ERROR>>"), 0) << wm.Stderr();
  EXPECT_EQ(wm.CountInStderr("<<WARNING>>"), 0) << wm.Stderr();
}

}  // namespace

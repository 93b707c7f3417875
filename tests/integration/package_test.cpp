// package_test.cpp: the Debian package as a user gets it. The test builds
// the .deb from this build with cpack, runs lintian on it, compares its files
// with what "cmake --install" installs, validates its X session file, and
// installs and purges it with dpkg (root, or sudo without a password): the
// x-window-manager alternative comes and goes with it. Only one test at a
// time installs (a lock file), and the package is purged on every way out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/shell.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Installs and purges of the package are serialised over every test process
// of the machine; the marker says that a test installed the package, so that
// a run that was killed before it could purge is cleaned up by the next one.
const char kLockFile[] = "/var/tmp/treskvane-package-test.lock";
const char kMarkerFile[] = "/var/tmp/treskvane-package-test.installed";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Builds the .deb of this build into a fresh directory; returns its path.
std::string BuildPackage() {
  std::string dir = MakeTempDir("deb");
  ShellResult r = RunShell("cd " + Quote(TRESK_BUILD_DIR) + " && " + Quote(TRESK_CPACK_COMMAND) +
                           " -G DEB -B " + Quote(dir));
  EXPECT_EQ(r.status, 0) << "cpack failed:\n" << r.out << r.err;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb") return e.path().string();
  ADD_FAILURE() << "cpack made no .deb in " << dir << ":\n" << r.out;
  return "";
}

// The files (not directories) under root, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

std::string Join(const std::set<std::string>& items) {
  std::string s;
  for (const std::string& i : items) s += "  " + i + "\n";
  return s;
}

// The lines of text that begin with one of the prefixes.
std::string LinesBeginningWith(const std::string& text, std::initializer_list<const char*> prefixes) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line))
    for (const char* p : prefixes)
      if (line.rfind(p, 0) == 0) found += line + "\n";
  return found;
}

TEST(DebianPackage, LintianReportsNoErrorAndNoWarning) {
  std::string deb = BuildPackage();
  ASSERT_FALSE(deb.empty());
  ShellResult r = RunShell("lintian " + Quote(deb));
  ASSERT_NE(r.status, 127) << "lintian is not installed: " << r.err;
  EXPECT_EQ(LinesBeginningWith(r.out + r.err, {"E: ", "W: "}), "") << "lintian " << deb;
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The package holds what the install rules install (any program or page
// added later included), with the manual pages compressed, and the Debian
// copyright file and changelog.
TEST(DebianPackage, HoldsWhatCmakeInstallsUnderUsr) {
  std::string deb = BuildPackage();
  ASSERT_FALSE(deb.empty());
  std::string prefix = MakeTempDir("prefix");
  ShellResult install = RunShell(Quote(TRESK_CMAKE_COMMAND) + " --install " + Quote(TRESK_BUILD_DIR) +
                                 " --prefix " + Quote(prefix));
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  std::set<std::string> expected;
  for (const std::string& f : FilesUnder(prefix))
    expected.insert(f.rfind("share/man/", 0) == 0 ? f + ".gz" : f);
  expected.insert("share/doc/treskvane/copyright");
  expected.insert("share/doc/treskvane/changelog.gz");

  std::string unpacked = MakeTempDir("unpacked");
  ShellResult x = RunShell("dpkg-deb -x " + Quote(deb) + " " + Quote(unpacked));
  ASSERT_EQ(x.status, 0) << x.err;
  ASSERT_TRUE(fs::is_directory(unpacked + "/usr"));
  EXPECT_EQ(FilesUnder(unpacked + "/usr"), expected)
      << "in the package under /usr:\n" << Join(FilesUnder(unpacked + "/usr")) << "expected:\n"
      << Join(expected);

  ShellResult v = RunShell("desktop-file-validate " + Quote(unpacked + "/usr/share/xsessions/treskvane.desktop"));
  ASSERT_NE(v.status, 127) << "desktop-file-validate is not installed: " << v.err;
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out + v.err, "") << "desktop-file-validate on the session file";
}

// Runs dpkg (through sudo -n when not root) with args; while another
// program holds the dpkg lock (apt-get of a parallel set-up), tries again
// for at most two minutes.
ShellResult Dpkg(const std::string& args) {
  std::string sudo = geteuid() == 0 ? "" : "sudo -n ";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    ShellResult r = RunShell("DEBIAN_FRONTEND=noninteractive " + sudo + "dpkg " + args);
    bool locked = r.status != 0 && (r.err.find("lock") != std::string::npos);
    if (!locked || std::chrono::steady_clock::now() > deadline) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
}

bool PackageInstalled() {
  ShellResult r = RunShell("dpkg-query -W -f='${Status}' treskvane");
  return r.status == 0 && r.out.find(" installed") != std::string::npos;
}

std::string Alternatives() {
  return RunShell("update-alternatives --display x-window-manager 2>&1").out;
}

// Holds the machine-wide lock of the package tests and purges the package
// on destruction if this test installed it.
class PackageInstallation {
 public:
  PackageInstallation() {
    fd_ = open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) ADD_FAILURE() << "cannot lock " << kLockFile;
  }
  ~PackageInstallation() {
    if (installed_) Purge();
    if (fd_ >= 0) close(fd_);
  }
  // Installs deb with dpkg -i; a package that an earlier, interrupted test
  // left is purged first, one the user installed fails the test.
  bool Install(const std::string& deb) {
    if (PackageInstalled()) {
      if (!fs::exists(kMarkerFile)) {
        ADD_FAILURE() << "a treskvane package is installed on this machine; the test would replace "
                         "and purge it (dpkg -P treskvane to let the test run)";
        return false;
      }
      Purge();
    }
    WriteFile(kMarkerFile, deb + "\n");
    installed_ = true;
    ShellResult r = Dpkg("-i " + Quote(deb));
    EXPECT_EQ(r.status, 0) << "dpkg -i " << deb << ":\n" << r.out << r.err;
    return r.status == 0;
  }
  ShellResult Purge() {
    ShellResult r = Dpkg("-P treskvane");
    if (r.status == 0) {
      installed_ = false;
      fs::remove(kMarkerFile);
    }
    return r;
  }

 private:
  int fd_ = -1;
  bool installed_ = false;
};

TEST(DebianPackage, InstallRegistersTheWindowManagerAlternativeAndPurgeRemovesIt) {
  std::string deb = BuildPackage();
  ASSERT_FALSE(deb.empty());
  PackageInstallation package;
  ASSERT_TRUE(package.Install(deb));
  EXPECT_NE(Alternatives().find("/usr/bin/treskvane"), std::string::npos)
      << "update-alternatives --display x-window-manager:\n" << Alternatives();
  ShellResult v = RunShell("env -u DISPLAY /usr/bin/treskvane --version");
  EXPECT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out, "treskvane (Treskvane) " TRESK_VERSION "\n");

  ShellResult purge = package.Purge();
  ASSERT_EQ(purge.status, 0) << "dpkg -P treskvane:\n" << purge.out << purge.err;
  EXPECT_FALSE(PackageInstalled());
  EXPECT_EQ(Alternatives().find("/usr/bin/treskvane"), std::string::npos)
      << "update-alternatives --display x-window-manager after the purge:\n" << Alternatives();
  EXPECT_FALSE(fs::exists("/usr/bin/treskvane"));
}

}  // namespace

// install_wm_test.cpp: how the manager finds its installed modules and system
// file from its own directory (PathBesideProgram), and that the build-tree
// binary keeps the build's paths. The installed program itself is started in
// tests/integration/install_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "commands/settings.h"

TEST(PathBesideProgram, JoinsAndFolds) {
  struct Case {
    const char *dir, *relative, *expected;
  } cases[] = {
      {"/tmp/p/bin", "../libexec/treskvane", "/tmp/p/libexec/treskvane"},
      {"/usr/bin", "../share/treskvane/system.treskvanerc", "/usr/share/treskvane/system.treskvanerc"},
      {"/opt/t/bin/", "./../lib/./x", "/opt/t/lib/x"},
      {"/bin", "../../../x", "/x"},                 // ".." never climbs above the root
      {"/a/bin", "/etc/treskvane/rc", "/etc/treskvane/rc"},  // an absolute path stays
      {"/a/bin", "", ""},
      {"", "../x", ""},  // no program directory: nothing beside it
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PathBesideProgram(c.dir, c.relative), c.expected) << c.dir << " + " << c.relative;
  }
}

TEST(PathBesideProgram, TheConfiguredRelativePathsLeadToTheConfiguredPlaces) {
  // The build is configured with GNUInstallDirs' usual bin, libexec and share.
  EXPECT_STREQ(TRESK_MODULE_DIR_FROM_BIN, "../libexec/treskvane");
  EXPECT_STREQ(TRESK_SYSTEM_RC_FROM_BIN, "../share/treskvane/system.treskvanerc");
  std::string rc = TRESK_SYSTEM_RC;
  EXPECT_EQ(PathBesideProgram(rc.substr(0, rc.find("/share/")) + "/bin", TRESK_SYSTEM_RC_FROM_BIN), rc);
}

TEST(PathBesideProgram, TheBuildTreeBinaryKeepsTheBuildPaths) {
  ASSERT_TRUE(RunningFromBuildTree());
  EXPECT_STREQ(SystemRcPath(), TRESK_BUILD_SYSTEM_RC);
  EXPECT_EQ(std::string(ModulePath).substr(0, std::string(TRESK_BUILD_MODULE_DIR).size()),
            TRESK_BUILD_MODULE_DIR);
}

// iconfile_test.cpp: findIconFile's search along a colon-separated path list
// in a temporary directory tree: candidate order with the ".gz" twins, the
// trace line of each candidate, absolute names, empty lists and elements.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/iconfile.h"

namespace {

class FindIconFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/iconfile_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    a_ = root_ + "/A";
    b_ = root_ + "/B";
    mkdir(a_.c_str(), 0700);
    mkdir(b_.c_str(), 0700);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }
  void Touch(const std::string &path, mode_t mode = 0600) {
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    fclose(f);
    chmod(path.c_str(), mode);
  }
  // findIconFile's result (or "(none)") and its trace on stderr.
  std::string Find(const char *name, const std::string &path, int mode, std::string *trace) {
    testing::internal::CaptureStderr();
    char *found = findIconFile(name, path.c_str(), mode);
    *trace = testing::internal::GetCapturedStderr();
    std::string result = found ? found : "(none)";
    free(found);
    return result;
  }
  std::string root_, a_, b_;
};

TEST_F(FindIconFileTest, CandidatesInOrderWithGzTwins) {
  const std::string path = a_ + ":" + b_;
  std::string trace;
  const std::string announced_both =
      "findIconfile: " + a_ + "/n.xpm\nfindIconfile: " + b_ + "/n.xpm\n";

  EXPECT_EQ(Find("n.xpm", path, ICON_FILE_READABLE, &trace), "(none)");
  EXPECT_EQ(trace, announced_both);

  Touch(b_ + "/n.xpm");
  EXPECT_EQ(Find("n.xpm", path, ICON_FILE_READABLE, &trace), b_ + "/n.xpm");
  EXPECT_EQ(trace, announced_both);

  Touch(a_ + "/n.xpm.gz");  // A/N.gz is tried before B/N
  EXPECT_EQ(Find("n.xpm", path, ICON_FILE_READABLE, &trace), a_ + "/n.xpm.gz");
  EXPECT_EQ(trace, "findIconfile: " + a_ + "/n.xpm\n");

  Touch(a_ + "/n.xpm");
  EXPECT_EQ(Find("n.xpm", path, ICON_FILE_READABLE, &trace), a_ + "/n.xpm");
}

TEST_F(FindIconFileTest, AccessModeDecides) {
  Touch(a_ + "/prog", 0600);
  Touch(b_ + "/prog", 0700);
  std::string trace;
  EXPECT_EQ(Find("prog", a_ + ":" + b_, ICON_FILE_EXECUTABLE, &trace), b_ + "/prog");
  EXPECT_EQ(Find("prog", a_ + ":" + b_, ICON_FILE_READABLE, &trace), a_ + "/prog");
}

TEST_F(FindIconFileTest, AbsoluteNamesAndEmptyLists) {
  std::string trace;
  // An absolute name comes back unchanged and untested.
  EXPECT_EQ(Find("/no/such/file.xpm", a_, ICON_FILE_READABLE, &trace), "/no/such/file.xpm");
  EXPECT_EQ(trace, "");
  // No path list: the name itself, unchecked; no name: the empty string.
  EXPECT_EQ(Find("rel.xpm", "", ICON_FILE_READABLE, &trace), "rel.xpm");
  EXPECT_EQ(trace, "");
  EXPECT_EQ(Find(nullptr, "", ICON_FILE_READABLE, &trace), "");
  char *absent = findIconFile("rel.xpm", nullptr, ICON_FILE_READABLE);
  ASSERT_NE(absent, nullptr);
  EXPECT_STREQ(absent, "rel.xpm");
  free(absent);
}

TEST_F(FindIconFileTest, EmptyElementGivesSlashName) {
  std::string trace;
  EXPECT_EQ(Find("zz-none.xpm", ":" + a_, ICON_FILE_READABLE, &trace), "(none)");
  EXPECT_EQ(trace, "findIconfile: /zz-none.xpm\nfindIconfile: " + a_ + "/zz-none.xpm\n");
  // "/" + "tmp" is found through the empty element.
  EXPECT_EQ(Find("tmp", a_ + "::", ICON_FILE_READABLE, &trace), "/tmp");
}

}  // namespace

namespace {

TEST(ModuleSearchText, ListsTheDirectoriesInWords) {
  EXPECT_EQ(ModuleSearchText("/usr/libexec/treskvane:./"), "/usr/libexec/treskvane and ./");
  EXPECT_EQ(ModuleSearchText("/a::/b:/c"), "/a, /b and /c");
  EXPECT_EQ(ModuleSearchText("/only"), "/only");
  EXPECT_EQ(ModuleSearchText(""), "nowhere");
  EXPECT_EQ(ModuleSearchText(nullptr), "nowhere");
}

}  // namespace

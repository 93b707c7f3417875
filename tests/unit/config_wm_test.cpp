// config_wm_test.cpp: Read and PipeRead without a display: the three places
// of a file, nested reads run in order, '*' lines into the module
// configuration, failing lines that do not stop the file, the messages of
// missing files and parameters, tresk_file and last_read_failed, and a file
// that reads itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "commands/config.h"
#include "commands/modconfig.h"
#include "core/globals.h"

namespace {

class ReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/config_wm_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    saved_ = Scr;
    Scr.ClickTime = 150;
    Scr.OpaqueSize = 5;
    Scr.ScrollResistance = Scr.MoveResistance = 0;
    Scr.ColormapFocus = 1;
    Scr.GlobalFlags = 0;
    // Not the first read of the process: no fall-back, no start-up.
    numfilesread = 1;
    DestroyModuleConfigLines("*");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    const char *home = getenv("HOME");
    if (home) home_ = home;
  }
  void TearDown() override {
    Scr = saved_;
    DestroyModuleConfigLines("*");
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    setenv("HOME", home_.c_str(), 1);
    ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string Write(const std::string &name, const std::string &text) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs the body of Read or PipeRead on text; returns its stderr.
  std::string Read(const std::string &text, bool pipe = false) {
    std::string copy = text;
    int module = MODULE_FUNCTION;  // no wait for the mouse buttons after each line
    testing::internal::CaptureStderr();
    ReadSubFunc(&Event, Scr.RootWindow, nullptr, C_ROOT, copy.data(), &module, pipe);
    return testing::internal::GetCapturedStderr();
  }
  static std::vector<std::string> ModuleLines() {
    std::vector<std::string> lines;
    for (ModuleConfigLine *l = modlistroot; l; l = l->Next) lines.emplace_back(l->Line);
    return lines;
  }
  std::string dir_, cwd_, home_;
  ScreenState saved_;
};

TEST_F(ReadTest, FileWithEveryKindOfLine) {
  std::string inner = Write("inner", "OpaqueMoveSize 17\n*Inner line\n");
  std::string text =
      "ClickTime 321\r\n"
      "  # an indented comment\r\n"
      "# ClickTime 999\n"
      "\n"
      "      \t\n"
      "*Clock Font fixed\r\n"
      "    *Clock Geometry +0+0\n"
      "EdgeResistance 5 \\\n"
      "6\n"
      "ClickTime not-a-number\n"      // fails alone; reading goes on
      "Read " + inner + "\n"
      "PipeRead \"echo '*Piped line'; echo ColormapFocus FollowsFocus\"\n"
      "   OpaqueMoveSize 33";         // indented, last line without newline
  std::string path = Write("rc", text);
  int before = numfilesread;
  std::string out = Read(path + "\n");

  EXPECT_EQ(Scr.ClickTime, 321) << out;
  EXPECT_EQ(Scr.ScrollResistance, 5);
  EXPECT_EQ(Scr.MoveResistance, 6);
  EXPECT_EQ(Scr.ColormapFocus, 2) << "PipeRead output was not run: " << out;
  EXPECT_EQ(Scr.OpaqueSize, 33) << "the nested read did not finish before the next line";
  EXPECT_EQ(ModuleLines(), (std::vector<std::string>{"*Clock Font fixed\n", "*Clock Geometry +0+0\n",
                                                     "*Inner line\n", "*Piped line\n"}));
  // The error is followed by the place of its line, counted over the
  // comments, blank lines and the continued line.
  EXPECT_EQ(out, "Treskvane: in function SetClick: <<ERROR>> ClickTime requires 1 argument\n"
                 "  at " + path + ":10: ClickTime not-a-number\n");
  EXPECT_EQ(numfilesread, before + 3);
  EXPECT_EQ(last_read_failed, 0);
  // The latest successful read was the PipeRead.
  EXPECT_STREQ(tresk_file, "echo '*Piped line'; echo ColormapFocus FollowsFocus");
}

TEST_F(ReadTest, RelativeNameIsLookedForInHomeThenHere) {
  Write(".treskvanerc", "ClickTime 222\n");
  std::string elsewhere = dir_ + "/sub";
  ASSERT_EQ(system(("mkdir '" + elsewhere + "'").c_str()), 0);
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);
  setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(Read(".treskvanerc"), "");
  EXPECT_EQ(Scr.ClickTime, 222);
  EXPECT_EQ(std::string(tresk_file), dir_ + "/.treskvanerc");

  // In the current directory when HOME has none.
  Write("sub/local", "ClickTime 223\n");
  EXPECT_EQ(Read("local"), "");
  EXPECT_EQ(Scr.ClickTime, 223);
}

TEST_F(ReadTest, FailuresReportAndSetLastReadFailed) {
  struct Case {
    std::string text;
    bool pipe;
    std::string message;
  };
  const Case cases[] = {
      {"", false, "Treskvane: in function Read: <<ERROR>> missing parameter\n"},
      {"  \n", false, "Treskvane: in function Read: <<ERROR>> missing parameter\n"},
      {"", true, "Treskvane: in function PipeRead: <<ERROR>> missing parameter\n"},
      {dir_ + "/no-such-file", false,
       "Treskvane: in function Read: <<ERROR>> file '" + dir_ + "/no-such-file' not found in $HOME or ./\n"},
      // A directory opens but holds no lines: it is no configuration file.
      {dir_, false, "Treskvane: in function Read: <<ERROR>> file '" + dir_ + "' not found in $HOME or ./\n"},
  };
  for (const Case &c : cases) {
    last_read_failed = 0;
    int before = numfilesread;
    EXPECT_EQ(Read(c.text, c.pipe), c.message) << "'" << c.text << "'";
    EXPECT_EQ(last_read_failed, 1) << "'" << c.text << "'";
    EXPECT_EQ(numfilesread, before + 1) << "every read counts, failed or not";
  }
  // A later successful read clears the failure.
  EXPECT_EQ(Read(Write("ok", "Nop\n")), "");
  EXPECT_EQ(last_read_failed, 0);
}

TEST_F(ReadTest, FileThatReadsItselfStopsWithOneMessage) {
  std::string path = dir_ + "/loop";
  Write("loop", "*Loop line\nRead " + path + "\n");
  std::string out = Read(path);
  EXPECT_EQ(out, "Treskvane: in function Read: <<ERROR>> '" + path +
                     "' not read: more than 32 reads nested\n  at " + path + ":2: Read " + path + "\n");
  EXPECT_EQ(ModuleLines().size(), 32u);
}

TEST_F(ReadTest, GarbageAndHugeLinesAreReadWithoutCrash) {
  // Binary garbage in comments and module lines (a command word that is no
  // built-in would start a module, which needs a display), NUL bytes included.
  std::string junk;
  for (int line = 0; line < 60; ++line) {
    junk += line % 2 ? "#" : "*";
    for (int i = 0; i < 900; ++i) {  // shorter than a piece: no piece starts a command
      char c = static_cast<char>((line * 900 + i) * 97 % 256);
      junk += c == '\n' ? ' ' : c;
    }
    junk += "\n";
  }
  std::string huge = "ClickTime 444 " + std::string(10000, ' ') + "# rest of the long line\n";
  std::string path = Write("junk", junk + huge + "ClickTime 445\n");
  Read(path);
  EXPECT_EQ(Scr.ClickTime, 445);
  EXPECT_EQ(last_read_failed, 0);
  for (const std::string &l : ModuleLines()) EXPECT_LT(l.size(), 1000u);
}

}  // namespace

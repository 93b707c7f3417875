// settings_wm_test.cpp: the global settings commands without a display: the
// value each accepts, the message each gives for missing or malformed
// arguments (the setting then unchanged), the edge-scroll and desk-size
// arithmetic, the path settings with environment references, ExecUseSHELL,
// and the build-tree defaults of ModulePath and the system file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "commands/settings.h"
#include "core/globals.h"
#include "tests/support/casename.h"

namespace {

// Runs a handler on text and returns what it wrote to stderr.
std::string RunCommand(CommandHandler handler, const char *text) {
  // Handlers take a writable char pointer, so the literal is copied first and never passed on
  // directly.
  std::string copy = text;
  int module = MODULE_FUNCTION;
  // The capture has to start before the handler runs and end right after it, as gtest allows only
  // one stderr capture at a time.
  testing::internal::CaptureStderr();
  handler(&Event, Scr.RootWindow, nullptr, C_ROOT, copy.data(), &module);
  return testing::internal::GetCapturedStderr();
}

// The handlers write to the global Scr, so the fixture copies the whole structure, gives the tests
// known values and puts the copy back afterwards. Tests can then run in any order.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Scr;
    Scr.ScreenWidth = 800;
    Scr.ScreenHeight = 600;
    // Pan frames are left alone until the first capture; keep it so here.
    Scr.GlobalFlags = 0;
    Scr.EdgeScrollX = Scr.EdgeScrollY = 100;
    Scr.ScrollResistance = Scr.MoveResistance = 0;
    Scr.ColormapFocus = 1;
    Scr.ClickTime = 150;
    Scr.OpaqueSize = 5;
    // The limits match a desk of 3 x 3 screens of 800 x 600: 3 * 800 - 800 = 1600 and 3 * 600 -
    // 600 = 1200.
    Scr.VxMax = 1600;
    Scr.VyMax = 1200;
  }
  void TearDown() override { Scr = saved_; }
  ScreenState saved_;
};

TEST(EdgeScrollStep, PercentPixelsAndWrap) {
  struct Case {
    int value, unit, step;
    bool wrap;
  };
  // Values from 1000 on ask for wrapping and are divided by 1000 before they count as a
  // percentage: 1000 gives 1 percent, and 1 percent of 600 is 6. 999 stays a plain value, which
  // with a unit of 100 means 999 pixels.
  const Case cases[] = {
      {100, 800, 800, false},     // one whole screen
      {25, 100, 25, false},       // 25p
      {0, 800, 0, false},
      {100000, 800, 800, true},   // 100 * 1000: whole screens, wrapping
      {1000, 600, 6, true},       // 1 percent, wrapping
      {999, 100, 999, false},
      {INT_MAX, INT_MAX, INT_MAX, true},  // clamped, no overflow
  };
  for (const Case &c : cases) {
    // Starts as the opposite of the expected flag, so the function has to write it in both
    // directions.
    bool wrap = !c.wrap;
    EXPECT_EQ(EdgeScrollStep(c.value, c.unit, &wrap), c.step) << c.value << " unit " << c.unit;
    EXPECT_EQ(wrap, c.wrap) << c.value;
  }
}

// The result is the largest view origin, not the desk width: 3 * 800 - 800 = 1600. Zero or
// negative page counts give 0, and a product too large for an int stops at INT_MAX.
TEST(DeskSizeMax, PagesMinusOneScreenAtLeastZero) {
  EXPECT_EQ(DeskSizeMax(1, 800), 0);
  EXPECT_EQ(DeskSizeMax(3, 800), 1600);
  EXPECT_EQ(DeskSizeMax(0, 800), 0);
  EXPECT_EQ(DeskSizeMax(-4, 800), 0);
  EXPECT_EQ(DeskSizeMax(INT_MAX, 800), INT_MAX);
}

TEST_F(SettingsTest, EdgeScrollSetsStepsAndWrapFlags) {
  EXPECT_EQ(RunCommand(SetEdgeScroll, "100000 100000\n"), "");
  EXPECT_EQ(Scr.EdgeScrollX, 800);
  EXPECT_EQ(Scr.EdgeScrollY, 600);
  EXPECT_EQ(Scr.GlobalFlags & (EdgeWrapX | EdgeWrapY), EdgeWrapX | EdgeWrapY);
  // The second command must also clear the wrap flags that the first one set, not just replace the
  // steps.
  EXPECT_EQ(RunCommand(SetEdgeScroll, "25p 0p"), "");
  EXPECT_EQ(Scr.EdgeScrollX, 25);
  EXPECT_EQ(Scr.EdgeScrollY, 0);
  EXPECT_EQ(Scr.GlobalFlags & (EdgeWrapX | EdgeWrapY), 0u);
  // As a module or a binding sends it: nothing behind the last number.
  EXPECT_EQ(RunCommand(SetEdgeScroll, "30p 0"), "");
  EXPECT_EQ(Scr.EdgeScrollX, 30);
  EXPECT_EQ(Scr.EdgeScrollY, 0);
}

// Unlike EdgeScroll, these numbers are not scaled by the screen size, and a trailing p changes
// nothing: 10p is stored as 10.
TEST_F(SettingsTest, EdgeResistanceStoresRawNumbers) {
  EXPECT_EQ(RunCommand(SetEdgeResistance, "250 10p"), "");
  EXPECT_EQ(Scr.ScrollResistance, 250);
  EXPECT_EQ(Scr.MoveResistance, 10);
}

TEST_F(SettingsTest, ColormapFocusModes) {
  // The word is matched without regard to case, with or without a newline behind it.
  EXPECT_EQ(RunCommand(SetColormapFocus, "followsfocus\n"), "");
  EXPECT_EQ(Scr.ColormapFocus, 2);
  EXPECT_EQ(RunCommand(SetColormapFocus, "FollowsMouse"), "");
  EXPECT_EQ(Scr.ColormapFocus, 1);
}

TEST_F(SettingsTest, NumbersAreTaken) {
  EXPECT_EQ(RunCommand(SetClick, "300\n"), "");
  EXPECT_EQ(Scr.ClickTime, 300);
  EXPECT_EQ(RunCommand(SetOpaque, " 12"), "");
  EXPECT_EQ(Scr.OpaqueSize, 12);
  EXPECT_EQ(RunCommand(SetDeskSize, "1 1"), "");
  EXPECT_EQ(Scr.VxMax, 0);
  EXPECT_EQ(Scr.VyMax, 0);
}

TEST_F(SettingsTest, DesktopSizeWithUnitsWarnsAndStillSetsTheDesk) {
  std::string out = RunCommand(SetDeskSize, "3p 3p");
  // Searches for the message instead of comparing all of stderr, because this is a warning and the
  // command still goes on to set the desk.
  EXPECT_NE(out.find("Treskvane: in function SetDeskSize: <<ERROR>> DeskTopSize arguments should be unitless"),
            std::string::npos)
      << out;
  EXPECT_EQ(Scr.VxMax, 1600);
  EXPECT_EQ(Scr.VyMax, 1200);
}

// A malformed command: its message, and no setting changed.
struct BadCase {
  CommandHandler handler;
  const char *text;
  const char *message;
};

// SettingsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingsErrorTest : public SettingsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SettingsErrorTest, ReportsAndChangesNothing) {
  const BadCase &c = GetParam();
  // Taken after SetUp, so the comparisons below are against the fixture's values and not those of
  // the saved state.
  ScreenState before = Scr;
  std::string out = RunCommand(c.handler, c.text);
  // Full equality means exactly one message: a second line, or a warning ahead of it, fails the
  // case.
  EXPECT_EQ(out, std::string(c.message) + "\n") << "text '" << c.text << "'";
  EXPECT_EQ(Scr.EdgeScrollX, before.EdgeScrollX);
  EXPECT_EQ(Scr.EdgeScrollY, before.EdgeScrollY);
  EXPECT_EQ(Scr.GlobalFlags, before.GlobalFlags);
  EXPECT_EQ(Scr.ScrollResistance, before.ScrollResistance);
  EXPECT_EQ(Scr.MoveResistance, before.MoveResistance);
  EXPECT_EQ(Scr.ColormapFocus, before.ColormapFocus);
  EXPECT_EQ(Scr.ClickTime, before.ClickTime);
  EXPECT_EQ(Scr.OpaqueSize, before.OpaqueSize);
  EXPECT_EQ(Scr.VxMax, before.VxMax);
  EXPECT_EQ(Scr.VyMax, before.VyMax);
  EXPECT_EQ(Scr.DrawGC, before.DrawGC);
}

// Joins adjacent string literals, so both arguments must be literals. The newline is left out here
// and added where the output is compared.
#define MSG(function, text) "Treskvane: in function " function ": <<ERROR>> " text

// The number commands skip a leading blank, but ColormapFocus does not, so " FollowsFocus" is an
// error. An abbreviation such as "Follows" is refused too.
INSTANTIATE_TEST_SUITE_P(
    Messages, SettingsErrorTest,
    ::testing::Values(
        BadCase{SetEdgeScroll, "50", MSG("SetEdgeScroll", "EdgeScroll requires two arguments")},
        BadCase{SetEdgeScroll, "", MSG("SetEdgeScroll", "EdgeScroll requires two arguments")},
        BadCase{SetEdgeScroll, "10p", MSG("SetEdgeScroll", "EdgeScroll requires two arguments")},
        BadCase{SetEdgeResistance, "250", MSG("SetEdgeResistance", "EdgeResistance requires two arguments")},
        BadCase{SetColormapFocus, "", MSG("SetColormapFocus", "ColormapFocus requires 1 arg: FollowsFocus or FollowsMouse")},
        BadCase{SetColormapFocus, " FollowsFocus", MSG("SetColormapFocus", "ColormapFocus requires 1 arg: FollowsFocus or FollowsMouse")},
        BadCase{SetColormapFocus, "Follows", MSG("SetColormapFocus", "ColormapFocus requires 1 arg: FollowsFocus or FollowsMouse")},
        BadCase{SetClick, "abc", MSG("SetClick", "ClickTime requires 1 argument")},
        BadCase{SetClick, "", MSG("SetClick", "ClickTime requires 1 argument")},
        BadCase{SetXOR, "none", MSG("SetXOR", "XORValue requires 1 argument")},
        BadCase{SetOpaque, "-", MSG("SetOpaque", "OpaqueMoveSize requires 1 argument")},
        BadCase{SetDeskSize, "3", MSG("SetDeskSize", "DesktopSize requires two arguments")},
        BadCase{SetDeskSize, "x y", MSG("SetDeskSize", "DesktopSize requires two arguments")}),
    // Named after the command the message names and the text it was given.
    [](const ::testing::TestParamInfo<BadCase> &info) {
      const std::string message = info.param.message;
      const size_t end = message.find(" requires");
      // Cuts out the word before " requires": in "<<ERROR>> EdgeScroll requires two arguments" the
      // search backwards stops at the blank after the bracket, which leaves EdgeScroll.
      const size_t start = message.rfind(' ', end - 1) + 1;
      const std::string text = *info.param.text ? info.param.text : "nothing";
      // gtest needs a distinct name for each instance of a suite, so the row's index goes in along
      // with the text.
      return tresk_test::UniqueName(
          tresk_test::TestNameOf(message.substr(start, end - start) + " " + text), info.index);
    });

// Saves the path pointers themselves, not copies of their strings. A pointer that differs at the
// end was allocated by a handler during the test and is freed; the saved ones are only put back.
class PathSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pixmap_ = PixmapPath;
    icon_ = IconPath;
    module_ = ModulePath;
    const char *home = getenv("HOME");
    // Remembered apart from the text, so that an unset HOME is not restored as an empty one.
    had_home_ = home != nullptr;
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    if (home) home_ = home;
  }
  void TearDown() override {
    // Back to the built-in defaults (freeing what the test set).
    if (PixmapPath != pixmap_) free(PixmapPath);
    if (IconPath != icon_) free(IconPath);
    if (ModulePath != module_) free(ModulePath);
    PixmapPath = pixmap_;
    IconPath = icon_;
    ModulePath = module_;
    if (had_home_)
      setenv("HOME", home_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  char *pixmap_, *icon_, *module_;
  bool had_home_ = false;
  std::string home_;
};

TEST_F(PathSettingTest, DefaultsAreTheDebianImageDirsAndTheBuildModules) {
  EXPECT_STREQ(PixmapPath, "/usr/include/X11/bitmaps:/usr/include/X11/pixmaps");
  EXPECT_STREQ(IconPath, "/usr/include/X11/bitmaps:/usr/include/X11/pixmaps");
  // This test binary runs from the build tree.
  EXPECT_TRUE(RunningFromBuildTree());
  EXPECT_EQ(std::string(ModulePath), std::string(TRESK_BUILD_MODULE_DIR) + ":./");
  EXPECT_STREQ(SystemRcPath(), TRESK_BUILD_SYSTEM_RC);
}

TEST_F(PathSettingTest, TrimmedAndExpanded) {
  setenv("HOME", "/u", 1);
  EXPECT_EQ(RunCommand(setIconPath, "  $HOME/icons:/usr/icons \n"), "");
  EXPECT_STREQ(IconPath, "/u/icons:/usr/icons");
  // The braces end the name before the x, so ${HOME}x becomes /ux, and a variable that is not set
  // expands to nothing, which leaves /y.
  RunCommand(setPixmapPath, "${HOME}x:$NO_SUCH_VARIABLE_HERE/y");
  EXPECT_STREQ(PixmapPath, "/ux:/y");
  RunCommand(setModulePath, "/m1:/m2");
  EXPECT_STREQ(ModulePath, "/m1:/m2");
  // A blank argument stores an empty path; it neither keeps the old one nor returns to the
  // default.
  RunCommand(setModulePath, "\n");
  EXPECT_STREQ(ModulePath, "");
  // The other paths are untouched.
  EXPECT_STREQ(IconPath, "/u/icons:/usr/icons");
}

// Walks through the order of choice: a word given to the command wins, then the SHELL variable,
// then /bin/sh.
TEST(ExecUseShell, WordOrShellOrBinSh) {
  char *saved = exec_shell_name;
  const char *shell = getenv("SHELL");
  std::string saved_shell = shell ? shell : "";

  RunCommand(exec_setup, "/bin/bash\n");
  EXPECT_STREQ(exec_shell_name, "/bin/bash");
  setenv("SHELL", "/bin/zsh-test", 1);
  RunCommand(exec_setup, "");
  EXPECT_STREQ(exec_shell_name, "/bin/zsh-test");
  unsetenv("SHELL");
  // Blanks and a newline count as no argument, so with SHELL unset this reaches the last fallback.
  RunCommand(exec_setup, "  \n");
  EXPECT_STREQ(exec_shell_name, "/bin/sh");

  // No else branch is needed: SHELL was unset above, which is already the right state if it was
  // missing at the start.
  if (shell) setenv("SHELL", saved_shell.c_str(), 1);
  free(exec_shell_name);
  exec_shell_name = saved;
}

}  // namespace

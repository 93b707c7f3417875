// functions_test.cpp: complex functions as a user meets them: a function on
// the title bar that raises and lowers on a click, raises and moves on a drag
// and maximizes on a double click; the letters each press pattern selects
// (also with ClickTime 0); $0..$9 and $$w; a window command asking for a
// window when the function runs from the root; unknown functions; and
// InitFunction, RestartFunction and ExitFunction at start, restart and end.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {


class FunctionsTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    dir_ = MakeTempDir("functions");
  }

  void Start(const std::string& config) {
    StartManager(config, probe_);
    RequireXTest(D());
    XTestGrabControl(D(), True);
    XSync(D(), False);
  }

  Display* D() { return client().Dpy(); }
  std::string LogPath() const { return dir_ + "/log"; }
  std::string Log() const { return ReadFile(LogPath()); }
  // An item that appends word to the log; PipeRead waits for its command, so
  // the log keeps the order in which the items ran.
  std::string Note(const std::string& word) const {
    return "PipeRead \"echo " + word + " >> " + LogPath() + "\"";
  }
  bool WaitLog(const std::string& want, const std::string& what) {
    bool ok = WaitFor([&] { return Log() == want; }, kWaitTimeout, what);
    if (!ok) ADD_FAILURE() << "the log holds \"" << Log() << "\", expected \"" << want << "\"";
    return ok;
  }
  void ClearLog() { WriteFile(LogPath(), ""); }

  Window Mapped(const std::string& name, int x, int y, unsigned w = 150, unsigned h = 100) {
    return MapFramed(WithName(Placed(x, y, w, h), name), name);
  }

  RootRect FrameRect(Window w) {
    Window f = FrameOf(client(), w);
    return f == None ? RootRect{} : client().RootGeometry(f).value_or(RootRect{});
  }

  // Whether the manager holds the pointer: a grab of our own is refused.
  bool PointerGrabbedByManager() { return PointerGrabbedByOther(D()); }

  // The windows named by the raise and lower packets since mark, as
  // "raise NAME" / "lower NAME".
  std::vector<std::string> Restacks(size_t mark, const std::map<Window, std::string>& names) {
    std::vector<std::string> out;
    for (const ProbeLine& l : probe_.Lines()) {
      if (mark > 0) {
        mark--;
        continue;
      }
      if (l.type != "PKT_RAISE_WINDOW" && l.type != "PKT_LOWER_WINDOW") continue;
      auto it = l.words.empty() ? names.end() : names.find(l.words[0]);
      if (it == names.end()) continue;
      out.push_back((l.type == "PKT_RAISE_WINDOW" ? "raise " : "lower ") + it->second);
    }
    return out;
  }

  ProbeModule probe_{"probe"};
  std::string dir_;
};

// The stacking of frames, bottom to top, among the given windows.
std::vector<Window> FrameOrder(const Client& c, const std::vector<Window>& windows) {
  std::vector<Window> out;
  for (Window child : c.StackingOrder())
    for (Window w : windows)
      if (FrameOf(c, w) == child) out.push_back(w);
  return out;
}

constexpr const char* kTitleFunction =
    "ClickTime 1000\n"
    "AddToFunc RaiseMoveLower \"I\" Raise\n"
    "+ \"M\" Move\n"
    "+ \"C\" Lower\n"
    "+ \"D\" Maximize\n"
    "Mouse 1 T A Function RaiseMoveLower\n";

TEST_F(FunctionsTest, ClickOnTheTitleRaisesThenLowers) {
  Start(kTitleFunction);
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 130);
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameOrder(client(), {a, b}) == std::vector<Window>{a, b}; },
                      kWaitTimeout, "b mapped above a"));
  // The packets of the mappings (b's raise among them) are in before the mark.
  ASSERT_TRUE(probe_.RoundTrip());
  const RootRect before = FrameRect(a);
  const Point title = PiecesOf(client(), a).TitleMiddle();
  size_t mark = probe_.Mark();
  MovePointer(D(), title.x, title.y);
  ClickButton(D(), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  std::map<Window, std::string> names{{a, "a"}, {b, "b"}};
  ASSERT_TRUE(WaitFor(D(), [&] { return Restacks(mark, names).size() >= 2; }, kWaitTimeout,
                      "a raise and a lower announced"));
  // Raised first, lowered last.
  std::vector<std::string> restacks = Restacks(mark, names);
  EXPECT_EQ(restacks.front(), "raise a");
  EXPECT_EQ(restacks.back(), "lower a");
  EXPECT_EQ(std::count(restacks.begin(), restacks.end(), "lower a"), 1);
  EXPECT_EQ(FrameOrder(client(), {a, b}), (std::vector<Window>{a, b})) << "a lowered at the end";
  EXPECT_EQ(FrameRect(a), before) << "a click neither moves nor maximizes";
}

TEST_F(FunctionsTest, DragOnTheTitleRaisesThenMoves) {
  Start(kTitleFunction);
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 130);
  // The packets of the mappings (b's raise among them) are in before the mark.
  ASSERT_TRUE(probe_.RoundTrip());
  const RootRect before = FrameRect(a);
  const Point title = PiecesOf(client(), a).TitleMiddle();
  size_t mark = probe_.Mark();
  MovePointer(D(), title.x, title.y);
  PressButton(D(), 1);
  // Motion before the function holds the pointer goes unseen: keep moving,
  // as a hand does, until the frame follows.
  int step = 0;
  ASSERT_TRUE(WaitFor(D(), [&] {
    step++;
    MovePointer(D(), title.x + 40 + step % 2, title.y + 30);
    return FrameRect(a).x != before.x;
  }, kWaitTimeout, "the frame of a starting to follow the drag")) << "the frame is at " << FrameRect(a);
  MovePointer(D(), title.x + 80, title.y + 60);
  ASSERT_TRUE(WaitFor(D(), [&] {
    RootRect r = FrameRect(a);
    return r.x == before.x + 80 && r.y == before.y + 60;
  }, kWaitTimeout, "the frame of a following the drag")) << "from " << before << " to " << FrameRect(a);
  ReleaseButton(D(), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  const RootRect after = FrameRect(a);
  EXPECT_EQ(after.x, before.x + 80);
  EXPECT_EQ(after.y, before.y + 60);
  EXPECT_EQ(after.width, before.width) << "a drag does not maximize";
  std::map<Window, std::string> names{{a, "a"}, {b, "b"}};
  std::vector<std::string> restacks = Restacks(mark, names);
  ASSERT_FALSE(restacks.empty());
  EXPECT_EQ(restacks.front(), "raise a");
  EXPECT_EQ(std::count(restacks.begin(), restacks.end(), "lower a"), 0) << "never lowered";
  EXPECT_EQ(FrameOrder(client(), {a, b}), (std::vector<Window>{b, a}));
}

TEST_F(FunctionsTest, DoubleClickOnTheTitleMaximizes) {
  Start(kTitleFunction);
  Window a = Mapped("a", 100, 100);
  const Point title = PiecesOf(client(), a).TitleMiddle();
  MovePointer(D(), title.x, title.y);
  ClickButton(D(), 1);
  ClickButton(D(), 1);
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameRect(a) == RootRect{0, 0, 1024, 768, 0}; }, kWaitTimeout,
                      "a maximized to the whole screen"));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(probe_.LinesOfType(0, "PKT_LOWER_WINDOW").size(), 0u) << "a double click is no click";
}

// Which letters each press pattern selects, with every letter logging itself.
struct PatternCase {
  const char* name;
  int click_time;
  const char* log;  // what the items write
};

class FunctionPatterns : public FunctionsTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(FunctionPatterns, RunTheItemsOfTheResultLetter) {
  const PatternCase& c = GetParam();
  std::string config = "ClickTime " + std::to_string(c.click_time) + "\n";
  config += "AddToFunc Letters \"I\" " + Note("i") + "\n";
  for (const char* letter : {"m", "c", "o", "d"})
    config += std::string("+ \"") + static_cast<char>(toupper(letter[0])) + "\" " + Note(letter) + "\n";
  config += "+ \"i\" " + Note("i2") + "\n";
  config += "Mouse 1 R A Function Letters\n";
  StartManager(config, probe_);
  RequireXTest(D());
  ClearLog();
  MovePointer(D(), 900, 700);
  const std::string pattern = c.name;
  if (pattern == "click") {
    ClickButton(D(), 1);
  } else if (pattern == "drag") {
    PressButton(D(), 1);
    MovePointer(D(), 950, 720);
    ASSERT_TRUE(WaitLog("i\ni2\nm\n", "the motion items"));
    ReleaseButton(D(), 1);
  } else if (pattern == "double click") {
    ClickButton(D(), 1);
    ClickButton(D(), 1);
  } else if (pattern == "press, release, press and hold") {
    ClickButton(D(), 1);
    PressButton(D(), 1);
    ASSERT_TRUE(WaitLog(c.log, "the items of an unfinished double click"));
    ReleaseButton(D(), 1);
  }
  EXPECT_TRUE(WaitLog(c.log, std::string("the items of a ") + c.name));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(Log(), c.log) << "nothing more ran";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FunctionPatterns,
    ::testing::Values(PatternCase{"click", 1000, "i\ni2\nc\n"}, PatternCase{"drag", 1000, "i\ni2\nm\n"},
                      PatternCase{"double click", 1000, "i\ni2\nd\n"},
                      PatternCase{"press, release, press and hold", 1000, "i\ni2\no\n"},
                      // Without a click time every press is a motion.
                      PatternCase{"click", 0, "i\ni2\nm\n"}),
    [](const ::testing::TestParamInfo<PatternCase>& info) {
      std::string n;
      for (const char* p = info.param.name; *p; p++) n += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n + "_ClickTime" + std::to_string(info.param.click_time);
    });

TEST_F(FunctionsTest, ArgumentsAreGivenAsDollarDigits) {
  Start("AddToFunc Args \"I\" " + Note("=$0= =$1= =$2= =$9=") + "\n" +
        "AddToFunc Win \"I\" " + Note("=$0= w=$$w") + "\n");
  ClearLog();
  ASSERT_TRUE(probe_.Run("Function Args a b"));
  EXPECT_TRUE(WaitLog("=a= =b= == ==\n", "Function Args a b"));
  ClearLog();
  // The bare name reaches the function too; quotes group an argument.
  ASSERT_TRUE(probe_.Run("Args \"one two\" 3 4 5 6 7 8 9 10 11"));
  EXPECT_TRUE(WaitLog("=one two= =3= =4= =11=\n", "the bare name with ten arguments"));
  ClearLog();
  // $$ is $ after the arguments are put in, so $$w becomes the window id.
  Window a = Mapped("a", 100, 100);
  ASSERT_TRUE(probe_.RunOn(a, "Function Win x"));
  EXPECT_TRUE(WaitLog("=x= w=" + Hex(a) + "\n", "the window id through $$w"));
}

TEST_F(FunctionsTest, KeyBindingRunsTheImmediateItemsInOrder) {
  Start("AddToFunc Keyed \"I\" " + Note("one=$0") + "\n+ \"I\" " + Note("two=$1") + "\n" +
        "Key F6 A A Function Keyed x y\n");
  ClearLog();
  MovePointer(D(), 500, 500);
  TypeKey(D(), XK_F6);
  EXPECT_TRUE(WaitLog("one=x\ntwo=y\n", "the items of the key's function"));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_FALSE(PointerGrabbedByManager()) << "a function of immediate items holds nothing";
}

TEST_F(FunctionsTest, UnknownFunctionIsReported) {
  Start("");
  wm().AllowStderr("No such function Nosuch");
  size_t mark = probe_.Mark();
  ASSERT_TRUE(probe_.Run("Function Nosuch 1 2"));
  EXPECT_GE(probe_.WaitForLine(mark, [](const ProbeLine& l) {
    return l.type == "PKT_ERROR" && l.text.find("ComplexFunction") != std::string::npos &&
           l.text.find("No such function Nosuch 1 2") != std::string::npos;
  }, "the error about Nosuch"), 0);
}

TEST_F(FunctionsTest, FunctionThatDestroysItselfFinishesItsItems) {
  Start("AddToFunc Once \"I\" " + Note("first") + "\n+ \"I\" DestroyFunc Once\n+ \"I\" " + Note("after") + "\n");
  ClearLog();
  ASSERT_TRUE(probe_.Run("Function Once"));
  EXPECT_TRUE(WaitLog("first\nafter\n", "the items after DestroyFunc"));
  wm().AllowStderr("No such function Once");
  ASSERT_TRUE(probe_.Run("Function Once"));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(Log(), "first\nafter\n") << "the function is gone";
}

TEST_F(FunctionsTest, EndlessRecursionIsStoppedWithAnError) {
  Start("AddToFunc Loop \"I\" Function Loop\n");
  wm().AllowStderr("Functions nested too deeply");
  size_t mark = probe_.Mark();
  ASSERT_TRUE(probe_.Run("Function Loop"));
  EXPECT_GE(probe_.WaitForLine(mark, [](const ProbeLine& l) {
    return l.type == "PKT_ERROR" && l.text.find("nested too deeply") != std::string::npos;
  }, "the error about the nesting"), 0);
  EXPECT_TRUE(wm().Alive());
}

// A function that calls itself 21 times per level would run 21^256 calls
// within the depth limit: the command stops after its budget of items, each
// message comes once, and the manager goes on serving.
TEST_F(FunctionsTest, FunctionCallingItselfManyTimesPerLevelStops) {
  std::string config = "AddToFunc Fan \"I\" Function Fan\n";
  for (int i = 0; i < 20; i++) config += "+ \"I\" Function Fan\n";
  Start(config);
  wm().AllowStderr("Functions nested too deeply");
  wm().AllowStderr("function items in one command");
  for (int run = 1; run <= 2; run++) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Ten thousand items are real work: slow under the sanitizers on a busy
    // machine, so the answer gets longer than the usual wait.
    ASSERT_TRUE(probe_.Run("Function Fan", std::chrono::seconds(60)))
        << "the command came to an end";
    EXPECT_EQ(wm().CountInStderr("Functions nested too deeply: Fan"), run) << wm().Stderr();
    EXPECT_EQ(wm().CountInStderr("More than 10000 function items in one command"), run);
  }
  ASSERT_TRUE(probe_.RoundTrip()) << "the manager still answers";
  EXPECT_TRUE(wm().Alive());
}

TEST_F(FunctionsTest, WindowCommandFromTheRootAsksForAWindow) {
  // Focus follows the pointer: on the root no window has the focus, so the
  // key's context is the root.
  Start("ClickTime 1000\nStyle \"*\" MouseFocus\nAddToFunc PickStick \"I\" " + Note("i") + "\n+ \"C\" Stick\n+ \"M\" Stick\n"
        "Key F5 A A Function PickStick\n");
  Window a = Mapped("a", 200, 200);
  Window b = Mapped("b", 500, 200);
  ClearLog();
  MovePointer(D(), 50, 700);  // over the root
  // The key must go to the root, not to a window still focused: wait until
  // the root crossing parked the focus.
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == wm().FocusPark(); }, kWaitTimeout,
                      "the focus parked with the pointer on the root"));
  size_t mark = probe_.Mark();
  TypeKey(D(), XK_F5);
  ASSERT_TRUE(WaitLog("i\n", "the immediate item run before the choice"));
  ASSERT_TRUE(WaitFor([&] { return PointerGrabbedByManager(); }, kWaitTimeout,
                      "the pointer grabbed to choose a window"));
  const Point target = PiecesOf(client(), b).ClientMiddle();
  MovePointer(D(), target.x, target.y);
  ClickButton(D(), 1);
  long at = probe_.WaitForLine(mark, [&](const ProbeLine& l) {
    return l.type == "PKT_CONFIGURE_WINDOW" && l.words.size() > 8 && l.words[0] == b &&
           (l.words[8] & 0x4u) != 0;
  }, "b made sticky");
  EXPECT_GE(at, 0);
  ASSERT_TRUE(probe_.RoundTrip());
  for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_CONFIGURE_WINDOW")) {
    if (l.words.size() > 8 && l.words[0] == a) { EXPECT_EQ(l.words[8] & 0x4u, 0u) << "a not made sticky"; }
  }
  EXPECT_TRUE(WaitFor([&] { return !PointerGrabbedByManager(); }, kWaitTimeout, "the pointer let go"));
}

TEST_F(FunctionsTest, StartRestartAndExitFunctionsRun) {
  // PipeRead waits for its command: the file exists before the manager goes
  // on (and before it ends, when the fixture stops everything it started).
  auto touch = [&](const std::string& f) { return "PipeRead \"touch " + dir_ + "/" + f + "\""; };
  auto exists = [&](const std::string& f) { return access((dir_ + "/" + f).c_str(), F_OK) == 0; };
  const std::string config = "AddToFunc InitFunction \"I\" " + touch("init") + "\n" +
                             "AddToFunc RestartFunction \"I\" " + touch("restart") + "\n" +
                             "AddToFunc ExitFunction \"I\" " + touch("exit") + "\n";
  StartManager(config);
  ASSERT_TRUE(WaitFor([&] { return exists("init"); }, kWaitTimeout, "InitFunction at the start"));
  EXPECT_FALSE(exists("restart"));
  EXPECT_FALSE(exists("exit"));
  unlink((dir_ + "/init").c_str());

  wm().Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor([&] { return exists("restart"); }, std::chrono::milliseconds(10000),
                      "RestartFunction after the restart"));
  EXPECT_TRUE(exists("exit")) << "the ending instance ran ExitFunction";
  ASSERT_TRUE(wm().WaitReady());
  EXPECT_FALSE(exists("init")) << "InitFunction runs only at a fresh start";
  unlink((dir_ + "/exit").c_str());

  wm().Stop();
  EXPECT_TRUE(WaitFor([&] { return exists("exit"); }, kWaitTimeout, "ExitFunction at the end"));
}

}  // namespace

// check_test.cpp: configuration mistakes as a user finds them: "treskvane
// -check" with one line per problem naming its file and line, a clean check
// of the shipped file, a check that leaves a running manager alone, and the
// places of errors at start-up and in Read while modules get the messages
// unchanged.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/probe.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

// Runs the window manager's program with -check on small configuration files and compares its exit
// status, standard output and error text with what each file should give. The tests write a file
// into a directory made afresh for the test, pass its path to Check, then search the captured
// error text for whole report lines. Two tests also start a real manager with a probe module
// attached, to see what reaches modules and, in one of them, that a check beside it changes
// nothing. The base SetUp has to run before any Check, which takes the display name from the
// fixture's server.
class CheckTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    home_ = MakeTempDir("check-home");
  }

  // treskvane -check with args on the test's display, HOME a fresh directory.
  RunResult Check(const std::vector<std::string>& args) {
    // HOME and the runtime directory both point at the test's own directory, so a check without -f
    // finds only a .treskvanerc that the test itself wrote. With empty args the command line is
    // just "-check".
    RunOptions o;
    o.env = {"DISPLAY=" + server().Display(), "HOME=" + home_, "XDG_RUNTIME_DIR=" + home_};
    std::vector<std::string> all = {"-check"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(Manager::Program(), all, o);
  }

  // Returns the full path because reports quote it, so the tests can build the expected "  at
  // path:line: text" from the same string. Writing ".treskvanerc" here makes it the default file
  // for Check({}).
  std::string File(const std::string& name, const std::string& text) {
    std::string path = home_ + "/" + name;
    WriteFile(path, text);
    return path;
  }

  // The search resumes one character after each match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }

  std::string home_;
};

TEST_F(CheckTest, EveryProblemIsPrintedOnceWithItsPlace) {
  struct Problem {
    int line;
    std::string text;     // the line as written
    std::string message;  // what the report says
  };
  const std::vector<Problem> problems = {
      {2, "Stlye \"*\" NoTitle", "'Stlye' is not a command, a function or a module"},
      {4, "HilightColors nosuchcolour black", "can't parse color nosuchcolour"},
      {5, "WindowFont -nosuch-font-*", "can't get font -nosuch-font-*"},
      {6, "Style \"*\" NoSuchOption", "bad style command: NoSuchOption"},
      {8, "Style \"xterm NoTitle", "unclosed quote"},
      {9, "Key NoSuchKey A N Beep", "unknown key name 'NoSuchKey'"},
  };
  std::string path = File("bad.rc",
                          "# a comment\n"
                          "Stlye \"*\" NoTitle\n"
                          "Style \"*\" Sticky\n"
                          "HilightColors nosuchcolour black\n"
                          "WindowFont -nosuch-font-*\n"
                          "Style \"*\" NoSuchOption\n"
                          "Key F1 A N Beep\n"
                          "Style \"xterm NoTitle\n"
                          "Key NoSuchKey A N Beep\n");
  RunResult r = Check({"-f", path});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  // Each report carries one "  at " line, so this total catches surplus reports, while the loop
  // below checks that the expected ones are there.
  EXPECT_EQ(Count(r.err, "  at "), static_cast<int>(problems.size())) << r.err;
  for (const Problem& p : problems) {
    // The trailing newline makes the match cover the rest of the line, so a place with extra text
    // after the command does not count.
    std::string place = "  at " + path + ":" + std::to_string(p.line) + ": " + p.text + "\n";
    EXPECT_EQ(Count(r.err, place), 1) << place << "in:\n" << r.err;
    size_t message = r.err.find(p.message);
    EXPECT_NE(message, std::string::npos) << p.message << "\n" << r.err;
    // A missing place gives npos, the largest size_t, and this comparison alone would then pass;
    // the count above is what fails in that case.
    EXPECT_LT(message, r.err.find(place)) << "the place follows the message: " << p.text;
  }
  // The search path reads as a list; the old message stays for modules.
  EXPECT_NE(r.err.find("(modules are looked for in "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" and ./)"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "No such module "), 1) << r.err;
  EXPECT_EQ(r.err.find("findIconfile"), std::string::npos) << "search traces in a check:\n"
                                                           << r.err;
}

TEST_F(CheckTest, ActionsOfMenusFunctionsAndBindingsAreLookedUpAtTheEnd) {
  std::string path = File("defs.rc",
                          "AddToMenu M \"M\" Title\n"
                          "+ \"x\" Exce xterm\n"
                          "+ \"y\" PopUp Nowhere\n"
                          "+ \"z\" PopUp Later\n"  // defined further down
                          "AddToMenu Later \"L\" Title\n"
                          "AddToFunc F \"I\" Raiz\n"
                          "+ \"M\" Move\n"
                          "Mouse 1 R A Function Nofunc\n"
                          "Mouse 2 R A Function F\n"
                          "Key F2 A N TreskChat\n"  // a module
                          "Mouse 3 R A -\n");
  RunResult r = Check({"-f", path});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(Count(r.err, "  at "), 4) << r.err;
  for (const char* place : {":2: + \"x\" Exce xterm\n", ":3: + \"y\" PopUp Nowhere\n",
                            ":6: AddToFunc F \"I\" Raiz\n", ":8: Mouse 1 R A Function Nofunc\n"})
    EXPECT_EQ(Count(r.err, "  at " + path + place), 1) << place << r.err;
  EXPECT_NE(r.err.find("'Exce' is not a command, a function or a module"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("PopUp Nowhere: no menu or function of that name is defined"),
            std::string::npos);

  // Output of a PipeRead, which a check does not run, may define them.
  path = File("piped.rc", "PipeRead \"echo AddToMenu Gen\"\nMouse 1 R A PopUp Gen\n");
  // Gen is defined nowhere in the file, yet the status is 0: once a PipeRead is present, an
  // unknown menu name can't be called a mistake.
  r = Check({"-f", path});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CheckTest, ShippedFileAndDefaultsAreClean) {
  RunResult r = Check({"-f", std::string(TRESK_SOURCE_DIR) + "/system.treskvanerc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");

  // Without -f: .treskvanerc in HOME, as start-up reads it.
  File(".treskvanerc", "ClickTime 200\nGotoPage 0 0\nClickTime x\n");
  r = Check({});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("  at " + home_ + "/.treskvanerc:3: ClickTime x\n"), std::string::npos)
      << r.err;
}

TEST_F(CheckTest, ARunningManagerKeepsItsScreen) {
  ProbeModule probe("checkprobe");
  ManagerOptions o;
  o.probe = &probe;
  StartManager(std::move(o));
  // Taken before the check runs, to be compared at the end: a second manager taking over the
  // screen would be expected to replace it.
  std::string socket = client().StringProperty(client().Root(), "_TRESKVANE_SOCKET").value_or("");
  std::string flag = home_ + "/ran";
  // Commands that act are looked up but not run; a module is not started.
  std::string path = File("acts.rc",
                          "Desk 0 3\n"
                          "Exec touch " +
                              flag +
                              "\n"
                              "PipeRead \"touch " +
                              flag +
                              "\"\n"
                              "AddToFunc InitFunction \"I\" Exec touch " +
                              flag +
                              "\n"
                              "Module TreskChat\n"
                              "CursorMove 10 10\n"
                              "Wait nothing\n"
                              "Restart treskvane\n"
                              "Quit\n");
  // Only packets after this mark are examined, so those from the manager's own start-up don't
  // count against the check.
  size_t mark = probe.Mark();
  RunResult r = Check({"-f", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The next expectations are about packets that must not come, so the round trip gives any that
  // were sent time to arrive first.
  ASSERT_TRUE(probe.RoundTrip());
  // "Desk 0 3" in the file would switch to desk 3, so only that desk number would betray the
  // command having run.
  for (const ProbeLine& l : probe.LinesOfType(mark, "PKT_NEW_DESK")) EXPECT_NE(l.words[0], 3u);
  EXPECT_TRUE(probe.LinesOfType(mark, "PKT_ADD_WINDOW").empty()) << "a TreskChat window appeared";
  // Exec, PipeRead and InitFunction all touch the same flag file, so its absence covers the three
  // of them. access returns 0 when the file exists.
  EXPECT_NE(access(flag.c_str(), F_OK), 0) << "a program ran";
  EXPECT_TRUE(wm().Alive());
  EXPECT_TRUE(Manager::OwnsScreen(client().Dpy()));
  EXPECT_EQ(client().StringProperty(client().Root(), "_TRESKVANE_SOCKET").value_or(""), socket);
}

TEST_F(CheckTest, ACheckDoesNotClaimAnEmptyScreen) {
  // The desk a restarting manager leaves for the next one stays for it.
  long desk = 2;
  // Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the type of
  // desk.
  client().SetProperty(client().Root(), "WM_DESKTOP", "WM_DESKTOP", 32, &desk, 1);
  // No manager is running here, so nothing but the check itself could remove the property or claim
  // the screen.
  RunResult r = Check({"-f", File("ok.rc", "Style \"*\" Sticky\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(client().CardinalProperty(client().Root(), "WM_DESKTOP", "WM_DESKTOP").has_value());
  EXPECT_FALSE(Manager::OwnsScreen(client().Dpy()));
  EXPECT_FALSE(client().StringProperty(client().Root(), "_TRESKVANE_SOCKET").has_value());
}

TEST_F(CheckTest, PlacesAtStartUpAndInReadWhileModulesGetTheSameErrors) {
  ProbeModule probe("placeprobe");
  std::string inner = File("inner.rc", "ClickTime 100\n\nClickTime x\n");
  StartManager("Stlye \"*\" NoTitle\n", probe);
  wm().AllowStderr("No such module");
  wm().AllowStderr("ClickTime requires 1 argument");
  EXPECT_EQ(Count(wm().Stderr(), "  at " + wm().ConfigPath() + ":1: Stlye \"*\" NoTitle\n"), 1)
      << wm().Stderr();

  size_t mark = probe.Mark();
  ASSERT_TRUE(probe.Run("Read " + inner));
  EXPECT_TRUE(
      WaitFor([&] { return Count(wm().Stderr(), "  at " + inner + ":3: ClickTime x\n") == 1; },
              kWaitTimeout, "the place of the error in the file read"))
      << wm().Stderr();
  std::vector<ProbeLine> errors = probe.LinesOfType(mark, "PKT_ERROR");
  ASSERT_EQ(errors.size(), 1u);
  // The whole text is compared, so a place added to the packet sent to modules would fail here;
  // the place belongs to standard error only.
  EXPECT_EQ(errors[0].text, "[TRESKVANE][SetClick]: <<ERROR>>  ClickTime requires 1 argument\n");

  // A command of its own has no place.
  ASSERT_TRUE(probe.Run("ClickTime y"));
  ASSERT_TRUE(probe.RoundTrip());
  // The two are the start-up error and the one from Read. A third would mean that "ClickTime y",
  // sent by the probe and not read from a file, had been given a place.
  EXPECT_EQ(Count(wm().Stderr(), "  at "), 2) << wm().Stderr();
}

}  // namespace

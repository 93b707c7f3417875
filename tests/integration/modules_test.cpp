// modules_test.cpp: modules as a user meets them, through the probe module:
// the start and its argument vector, commands and their answers, errors,
// the module configuration, packet masks, closing modules, and a manager
// that stays well when a module misbehaves.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

// Drives a running window manager through probe modules and judges it by the lines those probes
// log. A case usually calls Start, notes a position in a probe's log with Mark, sends a command,
// and then searches or waits from that mark, so earlier traffic does not count. Run and RoundTrip
// also serve as points of order: once they return, what the manager sent that probe earlier can be
// looked for in its log. Cases that need other start options, or a probe that stays silent, call
// StartManager themselves.
class ModuleTest : public WmTest {
 protected:
  // Starts the manager with config and the probe a (readiness: its round trip)
  // plus every further probe in more, each waited for with a round trip.
  void Start(const std::string& config, ProbeModule& a, std::vector<ProbeModule*> more = {}) {
    // The probes in more get their module lines after config, so settings in config, such as a
    // ModulePath, are read before those modules start.
    ManagerOptions o;
    o.config = config;
    for (ProbeModule* p : more) o.config += "\n" + p->ModuleLine() + "\n";
    o.probe = &a;
    StartManager(std::move(o));
    // An ASSERT macro needs a function that returns void, which is why Start gives no result. A
    // failure here ends Start, not the test that called it.
    for (ProbeModule* p : more) ASSERT_TRUE(p->RoundTrip()) << p->Name();
  }

  // F_OK asks for existence alone, so an empty file made by touch counts.
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  // The texts of the lines of type at index >= from.
  static std::vector<std::string> Texts(ProbeModule& p, size_t from, const std::string& type) {
    // Keeps the order of the log and any duplicates, so comparing the result with a whole vector
    // checks order and number as well as content.
    std::vector<std::string> out;
    for (const ProbeLine& l : p.LinesOfType(from, type)) out.push_back(l.text);
    return out;
  }
};

TEST_F(ModuleTest, ArgumentVectorOfTheFirstModule) {
  ProbeModule a("probe-a");
  ManagerOptions o;
  // 16 tokens after the name (the log, the FIFO and 14 more); the first 14 pass.
  std::string extra = "\"two words\" t3 t4 t5 t6 t7 t8 t9 t10 t11 t12 t13 t14 t15";
  // The probe's line is written into the configuration by hand, because ModuleLine must carry the
  // extra tokens here.
  o.config = a.ModuleLine(extra) + "\n";
  StartManager(std::move(o));
  ASSERT_TRUE(a.RoundTrip());
  std::vector<std::string> args;
  // The text of an ARG line is the index, a space and the value. Cutting after the first space
  // keeps later ones, so "8 two words" gives "two words".
  for (const ProbeLine& l : a.LinesOfType(0, "ARG")) args.push_back(l.text.substr(l.text.find(' ') + 1));
  // The count is fatal on failure because the checks below index up to 19.
  ASSERT_EQ(args.size(), 20u) << "6 fixed arguments and 14 tokens";
  EXPECT_EQ(args[0], a.ModuleName());
  EXPECT_EQ(args[1], "1") << "the first module gets pipe number 1";
  EXPECT_EQ(args[2], "1");
  EXPECT_EQ(args[3], wm().ConfigPath()) << "the configuration file read at start-up";
  EXPECT_EQ(args[4], "0") << "no window";
  EXPECT_EQ(args[5], "8") << "started from the configuration: root context";
  EXPECT_EQ(args[6], a.LogPath());
  EXPECT_EQ(args[7], a.FifoPath());
  EXPECT_EQ(args[8], "two words");
  // Tokens start at index 6 with the log and the FIFO, then "two words" at 8 and t3 at 9. So tN
  // sits at N + 6: t13 is the last at 19, while t14 and t15 are dropped.
  EXPECT_EQ(args[19], "t13");
}

TEST_F(ModuleTest, WithoutAConfigurationFileTheArgumentIsNone) {
  ProbeModule a("probe-a");
  ManagerOptions o;
  o.use_config_file = false;
  // With no file to hold it, the module line reaches the manager through -cmd.
  o.args = {"-cmd", a.ModuleLine()};
  StartManager(std::move(o));
  ASSERT_TRUE(a.RoundTrip());
  auto args = a.LinesOfType(0, "ARG");
  ASSERT_GE(args.size(), 6u);
  // The index is left on here: "3 none" is argument 3, the place that otherwise holds the path of
  // the configuration file.
  EXPECT_EQ(args[3].text, "3 none");
}

TEST_F(ModuleTest, ModuleFoundAlongTheDefaultModulePath) {
  ProbeModule a("probe-a");
  ManagerOptions o;
  // Names the program without a directory, so the manager has to search for it. The log and FIFO
  // paths are spelled out because this line does not come from ModuleLine.
  o.config = "Module tresk_probe " + a.LogPath() + " " + a.FifoPath() + "\n";
  StartManager(std::move(o));
  ASSERT_TRUE(a.RoundTrip());
  auto args = a.LinesOfType(0, "ARG");
  ASSERT_FALSE(args.empty());
  // Argument 0 is the full path the search arrived at, not the bare name from the configuration.
  EXPECT_EQ(args[0].text, "0 " + ProbeModule::Program());
}

TEST_F(ModuleTest, SocketDirectoryIsPrivate) {
  ProbeModule a("probe-a");
  Start("", a);
  // The manager's directory under its XDG_RUNTIME_DIR.
  DIR* d = opendir(wm().RuntimeDir().c_str());
  ASSERT_NE(d, nullptr);
  int found = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    if (name.rfind("treskvane-", 0) != 0) continue;
    struct stat st;
    ASSERT_EQ(stat((wm().RuntimeDir() + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and keeps the permissions: full access for the owner and
    // none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << name;
    EXPECT_EQ(st.st_uid, geteuid());
    found++;
  }
  closedir(d);
  EXPECT_EQ(found, 1) << "one socket directory in " << wm().RuntimeDir();
  // Gone when the manager ends.
  wm().Stop();
  // The runtime directory itself has to outlast the manager; a fresh listing then shows that the
  // treskvane- entry has gone.
  d = opendir(wm().RuntimeDir().c_str());
  ASSERT_NE(d, nullptr);
  while (dirent* e = readdir(d)) EXPECT_NE(std::string(e->d_name).rfind("treskvane-", 0), 0u) << e->d_name;
  closedir(d);
}

TEST_F(ModuleTest, CommandsRunAndAreAnswered) {
  ProbeModule a("probe-a");
  Start("", a);
  std::string dir = MakeTempDir("touch");
  std::string file = dir + "/made-by-module";
  // A mark is an index into the probe's lines. It is taken before the command, since the answer
  // may be logged before Run returns.
  size_t mark = a.Mark();
  ASSERT_TRUE(a.Run("Exec touch " + file));
  // The file is polled for, as the answer to Exec is not taken as proof that touch has finished.
  EXPECT_TRUE(WaitFor([&] { return Exists(file); }, kWaitTimeout, "Exec to create " + file));
  auto done = a.LinesOfType(mark, "PKT_COMMAND_DONE");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].words, std::vector<uint32_t>{0}) << done[0].raw;
}

TEST_F(ModuleTest, SilentModuleReceivesNothingUntilItSpeaks) {
  ProbeModule a("probe-a"), b("probe-b");
  // b stands in the configuration instead of being passed to Start, whose round trip would make it
  // speak.
  StartManager(b.ModuleLine() + "\n", a);
  ASSERT_TRUE(b.WaitConnected());
  wm().AllowStderr("No such module");
  size_t mark = a.Mark();
  ASSERT_TRUE(a.Run("NoSuchCommandAnywhere"));
  ASSERT_GE(a.WaitForType(mark, "PKT_ERROR"), 0);
  // Puts the manager past the error before b's log is searched, so that finding no packet there
  // means something.
  ASSERT_TRUE(a.RoundTrip());
  for (const ProbeLine& l : b.Lines()) EXPECT_FALSE(l.IsPacket()) << "silent probe got " << l.raw;
  // Once it has spoken it is told, but not what happened before.
  size_t bmark = b.Mark();
  // These are b's first words to the manager. An error held back for it would show up between
  // bmark and the end of this round trip.
  ASSERT_TRUE(b.RoundTrip());
  EXPECT_TRUE(b.LinesOfType(bmark, "PKT_ERROR").empty());
}

TEST_F(ModuleTest, UnknownWordReportsNoSuchModuleToEveryModule) {
  ProbeModule a("probe-a"), b("probe-b");
  // Neither directory exists, so the search for a module with the command's name must fail.
  Start("ModulePath /nonexistent/one:/nonexistent/two\n", a, {&b});
  wm().AllowStderr("No such module");
  size_t ma = a.Mark(), mb = b.Mark();
  ASSERT_TRUE(a.Run("FrobnicateTheWindows now"));
  long at = a.WaitForType(ma, "PKT_ERROR");
  ASSERT_GE(at, 0);
  // Copied, so that err does not depend on the probe's list of lines while b is waited for below.
  const ProbeLine err = a.Lines()[at];
  // The message joins the whole ModulePath and the word with nothing between them, hence
  // "twoFrobnicateTheWindows".
  EXPECT_NE(err.text.find("No such module /nonexistent/one:/nonexistent/twoFrobnicateTheWindows"),
            std::string::npos)
      << err.text;
  EXPECT_EQ(err.words, (std::vector<uint32_t>{0, 0, 0}));
  long bt = b.WaitForType(mb, "PKT_ERROR");
  ASSERT_GE(bt, 0);
  EXPECT_EQ(b.Lines()[bt].text, err.text);
}

TEST_F(ModuleTest, OverLongCommandRunsItsFirst255Bytes) {
  ProbeModule a("probe-a");
  Start("", a);
  wm().AllowStderr("Module command is too big");
  std::string dir = MakeTempDir("long");
  std::string prefix = "Exec touch " + dir + "/";
  // Pads the command to exactly 300 bytes. With a prefix of 50 bytes the file name is 250 letters,
  // and the name cut at 255 bytes below has 205. The prefix must stay shorter than 255, or the
  // unsigned subtraction there wraps.
  std::string cmd = prefix + std::string(300 - prefix.size(), 'y');
  ASSERT_EQ(cmd.size(), 300u);
  size_t mark = a.Mark();
  ASSERT_TRUE(a.Run(cmd));
  long at = a.WaitForType(mark, "PKT_ERROR");
  ASSERT_GE(at, 0);
  // The error gives the length that was sent, 300, not the 255 that were kept.
  EXPECT_NE(a.Lines()[at].text.find("1: Module command is too big (300)"), std::string::npos)
      << a.Lines()[at].text;
  std::string truncated = dir + "/" + std::string(255 - prefix.size(), 'y');
  EXPECT_TRUE(WaitFor([&] { return Exists(truncated); }, kWaitTimeout, "Exec of the first 255 bytes"));
  // Checked after the short name has appeared, when the command is known to have run.
  EXPECT_FALSE(Exists(dir + "/" + std::string(300 - prefix.size(), 'y')));
  // The rest of the message was not taken for another one: the stream is in step.
  std::string after = dir + "/after";
  ASSERT_TRUE(a.Run("Exec touch " + after));
  EXPECT_TRUE(WaitFor([&] { return Exists(after); }, kWaitTimeout, "the next command to run"));
  // Still the one error about the length: the 45 bytes past the limit did not produce a second.
  EXPECT_EQ(a.LinesOfType(mark, "PKT_ERROR").size(), 1u);
}

TEST_F(ModuleTest, ConfigInfoSendsSettingsAndModuleLines) {
  ProbeModule a("probe-a");
  // The settings are deliberately in another order than the one they are sent in, and *ProbeB is
  // indented to show that leading blanks are removed.
  Start("ClickTime 345\nIconPath /icons/a:/icons/b\nPixmapPath /pix\n"
        "*ProbeA one two\n  *ProbeB three\n*Other four\n",
        a);
  ASSERT_TRUE(a.Run("AddModuleConfig *ProbeC five"));
  // The pattern is written without the leading star of the line it removes, "*Other four".
  ASSERT_TRUE(a.Run("DestroyModuleConfig Other*"));
  size_t mark = a.Mark();
  ASSERT_TRUE(a.Run("Send_ConfigInfo"));
  long end = a.WaitForType(mark, "PKT_END_CONFIG_INFO");
  ASSERT_GE(end, 0);
  // Settings come first in an order of their own, then the star lines in the order they were
  // added. Lines from the configuration keep their newline; the one added by command has none.
  std::vector<std::string> want = {"IconPath /icons/a:/icons/b\n", "PixmapPath /pix\n",
                                   "ClickTime 345\n", "*ProbeA one two\n", "*ProbeB three\n",
                                   "*ProbeC five"};
  EXPECT_EQ(Texts(a, mark, "PKT_CONFIG_INFO"), want);
  // The end marker comes after the lines and before the command's answer.
  long done = a.WaitForType(end, "PKT_COMMAND_DONE");
  // end is at least 0 here, so a negative result from a wait that failed does not pass either.
  EXPECT_GT(done, end);
}

TEST_F(ModuleTest, ModuleSentStarLineJoinsTheConfiguration) {
  ProbeModule a("probe-a");
  Start("", a);
  a.Send("*FromModule x");
  size_t mark = a.Mark();
  ASSERT_TRUE(a.Run("Send_ConfigInfo"));
  auto lines = Texts(a, mark, "PKT_CONFIG_INFO");
  // The configuration holds no star line, so the three settings lines fill indexes 0 to 2 and the
  // line the module sent is at 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "*FromModule x");
}

TEST_F(ModuleTest, MaskSelectsPacketTypes) {
  ProbeModule a("probe-a");
  Start("", a);
  wm().AllowStderr("No such module");
  size_t mark = a.Mark();
  // Window names only: errors, strings and answers are dropped.
  a.Send("set_mask 1024");
  a.Send("NoSuchCommandAnywhere");
  a.Send("SendToModule * hello");
  a.ForgetAnswers();  // the masked commands are not answered
  // 67108863 is 2^26 - 1, the low 26 bits all set. A mask applies before its own command is
  // answered: "set_mask 1024" already gets no answer, while this command gets one.
  ASSERT_TRUE(a.Run("set_mask 67108863"));
  std::vector<std::string> types;
  for (size_t i = mark; i < a.Lines().size(); i++) types.push_back(a.Lines()[i].type);
  EXPECT_EQ(types, std::vector<std::string>{"PKT_COMMAND_DONE"})
      << "only the answer of the command that set the full mask again";
  // A hexadecimal mask reads as 0.
  mark = a.Mark();
  // A mask of 0 selects no packet type, so neither the string nor the answers to these two
  // commands may turn up.
  a.Send("set_mask 0x20");
  a.Send("SendToModule * hidden");
  a.ForgetAnswers();
  ASSERT_TRUE(a.Run("set_mask 67108863"));
  types.clear();
  for (size_t i = mark; i < a.Lines().size(); i++) types.push_back(a.Lines()[i].type);
  EXPECT_EQ(types, std::vector<std::string>{"PKT_COMMAND_DONE"});
}

TEST_F(ModuleTest, WindowListWithoutWindows) {
  ProbeModule a("probe-a"), b("probe-b");
  Start("", a, {&b});
  size_t ma = a.Mark(), mb = b.Mark();
  ASSERT_TRUE(a.Run("Send_WindowList"));
  std::vector<std::string> types;
  for (size_t i = ma; i < a.Lines().size(); i++) types.push_back(a.Lines()[i].type);
  // The whole sequence is compared, so an extra packet or a changed order fails too. Of the two
  // focus packets, one belongs to the list and the other is the one sent to every module.
  EXPECT_EQ(types, (std::vector<std::string>{"PKT_NEW_DESK", "PKT_NEW_PAGE", "PKT_FOCUS_CHANGE",
                                             "PKT_FOCUS_CHANGE", "PKT_END_WINDOWLIST",
                                             "PKT_COMMAND_DONE"}));
  auto page = a.LinesOfType(ma, "PKT_NEW_PAGE");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].words.size(), 5u);
  auto focus = a.LinesOfType(ma, "PKT_FOCUS_CHANGE");
  ASSERT_EQ(focus[0].words.size(), 5u);
  // Only the first three words are compared; the other two are left open.
  EXPECT_EQ(std::vector<uint32_t>(focus[0].words.begin(), focus[0].words.begin() + 3),
            (std::vector<uint32_t>{0, 0, 0}))
      << "no window has the focus";
  auto end = a.LinesOfType(ma, "PKT_END_WINDOWLIST");
  EXPECT_TRUE(end[0].words.empty());
  // The second focus packet goes to every module.
  ASSERT_TRUE(b.RoundTrip());
  // One of the two focus packets reaches b. The list itself, with its end marker, goes to the
  // module that asked.
  EXPECT_EQ(b.LinesOfType(mb, "PKT_FOCUS_CHANGE").size(), 1u);
  EXPECT_TRUE(b.LinesOfType(mb, "PKT_END_WINDOWLIST").empty());
}

TEST_F(ModuleTest, SendToModuleByPattern) {
  ProbeModule a("probe-a"), b("probe-b"), c("other-c");
  Start("", a, {&b, &c});
  size_t ma = a.Mark(), mb = b.Mark(), mc = c.Mark();
  // The leading star covers the directory part of a module's name and the ? stands for one
  // character, so probe-a and probe-b match and other-c does not. The sender is not left out.
  ASSERT_TRUE(a.Run("SendToModule *probe-? some text here"));
  ASSERT_TRUE(b.RoundTrip());
  // Without this round trip, an empty result for c could just mean that its packet had not arrived
  // yet.
  ASSERT_TRUE(c.RoundTrip());
  EXPECT_EQ(Texts(a, ma, "PKT_STRING"), std::vector<std::string>{"some text here"});
  EXPECT_EQ(Texts(b, mb, "PKT_STRING"), std::vector<std::string>{"some text here"});
  EXPECT_TRUE(Texts(c, mc, "PKT_STRING").empty());
  // A pattern and nothing after it: an empty string.
  mb = b.Mark();
  ASSERT_TRUE(a.Run("SendToModule *probe-b"));
  ASSERT_TRUE(b.RoundTrip());
  EXPECT_EQ(Texts(b, mb, "PKT_STRING"), std::vector<std::string>{""});
}

TEST_F(ModuleTest, KillModuleClosesMatchingModules) {
  ProbeModule a("probe-a"), b("TreskOne"), c("TreskTwo"), d("other-d");
  Start("", a, {&b, &c, &d});
  // The slash ties Tresk to the start of a path component. TreskOne and TreskTwo match, other-d
  // and probe-a do not.
  ASSERT_TRUE(a.Run("KillModule */Tresk*"));
  EXPECT_TRUE(b.WaitClosed());
  EXPECT_TRUE(c.WaitClosed());
  EXPECT_TRUE(d.RoundTrip()) << "a module whose name does not match stays";
  EXPECT_TRUE(a.RoundTrip());
}

TEST_F(ModuleTest, KillMeAndLastMessageCloseTheSender) {
  ProbeModule a("probe-a"), b("probe-b"), c("probe-c");
  Start("", a, {&b, &c});
  // The word after killme does not keep it from being recognised.
  b.Send("killme please");
  EXPECT_TRUE(b.WaitClosed());
  std::string dir = MakeTempDir("last");
  size_t mark = c.Mark();
  // The probe marks this message as its last: the manager still runs the command, but closes the
  // module and sends no answer.
  c.Send("!last Exec touch " + dir + "/last");
  EXPECT_TRUE(c.WaitClosed());
  EXPECT_TRUE(WaitFor([&] { return Exists(dir + "/last"); }, kWaitTimeout,
                      "the command of the last message to run"));
  EXPECT_TRUE(c.LinesOfType(mark, "PKT_COMMAND_DONE").empty());
  EXPECT_TRUE(a.RoundTrip());
}

TEST_F(ModuleTest, ModuleStartedByAModule) {
  ProbeModule a("probe-a"), b("probe-b");
  Start("", a);
  // A module line is an ordinary command, so a module can start another one with it.
  ASSERT_TRUE(a.Run(b.ModuleLine()));
  ASSERT_TRUE(b.RoundTrip());
  std::vector<std::string> args;
  for (const ProbeLine& l : b.LinesOfType(0, "ARG")) args.push_back(l.text.substr(l.text.find(' ') + 1));
  ASSERT_GE(args.size(), 6u);
  EXPECT_EQ(args[1], "2") << "the second module gets pipe number 2";
}

TEST_F(ModuleTest, ModuleThatEndsFreesItsSlotAndOthersGoOn) {
  ProbeModule a("probe-a"), b("probe-b");
  Start("", a, {&b});
  b.Send("!close");
  // Searched from 0, since the probe may have logged its closing before a mark could be taken.
  ASSERT_GE(b.WaitForType(0, "CLOSED_BY_TEST"), 0);
  ASSERT_TRUE(a.RoundTrip());
  // A new module takes a slot again and is served.
  ProbeModule c("probe-c");
  ASSERT_TRUE(a.Run(c.ModuleLine()));
  EXPECT_TRUE(c.RoundTrip());
}

// Bad input through a real socket: the module concerned is closed or answered,
// the others and the manager go on.
TEST_F(ModuleTest, BadInputClosesOnlyTheSender) {
  ProbeModule a("probe-a"), neg("neg"), cut("cut"), noise("noise");
  Start("", a, {&neg, &cut, &noise});
  wm().AllowStderr("sent a command of length");

  size_t mark = a.Mark();
  // The second word is the length. All bits set is -1 as a signed number, and the same in either
  // byte order.
  neg.Send("!raw 00000000 ffffffff 41414141");  // length -1
  EXPECT_TRUE(neg.WaitClosed());
  // The offender is closed, so the error is looked for in the log of another module. The predicate
  // skips errors about anything else.
  long at = a.WaitForLine(mark, [](const ProbeLine& l) {
    return l.type == "PKT_ERROR" && l.text.find("length -1") != std::string::npos;
  }, "the error about the negative length");
  EXPECT_GE(at, 0);

  // The bytes 10 00 00 00 make 16 on a little-endian machine. Closing after two bytes leaves the
  // manager with a message that can never be completed.
  cut.Send("!raw 00000000 10000000 4e6f");  // 16 bytes announced, 2 sent
  cut.Send("!close");
  ASSERT_GE(cut.WaitForType(0, "CLOSED_BY_TEST"), 0);

  // Random bytes: whatever they mean, the manager stays up.
  std::string hex;
  unsigned x = 12345;
  for (int i = 0; i < 4096; i++) {
    // A fixed seed gives the same bytes on each run. Unsigned arithmetic wraps at 2^32 by
    // definition, and bits 16 to 23 are used because the low bits of such a generator repeat
    // quickly. The first x is 3554416254, which gives "dc".
    x = x * 1103515245 + 12345;
    // Two hex digits and the terminating null.
    char b[3];
    snprintf(b, sizeof b, "%02x", (x >> 16) & 0xff);
    hex += b;
  }
  noise.Send("!raw " + hex);
  noise.Send("!close");
  // Closed by the manager while writing (PIPE_CLOSED), or by the test after it.
  ASSERT_GE(noise.WaitForLine(0, [](const ProbeLine& l) {
    return l.type == "PIPE_CLOSED" || l.type == "CLOSED_BY_TEST";
  }, "the noisy probe to end"), 0);

  EXPECT_TRUE(a.RoundTrip());
  EXPECT_TRUE(wm().Alive());
}

TEST_F(ModuleTest, FloodOfCommandsIsAnsweredInFull) {
  ProbeModule a("probe-a"), b("probe-b");
  Start("", a, {&b});
  size_t mark = a.Mark();
  a.Send("!repeat 3000 Nop");
  ASSERT_TRUE(a.RoundTrip());
  // 3000 answers for the Nops and one for the round trip, which returns only after theirs.
  EXPECT_EQ(a.LinesOfType(mark, "PKT_COMMAND_DONE").size(), 3001u);
  EXPECT_TRUE(b.RoundTrip());
}

TEST_F(ModuleTest, ModuleThatStopsReadingIsClosedAndStallsNoOne) {
  ProbeModule a("probe-a"), slow("slow");
  Start("", a, {&slow});
  wm().AllowStderr("stopped reading");
  slow.Send("!pause");
  ASSERT_TRUE(a.RoundTrip());
  // About 230 bytes per string packet: 25000 of them overflow the 4 MiB cap.
  std::string text(200, 's');
  size_t mark = a.Mark();
  // At about 230 bytes each, some 18200 packets reach 4 MiB (4194304 / 230). 25000 make about 5.7
  // million bytes, which leaves room for what the socket itself takes up.
  a.Send("!repeat 25000 SendToModule */slow " + text);
  // Meanwhile the manager serves the other module and X clients.
  ASSERT_TRUE(a.RoundTrip(30s));
  Window w = XCreateSimpleWindow(client().Dpy(), DefaultRootWindow(client().Dpy()), 0, 0, 10, 10, 0, 0, 0);
  // Returns only when the X server has replied, so a server grab held by the manager would keep
  // the test waiting here.
  XSync(client().Dpy(), False);
  XDestroyWindow(client().Dpy(), w);
  long at = a.WaitForLine(mark, [](const ProbeLine& l) {
    return l.type == "PKT_ERROR" && l.text.find("stopped reading") != std::string::npos &&
           l.text.find("slow") != std::string::npos;
  }, "the error that closes the module that stopped reading", 30s);
  EXPECT_GE(at, 0);
  // The probe reads again only after the error has been seen, so that it can come to the end of
  // its stream and log the close.
  slow.Send("!resume");
  EXPECT_TRUE(slow.WaitClosed(30s));
  EXPECT_TRUE(a.RoundTrip());
}

}  // namespace

namespace {

// Windows are placed without asking the user to click.
constexpr const char* kPlaced = "Style \"*\" RandomPlacement\n";

// Adds nothing to ModuleTest but a suite name of its own for the cases with windows, which start
// with kPlaced.
class ModuleWindowTest : public ModuleTest {};

TEST_F(ModuleWindowTest, NewWindowIsAnnouncedWithItsNames) {
  ProbeModule a("probe-a");
  Start(kPlaced, a);
  size_t mark = a.Mark();
  WindowSpec wspec;
  wspec.name = "Probe Window";
  wspec.icon_name = "probe icon";
  // The pair is the instance name and then the class; they come back separately as PKT_RES_NAME
  // and PKT_RES_CLASS.
  wspec.wm_class = std::make_pair(std::string("probename"), std::string("ProbeClass"));
  Window w = client().CreateMapped(wspec);
  long add = a.WaitForLine(mark, [&](const ProbeLine& l) {
    return l.type == "PKT_ADD_WINDOW" && !l.words.empty() && l.words[0] == w;
  }, "PKT_ADD_WINDOW for the new window");
  ASSERT_GE(add, 0);
  const ProbeLine added = a.Lines()[add];
  ASSERT_EQ(added.words.size(), 24u) << added.raw;
  Window frame = added.words[1];
  uint32_t id = added.words[2];
  // One window lies between the client and its frame, so the frame is the parent's parent.
  EXPECT_EQ(client().Parent(client().Parent(w)), frame) << "the frame word names the frame";
  // The name packets follow PKT_ADD_WINDOW; the round trip makes sure they are in the log before
  // texts reads it.
  ASSERT_TRUE(a.RoundTrip());
  // Collects the texts of one packet type since the window was added, and checks that each such
  // packet begins with the same client, frame and record id.
  auto texts = [&](const std::string& type) {
    std::vector<std::string> out;
    for (const ProbeLine& l : a.LinesOfType(add, type)) {
      EXPECT_EQ(l.words, (std::vector<uint32_t>{static_cast<uint32_t>(w),
                                                 static_cast<uint32_t>(frame), id}))
          << l.raw;
      out.push_back(l.text);
    }
    return out;
  };
  EXPECT_EQ(texts("PKT_WINDOW_NAME"), std::vector<std::string>{"Probe Window"});
  EXPECT_EQ(texts("PKT_ICON_NAME"), std::vector<std::string>{"probe icon"});
  EXPECT_EQ(texts("PKT_RES_CLASS"), std::vector<std::string>{"ProbeClass"});
  EXPECT_EQ(texts("PKT_RES_NAME"), std::vector<std::string>{"probename"});

  // With the mask of window names only, the window list is its names.
  size_t list = a.Mark();
  a.Send("set_mask 1024");
  a.Send("Send_WindowList");
  a.ForgetAnswers();
  ASSERT_TRUE(a.Run("set_mask 67108863"));
  std::vector<std::string> types;
  for (size_t i = list; i < a.Lines().size(); i++) types.push_back(a.Lines()[i].type);
  // The window list's header packets, its end marker and its answer are all held back by the mask;
  // the last entry answers the set_mask that lifted it.
  EXPECT_EQ(types, (std::vector<std::string>{"PKT_WINDOW_NAME", "PKT_COMMAND_DONE"}));
  EXPECT_EQ(a.LinesOfType(list, "PKT_WINDOW_NAME")[0].text, "Probe Window");

  // The full list: the window's configuration and names between the header
  // packets and the end marker.
  list = a.Mark();
  ASSERT_TRUE(a.Run("Send_WindowList"));
  types.clear();
  for (size_t i = list; i < a.Lines().size(); i++) types.push_back(a.Lines()[i].type);
  EXPECT_EQ(types, (std::vector<std::string>{
                       "PKT_NEW_DESK", "PKT_NEW_PAGE", "PKT_FOCUS_CHANGE", "PKT_CONFIGURE_WINDOW",
                       "PKT_WINDOW_NAME", "PKT_ICON_NAME", "PKT_RES_CLASS", "PKT_RES_NAME",
                       "PKT_FOCUS_CHANGE", "PKT_END_WINDOWLIST", "PKT_COMMAND_DONE"}));

  size_t gone = a.Mark();
  client().Destroy(w);
  // The third word must be the id from PKT_ADD_WINDOW, which ties the packet to the same record
  // and not just to the same X window number.
  EXPECT_GE(a.WaitForLine(gone, [&](const ProbeLine& l) {
    return l.type == "PKT_DESTROY_WINDOW" && l.words.size() == 3 && l.words[0] == w &&
           l.words[2] == id;
  }, "PKT_DESTROY_WINDOW for the destroyed window"), 0);
}

TEST_F(ModuleWindowTest, CommandAboutAWindowFindsItsRecord) {
  ProbeModule a("probe-a");
  Start(kPlaced, a);
  size_t mark = a.Mark();
  WindowSpec wspec;
  wspec.name = "Target";
  Window w = client().CreateMapped(wspec);
  ASSERT_GE(a.WaitForLine(mark, [&](const ProbeLine& l) {
    return l.type == "PKT_ADD_WINDOW" && !l.words.empty() && l.words[0] == w;
  }, "PKT_ADD_WINDOW"), 0);
  // $w expands to the client window of the record the message names.
  std::string dir = MakeTempDir("window-cmd");
  char id[32];
  // The same text serves as the message's window and as the expected file name, so $w has to
  // expand to lower-case hexadecimal with 0x in front.
  snprintf(id, sizeof id, "0x%lx", w);
  ASSERT_TRUE(a.Run(std::string("!window ") + id + " Exec touch " + dir + "/$w"));
  EXPECT_TRUE(WaitFor([&] { return Exists(dir + "/" + id); }, kWaitTimeout,
                      "Exec with $w of the window the message names"));
  // An unmanaged window id runs without a record: $w stays as it is (quoted
  // here so that the shell leaves it too).
  ASSERT_TRUE(a.Run("!window 0x7fffff Exec touch '" + dir + "/none-$w'"));
  EXPECT_TRUE(WaitFor([&] { return Exists(dir + "/none-$w"); }, kWaitTimeout,
                      "Exec without a window record"));
}

}  // namespace

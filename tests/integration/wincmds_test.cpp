// wincmds_test.cpp: the window commands as a user sees them: Maximize and its
// partial forms toggling back to the old rectangle, Iconify with its
// argument, Delete, Close and Destroy with and without WM_DELETE_WINDOW and
// with Motif hints that forbid closing (the bell), real programs closed by
// Delete, Stick across a page change, Refresh, CursorMove, the conditions of
// Next, Prev and None, and Recapture keeping every window as it was.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bell.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"
#include "tests/support/casename.h"

namespace {


// A client of its own process: a window with the given class (and
// WM_DELETE_WINDOW when asked) on a connection that the manager may kill.
// The process ends when its connection is killed, or with the object.
class BareClient {
 public:
  // Run never returns, so only the parent gets past the second line. If fork fails, pid_ stays -1,
  // which Ended and the destructor both take to mean that there is no child.
  BareClient(const std::string& display, const std::string& res_class, bool deletable, int x, int y) {
    pid_ = fork();
    if (pid_ == 0) Run(display, res_class, deletable, x, y);
    if (pid_ < 0) ADD_FAILURE() << "fork failed";
  }
  // The guard matters because Ended sets pid_ to -1 once it has reaped the child, and kill(-1,
  // SIGKILL) would signal every process the user may signal. The blocking waitpid leaves no zombie
  // behind.
  ~BareClient() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would hold the same pid, so two destructors would kill and reap one process.
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;

  // True once the process has ended (reaps it).
  bool Ended() {
    // Once the child is reaped its pid may be reused, so later calls answer from pid_ alone. A
    // failed fork counts as ended too.
    if (pid_ <= 0) return true;
    // WNOHANG makes waitpid return 0 at once while the child still runs, so this can be polled
    // from WaitFor.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

 private:
  // Xlib calls this when the connection breaks, which is how a kill by the manager ends the
  // process. It uses _exit because the child is a fork of the test program and must not run its
  // exit handlers or flush its copied stdio buffers.
  static int LostConnection(Display*) { _exit(0); }

  // Runs in the forked child and must not return, or the child would carry on with the test body.
  // It opens a connection of its own, so killing that client leaves the test's connection alone.
  [[noreturn]] static void Run(const std::string& display, const std::string& res_class, bool deletable,
                               int x, int y) {
    XSetIOErrorHandler(LostConnection);
    Display* d = XOpenDisplay(display.c_str());
    if (!d) _exit(2);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 200, 150, 0, 0, 0xffffff);
    XStoreName(d, w, res_class.c_str());
    XClassHint ch;
    // XClassHint takes non-const char pointers, hence the writable copy. Instance and class get
    // the same string, and WaitClass later finds the window by it.
    std::string name = res_class;
    ch.res_name = name.data();
    ch.res_class = name.data();
    XSetClassHint(d, w, &ch);
    XSizeHints h{};
    // USPosition and USSize mark the geometry as chosen by the user, which asks the manager to
    // keep it instead of placing the window itself.
    h.flags = USPosition | USSize;
    h.x = x;
    h.y = y;
    h.width = 200;
    h.height = 150;
    XSetWMNormalHints(d, w, &h);
    if (deletable) {
      Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
      XSetWMProtocols(d, w, &del, 1);
    }
    XMapWindow(d, w);
    XSync(d, False);
    // The loop discards every event, WM_DELETE_WINDOW messages included, so this client never
    // closes by request. Reading events is also what makes Xlib notice a broken connection and
    // call LostConnection.
    for (;;) {
      XEvent e;
      XNextEvent(d, &e);
    }
  }

  pid_t pid_ = -1;
};

// Commands go to the manager through the probe module, and their effects are read back over the
// test's own X connection or from the packets that the probe records.
class WinCmdsTest : public WmTest {
 protected:
  // Each test calls this itself instead of leaving it to SetUp, since the configuration differs
  // from test to test. It has to come before any window is mapped or any command is run.
  void Start(const std::string& config = "") {
    dir_ = MakeTempDir("wincmds");
    StartManager(config, probe_);
    RequireXTest(D());
  }

  Display* D() { return client().Dpy(); }

  // ExposureMask is added so that Expose events reach the test's connection;
  // RefreshMakesWindowsRepaint waits for one.
  Window Mapped(const std::string& name, int x, int y, unsigned w = 200, unsigned h = 150,
                std::vector<std::string> protocols = {}) {
    WindowSpec wspec = WithName(Placed(x, y, w, h), name);
    wspec.protocols = std::move(protocols);
    wspec.event_mask |= ExposureMask;
    return MapFramed(wspec, name);
  }

  // The frame is larger than the client: the default 200 x 150 client gets a frame of 214 x 180,
  // so 14 is added to the width and 30 to the height.
  RootRect FrameRect(Window w) { return FrameRectOf(client(), w); }
  bool WaitFrame(Window w, const RootRect& want, const std::string& what) {
    return WaitFrameRect(client(), w, want, what);
  }

  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  // Waits for a WM_DELETE_WINDOW message to w on the test's connection.
  bool WaitDeleteMessage(Window w, const std::string& what) {
    // The request is a ClientMessage of type WM_PROTOCOLS with the protocol's atom in data.l[0].
    // All of these are compared, along with the window, so that a message for another window or
    // protocol does not pass.
    const Atom protocols = client().Intern("WM_PROTOCOLS");
    const Atom del = client().Intern("WM_DELETE_WINDOW");
    return WaitForEvent(D(), [&](const XEvent& e) {
      return e.type == ClientMessage && e.xclient.window == w && e.xclient.message_type == protocols &&
             static_cast<Atom>(e.xclient.data.l[0]) == del;
    }, kWaitTimeout, what);
  }
  // Whether a WM_DELETE_WINDOW message is queued for the test's connection.
  bool DeleteMessageQueued() {
    // The round trip brings in whatever the server has already sent. The loop then empties the
    // queue of ClientMessages, so a later call starts afresh. Any ClientMessage counts, so false
    // rules out a delete request as well.
    XSync(D(), False);
    XEvent e;
    bool found = false;
    while (XCheckTypedEvent(D(), ClientMessage, &e)) found = true;
    return found;
  }

  // The client window of class res_class under the root, once framed.
  Window WaitClass(const std::string& res_class) {
    // The window belongs to another process that has yet to start and connect, hence the long
    // limit of 10 seconds. A frame different from the window itself shows that the manager has
    // taken it over. Callers check for None before using the result.
    Window found = None;
    WaitFor(D(), [&] {
      found = FindByClass(D(), client().Root(), res_class);
      return found != None && FrameOf(client(), found) != found && client().Viewable(found);
    }, std::chrono::milliseconds(10000), res_class + " framed");
    return found;
  }

  std::string Log() const { return ReadFile(dir_ + "/log"); }
  // Builds a command that appends word and a newline to the file read by Log. The word goes
  // unquoted into a shell command inside double quotes, so it must hold no quotes or shell
  // characters.
  std::string Note(const std::string& word) const {
    return "PipeRead \"echo " + word + " >> " + dir_ + "/log\"";
  }

  ProbeModule probe_{"probe"};
  std::string dir_;
};

// Maximize without arguments fills the 1024 x 768 screen, and a second one restores. The middle
// part moves the maximized window to (10, 20) to show that the saved rectangle, not the current
// place, decides where it returns.
TEST_F(WinCmdsTest, MaximizeTogglesBackToTheOldRectangle) {
  Start();
  Window a = Mapped("a", 100, 120);
  const RootRect before = FrameRect(a);
  ASSERT_TRUE(Run("Maximize", a));
  EXPECT_TRUE(WaitFrame(a, {0, 0, 1024, 768, 0}, "Maximize: the whole screen"));
  ASSERT_TRUE(Run("Maximize", a));
  EXPECT_TRUE(WaitFrame(a, before, "the second Maximize: the old rectangle"));
  // Moved while maximized, it still goes back to where it was before.
  ASSERT_TRUE(Run("Maximize", a));
  ASSERT_TRUE(WaitFrame(a, {0, 0, 1024, 768, 0}, "maximized again"));
  ASSERT_TRUE(Run("Move 10p 20p", a));
  ASSERT_TRUE(WaitFrame(a, {10, 20, 1024, 768, 0}, "moved while maximized"));
  ASSERT_TRUE(Run("Maximize", a));
  EXPECT_TRUE(WaitFrame(a, before, "restored to the rectangle from before maximizing"));
  // The client is told its new size.
  auto g = client().RootGeometry(a);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 200u);
  EXPECT_EQ(g->height, 150u);
}

// One set of Maximize arguments and the frame expected after it. A direction given as 0 keeps its
// old position and size, unless both are 0.
struct PartialCase {
  const char* args;
  RootRect want;  // for a frame of 214 x 180 at (100, 120)
};

class MaximizePartial : public WinCmdsTest, public ::testing::WithParamInterface<PartialCase> {};

// Runs the same command twice: the first must give the rectangle in the table, the second must
// bring back the old one.
TEST_P(MaximizePartial, ChangesOnlyTheGivenDirections) {
  const PartialCase& c = GetParam();
  Start();
  Window a = Mapped("a", 100, 120);
  const RootRect before = FrameRect(a);
  // The table depends on this start: for "100 0" the y of 120 and the height of 180 are simply the
  // values from here, so a different font or border would invalidate the cases.
  ASSERT_EQ(before, (RootRect{100, 120, 214, 180, 0}));
  ASSERT_TRUE(Run(std::string("Maximize ") + c.args, a));
  EXPECT_TRUE(WaitFrame(a, c.want, std::string("Maximize ") + c.args));
  ASSERT_TRUE(Run(std::string("Maximize ") + c.args, a));
  EXPECT_TRUE(WaitFrame(a, before, std::string("Maximize ") + c.args + " again"));
}

// A plain number is a percentage of the screen and the suffix p means pixels. "50 50" gives 1024 /
// 2 = 512 by 768 / 2 = 384, and a direction that changes also moves to 0. "0 0" acts like no
// arguments and fills the screen.
INSTANTIATE_TEST_SUITE_P(Args, MaximizePartial,
                         ::testing::Values(PartialCase{"100 0", {0, 120, 1024, 180, 0}},
                                           PartialCase{"0 100", {100, 0, 214, 768, 0}},
                                           PartialCase{"50 50", {0, 0, 512, 384, 0}},
                                           PartialCase{"400p 300p", {0, 0, 400, 300, 0}},
                                           PartialCase{"0 0", {0, 0, 1024, 768, 0}}),
    tresk_test::CaseNameBy(&PartialCase::args));

TEST_F(WinCmdsTest, IconifyTogglesAndItsArgumentLimitsTheDirection) {
  Start();
  Window a = Mapped("a", 100, 120);
  // A window without WM_STATE reads as -1, which equals neither NormalState nor IconicState, so a
  // missing property cannot pass for either.
  auto state = [&] { return client().WmState(a).value_or(-1); };
  auto wait_state = [&](long want, const std::string& what) {
    return WaitFor(D(), [&] { return state() == want; }, kWaitTimeout, what);
  };
  ASSERT_TRUE(Run("Iconify -1", a));
  // Iconify -1 should change nothing, so there is no change to wait for. The round trip makes sure
  // that the manager has dealt with the command before the state is read.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(state(), NormalState) << "Iconify -1 never iconifies";
  ASSERT_TRUE(Run("Iconify", a));
  EXPECT_TRUE(wait_state(IconicState, "Iconify: iconic"));
  EXPECT_FALSE(client().Viewable(a));
  ASSERT_TRUE(Run("Iconify 1", a));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(state(), IconicState) << "Iconify 1 never de-iconifies";
  ASSERT_TRUE(Run("Iconify", a));
  EXPECT_TRUE(wait_state(NormalState, "the second Iconify: normal again"));
  // WM_STATE and the mapping of the window are separate changes, so each gets its own wait before
  // the frame is measured.
  EXPECT_TRUE(WaitFor(D(), [&] { return client().Viewable(a); }, kWaitTimeout, "a shown again"));
  EXPECT_EQ(FrameRect(a), (RootRect{100, 120, 214, 180, 0})) << "back at its place with its size";
  ASSERT_TRUE(Run("Iconify 1", a));
  EXPECT_TRUE(wait_state(IconicState, "Iconify 1: iconic"));
  ASSERT_TRUE(Run("Iconify -1", a));
  EXPECT_TRUE(wait_state(NormalState, "Iconify -1: normal"));
}

TEST_F(WinCmdsTest, DeleteOnlyAsksAndRingsForClientsWithoutTheProtocol) {
  Start();
  // The watch starts before the first command, so that the check for zero bells after the polite
  // Delete covers that command too.
  BellWatch bells(server().Display());
  Window polite = Mapped("polite", 100, 100, 200, 150, {"WM_DELETE_WINDOW"});
  Window plain = Mapped("plain", 400, 100);
  ASSERT_TRUE(Run("Delete", polite));
  EXPECT_TRUE(WaitDeleteMessage(polite, "WM_DELETE_WINDOW for the polite client"));
  EXPECT_TRUE(client().Exists(polite)) << "Delete only asks";
  EXPECT_EQ(bells.Pending(), 0);
  ASSERT_TRUE(Run("Delete", plain));
  EXPECT_TRUE(bells.WaitBell("Delete on a client without WM_DELETE_WINDOW"));
  // A wrong kill or unmap could come after the bell, so the manager is given time to finish the
  // command before the window is checked.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(client().Exists(plain));
  EXPECT_TRUE(client().Viewable(plain)) << "nothing else happens";
  EXPECT_FALSE(DeleteMessageQueued());
}

// Older clients give WM_PROTOCOLS the type WM_PROTOCOLS instead of ATOM; the
// protocols count all the same, whether set before the map or changed later.
TEST_F(WinCmdsTest, DeleteAsksClientsWhoseProtocolsHaveTheOldType) {
  Start();
  BellWatch bells(server().Display());
  const Atom protocols = client().Intern("WM_PROTOCOLS");
  // Xlib takes property data of format 32 as an array of C long, even where long has 64 bits, so
  // the atom is held in a long whose address can be passed.
  const long del = static_cast<long>(client().Intern("WM_DELETE_WINDOW"));
  auto old_style = [&](Window w) {
    XChangeProperty(D(), w, protocols, protocols, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&del), 1);
  };
  // Built step by step instead of with Mapped, because the property has to be set between creating
  // and mapping the window.
  WindowSpec wspec = Placed(100, 100);
  wspec.name = "oldstyle";
  wspec.wm_class = std::make_pair("oldstyle", "oldstyle");
  Window before_map = client().Create(wspec);
  old_style(before_map);
  client().Map(before_map);
  ASSERT_TRUE(WaitFramed(client(), before_map, "the old-style client framed"));
  ASSERT_TRUE(Run("Delete", before_map));
  EXPECT_TRUE(WaitDeleteMessage(before_map, "WM_DELETE_WINDOW for the old-style client"));
  EXPECT_EQ(bells.Pending(), 0) << "the old type is not taken for a missing protocol";

  Window later = Mapped("later", 400, 100);
  // This replaces the property on a window that is already managed, so here the manager has to
  // react to a change instead of reading the property at map time.
  old_style(later);
  // The manager has seen the change once it has seen a rename made after it.
  const size_t mark = probe_.Mark();
  XStoreName(D(), later, "later renamed");
  XFlush(D());
  ASSERT_GE(probe_.WaitForLine(mark, [](const ProbeLine& l) {
              return l.type == "PKT_WINDOW_NAME" && l.text == "later renamed";
            }, "PKT_WINDOW_NAME of the rename made after the protocols"), 0);
  ASSERT_TRUE(Run("Delete", later));
  EXPECT_TRUE(WaitDeleteMessage(later, "WM_DELETE_WINDOW after the protocols were set"));
  EXPECT_EQ(bells.Pending(), 0);
  EXPECT_TRUE(client().Exists(later)) << "Delete only asks";
}

TEST_F(WinCmdsTest, CloseAsksPoliteClientsAndKillsTheOthers) {
  Start();
  Window polite = Mapped("polite", 100, 100, 200, 150, {"WM_DELETE_WINDOW"});
  ASSERT_TRUE(Run("Close", polite));
  EXPECT_TRUE(WaitDeleteMessage(polite, "WM_DELETE_WINDOW from Close"));
  EXPECT_TRUE(client().Exists(polite)) << "Close only asks a client with the protocol";

  // The victim must be another process: killing the owner of a window made by the test would break
  // the connection that the test itself uses.
  BareClient bare(server().Display(), "bare", false, 400, 200);
  Window w = WaitClass("bare");
  ASSERT_NE(w, static_cast<Window>(None));
  ASSERT_TRUE(Run("Close", w));
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(w); }, kWaitTimeout, "the bare client's window gone"));
  // The vanished window alone could mean that only the window was destroyed. The end of the
  // process shows that its connection was broken as well.
  EXPECT_TRUE(WaitFor([&] { return bare.Ended(); }, kWaitTimeout, "the bare client's connection killed"));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(wm().Alive());
}

// This client announces WM_DELETE_WINDOW but ignores the message, so its window would stay if
// Destroy merely asked. That the process ends proves the kill.
TEST_F(WinCmdsTest, DestroyKillsEvenAPoliteClient) {
  Start();
  BareClient bare(server().Display(), "politebare", true, 300, 200);
  Window w = WaitClass("politebare");
  ASSERT_NE(w, static_cast<Window>(None));
  const size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Destroy", w));
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(w); }, kWaitTimeout, "the window gone"));
  EXPECT_TRUE(WaitFor([&] { return bare.Ended(); }, kWaitTimeout, "the client's connection killed"));
  EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine& l) {
    return l.type == "PKT_DESTROY_WINDOW" && !l.words.empty() && l.words[0] == w;
  }, "the modules told of the window's end"), 0);
}

TEST_F(WinCmdsTest, MotifHintsWithoutCloseMakeAllThreeRing) {
  // The style line makes the manager heed the function list in the Motif hints, which the rest of
  // the test depends on.
  Start("Style \"*\" MWMFunctions\n");
  BellWatch bells(server().Display());
  // In the hints below, the first 1 says that the functions field is valid, and 0x2 | 0x4 | 0x8 |
  // 0x10 = 0x1e leaves out 0x20, the close bit. The window does announce WM_DELETE_WINDOW, so only
  // the hints can be the reason for a refusal.
  WindowSpec wspec = Placed(100, 100, 200, 150);
  wspec.name = "noclose";
  wspec.protocols = {"WM_DELETE_WINDOW"};
  // Functions: move, resize, minimize, maximize; no close.
  wspec.motif_hints = std::array<long, 5>{1, 0x2 | 0x4 | 0x8 | 0x10, 0, 0, 0};
  Window w = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFramed(client(), w, "noclose"));
  // All three commands run on the same window, which must therefore survive each of them. It lives
  // on the test's own connection, so a Destroy that went through would also end the test's X
  // access.
  for (const char* cmd : {"Delete", "Close", "Destroy"}) {
    SCOPED_TRACE(cmd);
    ASSERT_TRUE(Run(cmd, w));
    EXPECT_TRUE(bells.WaitBell(cmd));
    ASSERT_TRUE(probe_.RoundTrip());
    EXPECT_TRUE(client().Exists(w));
    EXPECT_FALSE(DeleteMessageQueued()) << "the client was not asked to close";
  }
}

TEST_F(WinCmdsTest, DeleteClosesXtermAndXclock) {
  Start();
  const std::string d = server().Display();
  SpawnedProgram xterm(d, {"xterm", "-geometry", "40x10+300+100"});
  // Both programs start before the loop, so the second is usually up by the time the first has
  // closed. Their windows are told apart by class.
  SpawnedProgram xclock(d, {"xclock", "-geometry", "120x120+50+400"});
  for (const char* cls : {"XTerm", "XClock"}) {
    SCOPED_TRACE(cls);
    Window w = WaitClass(cls);
    ASSERT_NE(w, static_cast<Window>(None));
    ASSERT_TRUE(Run("Delete", w));
    EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(w); }, std::chrono::milliseconds(10000),
                        std::string(cls) + " closed its window"));
  }
}

TEST_F(WinCmdsTest, StickyWindowStaysOnTheScreenWhenThePageChanges) {
  Start("DesktopSize 3x3\n");
  Window s = Mapped("s", 100, 100);
  Window n = Mapped("n", 400, 100);
  const size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Stick", s));
  // Word 0 of the packet is the window and bit 0x4 of word 8 is its sticky flag. The size check
  // comes first so that a shorter packet is not read past its end.
  EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine& l) {
    return l.type == "PKT_CONFIGURE_WINDOW" && l.words.size() > 8 && l.words[0] == s && (l.words[8] & 0x4u);
  }, "the modules told that s is sticky"), 0);
  ASSERT_TRUE(probe_.Run("GotoPage 1 0"));
  // One page is 1024 pixels wide, so n goes from 400 to -624. Waiting for n first means that the
  // page change has taken place when the position of s is read.
  EXPECT_TRUE(WaitFor(D(), [&] { return FrameRect(n).x == 400 - 1024; }, kWaitTimeout, "n left behind"));
  EXPECT_EQ(FrameRect(s).x, 100) << "the sticky window stays";
  EXPECT_TRUE(client().Viewable(s));
  // Unstuck, it stays on the page it is on now.
  ASSERT_TRUE(Run("Stick", s));
  // The second Stick was given on page 1 0, so s now belongs there at x = 100. Going back one page
  // shifts it right by a screen width, to 1124.
  ASSERT_TRUE(probe_.Run("GotoPage 0 0"));
  EXPECT_TRUE(WaitFor(D(), [&] { return FrameRect(n).x == 400; }, kWaitTimeout, "n back"));
  EXPECT_EQ(FrameRect(s).x, 100 + 1024) << "no longer sticky";
}

TEST_F(WinCmdsTest, RefreshMakesWindowsRepaint) {
  Start();
  Window a = Mapped("a", 100, 100);
  // Mapping the window has already caused Expose events. They are fetched and thrown away here, or
  // the wait after Refresh would be satisfied by an old one.
  ASSERT_TRUE(probe_.RoundTrip());
  XSync(D(), False);
  XEvent e;
  while (XCheckTypedWindowEvent(D(), a, Expose, &e)) {
  }
  ASSERT_TRUE(probe_.Run("Refresh"));
  EXPECT_TRUE(WaitForEvent(D(), [&](const XEvent& ev) { return ev.type == Expose && ev.xexpose.window == a; },
                           kWaitTimeout, "an Expose of the client after Refresh"));
}

TEST_F(WinCmdsTest, CursorMoveMovesThePointer) {
  Start();
  MovePointer(D(), 100, 100);
  ASSERT_TRUE(probe_.Run("CursorMove 10 5"));
  // Asks the server for the pointer's position relative to the root; the child, the window
  // coordinates and the button mask are required by the call but not used.
  auto pointer = [&] {
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(D(), client().Root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return std::make_pair(x, y);
  };
  // The percentages are cut to whole pixels: 1024 * 10 / 100 = 102 and 768 * 5 / 100 = 38, so the
  // pointer goes from (100, 100) to (202, 138). The pixel move below then gives 202 + 20 = 222 and
  // 138 - 10 = 128.
  EXPECT_EQ(pointer(), std::make_pair(100 + 102, 100 + 38)) << "10 % and 5 % of the screen";
  ASSERT_TRUE(probe_.Run("CursorMove 20p -10p"));
  EXPECT_EQ(pointer(), std::make_pair(222, 128)) << "pixels";

}

// Three windows side by side, with helpers that put them into a known focus order and report focus
// by name. A test calls SetUpWindows first, since it starts the manager and fills the names that
// the other helpers use.
class CirculateTest : public WinCmdsTest {
 protected:
  void SetUpWindows() {
    Start("ClickTime 0\n");
    alpha_ = Mapped("alpha", 50, 50);
    beta_ = Mapped("beta", 300, 50);
    gamma_ = Mapped("gamma", 550, 50);
    names_ = {{alpha_, "alpha"}, {beta_, "beta"}, {gamma_, "gamma"}};
  }
  // Focuses gamma, beta, alpha in turn: the focus order is alpha, beta, gamma.
  void FocusOrder() {
    // Each focused window moves to the head of the list, so the last one focused, alpha, ends up
    // first. Waiting after each step keeps the order certain. A failed ASSERT here leaves only
    // this helper, not the calling test.
    for (Window w : {gamma_, beta_, alpha_}) {
      ASSERT_TRUE(Run("Focus", w));
      ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == w; }, kWaitTimeout, "focus on " + names_[w]));
    }
  }
  // Which of the three frames is stacked highest.
  Window Topmost() {
    // The stacking order runs from bottom to top, so the last match is the highest and the loop
    // must not stop early. None means that no frame was found.
    Window top = None;
    for (Window child : client().StackingOrder())
      for (Window w : {alpha_, beta_, gamma_})
        if (FrameOf(client(), w) == child) top = w;
    return top;
  }
  std::string FocusName() {
    Window f = client().Focus();
    // count comes first because operator[] would add an empty name for an unknown window; such a
    // window is shown by its number instead.
    return names_.count(f) ? names_[f] : Hex(f);
  }
  bool WaitFocus(Window w, const std::string& what) {
    bool ok = WaitFor(D(), [&] { return client().Focus() == w; }, kWaitTimeout, what);
    if (!ok) ADD_FAILURE() << what << ": the focus is on " << FocusName();
    return ok;
  }

  Window alpha_ = None, beta_ = None, gamma_ = None;
  std::map<Window, std::string> names_;
};

// With the order alpha, beta, gamma, Next goes to the far end of the list and Prev to the entry
// after the focused one. Each command changes the order, so FocusOrder restores it before the
// next.
TEST_F(CirculateTest, NextAndPrevFollowTheFocusOrder) {
  SetUpWindows();
  FocusOrder();
  ASSERT_TRUE(probe_.Run("Next Focus"));
  EXPECT_TRUE(WaitFocus(gamma_, "Next: the least recently focused window"));
  FocusOrder();
  ASSERT_TRUE(probe_.Run("Prev Focus"));
  EXPECT_TRUE(WaitFocus(beta_, "Prev: the window focused before"));
  FocusOrder();
  ASSERT_TRUE(probe_.Run("Next [alpha] Focus"));
  // Alpha has the focus already, so WaitFocus alone would succeed before the command had run. The
  // round trip lets a wrong move show first.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(WaitFocus(alpha_, "Next [alpha]: only the focused window matches, found after wrapping"));
}

TEST_F(CirculateTest, ConditionsPickTheMatchingWindow) {
  SetUpWindows();
  // Each window now fails or meets a different condition: gamma is iconic, beta is on desk 1, and
  // alpha is neither.
  ASSERT_TRUE(Run("Iconify", gamma_));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(gamma_).value_or(0) == IconicState; }, kWaitTimeout,
                      "gamma iconic"));
  ASSERT_TRUE(Run("WindowsDesk 1", beta_));
  ASSERT_TRUE(WaitFor(D(), [&] { return !client().Viewable(beta_); }, kWaitTimeout, "beta on desk 1"));

  // Focus order alpha, beta, gamma again (beta and gamma cannot take the
  // focus now, so they were focused before being moved away).
  ASSERT_TRUE(Run("Focus", alpha_));
  ASSERT_TRUE(WaitFocus(alpha_, "alpha focused"));
  // The list is alpha, gamma, beta: from alpha, Next wraps and tries beta
  // (on desk 1), gamma (iconic), then alpha.
  ASSERT_TRUE(probe_.Run("Next [CurrentDesk !iconic] Focus"));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(WaitFocus(alpha_, "Next [CurrentDesk !iconic]: alpha is the only one"));

  // The command after the condition runs on the window that was found, not on the focused one.
  // With -1 it can only de-iconify, so gamma's return to normal shows that gamma was picked.
  ASSERT_TRUE(probe_.Run("Next [iconic] Iconify -1"));
  EXPECT_TRUE(WaitFor(D(), [&] { return client().WmState(gamma_).value_or(0) == NormalState; }, kWaitTimeout,
                      "Next [iconic] Iconify -1: gamma de-iconified"));

  // Alpha is put on top first, so that finding gamma there afterwards must come from the Prev
  // command.
  ASSERT_TRUE(Run("Raise", alpha_));
  ASSERT_TRUE(WaitFor(D(), [&] { return Topmost() == alpha_; },
                      kWaitTimeout, "alpha on top"));
  ASSERT_TRUE(probe_.Run("Prev [gamma] Raise"));
  EXPECT_TRUE(WaitFor(D(), [&] { return Topmost() == gamma_; },
                      kWaitTimeout, "Prev [gamma] Raise: gamma on top"));

  // The list is gamma, alpha, beta: from gamma, Next wraps to beta, which is
  // not on the current desk, and goes on to alpha.
  ASSERT_TRUE(Run("Focus", alpha_));
  ASSERT_TRUE(WaitFocus(alpha_, "alpha focused"));
  ASSERT_TRUE(Run("Focus", gamma_));
  ASSERT_TRUE(WaitFocus(gamma_, "gamma focused"));
  ASSERT_TRUE(probe_.Run("Next [CurrentDesk] Focus"));
  EXPECT_TRUE(WaitFocus(alpha_, "Next [CurrentDesk] from gamma: alpha, not beta"));
}

TEST_F(CirculateTest, NoneRunsOnlyWhenNothingMatches) {
  SetUpWindows();
  // A window matches only if it meets all the conditions in the brackets. Gamma exists, so the
  // first command writes nothing; no window is called nosuch, and alpha exists but is not iconic,
  // so the other two each add a line.
  ASSERT_TRUE(probe_.Run("None [gamma] " + Note("gamma")));
  ASSERT_TRUE(probe_.Run("None [nosuch] " + Note("nosuch")));
  ASSERT_TRUE(probe_.Run("None [alpha iconic] " + Note("iconic-alpha")));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(Log(), "nosuch\niconic-alpha\n");
}

TEST_F(CirculateTest, ConditionWithoutItsClosingBracketRunsNothing) {
  SetUpWindows();
  FocusOrder();
  wm().AllowStderr("Conditionals require closing brace");
  // Either command would do something visible if the open bracket were accepted: the first would
  // focus gamma, and the second would find no match and run Focus.
  for (const char* cmd : {"Next [gamma Focus", "None [nosuch Focus"}) {
    SCOPED_TRACE(cmd);
    const size_t mark = probe_.Mark();
    ASSERT_TRUE(probe_.Run(cmd));
    EXPECT_GE(probe_.WaitForLine(mark, [](const ProbeLine& l) {
      return l.type == "PKT_ERROR" && l.text.find("Circulate") != std::string::npos &&
             l.text.find("Conditionals require closing brace") != std::string::npos;
    }, "the error about the bracket"), 0);
    EXPECT_EQ(client().Focus(), alpha_) << "nothing ran";
  }
}

// The three windows cover the states that capturing anew could lose: a is shown, b is iconic and c
// is on another desk.
TEST_F(WinCmdsTest, RecaptureKeepsEveryWindowAsItWas) {
  Start();
  Window a = Mapped("a", 100, 120);
  Window b = Mapped("b", 400, 120);
  Window c = Mapped("c", 600, 300);
  ASSERT_TRUE(Run("Iconify", b));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(b).value_or(0) == IconicState; }, kWaitTimeout,
                      "b iconic"));
  ASSERT_TRUE(Run("WindowsDesk 1", c));
  ASSERT_TRUE(WaitFor(D(), [&] { return !client().Viewable(c); }, kWaitTimeout, "c on desk 1"));
  const Window old_frame = FrameOf(client(), a);
  const RootRect client_before = *client().RootGeometry(a);
  const RootRect frame_before = FrameRect(a);

  const size_t mark = probe_.Mark();
  ASSERT_TRUE(probe_.Run("Recapture"));
  std::map<Window, uint32_t> desk;
  // Only packets after the mark are read, so those from the first mapping do not count. The map is
  // keyed by window (word 0, with the desk in word 7), so repeated packets for one window cannot
  // make up the three.
  ASSERT_TRUE(WaitFor([&] {
    for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_ADD_WINDOW"))
      if (l.words.size() > 7) desk[l.words[0]] = l.words[7];
    return desk.size() >= 3;
  }, kWaitTimeout, "the three windows captured again"));
  EXPECT_EQ(desk[a], 0u);
  EXPECT_EQ(desk[b], 0u);
  EXPECT_EQ(desk[c], 1u) << "c stays on desk 1";
  EXPECT_TRUE(WaitFramed(client(), a, "a"));
  // The new frame proves that Recapture really took the window down and framed it again; without
  // it, the unchanged geometry would also fit a command that did nothing.
  EXPECT_NE(FrameOf(client(), a), old_frame) << "a has a new frame";
  EXPECT_EQ(*client().RootGeometry(a), client_before);
  EXPECT_EQ(FrameRect(a), frame_before);
  EXPECT_EQ(client().WmState(b).value_or(0), IconicState) << "b stays iconic";
  EXPECT_FALSE(client().Viewable(b));
  EXPECT_FALSE(client().Viewable(c)) << "c is not shown on desk 0";
  // Being on a desk that is not shown is different from being iconic: c is unmapped, yet its
  // WM_STATE stays normal. The switch to desk 1 below shows that it can still be displayed.
  EXPECT_EQ(client().WmState(c).value_or(0), NormalState);
  ASSERT_TRUE(probe_.Run("Desk 0 1"));
  EXPECT_TRUE(WaitFor(D(), [&] { return client().Viewable(c); }, kWaitTimeout, "c shown on desk 1"));
  // The black-out window is gone again.
  for (Window child : client().StackingOrder()) {
    // A window may vanish between the listing and this query, so the attributes can be empty. Only
    // a visible override-redirect window of the full 1024 x 768 counts as a leftover cover.
    auto attrs = client().Attributes(child);
    if (attrs && attrs->map_state == IsViewable && attrs->override_redirect) {
      EXPECT_FALSE(attrs->width == 1024 && attrs->height == 768) << "a window covers the screen";
    }
  }
}

}  // namespace

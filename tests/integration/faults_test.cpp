// faults_test.cpp: what the manager leaves behind when things go wrong: a
// manager killed with SIGKILL leaves every client alive and mapped (the
// save-set), an X server that goes away ends the manager instead of leaving
// it looping, and a client that withdraws its window as ICCCM says (unmap and
// the synthetic UnmapNotify to the root) gets it back on the root in every
// state the window can be in: shown, iconified, on another desk.
// Elsewhere: a module that stops reading is cut off at the queue cap while the
// others go on (ModuleTest.ModuleThatStopsReadingIsClosedAndStallsNoOne in
// modules_test.cpp); a module socket connected by another uid is refused
// (ModuleSlots.PeerOfAnotherUserIsRefused in unit/modules_wm_test.cpp, with a
// peer process switched to uid 65534).
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {


class FaultsTest : public WmTest {
 protected:
  Manager& Start(const std::string& config = "") {
    ManagerOptions o;
    o.config = config;
    o.probe = &probe_;
    return StartManager(std::move(o));
  }
  Display* D() { return client().Dpy(); }

  // A window the manager keeps where it is (a user position).
  Window Mapped(int x, int y, const std::string& name) {
    WindowSpec s = Placed(x, y, 200, 150);
    s.name = name;
    return client().CreateMapped(s);
  }

  ProbeModule probe_{"faults"};
};

TEST_F(FaultsTest, SigkilledManagerLeavesEveryClientAliveAndMapped) {
  Start();
  Window shown = Mapped(50, 50, "shown");
  Window iconic = Mapped(300, 50, "iconic");
  Window elsewhere = Mapped(550, 50, "onother");
  for (Window w : {shown, iconic, elsewhere}) ASSERT_TRUE(WaitFramed(client(), w, "window " + Hex(w)));
  ASSERT_TRUE(probe_.RunOn(elsewhere, "WindowsDesk 1"));
  ASSERT_TRUE(probe_.RunOn(iconic, "Iconify"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(iconic) == IconicState; }, kWaitTimeout,
                      "the second window iconified"));
  ASSERT_FALSE(client().Viewable(iconic));
  ASSERT_FALSE(client().Viewable(elsewhere)) << "the window of desk 1 shows on desk 0";

  wm().Signal(SIGKILL);
  auto st = wm().WaitExit();
  ASSERT_TRUE(st) << "the manager did not die of SIGKILL";
  EXPECT_EQ(st->signal, SIGKILL);
  // The server hands the save-set back: on the root, mapped.
  for (Window w : {shown, iconic, elsewhere}) {
    EXPECT_TRUE(WaitFor(
        D(), [&] { return client().Parent(w) == client().Root() && client().Viewable(w); }, kWaitTimeout,
        "window " + Hex(w) + " back on the root and mapped after SIGKILL"));
    EXPECT_TRUE(client().Exists(w));
  }
  // The clients' connection lives on: it can still make a window.
  Window later = client().CreateMapped(Placed(10, 10, 50, 50));
  EXPECT_TRUE(WaitFor(D(), [&] { return client().Viewable(later); }, kWaitTimeout,
                      "a new window mapped with no manager"));
}

// A client withdraws its window: unmap and the synthetic UnmapNotify sent to
// the root (XWithdrawWindow). Whatever state the window was in, it ends on the
// root, unmapped, with WM_STATE Withdrawn, and stays so.
struct WithdrawCase {
  const char* name;
  const char* config;
  const char* before;  // a command run on the window first ("" none)
};

class WithdrawTest : public FaultsTest, public ::testing::WithParamInterface<WithdrawCase> {};

TEST_P(WithdrawTest, WithdrawnWindowEndsOnTheRootUnmapped) {
  const WithdrawCase& c = GetParam();
  Start(c.config);
  Window w = Mapped(120, 90, "client");
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the window framed"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(w) == NormalState; }, kWaitTimeout, "WM_STATE Normal"));
  if (*c.before) {
    ASSERT_TRUE(probe_.Run(std::string("!window ") + Hex(w) + " " + c.before));
    ASSERT_TRUE(probe_.RoundTrip());
  }
  XWithdrawWindow(D(), w, DefaultScreen(D()));
  XSync(D(), False);
  EXPECT_TRUE(WaitFor(
      D(),
      [&] {
        auto s = client().WmState(w);
        return client().Parent(w) == client().Root() && !client().Viewable(w) && (!s || *s == WithdrawnState);
      },
      kWaitTimeout, std::string("the withdrawn window (") + c.name + ") on the root, unmapped, WM_STATE Withdrawn"))
      << "parent " << Hex(client().Parent(w)) << ", WM_STATE "
      << (client().WmState(w) ? std::to_string(*client().WmState(w)) : "none");
  // The manager is still well: it frames the window again when it is mapped.
  client().Map(w);
  EXPECT_TRUE(WaitFor(D(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the window framed again when mapped"));
}

INSTANTIATE_TEST_SUITE_P(States, WithdrawTest,
                         ::testing::Values(WithdrawCase{"shown", "", ""},
                                           WithdrawCase{"iconified", "", "Iconify"},
                                           WithdrawCase{"on another desk", "", "WindowsDesk 1"},
                                           WithdrawCase{"after Desk 0 1", "", "Desk 0 1"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A client that takes its window out of the frame into a window of its own
// while the window is not mapped (iconified, or on another desk, so no unmap
// tells of it) leaves no empty frame behind, and the manager forgets it.
TEST_P(WithdrawTest, WindowReparentedAwayLeavesNoFrame) {
  const WithdrawCase& c = GetParam();
  Start(c.config);
  Window w = Mapped(120, 90, "client");
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the window framed"));
  const Window frame = FrameOf(client(), w);
  if (*c.before) {
    ASSERT_TRUE(probe_.Run(std::string("!window ") + Hex(w) + " " + c.before));
    ASSERT_TRUE(probe_.RoundTrip());
  }
  WindowSpec hs = Placed(600, 400, 300, 300);
  hs.override_redirect = true;
  Window holder = client().CreateMapped(hs);
  XReparentWindow(D(), w, holder, 0, 0);
  XSync(D(), False);
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(frame); }, kWaitTimeout,
                      std::string("the frame of the window taken away (") + c.name + ") destroyed"));
  EXPECT_EQ(client().Parent(w), holder) << "the manager took the window back";
  ASSERT_TRUE(probe_.RoundTrip()) << "the manager no longer answers";
  // Back to the root and mapped, it is a new window to frame.
  XReparentWindow(D(), w, client().Root(), 100, 100);
  client().Map(w);
  EXPECT_TRUE(WaitFor(D(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the window framed again when mapped on the root"));
}

// The server going away: the manager ends (it notices the lost connection)
// instead of spinning on a dead socket.
TEST(ServerGoneTest, ManagerEndsWhenTheServerGoesAway) {
  InstallTestXErrorHandler();
  XServer server;
  ManagerOptions o;
  o.wait_ready = false;  // the fixture's own connection must not see the server die
  Manager m(server, std::move(o));
  {
    Display* d = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(d, nullptr);
    bool ready = WaitFor(
        d, [&] { return !m.Alive() || (Manager::OwnsScreen(d) && Manager::FindFocusPark(d) != None); }, kWaitTimeout,
        "the manager in its main loop");
    XCloseDisplay(d);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(m.Alive());
  }
  kill(server.Pid(), SIGKILL);
  auto st = m.WaitExit(5000ms);
  ASSERT_TRUE(st) << "the manager still runs 5 s after its X server died:\n" << m.Stderr();
  EXPECT_TRUE(st->exited) << "the manager ended by " << *st << " rather than exiting";
  // One report of the lost connection, not a loop of them.
  EXPECT_LT(m.Stderr().size(), 2000u) << m.Stderr();
  m.AllowStderr("");  // whatever it said about the lost display is expected
}

}  // namespace

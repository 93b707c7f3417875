// ewmhrestart_test.cpp: what the desktop-hint properties carry through a
// restart (SIGUSR1) and through Quit and a new start: each window of a table
// keeps its desk, stickiness, maximized state with the size to go back to,
// fullscreen state, on-top layer and iconic state, and nothing moves.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/casename.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/wm_fixture.h"

namespace {


// Each test starts a manager, puts a set of client windows into known states, replaces the
// manager, and then checks the same windows again through X properties and geometry. The windows
// belong to the test's own client connection, so they outlive the manager and their ids stay valid
// across the change. The fixture offers two ways to replace the manager, and the test parameter
// picks one, so both must give the same results. What was read before the change is the reference
// for what is read after it.
struct Row {
  const char *name;
  const char *command;  // run on the window before the new start
  long desk;            // _NET_WM_DESKTOP afterwards
  const char *state;    // a _NET_WM_STATE_ it keeps ("" none)
  const char *undo;     // wmctrl -b that takes the state back ("" none)
};

// The order matters: the test creates one window per row, and its later checks pick windows 0, 1
// and 5 by index.
const Row kRows[] = {
    {"ondesk2", "WindowsDesk 2", 2, "", ""},
    {"sticky", "Stick", 0xFFFFFFFFL, "STICKY", ""},
    {"maxed", "Maximize", 0, "MAXIMIZED_VERT", "remove,maximized_vert,maximized_horz"},
    {"full", "", 0, "FULLSCREEN", "remove,fullscreen"},
    {"above", "", 0, "ABOVE", ""},
    {"iconic", "Iconify", 0, "HIDDEN", ""},
};

struct Way {
  const char *name;
  bool restart;  // SIGUSR1; else Quit and a new manager
};

class EwmhRestartTest : public WmTest, public ::testing::WithParamInterface<Way> {
 protected:
  ManagerOptions Options(ProbeModule *probe) {
    ManagerOptions o;
    o.probe = probe;
    return o;
  }
  bool HasState(Window w, const std::string &state) { return client().HasNetState(w, state); }
  // The cast keeps the low 32 bits, so a sticky window's all-ones value compares equal to
  // 0xFFFFFFFF even if it was read as a negative long. With a 64-bit long, -1 then stands only for
  // a missing or empty property.
  long Desk(Window w) {
    auto v = client().CardinalProperty(w, "_NET_WM_DESKTOP");
    return v && !v->empty() ? static_cast<long>(static_cast<uint32_t>((*v)[0])) : -1;
  }
  void Send(Window w, const std::string &type, std::vector<long> data) {
    client().SendRootMessage(w, type, data);
  }
  // The old focus-park window is watched before the signal goes out, and the sync makes sure the
  // server knows of it, so its destruction can't be missed. Only after that does finding a
  // focus-park window prove that the new manager made it; searching straight after the signal
  // could find the old one. The final round trip shows that the probe is talking to the restarted
  // manager.
  void Restart() {
    Window old_park = Manager::FindFocusPark(client().Dpy());
    XSelectInput(client().Dpy(), old_park, StructureNotifyMask);
    client().Sync();
    wm().Signal(SIGUSR1);
    ASSERT_TRUE(WaitForEvent(
        client().Dpy(),
        [&](const XEvent &e) {
          return e.type == DestroyNotify && e.xdestroywindow.window == old_park;
        },
        20000ms, "the focus-park window of the manager before the restart destroyed"));
    ASSERT_TRUE(WaitFor(client().Dpy(),
                        [&] { return Manager::FindFocusPark(client().Dpy()) != None; }, 20000ms,
                        "the restarted manager ready"));
    probe_.ForgetAnswers();
    ASSERT_TRUE(probe_.RoundTrip(20000ms));
  }
  void QuitAndStartAgain() {
    probe_.Send("Quit");
    ASSERT_TRUE(wm().WaitExit().has_value()) << "Quit ended the manager";
    // The old manager's checks (every window back under the root) run now,
    // before the new one frames them again.
    wm_->Stop();
    wm_.reset();
    StartManager(Options(&second_));
  }

  ProbeModule probe_{"probe"};
  // Serves the manager started after Quit, while probe_ stays with the first one. The tests
  // therefore use neither probe after the change, only wmctrl and the client connection.
  ProbeModule second_{"second"};
};

TEST_P(EwmhRestartTest, EveryStateAndPlaceIsKept) {
  StartManager(Options(&probe_));
  std::vector<Window> wins;
  std::vector<RootRect> first;
  // Each window sits 40 pixels right of and 30 below the one before, from 60,80 for the first to
  // 260,230 for the sixth, so a window restored to another's place is noticed.
  for (size_t i = 0; i < std::size(kRows); i++) {
    WindowSpec wspec = Placed(60 + 40 * static_cast<int>(i), 80 + 30 * static_cast<int>(i), 300, 200);
    wspec.name = kRows[i].name;
    wspec.wm_class = std::make_pair(std::string(kRows[i].name), std::string(kRows[i].name));
    Window w = client().CreateMapped(wspec);
    ASSERT_TRUE(WaitFramed(client(), w, kRows[i].name));
    // Taken once the window is framed but before any state is applied: this is the geometry that
    // undoing the state must bring back.
    first.push_back(*client().RootGeometry(w));
    wins.push_back(w);
  }
  for (size_t i = 0; i < wins.size(); i++) {
    const Row &r = kRows[i];
    if (*r.command) {
      ASSERT_TRUE(probe_.RunOn(wins[i], r.command));
    }
    // These two rows have no command and get their state by client message instead: 1 asks to add
    // the state, and the last 1 names an application as the source.
    if (std::string(r.name) == "full" || std::string(r.name) == "above")
      Send(wins[i], "_NET_WM_STATE",
           {1, static_cast<long>(client().Intern(std::string("_NET_WM_STATE_") + r.state)), 0, 1});
  }
  ASSERT_TRUE(probe_.RoundTrip());
  std::vector<RootRect> before;
  for (size_t i = 0; i < wins.size(); i++) {
    // Checked before the change too, so that a state that was never set isn't mistaken for one
    // that was lost.
    ASSERT_TRUE(*kRows[i].state == 0 || HasState(wins[i], kRows[i].state)) << kRows[i].name;
    before.push_back(*client().RootGeometry(wins[i]));
  }

  // An ASSERT inside a helper only returns from that helper; the wrapper makes its failure end the
  // test as well.
  if (GetParam().restart)
    ASSERT_NO_FATAL_FAILURE(Restart());
  else
    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());

  for (size_t i = 0; i < wins.size(); i++) {
    const Row &r = kRows[i];
    Window w = wins[i];
    EXPECT_EQ(Desk(w), r.desk) << r.name;
    if (*r.state) {
      EXPECT_TRUE(HasState(w, r.state)) << r.name << " keeps " << r.state;
    }
    EXPECT_EQ(*client().RootGeometry(w), before[i]) << r.name << " did not move";
  }
  Window iconic = wins[5];
  EXPECT_EQ(client().WmState(iconic), IconicState);
  EXPECT_FALSE(client().Viewable(wins[0])) << "the window on desk 2 stays hidden";
  EXPECT_TRUE(client().Viewable(wins[1]));

  // The maximized and fullscreen windows must return to the geometry in first, not before, so the
  // size to go back to must have survived the change of manager. wmctrl only sends the request,
  // hence the wait.
  for (size_t i = 0; i < wins.size(); i++) {
    if (!*kRows[i].undo) continue;
    ProgramResult res = RunProgram(server().Display(), {"wmctrl", "-i", "-r", std::to_string(wins[i]),
                                                        "-b", kRows[i].undo});
    EXPECT_TRUE(res.exited && res.status == 0);
    Window w = wins[i];
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return *client().RootGeometry(w) == first[i]; },
                        kWaitTimeout, std::string(kRows[i].name) + " back to its first size"));
  }
}

// A desktop shown before stays shown, and ending the mode afterwards brings
// back the windows it iconified, not the one the user had iconified.
TEST_P(EwmhRestartTest, ShowingTheDesktopGoesOn) {
  StartManager(Options(&probe_));
  std::vector<Window> wins;
  for (const char *name : {"a", "b", "icon"}) {
    WindowSpec wspec = Placed(100 + 60 * static_cast<int>(wins.size()), 100, 200, 150);
    wspec.name = name;
    Window w = client().CreateMapped(wspec);
    ASSERT_TRUE(WaitFramed(client(), w, name));
    wins.push_back(w);
  }
  // Iconified before the mode starts, so the manager has to remember across the change which
  // windows it hid itself.
  ASSERT_TRUE(probe_.RunOn(wins[2], "Iconify"));
  // Gives -1 when the property is missing, which matches neither the shown nor the ended state.
  auto showing = [&] {
    auto v = client().CardinalProperty(client().Root(), "_NET_SHOWING_DESKTOP");
    return v && !v->empty() ? (*v)[0] : -1;
  };
  auto wmctrl = [&](const char *mode) {
    ProgramResult r = RunProgram(server().Display(), {"wmctrl", "-k", mode});
    EXPECT_TRUE(r.exited && r.status == 0) << "wmctrl -k " << mode;
  };
  wmctrl("on");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return showing() == 1; }, kWaitTimeout,
                      "the desktop shown"));
  ASSERT_EQ(client().WmState(wins[0]), IconicState);

  if (GetParam().restart)
    ASSERT_NO_FATAL_FAILURE(Restart());
  else
    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());

  EXPECT_EQ(showing(), 1) << "still showing the desktop";
  for (Window w : wins) EXPECT_EQ(client().WmState(w), IconicState);
  wmctrl("off");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return showing() == 0; }, kWaitTimeout,
                      "the desktop no longer shown"));
  // The root property may change before the windows are back, so their states are waited for
  // separately. The user's icon is checked only afterwards, when a wrong restore would have had
  // time to show.
  EXPECT_TRUE(WaitFor(client().Dpy(),
                      [&] {
                        return client().WmState(wins[0]) == NormalState &&
                               client().WmState(wins[1]) == NormalState;
                      },
                      kWaitTimeout, "a and b back"));
  EXPECT_EQ(client().WmState(wins[2]), IconicState) << "the user's icon stays";
}

INSTANTIATE_TEST_SUITE_P(Ways, EwmhRestartTest,
                         ::testing::Values(Way{"restart", true}, Way{"quit and start", false}),
                         tresk_test::CaseName());

}  // namespace

// ewmh_test.cpp: the desktop hints as the tools of today's desktops use them:
// wmctrl and xdotool name the manager, list windows and desks, switch desks,
// activate, close, move windows between desks and change their states; the
// root and window properties say what the manager did; bad requests change
// nothing.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/wm_fixture.h"

namespace {


// Each test calls Start first, since the probe commands and the tools both need a running manager.
// Tests then drive the manager by three routes (probe commands, outside tools, raw client
// messages) and read the outcome back from X properties.
class EwmhTest : public WmTest {
 protected:
  // The extra config comes after the fixed lines, so a test adds to the three-desk setup rather
  // than replacing it. Tests that count desks rely on the 3.
  void Start(const std::string& config = "") {
    StartManager("DeskCount 3\nDeskName 1 Web\n" + config, probe_);
  }

  // Overwrites the position, size, normal hints, name and class in wspec, while other fields such
  // as protocols pass through. Waiting for the frame lets callers use FrameOf at once. The name
  // doubles as the handle by which wmctrl finds the window.
  Window Mapped(const std::string& name, int x = 100, int y = 100, WindowSpec wspec = {}) {
    WindowSpec p = Placed(x, y, 200, 150);
    wspec.x = p.x;
    wspec.y = p.y;
    wspec.width = p.width;
    wspec.height = p.height;
    wspec.normal_hints = p.normal_hints;
    wspec.name = name;
    wspec.wm_class = std::make_pair(name, name);
    Window w = client().CreateMapped(wspec);
    EXPECT_TRUE(WaitFramed(client(), w, name));
    return w;
  }

  // A zero exit status says only that the tool ran. wmctrl sends its message without waiting for
  // the manager, so callers must wait for the property or packet they expect.
  ProgramResult Tool(std::vector<std::string> args) {
    ProgramResult r = RunProgram(server().Display(), std::move(args));
    EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", output: " << r.output;
    return r;
  }

  bool Run(const std::string& cmd) { return probe_.Run(cmd); }
  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  // Gives -1 when the property is missing or has no item i, which keeps "not set" apart from a
  // real 0.
  long RootCardinal(const std::string& name, size_t i = 0) {
    auto v = client().CardinalProperty(client().Root(), name);
    return v && v->size() > i ? (*v)[i] : -1;
  }

  // Sorted, so comparisons do not depend on the order the manager writes. A missing property and
  // an empty list both give an empty vector. The names are full atom names, unlike the short ones
  // HasState takes.
  std::vector<std::string> States(Window w) {
    std::vector<std::string> out;
    if (auto atoms = client().AtomProperty(w, "_NET_WM_STATE"))
      for (Atom a : *atoms) out.push_back(client().AtomName(a));
    std::sort(out.begin(), out.end());
    return out;
  }
  // Takes the name without its _NET_WM_STATE_ prefix, for example "HIDDEN".
  bool HasState(Window w, const std::string& state) { return client().HasNetState(w, state); }
  // Xlib hands 32-bit items over as longs, so the all-desks value 0xFFFFFFFF may read as -1 where
  // long has 64 bits. Going through uint32_t makes it 4294967295, distinct from the -1 returned
  // for a missing property.
  long Desk(Window w) {
    auto v = client().CardinalProperty(w, "_NET_WM_DESKTOP");
    return v && !v->empty() ? static_cast<long>(static_cast<uint32_t>((*v)[0])) : -1;
  }
  bool FrameViewable(Window w) { return client().Viewable(FrameOf(client(), w)); }

  // A client message as a pager sends it: to the root, for window w.
  void Send(Window w, const std::string& type, std::vector<long> data) {
    client().SendRootMessage(w, type, data);
  }

  // Start passes this to StartManager. Run, the packet marks and the round trips all go through
  // it, so none of them is of use before Start.
  ProbeModule probe_{"probe"};
};

TEST_F(EwmhTest, ToolsFindTheManagerAndWhatItSupports) {
  Start();
  ProgramResult m = Tool({"wmctrl", "-m"});
  EXPECT_NE(m.output.find("Name: Treskvane"), std::string::npos) << m.output;

  // The root property alone could be left over from a manager that has ended. The window it names
  // must exist and carry its own id, which shows that the manager is alive.
  const long check = RootCardinal("_NET_SUPPORTING_WM_CHECK");
  ASSERT_GT(check, 0);
  auto self = client().CardinalProperty(static_cast<Window>(check), "_NET_SUPPORTING_WM_CHECK");
  ASSERT_TRUE(self && !self->empty());
  EXPECT_EQ((*self)[0], check) << "the check window names itself";

  auto supported = client().AtomProperty(client().Root(), "_NET_SUPPORTED");
  ASSERT_TRUE(supported);
  std::vector<std::string> names;
  for (Atom a : *supported) names.push_back(client().AtomName(a));
  for (const char* want :
       {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_WM_STATE",
        "_NET_WM_STATE_STICKY", "_NET_WM_DESKTOP", "_NET_CURRENT_DESKTOP", "_NET_CLOSE_WINDOW",
        "_NET_WORKAREA", "_NET_FRAME_EXTENTS", "_NET_WM_MOVERESIZE"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  EXPECT_NE(std::find(names.begin(), names.end(), "_NET_SHOWING_DESKTOP"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "_NET_WM_PING"), names.end())
      << "only what works is listed";
}

TEST_F(EwmhTest, DesksAreDesktopsWithTheLargeVirtualDesktop) {
  // With a screen of 1024x768, 2x2 pages make a desktop of 2048x1536, the DG size looked for
  // below.
  Start("DesktopSize 2x2\n");
  ProgramResult d = Tool({"wmctrl", "-d"});
  std::istringstream lines(d.output);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u) << "DeskCount 3: " << d.output;
  // wmctrl marks the current desk with a star, and desk 0 is shown at the start.
  EXPECT_NE(rows[0].find("*"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("DG: 2048x1536"), std::string::npos) << "2x2 pages: " << rows[0];
  EXPECT_NE(rows[0].find("VP: 0,0"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("Web"), std::string::npos) << "DeskName 1 Web: " << rows[1];

  // The mark is taken before the switch, so the wait sees only packets sent after it and cannot
  // miss an early one.
  size_t mark = probe_.Mark();
  Tool({"wmctrl", "-s", "2"});
  ASSERT_GE(probe_.WaitForType(mark, "PKT_NEW_DESK"), 0);
  EXPECT_EQ(probe_.LinesOfType(mark, "PKT_NEW_DESK").back().words[0], 2u)
      << "the same packet as the command Desk";
  EXPECT_EQ(RootCardinal("_NET_CURRENT_DESKTOP"), 2);
  EXPECT_EQ(Tool({"xdotool", "get_desktop"}).output, "2\n");

  Tool({"xdotool", "set_desktop", "1"});
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return RootCardinal("_NET_CURRENT_DESKTOP") == 1; },
                      kWaitTimeout, "desk 1 current after xdotool set_desktop 1"));

  // Pages count from 0 and the viewport is in pixels: page 1 1 starts at 1 * 1024, 1 * 768.
  ASSERT_TRUE(Run("GotoPage 1 1"));
  EXPECT_EQ(RootCardinal("_NET_DESKTOP_VIEWPORT", 0), 1024);
  EXPECT_EQ(RootCardinal("_NET_DESKTOP_VIEWPORT", 1), 768);
  // The message carries pixels too. Only x changes, from 1024 to 0, so x is what the wait watches;
  // y was 768 already and must stay so.
  Send(client().Root(), "_NET_DESKTOP_VIEWPORT", {0, 768});
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return RootCardinal("_NET_DESKTOP_VIEWPORT") == 0; },
                      kWaitTimeout, "the viewport moved to 0,768"));
  EXPECT_EQ(RootCardinal("_NET_DESKTOP_VIEWPORT", 1), 768);

  // Desk 5 lies beyond the three configured desks. Showing it raises the count to 5 + 1 = 6, so
  // that the current desk stays below the count.
  ASSERT_TRUE(Run("Desk 0 5"));
  EXPECT_EQ(RootCardinal("_NET_NUMBER_OF_DESKTOPS"), 6) << "the desk shown counts";
  EXPECT_EQ(RootCardinal("_NET_CURRENT_DESKTOP"), 5);
  // Each desk's work area is x, y, width, height, so item 3 is the height of desk 0's area.
  EXPECT_EQ(RootCardinal("_NET_WORKAREA", 3), 768) << "the work area is the screen";
}

TEST_F(EwmhTest, WindowsAreListedWithTheirDesks) {
  Start();
  Window a = Mapped("alpha", 100, 100);
  Window b = Mapped("beta", 400, 100);
  ASSERT_TRUE(Run("WindowsDesk 1", b));
  EXPECT_EQ(Desk(b), 1);
  EXPECT_EQ(Desk(a), 0);

  ProgramResult l = Tool({"wmctrl", "-l"});
  EXPECT_NE(l.output.find(" 0 "), std::string::npos) << l.output;
  EXPECT_NE(l.output.find("alpha"), std::string::npos) << l.output;
  EXPECT_NE(l.output.find("beta"), std::string::npos) << l.output;

  auto list = client().CardinalProperty(client().Root(), "_NET_CLIENT_LIST");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<long>{static_cast<long>(a), static_cast<long>(b)}))
      << "mapping order";

  // The stacking list follows once the manager has nothing more to do.
  auto stacking_is = [&](Window bottom, Window top, const std::string& what) {
    // Compares the whole list, bottom window first, so an extra or missing window fails as well as
    // a wrong order. A property that cannot be read counts as not there yet.
    return WaitFor(client().Dpy(),
                   [&] {
                     auto st = client().CardinalProperty(client().Root(), "_NET_CLIENT_LIST_STACKING");
                     return st && *st == std::vector<long>{static_cast<long>(bottom),
                                                           static_cast<long>(top)};
                   },
                   kWaitTimeout, what);
  };
  // Shows beta's desk and hides alpha, so the checks that follow cover a list that must hold
  // windows of all desks, not just the visible ones.
  ASSERT_TRUE(Run("Desk 0 1"));
  ASSERT_TRUE(Run("Raise", a));  // a on desk 0 is raised while hidden
  EXPECT_TRUE(stacking_is(b, a, "bottom to top: alpha raised"));
  ASSERT_TRUE(Run("Lower", a));
  EXPECT_TRUE(stacking_is(a, b, "alpha lowered to the bottom"));
  // A pager's restack: beta below alpha, which the list learns from the server.
  Send(b, "_NET_RESTACK_WINDOW", {2, static_cast<long>(a), Below});
  EXPECT_TRUE(stacking_is(b, a, "beta restacked below alpha"));
  // Alpha is on desk 0, so it has to be visible again before the move. Otherwise its being hidden
  // afterwards would prove nothing.
  ASSERT_TRUE(Run("Desk 0 0"));

  Tool({"wmctrl", "-r", "alpha", "-t", "2"});
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return Desk(a) == 2 && !FrameViewable(a); },
                      kWaitTimeout, "alpha on desk 2 and hidden"));

  // Withdrawn: the window loses the manager's properties and the lists it.
  client().Unmap(b);
  // The checks after this do not wait, so they also require that the properties and the list entry
  // are gone by the time WM_STATE says withdrawn.
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(b) == WithdrawnState; },
                      kWaitTimeout, "beta withdrawn"));
  EXPECT_FALSE(client().CardinalProperty(b, "_NET_WM_DESKTOP"));
  EXPECT_FALSE(client().AtomProperty(b, "_NET_WM_STATE"));
  list = client().CardinalProperty(client().Root(), "_NET_CLIENT_LIST");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, std::vector<long>{static_cast<long>(a)});
}

TEST_F(EwmhTest, ActivatingBringsTheWindowBack) {
  Start("Style \"*\" ClickToFocus\n");
  Window a = Mapped("alpha", 100, 100);
  Window b = Mapped("beta", 400, 100);
  // Alpha is put out of reach twice, on another desk and as an icon, so a single activation has to
  // undo both.
  ASSERT_TRUE(Run("WindowsDesk 2", a));
  ASSERT_TRUE(Run("Iconify", a));
  ASSERT_TRUE(HasState(a, "HIDDEN")) << "iconified is hidden";

  Tool({"wmctrl", "-a", "alpha"});
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == a; }, kWaitTimeout,
                      "alpha focused after wmctrl -a"));
  EXPECT_EQ(client().WmState(a), NormalState) << "de-iconified";
  EXPECT_EQ(RootCardinal("_NET_CURRENT_DESKTOP"), 2) << "its desk is shown";
  EXPECT_FALSE(HasState(a, "HIDDEN"));
  // Waited for separately, because the focus can be seen on alpha before the root property is
  // updated.
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return RootCardinal("_NET_ACTIVE_WINDOW") == static_cast<long>(a); },
                      kWaitTimeout, "_NET_ACTIVE_WINDOW is alpha"));
  EXPECT_EQ(Tool({"xdotool", "getactivewindow"}).output, std::to_string(a) + "\n");

  // With --sync xdotool returns only once the window is active, so the checks below need no wait.
  // Beta stayed on desk 0, so activating it also switches the desk back from 2.
  Tool({"xdotool", "windowactivate", "--sync", std::to_string(b)});
  EXPECT_EQ(client().Focus(), b);
  EXPECT_EQ(RootCardinal("_NET_CURRENT_DESKTOP"), 0);
  EXPECT_EQ(RootCardinal("_NET_ACTIVE_WINDOW"), static_cast<long>(b));
}

TEST_F(EwmhTest, ClosingAsksTheClient) {
  Start();
  WindowSpec wspec;
  // The manager can ask a client to close only if the client lists this protocol, so it is set
  // before the window is mapped.
  wspec.protocols = {"WM_DELETE_WINDOW"};
  Window w = Mapped("polite", 100, 100, wspec);
  Tool({"wmctrl", "-c", "polite"});
  XEvent ev;
  // The request is a client message whose first data item holds the protocol's atom. The test only
  // looks for the message and leaves the window open.
  ASSERT_TRUE(WaitForEvent(
      client().Dpy(),
      [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.window == w &&
               static_cast<Atom>(e.xclient.data.l[0]) == client().Intern("WM_DELETE_WINDOW");
      },
      kWaitTimeout, "WM_DELETE_WINDOW for the window wmctrl closed", &ev));
}

// An iconified window with a sticky icon comes to the desk shown: its
// _NET_WM_DESKTOP and the desk count pagers see follow it there.
TEST_F(EwmhTest, AStickyIconBringsItsWindowsDeskAlong) {
  Start("Style \"*\" StickyIcon\n");
  Window w = Mapped("win", 100, 100);
  // The window alone keeps desk 5 in the count: 5 + 1 = 6. Once its icon takes it to desk 0, the
  // count falls back to the configured 3.
  ASSERT_TRUE(Run("WindowsDesk 5", w));
  ASSERT_EQ(Desk(w), 5);
  ASSERT_EQ(RootCardinal("_NET_NUMBER_OF_DESKTOPS"), 6) << "desk 5 holds a window";

  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(w) == IconicState; },
                      kWaitTimeout, "iconic"));
  EXPECT_EQ(Desk(w), 0) << "the sticky icon shows on desk 0";
  EXPECT_EQ(RootCardinal("_NET_NUMBER_OF_DESKTOPS"), 3) << "no window is left on desk 5";
}

// One row per state. The test body picks its extra check by the probe field and builds the undoing
// request from the change field, which must therefore start with an action and a comma.
struct StateCase {
  const char* name;
  const char* change;   // the -b argument of wmctrl
  const char* state;    // the _NET_WM_STATE_ atom it gives
  // An empty string means that only the atom is checked, both its coming and its going.
  const char* probe;    // a condition the manager's own state shows
};

class EwmhStateTest : public EwmhTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EwmhStateTest, StatesDoWhatTheySay) {
  const StateCase& c = GetParam();
  Start();
  Window w = Mapped("win", 100, 100);
  // Overlaps the first window, which covers 100 to 300 across and 100 to 250 down. The "above"
  // case needs it as a rival to raise.
  Window other = Mapped("other", 150, 150);
  // Kept for the maximized case, which must return to exactly this rectangle.
  const RootRect before = *client().RootGeometry(w);

  Tool({"wmctrl", "-r", "win", "-b", c.change});
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return HasState(w, c.state); }, kWaitTimeout,
                      std::string("_NET_WM_STATE_") + c.state + " after -b " + c.change));
  const std::string what = c.probe;
  if (what == "sticky") {
    // This value stands for all desks; the switch to desk 1 then checks that the window really
    // stays in view.
    EXPECT_EQ(Desk(w), 0xFFFFFFFFL);
    ASSERT_TRUE(Run("Desk 0 1"));
    EXPECT_TRUE(FrameViewable(w)) << "a sticky window stays on every desk";
  } else if (what == "maximized") {
    // The frame, not the client window, has to fill the 1024x768 screen, because the borders count
    // as part of the maximized size.
    auto g = client().RootGeometry(FrameOf(client(), w));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 1024u);
    EXPECT_EQ(g->height, 768u);
  } else if (what == "above") {
    // The order runs from bottom to top, so the later iterator belongs to the higher frame.
    ASSERT_TRUE(Run("Raise", other));
    auto order = client().StackingOrder();
    auto fw = std::find(order.begin(), order.end(), FrameOf(client(), w));
    auto fo = std::find(order.begin(), order.end(), FrameOf(client(), other));
    EXPECT_GT(fw, fo) << "an above window stays over a raised one";
  } else if (what == "hidden") {
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(w) == IconicState; },
                        kWaitTimeout, "iconic"));
  }

  // Swaps only the action before the first comma: "add,maximized_vert,maximized_horz" becomes
  // "remove,maximized_vert,maximized_horz".
  std::string back = c.change;
  back.replace(0, back.find(','), "remove");
  Tool({"wmctrl", "-r", "win", "-b", back});
  if (what == "hidden") return;  // wmctrl finds no hidden window to change back
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !HasState(w, c.state); }, kWaitTimeout,
                      std::string("no _NET_WM_STATE_") + c.state + " after -b " + back));
  if (what == "maximized") {
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return *client().RootGeometry(w) == before; },
                        kWaitTimeout, "the size before maximizing back"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EwmhStateTest,
    ::testing::Values(StateCase{"sticky", "add,sticky", "STICKY", "sticky"},
                      StateCase{"maximized both", "add,maximized_vert,maximized_horz",
                                "MAXIMIZED_VERT", "maximized"},
                      StateCase{"above", "add,above", "ABOVE", "above"},
                      StateCase{"hidden", "add,hidden", "HIDDEN", "hidden"},
                      StateCase{"skip taskbar", "add,skip_taskbar", "SKIP_TASKBAR", ""}),
    tresk_test::CaseName());

TEST_F(EwmhTest, WindowPropertiesFollowTheCommands) {
  Start();
  Window w = Mapped("win", 100, 100);
  auto extents = client().CardinalProperty(w, "_NET_FRAME_EXTENTS");
  ASSERT_TRUE(extents);
  const RootRect frame = *client().RootGeometry(FrameOf(client(), w));
  const RootRect inner = *client().RootGeometry(w);
  // The extents come as left, right, top, bottom. For a frame spanning 100 to 312 across and a
  // client spanning 106 to 306, left is 106 - 100 = 6 and right is 312 - 306 = 6. The far edges
  // are cast to long before subtracting, because the widths are unsigned and a negative difference
  // would wrap.
  EXPECT_EQ(*extents, (std::vector<long>{inner.x - frame.x,
                                         static_cast<long>(frame.x + frame.width) -
                                             static_cast<long>(inner.x + inner.width),
                                         inner.y - frame.y,
                                         static_cast<long>(frame.y + frame.height) -
                                             static_cast<long>(inner.y + inner.height)}));
  auto actions = client().AtomProperty(w, "_NET_WM_ALLOWED_ACTIONS");
  ASSERT_TRUE(actions);
  EXPECT_GE(actions->size(), 8u);

  // Maximizes the height alone, so the horizontal state must not appear.
  ASSERT_TRUE(Run("Maximize 0 100", w));
  EXPECT_EQ(States(w), std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_VERT"});
  // Without arguments the command toggles, so a window maximized in one direction goes back to
  // none. Stick toggles in the same way below.
  ASSERT_TRUE(Run("Maximize", w));
  EXPECT_TRUE(States(w).empty());
  ASSERT_TRUE(Run("Stick", w));
  EXPECT_EQ(States(w), std::vector<std::string>{"_NET_WM_STATE_STICKY"});
  EXPECT_EQ(Desk(w), 0xFFFFFFFFL);
  ASSERT_TRUE(Run("Stick", w));
  EXPECT_EQ(Desk(w), 0);
}

TEST_F(EwmhTest, BadRequestsChangeNothing) {
  Start();
  Window w = Mapped("win", 100, 100);
  Window stranger = client().Create(Placed(600, 100, 50, 50));  // never mapped: not managed
  const RootRect before = *client().RootGeometry(FrameOf(client(), w));

  // Desk numbers are tried beyond the range at both ends, for the current desk and then for a
  // window.
  Send(client().Root(), "_NET_CURRENT_DESKTOP", {99});
  Send(client().Root(), "_NET_CURRENT_DESKTOP", {-5});
  Send(w, "_NET_WM_DESKTOP", {1000});
  // The first item is the action: 0 removes, 1 adds, 2 toggles. One request has a good action with
  // an unknown state, the next a known state with the undefined action 7.
  Send(w, "_NET_WM_STATE", {1, static_cast<long>(client().Intern("_NO_SUCH_STATE")), 0});
  Send(w, "_NET_WM_STATE", {7, static_cast<long>(client().Intern("_NET_WM_STATE_STICKY")), 0});
  // These requests are well formed; what is wrong is the target, a window the manager does not
  // manage.
  Send(stranger, "_NET_WM_STATE", {1, static_cast<long>(client().Intern("_NET_WM_STATE_STICKY")), 0});
  Send(stranger, "_NET_ACTIVE_WINDOW", {2, 0, 0});
  Send(stranger, "_NET_CLOSE_WINDOW", {0, 2});
  // The frame is the manager's own window, not a client, so closing it must not reach the client
  // inside.
  Send(FrameOf(client(), w), "_NET_CLOSE_WINDOW", {0, 2});
  // The sizes and codes are out of range here: stack modes end at 4 (Opposite), move and resize
  // directions at 11, and a width or height of -5 is no size.
  Send(w, "_NET_RESTACK_WINDOW", {2, 0x7fffff, 99});
  Send(w, "_NET_WM_MOVERESIZE", {0, 0, 42, 1, 2});
  Send(w, "_NET_MOVERESIZE_WINDOW", {0, 0, 0, -5, -5});
  Send(w, "_NO_SUCH_MESSAGE", {1, 2, 3});
  // Checks that nothing happened mean something only once the manager has worked through the
  // messages. Without this round trip they could pass merely by running too early.
  ASSERT_TRUE(probe_.RoundTrip());

  EXPECT_EQ(RootCardinal("_NET_CURRENT_DESKTOP"), 0);
  EXPECT_EQ(Desk(w), 0);
  EXPECT_TRUE(States(w).empty());
  EXPECT_TRUE(client().Exists(stranger));
  EXPECT_FALSE(client().AtomProperty(stranger, "_NET_WM_STATE"));
  EXPECT_EQ(*client().RootGeometry(FrameOf(client(), w)), before);
  EXPECT_TRUE(client().Viewable(w));
}

TEST_F(EwmhTest, AHugeStateListAtCaptureIsCutShort) {
  Start();
  // Created by hand rather than with Mapped, because the state list must be on the window before
  // it is mapped; the manager reads it when it takes the window over.
  WindowSpec wspec = Placed(100, 100, 200, 150);
  wspec.name = "huge";
  Window w = client().Create(wspec);
  // Of the 10000 entries only number 3 is STICKY and the rest are BELOW, so a window on all desks
  // proves that the front of the list was read. Format 32 data is passed to Xlib as longs,
  // whatever their size.
  std::vector<long> atoms(10000, static_cast<long>(client().Intern("_NET_WM_STATE_BELOW")));
  atoms[3] = static_cast<long>(client().Intern("_NET_WM_STATE_STICKY"));
  client().SetProperty(w, "_NET_WM_STATE", "ATOM", 32, atoms.data(), static_cast<int>(atoms.size()));
  client().Map(w);
  ASSERT_TRUE(WaitFramed(client(), w, "huge"));
  EXPECT_EQ(Desk(w), 0xFFFFFFFFL) << "a state near the front is taken";
}

// Showing the desktop as a panel's button or `wmctrl -k` does it.
class ShowDesktopTest : public EwmhTest {
 protected:
  // Sets one window for each way the mode may treat it: two shown on desk 0, one already an icon,
  // one on desk 1 and a dock. Start is called here, so the tests must not call it again.
  void SetUp() override {
    EwmhTest::SetUp();
    Start();
    a_ = Mapped("a", 100, 100);
    b_ = Mapped("b", 150, 150);
    icon_ = Mapped("icon", 400, 100);
    ASSERT_TRUE(Run("Iconify", icon_));
    ASSERT_TRUE(WaitState(icon_, IconicState, "iconified by the user"));
    elsewhere_ = Mapped("elsewhere", 500, 300);
    ASSERT_TRUE(Run("WindowsDesk 1", elsewhere_));
    dock_ = Dock("panel");
    // Done last, so that mapping the other windows cannot disturb it. Beta-like order and focus
    // are what leaving the mode has to restore: b_ over a_, with b_ focused.
    ASSERT_TRUE(Run("Raise", b_));
    ASSERT_TRUE(Run("Focus", b_));
  }

  Window Dock(const std::string& name) {
    // A strip along the bottom edge: 738 + 30 = 768.
    WindowSpec wspec = Placed(0, 738, 1024, 30);
    wspec.name = name;
    Window d = client().Create(wspec);
    const long type = static_cast<long>(client().Intern("_NET_WM_WINDOW_TYPE_DOCK"));
    // The type is set between creating and mapping, so the manager already finds a dock when it
    // first handles the window.
    client().SetProperty(d, "_NET_WM_WINDOW_TYPE", "ATOM", 32, &type, 1);
    client().Map(d);
    // Waits for the window itself to be viewable, so it does not depend on a dock having a frame.
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Viewable(d); }, kWaitTimeout,
                        name + " shown"));
    return d;
  }
  bool WaitShowing(long value, const std::string& what) {
    // A missing property reads as -1 and so satisfies neither 0 nor 1.
    return WaitFor(client().Dpy(), [&] { return RootCardinal("_NET_SHOWING_DESKTOP") == value; },
                   kWaitTimeout, what + ": _NET_SHOWING_DESKTOP " + std::to_string(value));
  }
  // What wmctrl -m says of the mode: "ON" or "OFF".
  std::string WmctrlMode() {
    const std::string out = Tool({"wmctrl", "-m"}).output;
    const std::string key = "\"showing the desktop\" mode: ";
    const size_t at = out.find(key);
    // Returning the whole output makes a failed comparison show what wmctrl really printed.
    if (at == std::string::npos) return out;
    // Takes the text from the end of the key up to the newline, so "ON\n" gives two characters.
    // With no newline the count becomes huge and substr stops at the end of the string.
    return out.substr(at + key.size(), out.find('\n', at) - at - key.size());
  }
  // Tells whether the window is an icon, not whether it can be seen: one on another desk still
  // counts as shown.
  bool Shown(Window w) { return client().WmState(w) == NormalState && !HasState(w, "HIDDEN"); }
  // Both properties must agree, so Hidden is stricter than the opposite of Shown.
  bool Hidden(Window w) { return client().WmState(w) == IconicState && HasState(w, "HIDDEN"); }
  // Whether frame a is stacked above frame b.
  bool StackedOver(Window a, Window b) {
    auto order = client().StackingOrder();
    auto fa = std::find(order.begin(), order.end(), FrameOf(client(), a));
    auto fb = std::find(order.begin(), order.end(), FrameOf(client(), b));
    // Both frames must be found, because end() would otherwise compare as higher than any real
    // position.
    return fa != order.end() && fb != order.end() && fa > fb;
  }

  Window a_ = None, b_ = None, icon_ = None, elsewhere_ = None, dock_ = None;
};

TEST_F(ShowDesktopTest, OnIconifiesTheShownWindowsAndOffBringsBackOnlyThose) {
  // Expects a real 0: the property has to exist before the mode is first used, since a missing one
  // would read as -1.
  EXPECT_EQ(RootCardinal("_NET_SHOWING_DESKTOP"), 0);
  EXPECT_EQ(WmctrlMode(), "OFF");

  Tool({"wmctrl", "-k", "on"});
  ASSERT_TRUE(WaitShowing(1, "wmctrl -k on"));
  EXPECT_EQ(WmctrlMode(), "ON");
  EXPECT_TRUE(Hidden(a_));
  EXPECT_TRUE(Hidden(b_));
  EXPECT_FALSE(client().Viewable(FrameOf(client(), a_)));
  EXPECT_TRUE(Hidden(icon_));
  EXPECT_TRUE(client().Viewable(dock_)) << "the panel stays";
  EXPECT_TRUE(Shown(elsewhere_)) << "a window of another desk is left alone";
  for (Window gone : {a_, b_, elsewhere_, dock_})
    EXPECT_NE(client().Focus(), gone) << "the desktop has the focus, not a hidden window";

  Tool({"wmctrl", "-k", "off"});
  ASSERT_TRUE(WaitShowing(0, "wmctrl -k off"));
  EXPECT_EQ(WmctrlMode(), "OFF");
  EXPECT_TRUE(Shown(a_));
  EXPECT_TRUE(Shown(b_));
  EXPECT_TRUE(FrameViewable(a_));
  EXPECT_TRUE(FrameViewable(b_));
  EXPECT_TRUE(StackedOver(b_, a_)) << "the old stacking order";
  EXPECT_EQ(client().Focus(), b_) << "the focus back where it was";
  EXPECT_TRUE(Hidden(icon_)) << "the window the user iconified stays an icon";
  EXPECT_TRUE(Shown(elsewhere_));

  // The property is 0 already, so there is no change to wait for and the requests are settled
  // instead. An off that brought back every icon would show up on icon_.
  Tool({"wmctrl", "-k", "off"});
  ASSERT_TRUE(SettleRequests());
  EXPECT_TRUE(Hidden(icon_)) << "off when already off changes nothing";
  EXPECT_TRUE(Shown(a_));
}

// What ends the mode, and what does not: the windows it iconified then stay
// icons (a later off brings nothing back).
struct EndCase {
  const char* name;
  enum { kDeIconify, kActivate, kNewWindow, kNewDock } what;
  // Whether the event ends the mode by itself, before any off request.
  bool ends;
};

class ShowDesktopEndTest : public ShowDesktopTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ShowDesktopEndTest, ShowingAWindowEndsTheMode) {
  const EndCase& c = GetParam();
  Tool({"wmctrl", "-k", "on"});
  ASSERT_TRUE(WaitShowing(1, "wmctrl -k on"));
  switch (c.what) {
    case EndCase::kDeIconify:
      // The argument -1 asks for de-iconifying only, where a bare Iconify would toggle.
      ASSERT_TRUE(Run("Iconify -1", a_));
      ASSERT_TRUE(WaitState(a_, NormalState, "a de-iconified"));
      break;
    case EndCase::kActivate:
      // This window was never iconified by the mode. Activating it switches to desk 1, which is
      // the change waited for.
      Tool({"wmctrl", "-a", "elsewhere"});
      ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return RootCardinal("_NET_CURRENT_DESKTOP") == 1; },
                          kWaitTimeout, "the desk of the activated window"));
      break;
    case EndCase::kNewWindow:
      Mapped("new", 300, 300);
      break;
    case EndCase::kNewDock:
      Dock("another panel");
      break;
  }
  // A new dock should change nothing, so there is no value to wait for. Settling first gives a
  // wrongly ended mode time to show.
  ASSERT_TRUE(SettleRequests());
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(RootCardinal("_NET_SHOWING_DESKTOP"), c.ends ? 0 : 1) << c.name;
  EXPECT_EQ(WmctrlMode(), c.ends ? "OFF" : "ON") << c.name;
  // None of the cases touches b_, so it tells whether ending the mode wrongly restores the other
  // windows.
  EXPECT_TRUE(Hidden(b_)) << c.name << ": the others stay icons";

  Tool({"wmctrl", "-k", "off"});
  ASSERT_TRUE(SettleRequests());
  EXPECT_EQ(RootCardinal("_NET_SHOWING_DESKTOP"), 0);
  // If the mode has ended, this off finds nothing to restore and b_ stays an icon. After a new
  // dock the mode is still on, so the same off brings b_ back.
  EXPECT_EQ(Shown(b_), !c.ends) << c.name;
  EXPECT_TRUE(Hidden(icon_)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowDesktopEndTest,
                         ::testing::Values(EndCase{"de-iconify", EndCase::kDeIconify, true},
                                           EndCase{"activate", EndCase::kActivate, true},
                                           EndCase{"a new window", EndCase::kNewWindow, true},
                                           EndCase{"a new dock", EndCase::kNewDock, false}),
                         tresk_test::CaseName());

}  // namespace

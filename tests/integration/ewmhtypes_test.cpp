// ewmhtypes_test.cpp: window types and states that change how a window is
// framed, stacked and placed: a dock with a strut (unframed, on every desk,
// above normal windows, never focused, shrinking the work area), fullscreen
// (no decorations, exactly the monitor, above all, and back), dialogs
// centred over their owners, windows that demand attention, and the
// interactive move and resize a client-side decorated window asks for.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bell.h"
#include "tests/support/casename.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/wm_fixture.h"

namespace {


class EwmhTypesTest : public WmTest {
 protected:
  void Start(const std::string& config = "") {
    StartManager("Style \"*\" ClickToFocus\n" + config, probe_);
  }

  Window Named(const std::string& name, WindowSpec wspec) {
    wspec.name = name;
    wspec.wm_class = std::make_pair(name, name);
    return client().Create(wspec);
  }
  Window Mapped(const std::string& name, int x, int y, unsigned w = 200, unsigned h = 150) {
    Window win = Named(name, Placed(x, y, w, h));
    client().Map(win);
    EXPECT_TRUE(WaitFramed(client(), win, name));
    return win;
  }
  void SetAtoms(Window w, const std::string& prop, const std::vector<std::string>& names) {
    std::vector<long> v;
    for (const auto& n : names) v.push_back(static_cast<long>(client().Intern(n)));
    client().SetProperty(w, prop, "ATOM", 32, v.data(), static_cast<int>(v.size()));
  }
  // A bottom panel: a dock with a strut of height pixels along the bottom.
  Window Dock(long height) {
    Window d = Named("panel", Placed(0, 768 - static_cast<int>(height), 1024,
                                     static_cast<unsigned>(std::max(1L, std::min(height, 768L)))));
    SetAtoms(d, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
    client().SetCardinalProperty(d, "_NET_WM_STRUT_PARTIAL",
                                 {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, 1023});
    client().Map(d);
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Viewable(d); }, kWaitTimeout,
                        "the dock shown"));
    EXPECT_TRUE(probe_.RoundTrip());
    return d;
  }

  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }
  long WorkAreaHeight() {
    auto v = client().CardinalProperty(client().Root(), "_NET_WORKAREA");
    return v && v->size() >= 4 ? (*v)[3] : -1;
  }
  bool HasState(Window w, const std::string& state) { return client().HasNetState(w, state); }
  RootRect FrameRect(Window w) {
    auto r = client().RootGeometry(FrameOf(client(), w));
    return r ? *r : RootRect{};
  }
  // Whether frame a is stacked above frame b.
  bool StackedOver(Window a, Window b) {
    auto order = client().StackingOrder();
    auto fa = std::find(order.begin(), order.end(), FrameOf(client(), a));
    auto fb = std::find(order.begin(), order.end(), FrameOf(client(), b));
    return fa != order.end() && fb != order.end() && fa > fb;
  }
  void Wmctrl(const std::string& name, const std::string& change) {
    ProgramResult r = RunProgram(server().Display(), {"wmctrl", "-r", name, "-b", change});
    EXPECT_TRUE(r.exited && r.status == 0) << "wmctrl -r " << name << " -b " << change;
  }
  // wmctrl puts the window named name (client window w) into fullscreen
  // (on) or out of it; true once _NET_WM_STATE says so.
  bool Fullscreen(const std::string& name, Window w, bool on) {
    Wmctrl(name, on ? "add,fullscreen" : "remove,fullscreen");
    return WaitFor(client().Dpy(), [&] { return HasState(w, "FULLSCREEN") == on; }, kWaitTimeout,
                   on ? "_NET_WM_STATE_FULLSCREEN" : "no _NET_WM_STATE_FULLSCREEN");
  }

  ProbeModule probe_{"probe"};
};

TEST_F(EwmhTypesTest, ADockIsUnframedEverywhereOnTopAndShrinksTheWorkArea) {
  Start();
  Window w = Mapped("app", 100, 100);
  Window d = Dock(30);
  EXPECT_EQ(FrameRect(d), *client().RootGeometry(d)) << "no decorations around the dock";
  EXPECT_EQ(client().CardinalProperty(d, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));
  EXPECT_EQ(WorkAreaHeight(), 738);

  ASSERT_TRUE(Run("Maximize", w));
  EXPECT_EQ(FrameRect(w).y + static_cast<int>(FrameRect(w).height), 738)
      << "Maximize stops at the dock";
  ASSERT_TRUE(Run("Raise", w));
  EXPECT_TRUE(StackedOver(d, w)) << "the dock stays above a raised window";

  MovePointer(client().Dpy(), 500, 760);
  ClickButton(client().Dpy(), 1);
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_NE(client().Focus(), d) << "a click does not focus a dock";

  ASSERT_TRUE(probe_.Run("Desk 0 1"));
  EXPECT_TRUE(client().Viewable(d)) << "the dock is on every desk";
  ASSERT_TRUE(probe_.Run("Desk 0 0"));

  client().Destroy(d);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return WorkAreaHeight() == 768; }, kWaitTimeout,
                      "the work area back to the screen when the dock goes"));
}

TEST_F(EwmhTypesTest, AStrutLargerThanTheScreenIsClamped) {
  Start();
  Dock(100000);
  EXPECT_EQ(WorkAreaHeight(), 768) << "a dock that claims everything leaves the screen whole";
  Window w = Mapped("app", 100, 100);
  ASSERT_TRUE(Run("Maximize", w));
  EXPECT_GT(FrameRect(w).height, 100u);
}

TEST_F(EwmhTypesTest, FullscreenCoversTheMonitorAndComesBack) {
  Start("Style \"ontop\" StaysOnTop\n");
  Window w = Mapped("film", 100, 100, 300, 200);
  Window top = Mapped("ontop", 500, 300);
  const RootRect before = *client().RootGeometry(w);
  const RootRect frame_before = FrameRect(w);

  Wmctrl("film", "add,fullscreen");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return HasState(w, "FULLSCREEN"); }, kWaitTimeout,
                      "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_EQ(*client().RootGeometry(w), (RootRect{0, 0, 1024, 768, 0}));
  EXPECT_EQ(FrameRect(w), (RootRect{0, 0, 1024, 768, 0})) << "nothing around the client";
  EXPECT_TRUE(StackedOver(w, top)) << "above the on-top layer";
  EXPECT_EQ(client().CardinalProperty(w, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));

  Wmctrl("film", "remove,fullscreen");
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !HasState(w, "FULLSCREEN"); }, kWaitTimeout,
                      "no _NET_WM_STATE_FULLSCREEN"));
  EXPECT_EQ(*client().RootGeometry(w), before);
  EXPECT_EQ(FrameRect(w), frame_before) << "the frame and its decorations are back";
  size_t viewable_pieces = 0;
  for (Window c : client().Children(FrameOf(client(), w)))
    if (client().Viewable(c)) viewable_pieces++;
  EXPECT_GT(viewable_pieces, 3u) << "title and handles shown again";
}

// What is asked of a fullscreen window that would change its rectangle.
enum class Ask { kCommand, kWmctrl, kMoveResize, kConfigure };

struct FullscreenCase {
  const char* name;
  Ask ask;
  const char* what;  // the command, wmctrl's arguments, or the direction
  bool bell;         // a refused command rings; a client's request is dropped quietly
  // The states afterwards; {"FULLSCREEN"} means nothing changed.
  std::set<std::string> states;
};

class EwmhFullscreenTest : public EwmhTypesTest,
                           public ::testing::WithParamInterface<FullscreenCase> {
 protected:
  std::set<std::string> States(Window w) {
    std::set<std::string> out;
    if (auto atoms = client().AtomProperty(w, "_NET_WM_STATE"))
      for (Atom a : *atoms) out.insert(client().AtomName(a).substr(strlen("_NET_WM_STATE_")));
    return out;
  }
  std::set<std::string> Actions(Window w) {
    std::set<std::string> out;
    if (auto atoms = client().AtomProperty(w, "_NET_WM_ALLOWED_ACTIONS"))
      for (Atom a : *atoms) out.insert(client().AtomName(a).substr(strlen("_NET_WM_ACTION_")));
    return out;
  }
  void Ask(const FullscreenCase& c, Window w) {
    switch (c.ask) {
      case Ask::kCommand:
        ASSERT_TRUE(Run(c.what, w));
        break;
      case Ask::kWmctrl: {
        std::vector<std::string> args{"wmctrl", "-r", "film"};
        for (const char* p = c.what; *p;) {
          const char* e = strchr(p, ' ');
          args.emplace_back(p, e ? e - p : strlen(p));
          p = e ? e + 1 : p + strlen(p);
        }
        ProgramResult r = RunProgram(server().Display(), args);
        ASSERT_TRUE(r.exited && r.status == 0) << "wmctrl -r film " << c.what;
        break;
      }
      case Ask::kMoveResize:
        client().SendRootMessage(w, "_NET_WM_MOVERESIZE", {300, 300, atol(c.what), 1, 1});
        break;
      case Ask::kConfigure:
        XMoveResizeWindow(client().Dpy(), w, 50, 60, 320, 240);
        break;
    }
    client().Sync();
    ASSERT_TRUE(SettleRequests());
  }
};

// A fullscreen window keeps exactly its monitor's rectangle whatever is
// asked of it: Move, Resize and Maximize are refused until it leaves
// fullscreen (a request that leaves fullscreen first is taken), and leaving
// it gives back the window from before.
TEST_P(EwmhFullscreenTest, ItKeepsTheMonitorUntilItLeaves) {
  const FullscreenCase& c = GetParam();
  Start();
  Window w = Mapped("film", 100, 100, 300, 200);
  const RootRect before = *client().RootGeometry(w);
  const RootRect frame_before = FrameRect(w);
  ASSERT_TRUE(Fullscreen("film", w, true));
  const RootRect monitor{0, 0, 1024, 768, 0};
  ASSERT_EQ(*client().RootGeometry(w), monitor);
  for (const char* gone : {"MOVE", "RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
    EXPECT_EQ(Actions(w).count(gone), 0u) << gone << " is not allowed while fullscreen";
  EXPECT_EQ(Actions(w).count("FULLSCREEN"), 1u) << "leaving fullscreen is allowed";

  BellWatch bells(server().Display());
  Ask(c, w);
  if (c.bell) EXPECT_TRUE(bells.WaitBell(c.name));
  EXPECT_EQ(bells.Pending(), 0) << c.name;
  EXPECT_FALSE(PointerGrabbedByOther(client().Dpy())) << "no drag started";
  EXPECT_EQ(States(w), c.states) << c.name;

  if (c.states.count("FULLSCREEN")) {
    EXPECT_EQ(*client().RootGeometry(w), monitor) << c.name;
    EXPECT_EQ(FrameRect(w), monitor) << c.name;
    ASSERT_TRUE(Fullscreen("film", w, false));
    EXPECT_EQ(*client().RootGeometry(w), before) << c.name;
    EXPECT_EQ(FrameRect(w), frame_before) << c.name;
    EXPECT_EQ(States(w), std::set<std::string>{}) << c.name;
  } else {
    // Left fullscreen, then maximized vertically from the window's own place.
    const RootRect f = FrameRect(w);
    EXPECT_EQ(f.x, frame_before.x) << c.name;
    EXPECT_EQ(f.width, frame_before.width) << c.name;
    EXPECT_EQ(f.y, 0) << c.name;
    EXPECT_EQ(f.height, 768u) << c.name;
  }
  EXPECT_EQ(Actions(w).count("MOVE"), 1u) << "a window that is not fullscreen moves";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EwmhFullscreenTest,
    ::testing::Values(
        FullscreenCase{"Maximize", Ask::kCommand, "Maximize", true, {"FULLSCREEN"}},
        FullscreenCase{"Maximize vertically", Ask::kCommand, "Maximize 0 100", true,
                       {"FULLSCREEN"}},
        FullscreenCase{"Resize", Ask::kCommand, "Resize 50 50", true, {"FULLSCREEN"}},
        FullscreenCase{"Move", Ask::kCommand, "Move 10 10", true, {"FULLSCREEN"}},
        FullscreenCase{"state maximized", Ask::kWmctrl, "-b add,maximized_vert,maximized_horz",
                       false, {"FULLSCREEN"}},
        FullscreenCase{"moveresize window", Ask::kWmctrl, "-e 0,10,20,300,200", false,
                       {"FULLSCREEN"}},
        FullscreenCase{"configure request", Ask::kConfigure, "", false, {"FULLSCREEN"}},
        FullscreenCase{"drag move", Ask::kMoveResize, "8", false, {"FULLSCREEN"}},
        FullscreenCase{"drag size", Ask::kMoveResize, "4", false, {"FULLSCREEN"}},
        FullscreenCase{"leave and maximize", Ask::kWmctrl, "-b toggle,fullscreen,maximized_vert",
                       false, {"MAXIMIZED_VERT"}}),
    tresk_test::CaseName());

// A taller title font makes every frame taller; a fullscreen window keeps
// its monitor, and the frame it goes back to is taller, its client as it was.
TEST_F(EwmhTypesTest, ATallerTitleFontLeavesAFullscreenWindowOnItsMonitor) {
  Start();
  Window w = Mapped("film", 100, 100, 300, 200);
  const RootRect before = *client().RootGeometry(w);
  const RootRect frame_before = FrameRect(w);
  ASSERT_TRUE(Fullscreen("film", w, true));
  ASSERT_TRUE(probe_.Run("WindowFont 9x15"));  // 15 pixels high: 2 more than fixed
  EXPECT_EQ(*client().RootGeometry(w), (RootRect{0, 0, 1024, 768, 0}));
  EXPECT_EQ(FrameRect(w), (RootRect{0, 0, 1024, 768, 0}));

  ASSERT_TRUE(Fullscreen("film", w, false));
  const RootRect c = *client().RootGeometry(w), f = FrameRect(w);
  EXPECT_EQ(c.width, before.width);
  EXPECT_EQ(c.height, before.height) << "the client keeps its size";
  EXPECT_EQ(c.y, before.y + 2) << "below the taller title";
  EXPECT_EQ(f.y, frame_before.y);
  EXPECT_EQ(f.height, frame_before.height + 2);
}

TEST_F(EwmhTypesTest, AFullscreenRequestBeforeMapIsTaken) {
  Start();
  Window w = Named("early", Placed(100, 100, 300, 200));
  SetAtoms(w, "_NET_WM_STATE", {"_NET_WM_STATE_FULLSCREEN"});
  client().Map(w);
  ASSERT_TRUE(WaitFor(client().Dpy(),
                      [&] {
                        auto g = client().RootGeometry(w);
                        return g && *g == RootRect{0, 0, 1024, 768, 0};
                      },
                      kWaitTimeout, "the window fullscreen from the start"));
  EXPECT_TRUE(HasState(w, "FULLSCREEN"));
}

TEST_F(EwmhTypesTest, ADialogWithoutPositionIsCentredOverItsOwner) {
  Start();
  Window owner = Mapped("owner", 100, 100, 500, 400);
  WindowSpec wspec;
  wspec.user_position = false;
  wspec.width = 200;
  wspec.height = 100;
  wspec.transient_for = owner;
  Window dialog = Named("dialog", wspec);
  SetAtoms(dialog, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
  client().Map(dialog);
  ASSERT_TRUE(WaitFramed(client(), dialog, "dialog"));
  const RootRect o = FrameRect(owner), d = FrameRect(dialog);
  EXPECT_NEAR(d.x + static_cast<int>(d.width) / 2, o.x + static_cast<int>(o.width) / 2, 1);
  EXPECT_NEAR(d.y + static_cast<int>(d.height) / 2, o.y + static_cast<int>(o.height) / 2, 1);
}

TEST_F(EwmhTypesTest, UrgencyIsShownUntilTheWindowGetsTheFocus) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 400, 100);
  ASSERT_TRUE(Run("Focus", b));
  XWMHints hints{};
  hints.flags = XUrgencyHint;
  XSetWMHints(client().Dpy(), a, &hints);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return HasState(a, "DEMANDS_ATTENTION"); },
                      kWaitTimeout, "a demands attention after its urgency hint"));
  ASSERT_TRUE(Run("Focus", a));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !HasState(a, "DEMANDS_ATTENTION"); },
                      kWaitTimeout, "the attention state gone with the focus"));
}

// Windows of these types that give no position are never placed by hand.
struct TypeCase {
  const char* name;  // the _NET_WM_WINDOW_TYPE_ suffix
  bool framed;       // gets title and handles
  bool centred;      // placed in the middle of the screen when it gives no position
  bool below;        // stays under a raised normal window
};

class EwmhWindowTypeTest : public EwmhTypesTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EwmhWindowTypeTest, TheTypeDecidesFramePlaceAndLayer) {
  const TypeCase& c = GetParam();
  Start();
  Window normal = Mapped("normal", 300, 300);
  WindowSpec wspec;
  wspec.user_position = false;
  wspec.x = 0;
  wspec.y = 0;
  wspec.width = 200;
  wspec.height = 100;
  Window w = Named("typed", wspec);
  SetAtoms(w, "_NET_WM_WINDOW_TYPE", {std::string("_NET_WM_WINDOW_TYPE_") + c.name});
  MovePointer(client().Dpy(), 10, 10);
  client().Map(w);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Viewable(w); }, kWaitTimeout,
                      std::string(c.name) + " shown"));
  ASSERT_TRUE(probe_.RoundTrip());
  const RootRect frame = FrameRect(w), inner = *client().RootGeometry(w);
  EXPECT_EQ(frame != inner, c.framed) << c.name << ": frame " << frame << ", client " << inner;
  if (c.centred) {
    EXPECT_NEAR(frame.x + static_cast<int>(frame.width) / 2, 512, 1) << c.name;
    EXPECT_NEAR(frame.y + static_cast<int>(frame.height) / 2, 384, 1) << c.name;
  }
  ASSERT_TRUE(Run("Raise", normal));
  ASSERT_TRUE(Run("Raise", w));
  EXPECT_EQ(StackedOver(normal, w), c.below) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EwmhWindowTypeTest,
                         ::testing::Values(TypeCase{"SPLASH", false, true, false},
                                           TypeCase{"NOTIFICATION", false, false, false},
                                           TypeCase{"TOOLTIP", false, false, false},
                                           TypeCase{"DESKTOP", false, false, true}),
                         tresk_test::CaseName());

struct MoveResizeCase {
  const char* name;
  long direction;  // of _NET_WM_MOVERESIZE
  int dx, dy;      // how the frame's corner moves
  int dw, dh;      // how its size changes
};

class EwmhMoveResizeTest : public EwmhTypesTest,
                           public ::testing::WithParamInterface<MoveResizeCase> {};

// As a client-side decorated window does it: the client has the button press
// on its header bar, lets its grab go and asks the manager to take over from
// there.
TEST_P(EwmhMoveResizeTest, TheDragFollowsThePointer) {
  const MoveResizeCase& c = GetParam();
  Start();
  Window w = Mapped("csd", 100, 100, 300, 200);
  RequireXTest(client().Dpy());
  XTestGrabControl(client().Dpy(), True);  // the move grabs the server
  const RootRect before = FrameRect(w);
  const int x = before.x + 250, y = before.y + 150;
  Display* watch = XOpenDisplay(server().Display().c_str());
  ASSERT_NE(watch, nullptr);
  XTestGrabControl(watch, True);
  XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
  XSync(watch, False);
  MovePointer(client().Dpy(), x, y);
  PressButton(client().Dpy(), 1);
  XUngrabPointer(client().Dpy(), CurrentTime);
  client().SendRootMessage(w, "_NET_WM_MOVERESIZE", {x, y, c.direction, 1, 1});
  // The manager shows its position/size window when the drag starts; a
  // second connection sees it mapped without a round trip (the server may
  // be grabbed).
  ASSERT_TRUE(WaitForEvent(
      watch,
      [&](const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect; },
      kWaitTimeout, "the manager's drag under way"));
  XCloseDisplay(watch);
  for (int i = 1; i <= 10; i++) MovePointer(client().Dpy(), x + 12 * i, y + 6 * i);
  ReleaseButton(client().Dpy(), 1);
  const RootRect want{before.x + c.dx, before.y + c.dy,
                      static_cast<unsigned>(static_cast<int>(before.width) + c.dw),
                      static_cast<unsigned>(static_cast<int>(before.height) + c.dh), before.border};
  // The dragged edge follows the pointer to the pixel it is on.
  auto near = [](long a, long b) { return a - b >= -1 && a - b <= 1; };
  EXPECT_TRUE(WaitFor(client().Dpy(),
                      [&] {
                        const RootRect r = FrameRect(w);
                        return near(r.x, want.x) && near(r.y, want.y) &&
                               near(r.width, want.width) && near(r.height, want.height) &&
                               (c.dw || r.width == want.width) && (c.dh || r.height == want.height);
                      },
                      kWaitTimeout, std::string(c.name) + " by the drag"))
      << "from " << before << " to " << FrameRect(w) << ", wanted " << want;
}

INSTANTIATE_TEST_SUITE_P(Cases, EwmhMoveResizeTest,
                         ::testing::Values(MoveResizeCase{"move", 8, 120, 60, 0, 0},
                                           MoveResizeCase{"size bottom right", 4, 0, 0, 120, 60},
                                           MoveResizeCase{"size right", 3, 0, 0, 120, 0}),
                         tresk_test::CaseName());

TEST_F(EwmhTypesTest, AMoveResizeCancelOrUnknownDirectionStartsNothing) {
  Start();
  Window w = Mapped("csd", 100, 100, 300, 200);
  for (long direction : {11L, 12L, -1L}) {
    client().SendRootMessage(w, "_NET_WM_MOVERESIZE", {0, 0, direction, 1});
  }
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_FALSE(PointerGrabbedByOther(client().Dpy()));
}

// The client lets its grab go before it asks; a quick hand has the button up
// again by the time the manager reads the request. No drag may start then:
// it would drag the window along with no button held until the next click.
TEST_F(EwmhTypesTest, AMoveResizeAfterTheReleaseStartsNothing) {
  Start();
  Window w = Mapped("csd", 100, 100, 300, 200);
  RequireXTest(client().Dpy());
  XTestGrabControl(client().Dpy(), True);  // a drag would grab the server
  const RootRect before = FrameRect(w);
  const int x = before.x + 250, y = before.y + 150;
  for (long direction : {8L, 4L}) {
    MovePointer(client().Dpy(), x, y);
    ClickButton(client().Dpy(), 1);
    client().SendRootMessage(w, "_NET_WM_MOVERESIZE", {x, y, direction, 1, 1});
    // A manager caught in a drag serves no module until the drag ends.
    ASSERT_TRUE(probe_.RoundTrip()) << "direction " << direction;
    MovePointer(client().Dpy(), x + 80, y + 40);
    ASSERT_TRUE(probe_.RoundTrip()) << "direction " << direction;
    EXPECT_FALSE(PointerGrabbedByOther(client().Dpy())) << "direction " << direction;
    EXPECT_EQ(FrameRect(w), before) << "direction " << direction;
  }
}

}  // namespace

// gtk_test.cpp: a GTK 3 program (tests/support/gtk/gtkclient.py, run with
// Debian's python3-gi) asks for fullscreen, maximize, iconify, present and
// keep-above and sees them happen; its transient dialog is centred over its
// window; a window with a header bar is moved by dragging that and resized
// by dragging its edges; and a real panel (tint2) docks at the screen edge.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/casename.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

std::string Hex(Window w) {
  char buf[32];
  snprintf(buf, sizeof(buf), "0x%lx", w);
  return buf;
}

class GtkTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    dir_ = MakeTempDir("gtk");
    StartManager("Style \"*\" ClickToFocus\n" + ExtraConfig(), probe_);
  }

  // Lines added to the manager's configuration.
  virtual std::string ExtraConfig() const { return ""; }
  // Starts the GTK client for action and waits for its window.
  Window StartGtk(const std::string& action, const std::string& title = "") {
    gtk_ = std::make_unique<Program>(
        server().Display(),
        std::vector<std::string>{"/usr/bin/python3", std::string(TRESK_SOURCE_DIR) + "/tests/support/gtk/gtkclient.py",
                                 action, Log()},
        std::vector<std::pair<std::string, std::string>>{{"NO_AT_BRIDGE", "1"}, {"GDK_BACKEND", "x11"}});
    return WaitNamed(title.empty() ? "gtk-" + action : title);
  }
  Window WaitNamed(const std::string& name) {
    Window found = None;
    WaitFor(client().Dpy(),
            [&] {
              for (Window f : client().StackingOrder())
                for (Window c : client().Children(f))
                  for (Window cc : client().Children(c))
                    if (client().StringProperty(cc, "WM_NAME") == name && client().Viewable(cc)) {
                      found = cc;
                      return true;
                    }
              return false;
            },
            20000ms, "the GTK window " + name + " framed and shown");
    return found;
  }
  void Ask() { kill(gtk_->Pid(), SIGUSR1); }
  std::string Log() const { return dir_ + "/gtk.log"; }
  // Whether GTK reported a window state with flag since it was asked (or
  // at all, when since_asked is false).
  bool Reported(const std::string& flag, bool since_asked = true) {
    std::ifstream in(Log());
    std::string line;
    bool asked = !since_asked;
    while (std::getline(in, line)) {
      if (line.rfind("asked", 0) == 0) asked = true;
      if (asked && line.rfind("state", 0) == 0 && (line + " ").find(" " + flag + " ") != std::string::npos)
        return true;
    }
    return false;
  }
  // The header bar's rectangle on the root, once the client has logged it.
  std::optional<RootRect> HeaderBar() {
    std::optional<RootRect> bar;
    WaitFor(
        [&] {
          std::ifstream in(Log());
          std::string line;
          while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string tag;
            RootRect r;
            if (words >> tag >> r.x >> r.y >> r.width >> r.height && tag == "headerbar") bar = r;
          }
          return bar.has_value();
        },
        kWaitTimeout, "the header bar shown");
    return bar;
  }
  // Presses button 1 at (x, y) and drags the pointer in steps to (x + dx,
  // y + dy), where it releases. GTK hands the drag to the manager at the press
  // (a resize border) or, when moved is true, once the pointer has moved past
  // its drag threshold of 8 pixels (the header bar).
  //
  // The manager grabs the server for the drag and the test's connection is
  // made impervious to that grab (an XTest client that is not, as xdotool,
  // waits for the grab to end, i.e. forever). Even so the X server leaves a
  // client whose request it has read but not run when the grab begins
  // waiting until the grab ends; so no input is sent between the step that
  // starts the drag and the manager having taken it.
  void DragBy(int x, int y, int dx, int dy, bool moved) {
    XTestGrabControl(client().Dpy(), True);
    Display* watch = XOpenDisplay(server().Display().c_str());
    ASSERT_NE(watch, nullptr);
    XTestGrabControl(watch, True);  // for its close
    XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
    XSync(watch, False);
    MovePointer(client().Dpy(), x, y);
    PressButton(client().Dpy(), 1);
    if (moved) {
      // d pixels along the longer axis: up to the threshold in small steps,
      // then past it.
      const int m = std::max(std::abs(dx), std::abs(dy));
      for (int d : {2, 4, 6, 8, 12}) MovePointer(client().Dpy(), x + dx * d / m, y + dy * d / m);
    }
    // The manager shows its position or size window when it takes the drag.
    const bool taken = WaitForEvent(
        watch, [&](const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect; },
        kWaitTimeout, "the manager taking the drag over");
    XCloseDisplay(watch);
    for (int i = 1; i <= 10; i++) MovePointer(client().Dpy(), x + dx * i / 10, y + dy * i / 10);
    ReleaseButton(client().Dpy(), 1);
    ASSERT_TRUE(taken);
  }
  // Still managed and shown: framed, in the client list, WM_STATE Normal.
  void ExpectManaged(Window w) {
    EXPECT_NE(FrameOf(client(), w), w);
    EXPECT_EQ(client().WmState(w), NormalState);
    EXPECT_TRUE(client().Viewable(w));
    auto list = client().CardinalProperty(client().Root(), "_NET_CLIENT_LIST");
    ASSERT_TRUE(list.has_value());
    EXPECT_NE(std::find(list->begin(), list->end(), static_cast<long>(w)), list->end());
  }
  bool HasState(Window w, const std::string& state) { return client().HasNetState(w, state); }

  std::string dir_;
  std::unique_ptr<Program> gtk_;
  ProbeModule probe_{"probe"};
};

struct GtkCase {
  const char* name;    // the action of gtkclient.py
  const char* state;   // the _NET_WM_STATE_ it gives ("" none)
  const char* report;  // the window state GTK reports ("" none)
};

class GtkActions : public GtkTest, public ::testing::WithParamInterface<GtkCase> {};

TEST_P(GtkActions, TakeEffect) {
  const GtkCase& c = GetParam();
  Window w = StartGtk(c.name);
  ASSERT_NE(w, None);
  const std::string action = c.name;
  if (action == "present") {
    // Hidden on another desk and iconified: present brings it back.
    ASSERT_TRUE(probe_.Run("!window " + Hex(w) + " WindowsDesk 1"));
    ASSERT_TRUE(probe_.Run("!window " + Hex(w) + " Iconify"));
    // GTK reports the state it reads when it gets to the events: asked
    // before it has seen the window iconified, it would see no change.
    ASSERT_TRUE(WaitFor([&] { return Reported("ICONIFIED", false); }, kWaitTimeout, "GTK reporting ICONIFIED"));
  }
  Ask();
  if (*c.state) {
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return HasState(w, c.state); }, kWaitTimeout,
                        std::string("_NET_WM_STATE_") + c.state));
  }
  if (*c.report) {
    EXPECT_TRUE(WaitFor([&] { return Reported(c.report); }, kWaitTimeout,
                        std::string("GTK reporting ") + c.report));
  }
  if (action == "fullscreen") {
    EXPECT_EQ(*client().RootGeometry(w), (RootRect{0, 0, 1024, 768, 0}));
  } else if (action == "maximize") {
    EXPECT_EQ(*client().RootGeometry(FrameOf(client(), w)), (RootRect{0, 0, 1024, 768, 0}));
  } else if (action == "iconify") {
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(w) == IconicState; },
                        kWaitTimeout, "iconic"));
  } else if (action == "present") {
    // GTK keeps the X focus on a child of its own; the active window says.
    EXPECT_TRUE(WaitFor(client().Dpy(),
                        [&] {
                          auto a = client().CardinalProperty(client().Root(), "_NET_ACTIVE_WINDOW");
                          return a && !a->empty() && static_cast<Window>((*a)[0]) == w;
                        },
                        kWaitTimeout, "the presented window active"));
    EXPECT_EQ(client().WmState(w), NormalState);
    EXPECT_TRUE(client().Viewable(w)) << "its desk is shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GtkActions,
                         ::testing::Values(GtkCase{"fullscreen", "FULLSCREEN", "FULLSCREEN"},
                                           GtkCase{"maximize", "MAXIMIZED_VERT", "MAXIMIZED"},
                                           GtkCase{"iconify", "HIDDEN", "ICONIFIED"},
                                           GtkCase{"present", "", "FOCUSED"},
                                           GtkCase{"keep_above", "ABOVE", ""}),
                         tresk_test::CaseName());

TEST_F(GtkTest, ATransientDialogIsCentredOverItsWindow) {
  Window parent = StartGtk("dialog");
  Window dialog = WaitNamed("gtk-dialog-child");
  ASSERT_NE(dialog, None);
  const RootRect p = *client().RootGeometry(FrameOf(client(), parent));
  const RootRect d = *client().RootGeometry(FrameOf(client(), dialog));
  EXPECT_NEAR(d.x + static_cast<int>(d.width) / 2, p.x + static_cast<int>(p.width) / 2, 2);
  EXPECT_NEAR(d.y + static_cast<int>(d.height) / 2, p.y + static_cast<int>(p.height) / 2, 2);
}

// Where a drag of a header-bar window starts.
enum class Spot {
  kHeaderBar,    // the header bar, left of its centred title
  kRightEdge,    // GTK's own resize border on the right, half-way down
  kBottomRight,  // its bottom-right corner
};

struct GtkDragCase {
  const char* name;
  Spot spot;
  int dx, dy;  // how far the pointer goes with the button held
  bool moves;  // the window moves by that much; else its size grows by it
  bool wider, taller;
};

class GtkDrag : public GtkTest, public ::testing::WithParamInterface<GtkDragCase> {};

// GTK starts the drag itself (_NET_WM_MOVERESIZE) once the pointer has moved
// past its threshold with the button held on the header bar's empty part or
// on its resize border; the manager follows the pointer from there and ends
// on the release.
TEST_P(GtkDrag, TheWindowFollowsThePointer) {
  const GtkDragCase& c = GetParam();
  Window w = StartGtk("headerbar");
  ASSERT_NE(w, None);
  RequireXTest(client().Dpy());
  const std::optional<RootRect> bar = HeaderBar();
  ASSERT_TRUE(bar.has_value());
  const RootRect before = *client().RootGeometry(w);
  const int right = before.x + static_cast<int>(before.width) - 2;
  const int bottom = before.y + static_cast<int>(before.height) - 2;
  switch (c.spot) {
    case Spot::kHeaderBar:
      // Well clear of the close button on the right.
      DragBy(bar->x + 40, bar->y + static_cast<int>(bar->height) / 2, c.dx, c.dy, true);
      break;
    case Spot::kRightEdge:
      DragBy(right, before.y + static_cast<int>(before.height) / 2, c.dx, c.dy, false);
      break;
    case Spot::kBottomRight:
      DragBy(right, bottom, c.dx, c.dy, false);
      break;
  }
  RootRect want = before;
  if (c.moves) {
    want.x += c.dx;
    want.y += c.dy;
  }
  if (c.wider) want.width += static_cast<unsigned>(c.dx);
  if (c.taller) want.height += static_cast<unsigned>(c.dy);
  // A dragged edge follows the pointer to the pixel it is on.
  auto near = [](long a, long b) { return a - b >= -1 && a - b <= 1; };
  EXPECT_TRUE(WaitFor(client().Dpy(),
                      [&] {
                        const RootRect r = *client().RootGeometry(w);
                        return r.x == want.x && r.y == want.y && near(r.width, want.width) &&
                               near(r.height, want.height) &&
                               (c.wider || r.width == want.width) &&
                               (c.taller || r.height == want.height);
                      },
                      kWaitTimeout, std::string(c.name) + " by the drag"))
      << "from " << before << " to " << *client().RootGeometry(w) << ", wanted " << want;
  ExpectManaged(w);
  // The window is placed before the drag lets the pointer go; the manager
  // serves its modules again once the drag is over.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_FALSE(PointerGrabbedByOther(client().Dpy())) << "the drag ended on the release";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GtkDrag,
    ::testing::Values(GtkDragCase{"header bar", Spot::kHeaderBar, 160, 120, true, false, false},
                      GtkDragCase{"right edge", Spot::kRightEdge, 60, 40, false, true, false},
                      GtkDragCase{"bottom right", Spot::kBottomRight, 60, 40, false, true, true}),
    tresk_test::CaseName());

// A quick flick: GTK lets the pointer go and asks for the drag, and the
// button comes up before the manager has read the request (here the manager
// is held stopped meanwhile). The release went to GTK; no drag may start
// later, or the window would follow the pointer with no button held.
TEST_F(GtkTest, AHeaderBarReleasedBeforeTheManagerTakesOverIsNoDrag) {
  Window w = StartGtk("headerbar");
  ASSERT_NE(w, None);
  RequireXTest(client().Dpy());
  XTestGrabControl(client().Dpy(), True);  // a drag would grab the server
  const std::optional<RootRect> bar = HeaderBar();
  ASSERT_TRUE(bar.has_value());
  const RootRect before = *client().RootGeometry(w);
  // The request goes to the root's substructure: a second connection sees it.
  Display* watch = XOpenDisplay(server().Display().c_str());
  ASSERT_NE(watch, nullptr);
  XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
  XSync(watch, False);
  const Atom moveresize = XInternAtom(watch, "_NET_WM_MOVERESIZE", False);
  ASSERT_TRUE(wm().Pause());
  const int x = bar->x + 40, y = bar->y + static_cast<int>(bar->height) / 2;
  MovePointer(client().Dpy(), x, y);
  PressButton(client().Dpy(), 1);
  for (int d : {2, 4, 6, 8, 12}) MovePointer(client().Dpy(), x + d, y + d / 2);
  const bool asked = WaitForEvent(
      watch,
      [&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.message_type == moveresize &&
               e.xclient.data.l[2] == 8;
      },
      kWaitTimeout, "GTK asking for the move");
  XCloseDisplay(watch);
  ReleaseButton(client().Dpy(), 1);
  wm().Resume();
  ASSERT_TRUE(asked);
  // A manager caught in a drag serves no module until the drag ends.
  ASSERT_TRUE(probe_.RoundTrip());
  MovePointer(client().Dpy(), x + 150, y + 100);
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_FALSE(PointerGrabbedByOther(client().Dpy()));
  EXPECT_EQ(*client().RootGeometry(w), before);
  ExpectManaged(w);
}

// Every move is opaque here: the manager grabs only the pointer, so an
// ordinary XTest client such as xdotool drives the whole drag.
class GtkOpaqueTest : public GtkTest {
 protected:
  std::string ExtraConfig() const override { return "OpaqueMoveSize 100\n"; }
};

TEST_F(GtkOpaqueTest, XdotoolDragsTheWindowByItsHeaderBar) {
  Window w = StartGtk("headerbar");
  ASSERT_NE(w, None);
  const std::optional<RootRect> bar = HeaderBar();
  ASSERT_TRUE(bar.has_value());
  const RootRect before = *client().RootGeometry(w);
  XSelectInput(client().Dpy(), client().Root(), SubstructureNotifyMask);
  client().Sync();
  const int x = bar->x + 40, y = bar->y + static_cast<int>(bar->height) / 2;
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ProgramResult r = RunProgram(server().Display(), std::move(args));
    EXPECT_TRUE(r.exited && r.status == 0) << r.output;
  };
  auto to = [](int v) { return std::to_string(v); };
  // Press, and past GTK's drag threshold in small steps.
  xdotool({"mousemove", to(x), to(y), "mousedown", "1", "mousemove", to(x + 4), to(y + 2),
           "mousemove", to(x + 8), to(y + 4), "mousemove", to(x + 12), to(y + 6)});
  // The release waits for the manager to have the drag: before that it
  // would go to GTK, and then there is no drag.
  ASSERT_TRUE(WaitForEvent(
      client().Dpy(),
      [&](const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect; },
      kWaitTimeout, "the manager taking the drag over"));
  xdotool({"mousemove", to(x + 60), to(y + 40), "mousemove", to(x + 120), to(y + 80),
           "mousemove", to(x + 180), to(y + 100), "mouseup", "1"});
  const RootRect want{before.x + 180, before.y + 100, before.width, before.height, before.border};
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return *client().RootGeometry(w) == want; },
                      kWaitTimeout, "the window where the pointer left it"))
      << "from " << before << " to " << *client().RootGeometry(w) << ", wanted " << want;
  ExpectManaged(w);
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_FALSE(PointerGrabbedByOther(client().Dpy())) << "the drag ended on the release";
}

TEST_F(GtkTest, Tint2DocksAtTheBottom) {
  Program tint2(server().Display(), {"tint2"});
  Window panel = WaitNamed("tint2");
  ASSERT_NE(panel, None);
  auto area = client().CardinalProperty(client().Root(), "_NET_WORKAREA");
  ASSERT_TRUE(area && area->size() >= 4);
  const RootRect g = *client().RootGeometry(panel);
  EXPECT_EQ(FrameOf(client(), panel) != panel ? *client().RootGeometry(FrameOf(client(), panel)) : g, g)
      << "the panel is not framed";
  EXPECT_EQ((*area)[1] + (*area)[3], static_cast<long>(g.y)) << "the work area ends at the panel";
}

}  // namespace

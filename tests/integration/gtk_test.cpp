// gtk_test.cpp: a GTK 3 program (tests/support/gtk/gtkclient.py, run with
// Debian's python3-gi) asks for fullscreen, maximize, iconify, present and
// keep-above and sees them happen; its transient dialog is centred over its
// window; and a real panel (tint2) docks at the screen edge.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <signal.h>

#include <cstdio>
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
    StartManager("Style \"*\" ClickToFocus\n", probe_);
  }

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
  // Whether GTK reported a window state with flag since it was asked.
  bool Reported(const std::string& flag) {
    std::ifstream in(Log());
    std::string line;
    bool asked = false;
    while (std::getline(in, line)) {
      if (line.rfind("asked", 0) == 0) asked = true;
      if (asked && line.rfind("state", 0) == 0 && (line + " ").find(" " + flag + " ") != std::string::npos)
        return true;
    }
    return false;
  }
  bool HasState(Window w, const std::string& state) {
    auto atoms = client().AtomProperty(w, "_NET_WM_STATE");
    if (!atoms) return false;
    for (Atom a : *atoms)
      if (client().AtomName(a) == "_NET_WM_STATE_" + state) return true;
    return false;
  }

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

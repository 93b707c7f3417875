// iconwindows_test.cpp: icon windows that clients name in WM_HINTS and that
// are not plain icons: an icon window the client gives up (it names an icon
// pixmap instead) and maps later as a window of its own, and icon windows
// that are the client window itself, the root, or another client's window,
// at the first iconify, at an iconic start and across a restart.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "tests/support/frame_pieces.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {

class IconWindowsTest : public WmTest {
 protected:
  Display *D() { return client().Dpy(); }

  void Start() { StartManager("", probe_); }

  bool Run(const std::string &cmd, Window w) { return probe_.RunOn(w, cmd); }


  // w is iconified the usual way: in its hidden frame, its label shown.
  void ExpectIconified(Window w, const std::string &what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WaitState(w, IconicState, what));
    EXPECT_TRUE(WaitFor(D(), [&] { return LabelOf(w) != None && client().Viewable(LabelOf(w)); },
                        kWaitTimeout, "the icon label of " + what + " shown"));
    const Window frame = FrameOf(client(), w);
    EXPECT_TRUE(frame != None && frame != w) << what << " is no longer in its frame";
    EXPECT_FALSE(client().Viewable(w));
  }

  // Restarts the manager in place and waits until the new instance is ready.
  void Restart() {
    const Window park = wm().FocusPark();
    wm().Signal(SIGUSR1);
    ASSERT_TRUE(WaitFor(D(), [&] { return !client().Exists(park); }, kWaitTimeout,
                        "the instance before the restart to go"));
    probe_.ForgetAnswers();
    ASSERT_TRUE(wm().WaitReady());
  }

  ProbeModule probe_{"iconwindows"};
};

TEST_F(IconWindowsTest, AnIconWindowGivenUpAndMappedLaterIsAWindowOfItsOwn) {
  Start();
  WindowSpec icon_spec = Placed(600, 400, 40, 40);
  icon_spec.name = "old icon";
  const Window icon = client().Create(icon_spec);
  WindowSpec wspec = Placed(300, 200, 200, 100);
  wspec.name = "owner";
  XWMHints h{};
  h.flags = IconWindowHint;
  h.icon_window = icon;
  wspec.hints = h;
  const Window w = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFramed(client(), w, "the owner"));

  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(icon); }, kWaitTimeout, "the icon window shown"));
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, NormalState, "back from the icon"));

  // The client takes an icon pixmap instead, then withdraws its window.
  const Pixmap pm = XCreatePixmap(D(), client().Root(), 16, 16, 1);
  XWMHints pixmap_hints{};
  pixmap_hints.flags = IconPixmapHint;
  pixmap_hints.icon_pixmap = pm;
  XSetWMHints(D(), w, &pixmap_hints);
  client().Sync();
  ASSERT_TRUE(probe_.RoundTrip());
  client().Unmap(w);
  ASSERT_TRUE(WaitState(w, WithdrawnState, "withdrawn"));

  // Its old icon window, mapped now, is a client window like any other.
  client().Map(icon);
  EXPECT_TRUE(WaitFramed(client(), icon, "the old icon window"));
  EXPECT_TRUE(probe_.RoundTrip()) << "the manager answers after the map";
  EXPECT_TRUE(wm().Alive());
  XFreePixmap(D(), pm);
}

// Icon windows that are not the client's to give.
enum class Named { Itself, Root, OtherClient };

struct BadIconCase {
  const char *name;
  Named icon;
  bool starts_iconic;
};

class BadIconWindow : public IconWindowsTest, public ::testing::WithParamInterface<BadIconCase> {};

TEST_P(BadIconWindow, IsIgnoredAndBothWindowsStayManaged) {
  const BadIconCase &c = GetParam();
  Start();
  Window other = None;
  if (c.icon == Named::OtherClient) {
    WindowSpec s = Placed(600, 400, 150, 100);
    s.name = "other";
    other = client().CreateMapped(s);
    ASSERT_TRUE(WaitFramed(client(), other, "the other client"));
  }
  WindowSpec wspec = Placed(200, 150, 200, 100);
  wspec.name = "namer";
  wspec.icon_name = "namer";
  const Window w = client().Create(wspec);
  XWMHints h{};
  h.flags = IconWindowHint | (c.starts_iconic ? StateHint : 0);
  h.initial_state = IconicState;
  h.icon_window = c.icon == Named::Itself ? w : c.icon == Named::Root ? client().Root() : other;
  XSetWMHints(D(), w, &h);
  client().Map(w);
  if (c.starts_iconic) {
    ExpectIconified(w, "the client started iconic");
  } else {
    ASSERT_TRUE(WaitFramed(client(), w, "the client"));
    ASSERT_TRUE(Run("Iconify", w));
    ExpectIconified(w, "the client after Iconify");
  }
  if (other != None) {
    EXPECT_TRUE(WaitFramed(client(), other, "the other client, untouched"));
  }

  ASSERT_NO_FATAL_FAILURE(Restart());
  ExpectIconified(w, "the client after a restart");
  if (other != None) {
    EXPECT_TRUE(WaitFramed(client(), other, "the other client after a restart"));
  }

  ASSERT_TRUE(Run("Iconify", w));
  EXPECT_TRUE(WaitFramed(client(), w, "the client back from its icon"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadIconWindow,
    ::testing::Values(BadIconCase{"Itself", Named::Itself, false},
                      BadIconCase{"ItselfStartingIconic", Named::Itself, true},
                      BadIconCase{"Root", Named::Root, false},
                      BadIconCase{"RootStartingIconic", Named::Root, true},
                      BadIconCase{"OtherClient", Named::OtherClient, false},
                      BadIconCase{"OtherClientStartingIconic", Named::OtherClient, true}),
    tresk_test::CaseName());

// Two clients in normal state naming each other's window, or their own:
// a restart frames both again.
TEST_F(IconWindowsTest, WindowsNamedAsIconWindowsAreCapturedAgainAtARestart) {
  Start();
  WindowSpec sa = Placed(100, 100, 200, 100), sb = Placed(500, 300, 200, 100), sc = Placed(300, 500, 150, 80);
  sa.name = "a";
  sb.name = "b";
  sc.name = "c";
  const Window a = client().Create(sa), b = client().Create(sb), c = client().Create(sc);
  XWMHints h{};
  h.flags = IconWindowHint;
  h.icon_window = b;
  XSetWMHints(D(), a, &h);
  h.icon_window = c;
  XSetWMHints(D(), c, &h);
  for (Window x : {a, b, c}) client().Map(x);
  for (Window x : {a, b, c}) ASSERT_TRUE(WaitFramed(client(), x, "window " + Hex(x)));

  ASSERT_NO_FATAL_FAILURE(Restart());
  for (Window x : {a, b, c}) {
    EXPECT_TRUE(WaitFramed(client(), x, "window " + Hex(x) + " after the restart"));
    EXPECT_EQ(NormalState, client().WmState(x).value_or(-1)) << Hex(x);
  }
}

}  // namespace

// desks_test.cpp: the virtual desktop as a user sees it: switching desks
// hides one desk's frames and shows another's and gives the focus back to the
// window that had it; GotoPage and Scroll move every frame but the sticky
// ones; pushing the pointer against an edge scrolls and warps the pointer;
// the pan frames exist only where the view has room.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {


// Fixture that drives the manager with commands sent through a probe module and checks the result
// from two sides: the packets the module received after a mark, and the state of the frames on the
// X server. The screen is 1024 by 768 and the view's largest offset is (2048, 1536), so a desk is
// three pages wide and three high unless a test changes it. Start comes first in each test, since
// Mapped and Run need a running manager and probe.
class DesksTest : public WmTest {
 protected:
  // The Sticky style is matched by window name, so a test gets a sticky window by passing "sticky"
  // to Mapped.
  void Start(const std::string& config = "") {
    StartManager("Style \"sticky\" Sticky\n" + config, probe_);
  }

  Window Mapped(const std::string& name, int x, int y) {
    return MapFramed(WithName(Placed(x, y, 200, 150), name), name);
  }

  bool Run(const std::string& cmd) { return probe_.Run(cmd); }
  // Runs the command with w as its window, for commands such as Iconify or WindowsDesk that act on
  // one.
  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  int FrameX(Window w) {
    auto r = client().RootGeometry(FrameOf(client(), w));
    // The fallback lies far from real positions: a frame one page to the left is at about -924, so
    // a failed lookup does not pass for one.
    return r ? r->x : -99999;
  }
  bool FrameViewable(Window w) { return client().Viewable(FrameOf(client(), w)); }

  // The last PKT_NEW_PAGE since mark: Vx, Vy, desk, VxMax, VyMax.
  std::vector<uint32_t> LastNewPage(size_t mark) {
    auto lines = probe_.LinesOfType(mark, "PKT_NEW_PAGE");
    // The last packet counts when several came. The result is empty when none did.
    return lines.empty() ? std::vector<uint32_t>{} : lines.back().words;
  }

  // The four pan frames: InputOnly children of the root two pixels thick
  // along the edges, in the order top, left, right, bottom.
  std::vector<Window> PanFrames() {
    // A slot stays None when no window fits it, so callers can tell which edge lacks its frame.
    std::vector<Window> found(4, None);
    for (Window child : client().StackingOrder()) {
      auto a = client().Attributes(child);
      if (!a || a->c_class != InputOnly) continue;
      // On a 1024 by 768 screen the top frame starts at (0, 0), the side frames start below it at
      // y 2, the right one at x 1022 and the bottom one at y 766. The map state is not compared,
      // so an unmapped pan frame is found too.
      if (a->x == 0 && a->y == 0 && a->width == 1024 && a->height == 2) found[0] = child;
      if (a->x == 0 && a->y == 2 && a->width == 2) found[1] = child;
      if (a->x == 1022 && a->y == 2 && a->width == 2) found[2] = child;
      if (a->x == 0 && a->y == 766 && a->width == 1024) found[3] = child;
    }
    return found;
  }

  std::pair<int, int> Pointer() {
    Window root, child;
    int x, y, wx, wy;
    unsigned mask;
    // XQueryPointer fills all of its out parameters, but only the root coordinates are used.
    XQueryPointer(client().Dpy(), client().Root(), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  ProbeModule probe_{"probe"};
};

TEST_F(DesksTest, DeskSwitchHidesOneDeskAndShowsTheOther) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 400, 100);
  // Moves b away while desk 0 stays on the screen, so b's frame must vanish without a desk switch.
  ASSERT_TRUE(Run("WindowsDesk 1", b));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !FrameViewable(b); }, kWaitTimeout,
                      "b's frame hidden after WindowsDesk 1"));
  EXPECT_EQ(client().WmState(b), NormalState) << "a window on another desk is not iconic";

  size_t mark = probe_.Mark();
  // A first number of 0 makes the second one the desk to show. Any other first number is added to
  // the current desk, as in "Desk -1 0" below, which leads from 1 to 0.
  ASSERT_TRUE(Run("Desk 0 1"));
  EXPECT_FALSE(FrameViewable(a)) << "desk 0's window is hidden";
  EXPECT_TRUE(FrameViewable(b)) << "desk 1's window is shown";
  EXPECT_EQ(client().WmState(a), NormalState);
  auto desks = probe_.LinesOfType(mark, "PKT_NEW_DESK");
  // Exactly one packet: a switch is announced once, however many frames it hides and shows.
  ASSERT_EQ(desks.size(), 1u);
  EXPECT_EQ(desks[0].words, std::vector<uint32_t>{1});

  mark = probe_.Mark();
  ASSERT_TRUE(Run("Desk 0 1"));
  EXPECT_TRUE(probe_.LinesOfType(mark, "PKT_NEW_DESK").empty())
      << "switching to the desk shown sends nothing";

  ASSERT_TRUE(Run("Desk -1 0"));
  EXPECT_TRUE(FrameViewable(a));
  EXPECT_FALSE(FrameViewable(b));
}

TEST_F(DesksTest, DeskArithmetic) {
  Start();
  struct Step {
    const char *command;
    uint32_t desk;
  };
  // The steps build on each other, starting at desk 0: 0 - 1 = -1, then -1 + 1 = 0, then straight
  // to 3, then 3 + 2 = 5, then 0. Packet words are unsigned, hence the cast of -1.
  const Step steps[] = {
      {"Desk -1 0", static_cast<uint32_t>(-1)},
      {"Desk 1 0", 0},
      {"Desk 0 3", 3},
      {"Desk 2", 5},  // one number: a delta
      {"Desk", 0},    // no numbers: desk 0
  };
  for (const Step &s : steps) {
    size_t mark = probe_.Mark();
    ASSERT_TRUE(Run(s.command));
    auto desks = probe_.LinesOfType(mark, "PKT_NEW_DESK");
    // Each step leaves the desk the one before it reached, so one packet is due every time. A step
    // to the desk already shown would send none.
    ASSERT_EQ(desks.size(), 1u) << s.command;
    EXPECT_EQ(desks[0].words[0], s.desk) << s.command;
  }
}

TEST_F(DesksTest, FocusReturnsWithTheDesk) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window other = Mapped("other", 400, 100);
  ASSERT_TRUE(Run("Focus", a));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == a; }, kWaitTimeout,
                      "a focused"));
  // Gives desk 1 a window of its own and leaves a alone on desk 0.
  ASSERT_TRUE(Run("WindowsDesk 1", other));
  ASSERT_TRUE(Run("Desk 0 1"));
  EXPECT_NE(client().Focus(), a) << "a hidden window keeps no focus";
  ASSERT_TRUE(Run("Desk 0 0"));
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == a; }, kWaitTimeout,
                      "the click-to-focus window that had the focus on desk 0 has it again"));
}

TEST_F(DesksTest, PagesMoveEveryFrameButTheStickyOnes) {
  Start();
  Window plain = Mapped("plain", 100, 100);
  Window sticky = Mapped("sticky", 500, 100);
  // Positions on page (0, 0), against which the later moves are measured.
  const int plain_x = FrameX(plain), sticky_x = FrameX(sticky);

  size_t mark = probe_.Mark();
  // Page 1 puts the view at x 1024, so a plain frame moves left by that much. The y offset stays
  // 0.
  ASSERT_TRUE(Run("GotoPage 1 0"));
  EXPECT_EQ(FrameX(plain), plain_x - 1024);
  EXPECT_EQ(FrameX(sticky), sticky_x) << "a sticky window stays on the screen";
  EXPECT_EQ(LastNewPage(mark), (std::vector<uint32_t>{1024, 0, 0, 2048, 1536}));

  mark = probe_.Mark();
  // Without a suffix the number is a percentage of the screen: -100 is -1024 pixels, which brings
  // the view from 1024 back to 0.
  ASSERT_TRUE(Run("Scroll -100 0"));
  EXPECT_EQ(FrameX(plain), plain_x);
  EXPECT_EQ(LastNewPage(mark)[0], 0u);

  mark = probe_.Mark();
  // Page 5 would lie at x 5120 and y 3840. Both are held at the limits, 2048 and 1536.
  ASSERT_TRUE(Run("GotoPage 5 5"));
  EXPECT_EQ(LastNewPage(mark), (std::vector<uint32_t>{2048, 1536, 0, 2048, 1536}))
      << "pages beyond the desk end at its bottom-right page";

  mark = probe_.Mark();
  // Only the horizontal number is given, yet both offsets return to 0, because a scroll this large
  // wraps around.
  ASSERT_TRUE(Run("Scroll 100000 0"));
  EXPECT_EQ(LastNewPage(mark), (std::vector<uint32_t>{0, 0, 0, 2048, 1536}))
      << "wrapping right from the bottom-right page goes to the top-left page";

  mark = probe_.Mark();
  // Starts from x 0. As a percentage, 50 would give 512, so the 50 in the packet shows that the
  // suffix was honoured.
  ASSERT_TRUE(Run("Scroll 50p 0"));
  EXPECT_EQ(LastNewPage(mark)[0], 50u)
      << "a command that ends right after its second number keeps the first suffix: 50 pixels";
}

TEST_F(DesksTest, GotoPageErrors) {
  Start();
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("GotoPage 1"));
  // With one argument missing the view does not move, so no page packet is sent.
  EXPECT_TRUE(probe_.LinesOfType(mark, "PKT_NEW_PAGE").empty());
  EXPECT_GE(wm().CountInStderr("GotoPage requires two arguments"), 1);
  ASSERT_TRUE(Run("GotoPage 1p 0p"));
  EXPECT_GE(wm().CountInStderr("GotoPage arguments should be unitless"), 1);
  EXPECT_EQ(LastNewPage(mark)[0], 1024u) << "the numbers are used as pages anyway";
  // The errors were provoked on purpose. They have to be allowed before the manager is stopped,
  // when its error output is checked.
  wm().AllowStderr("GotoPage");
}

TEST_F(DesksTest, PushingTheRightEdgeScrollsAndWarps) {
  Start("EdgeScroll 100 100\n");
  Window w = Mapped("w", 100, 100);
  const int x0 = FrameX(w);
  RequireXTest(client().Dpy());
  // Starts in the middle, so that the move to x 1023 enters the right pan frame, which covers x
  // 1022 and 1023.
  MovePointer(client().Dpy(), 500, 400);
  client().Sync();
  size_t mark = probe_.Mark();
  MovePointer(client().Dpy(), 1023, 400);
  client().Sync();
  ASSERT_GE(probe_.WaitForType(mark, "PKT_NEW_PAGE"), 0);
  // The page packet may arrive before the manager is done with the push. After the round trip the
  // frame and the pointer can be checked.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(LastNewPage(mark)[0], 1024u);
  EXPECT_EQ(FrameX(w), x0 - 1024);
  // The view moved on by 1024, and x 3 lies just past the left pan frame, which covers x 0 and 1.
  // The warp therefore does not land on the opposite edge.
  EXPECT_EQ(Pointer().first, 3) << "the pointer is warped off the edge, one page back";
  EXPECT_FALSE(probe_.LinesOfType(mark, "PKT_PAGING_EDGE").empty());
}

TEST_F(DesksTest, EdgeTouchedAndLeftInOneMovementDoesNotScroll) {
  Start("EdgeScroll 100 100\n");
  Window w = Mapped("w", 100, 100);
  const int x0 = FrameX(w);
  RequireXTest(client().Dpy());
  MovePointer(client().Dpy(), 500, 400);
  // The manager has dealt with the move to the middle before the mark is taken and the pause
  // begins.
  ASSERT_TRUE(probe_.RoundTrip());
  size_t mark = probe_.Mark();
  // While the manager is busy: the leave is queued behind the enter.
  ASSERT_TRUE(wm().Pause());
  // Both movements happen during the pause, so on resuming the manager finds the enter and the
  // leave waiting together.
  MovePointerThrough(client().Dpy(), {{1023, 400}, {500, 400}});
  wm().Resume();
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(probe_.LinesOfType(mark, "PKT_NEW_PAGE").empty()) << "the view scrolled";
  EXPECT_TRUE(probe_.LinesOfType(mark, "PKT_PAGING_EDGE").empty());
  EXPECT_EQ(FrameX(w), x0);
  EXPECT_EQ(Pointer().first, 500) << "the pointer is where it was left";

  // Resting on the edge still scrolls.
  MovePointer(client().Dpy(), 1023, 400);
  // The earlier mark still serves, because the check above found no page packet after it.
  EXPECT_GE(probe_.WaitForType(mark, "PKT_NEW_PAGE"), 0);
}

// With wrap-around edge scrolling every edge of the first page leads on: the
// left and top edges to the last page in that direction.
struct WrapCase {
  // One push against an edge, starting on page (0, 0), and the view offset it must lead to.
  const char *name;
  int from_x, from_y, to_x, to_y;  // pointer before and at the push
  uint32_t vx, vy;                 // the view after the push
};

class WrapAround : public DesksTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapAround, PushingAnEdgeOfTheFirstPageScrolls) {
  const WrapCase &c = GetParam();
  // The same large amount that wraps around in the Scroll command.
  Start("EdgeScroll 100000 100000\n");
  RequireXTest(client().Dpy());
  MovePointer(client().Dpy(), 500, 400);
  ASSERT_TRUE(probe_.RoundTrip());
  std::vector<Window> pans = PanFrames();
  // Wrapping gives the top and left edges somewhere to go even at offset (0, 0), so all four
  // frames must be mapped. The push has to wait for that, since an unmapped frame gets no enter
  // event.
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] {
    for (Window p : pans)
      if (!client().Viewable(p)) return false;
    return true;
  }, kWaitTimeout, "all four pan frames mapped on the first page"));
  MovePointer(client().Dpy(), c.from_x, c.from_y);
  client().Sync();
  size_t mark = probe_.Mark();
  MovePointer(client().Dpy(), c.to_x, c.to_y);
  client().Sync();
  ASSERT_GE(probe_.WaitForType(mark, "PKT_NEW_PAGE"), 0);
  ASSERT_TRUE(probe_.RoundTrip());
  std::vector<uint32_t> page = LastNewPage(mark);
  // Guards the two index accesses below.
  ASSERT_GE(page.size(), 2u);
  EXPECT_EQ(page[0], c.vx);
  EXPECT_EQ(page[1], c.vy);
}

// Left wraps from 0 to the last column, 2 * 1024 = 2048, and Top to the last row, 2 * 768 = 1536.
// Right has a page beside it and moves on by one, to 1024.
INSTANTIATE_TEST_SUITE_P(Cases, WrapAround,
                         ::testing::Values(WrapCase{"Left", 500, 400, 0, 400, 2048, 0},
                                           WrapCase{"Top", 500, 400, 500, 0, 0, 1536},
                                           WrapCase{"Right", 500, 400, 1023, 400, 1024, 0}),
                         tresk_test::CaseName());

TEST_F(DesksTest, ResistanceAboveTenSecondsOnlyNotifies) {
  Start("EdgeResistance 10000 0\n");
  RequireXTest(client().Dpy());
  MovePointer(client().Dpy(), 500, 400);
  client().Sync();
  size_t mark = probe_.Mark();
  MovePointer(client().Dpy(), 1023, 400);
  client().Sync();
  // Waiting for the edge packet first proves that the push was noticed. Only then does the lack of
  // a page packet show that the manager chose not to scroll.
  ASSERT_GE(probe_.WaitForType(mark, "PKT_PAGING_EDGE"), 0);
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(probe_.LinesOfType(mark, "PKT_NEW_PAGE").empty()) << "nothing scrolls";
  // Without a scroll there is no warp either, so the pointer stays where it was pushed.
  EXPECT_EQ(Pointer().first, 1023);
}

TEST_F(DesksTest, PanFramesWhereTheViewHasRoom) {
  Start();
  ASSERT_TRUE(probe_.RoundTrip());
  std::vector<Window> pans = PanFrames();
  // settle and the checks below index this list by edge, so all four windows must be there. They
  // are looked up once and stay the same windows while they are mapped and unmapped.
  for (Window p : pans) ASSERT_NE(p, None) << "four pan frames exist";
  // A command is answered once it ran, maybe before the server has done the
  // maps and unmaps it asked for: wait for the frames (top, left, right,
  // bottom) to show as wanted, then check each.
  auto settle = [&](std::vector<bool> want, const std::string& what) {
    return WaitFor(client().Dpy(), [&] {
      // The wanted states are in the order of PanFrames. One mismatch makes the wait try again.
      for (size_t i = 0; i < want.size(); i++)
        if (client().Viewable(pans[i]) != want[i]) return false;
      return true;
    }, kWaitTimeout, what);
  };
  EXPECT_TRUE(settle({false, false, true, true}, "pan frames on the right and bottom only"));
  EXPECT_FALSE(client().Viewable(pans[0])) << "top: the view is at the top";
  EXPECT_FALSE(client().Viewable(pans[1])) << "left: the view is at the left";
  EXPECT_TRUE(client().Viewable(pans[2])) << "right: there is room";
  EXPECT_TRUE(client().Viewable(pans[3])) << "bottom: there is room";

  // Page (2, 2) is the last one in both directions, with the view at (2048, 1536), so only the way
  // back is open.
  ASSERT_TRUE(Run("GotoPage 2 2"));
  EXPECT_TRUE(settle({true, true, false, false}, "pan frames on the top and left only on page (2, 2)"));
  EXPECT_TRUE(client().Viewable(pans[0]));
  EXPECT_TRUE(client().Viewable(pans[1]));
  EXPECT_FALSE(client().Viewable(pans[2]));
  EXPECT_FALSE(client().Viewable(pans[3]));

  ASSERT_TRUE(Run("EdgeScroll 0 0"));
  EXPECT_TRUE(settle({false, false, false, false}, "no pan frame without edge scrolling"));
  for (int i = 0; i < 4; i++) EXPECT_FALSE(client().Viewable(pans[i])) << "pan frame " << i;

  // Brings scrolling back and waits on the first page until two frames show again. The frames that
  // vanish after DesktopSize 1 1 are then gone because of the desk's size and nothing else.
  ASSERT_TRUE(Run("EdgeScroll 100 100"));
  ASSERT_TRUE(Run("GotoPage 0 0"));
  ASSERT_TRUE(settle({false, false, true, true}, "pan frames on the right and bottom again"));
  ASSERT_TRUE(Run("DesktopSize 1 1"));
  EXPECT_TRUE(settle({false, false, false, false}, "no pan frame on a one-page desk"));
  for (int i = 0; i < 4; i++)
    EXPECT_FALSE(client().Viewable(pans[i])) << "a one-page desk has no room: " << i;
}

TEST_F(DesksTest, QuitGivesWindowsBackAtTheirDeskPosition) {
  Start();
  Window w = Mapped("w", 100, 100);
  ASSERT_TRUE(Run("GotoPage 1 0"));
  ASSERT_LT(FrameX(w), 0) << "the window is off the screen on page (1, 0)";
  // The manager has to be gone before the checks, as the window is handed back to the root when it
  // ends.
  wm().Stop();
  auto after = client().RootGeometry(w);
  ASSERT_TRUE(after);
  EXPECT_EQ(client().Parent(w), client().Root());
  // If the view had stayed on page (1, 0), the window would be left near 100 - 1024 = -924, out of
  // the user's reach.
  EXPECT_EQ(after->x, 100) << "the view went back to the first page first";
  EXPECT_EQ(after->y, 100);
}

TEST_F(DesksTest, RestartKeepsEachWindowOnItsDeskAndTheDeskShown) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 400, 100);
  ASSERT_TRUE(Run("WindowsDesk 1", b));
  ASSERT_TRUE(Run("Desk 0 1"));
  // The old frame IDs tell the new instance's frames from the ones that are there before the
  // restart takes effect.
  const Window old_a = FrameOf(client(), a), old_b = FrameOf(client(), b);
  ASSERT_NE(old_a, None);
  // SIGUSR1 makes the manager restart itself.
  wm().Signal(SIGUSR1);
  // The new instance frames both windows again: b shown on desk 1, a hidden.
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] {
    // FrameOf can give None or the window itself while the windows change hands, so the wait also
    // asks for b to be visible and a to be hidden.
    Window fa = FrameOf(client(), a), fb = FrameOf(client(), b);
    return fa != None && fb != None && fa != old_a && fb != old_b && client().Viewable(fb) &&
           !client().Viewable(fa);
  }, kWaitTimeout, "both windows framed again, only desk 1's shown"));
  EXPECT_EQ(client().WmState(a), NormalState);
}

// What the window list says of an iconified window: its desk and the icon
// place and size of its PKT_ICONIFY.
struct ListedIcon {
  // Stays -1 when the window is not in the list, just as icon stays empty when no PKT_ICONIFY
  // names it.
  long desk = -1;
  std::vector<uint32_t> icon;  // x, y, width, height
};

TEST_F(DesksTest, AnIconNotShownOnTheDeskIsListedWithoutAPlace) {
  Start();
  Window w = Mapped("w", 100, 100);
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().WmState(w) == IconicState; }, kWaitTimeout,
                      "the window iconified"));
  auto label_shown = [&] {
    // The second word of WM_STATE is the icon window's ID, so the check follows the window the
    // manager itself announces.
    auto state = client().CardinalProperty(w, "WM_STATE", "WM_STATE");
    return state && state->size() >= 2 && client().Viewable(static_cast<Window>((*state)[1]));
  };
  auto listed = [&] {
    ListedIcon out;
    size_t mark = probe_.Mark();
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda has
    // to return one.
    EXPECT_TRUE(Run("Send_WindowList"));
    // Word 0 is the client window and word 7 its desk, read through int32_t so that a negative
    // desk keeps its sign.
    for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_CONFIGURE_WINDOW"))
      if (l.words.size() > 7 && l.words[0] == w) out.desk = static_cast<int32_t>(l.words[7]);
    // Words 3 to 6 are the icon's x, y, width and height.
    for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_ICONIFY"))
      if (l.words.size() >= 7 && l.words[0] == w) out.icon.assign(l.words.begin() + 3, l.words.begin() + 7);
    return out;
  };
  const std::vector<uint32_t> none = {0, 0, 0, 0};
  // The listing while the icon's desk is shown is the reference that the "Desk 0 3" step must
  // reproduce.
  ListedIcon shown = listed();
  ASSERT_EQ(shown.icon.size(), 4u) << "the iconified window is listed with PKT_ICONIFY";
  EXPECT_NE(shown.icon, none) << "an icon on the desk shown has its place";
  EXPECT_TRUE(label_shown());

  // The steps run in order, starting with desk 0 shown. The first moves the window to desk 3 and
  // the rest only change the desk on the screen, so the icon shows just when that desk is 3.
  struct Step {
    const char *command;
    bool on_window;
    bool shown;
  } steps[] = {{"WindowsDesk 3", true, false},
               {"Desk 0 1", false, false},
               {"Desk 0 3", false, true},
               {"Desk 0 0", false, false}};
  for (const Step& step : steps) {
    // Names the command in the failure messages, since all steps share the same checks.
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(step.on_window ? Run(step.command, w) : Run(step.command));
    EXPECT_EQ(label_shown(), step.shown);
    ListedIcon now = listed();
    EXPECT_EQ(now.desk, 3) << "the window stays on its desk";
    if (step.shown)
      EXPECT_EQ(now.icon, shown.icon) << "the icon shown again has its place";
    else
      EXPECT_EQ(now.icon, none) << "an icon not shown is listed with four zeros";
  }
}

// A window asking for desk 2 (a "desk" resource in its WM_COMMAND, or a
// StartsOnDesk style) lives there; capturing it shows desk 2 unless its style
// says SkipMapping.
struct StartDeskCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char *what;
  const char *style;
  std::vector<std::string> command;
  // Whether mapping the window must bring desk 2 to the screen.
  bool switches;
};

class StartDeskTest : public DesksTest, public ::testing::WithParamInterface<StartDeskCase> {};

TEST_P(StartDeskTest, WindowLivesOnItsStartDesk) {
  const StartDeskCase &c = GetParam();
  Start(c.style);
  // Taken before the window is created, so that a desk switch caused by mapping it is counted.
  size_t mark = probe_.Mark();
  WindowSpec wspec = Placed(100, 100, 200, 150);
  // Name and class are both "w", which the Style lines in the cases match.
  wspec.name = "w";
  wspec.wm_class = std::make_pair(std::string("w"), std::string("w"));
  wspec.command = c.command;
  Window w = client().CreateMapped(wspec);
  // FrameOf is w itself until the manager has reparented it.
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return FrameOf(client(), w) != w && FrameOf(client(), w) != None; },
                      kWaitTimeout, "the window framed"));
  // After this any desk packet due from capturing the window has arrived, so an empty list really
  // means that no switch took place.
  ASSERT_TRUE(probe_.RoundTrip());
  auto desks = probe_.LinesOfType(mark, "PKT_NEW_DESK");
  if (c.switches) {
    ASSERT_EQ(desks.size(), 1u) << "the screen switches to the window's desk";
    EXPECT_EQ(desks[0].words[0], 2u);
    EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return FrameViewable(w); }, kWaitTimeout,
                        "the window shown on desk 2"));
  } else {
    EXPECT_TRUE(desks.empty()) << "SkipMapping keeps the desk shown";
    EXPECT_FALSE(FrameViewable(w)) << "the window waits on desk 2";
    // Shows that the hidden window was put on desk 2 and not merely left unmapped.
    ASSERT_TRUE(Run("Desk 0 2"));
    EXPECT_TRUE(FrameViewable(w)) << "and is there when desk 2 is shown";
  }
  EXPECT_EQ(client().WmState(w), NormalState);
}

// Each non-empty style ends in a newline because Start appends it to the configuration as it is.
// The first case has no style, so its desk can come only from the command.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartDeskTest,
    ::testing::Values(
        StartDeskCase{"xrm", "", {"xterm", "-xrm", "*desk: 2"}, true},
        StartDeskCase{"StartsOnDesk", "Style \"w\" StartsOnDesk 2\n", {}, true},
        StartDeskCase{"SkipMapping", "Style \"w\" StartsOnDesk 2, SkipMapping\n", {}, false}),
    [](const ::testing::TestParamInfo<StartDeskCase> &info) { return info.param.what; });

}  // namespace

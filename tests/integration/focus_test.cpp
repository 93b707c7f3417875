// focus_test.cpp: the focus policies as a user meets them: the first click
// into a click-to-focus window focuses and raises it and still reaches the
// client, later clicks are not grabbed; focus follows the mouse or is sloppy
// on crossings; the focus is handed on when the focused window goes; input
// hints, WM_TAKE_FOCUS and Lenience; the Focus and WarpToWindow commands;
// and PKT_FOCUS_CHANGE for every change.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {

// The modifier states of a focus click the manager grabs on an unfocused frame.
constexpr unsigned kFocusClickStates[] = {0u, ShiftMask, LockMask, ShiftMask | LockMask};

class FocusTest : public WmTest {
 protected:
  void Start(const std::string& config) {
    StartManager("Mouse 1 R N -\n" + config, probe_);
    RequireXTest(client().Dpy());
    // Start with the pointer over the empty root.
    MovePointer(client().Dpy(), 1000, 750);
  }

  Window Mapped(WindowSpec wspec, const std::string& what = "window") {
    wspec.event_mask |= ButtonPressMask;
    return MapFramed(wspec, what);
  }

  // A window like Mapped's, mapped without waiting for its frame.
  Window MappedUnframed(WindowSpec wspec) {
    wspec.event_mask |= ButtonPressMask;
    return client().CreateMapped(wspec);
  }

  // Expects button 1 grabbed on w's frame in every focus-click state.
  void ExpectFocusClickGrabbed(Window w) {
    const Window frame = FrameOf(client(), w);
    for (unsigned mods : kFocusClickStates)
      EXPECT_TRUE(ButtonGrabbedByOther(client().Dpy(), frame, 1, mods))
          << "the focus click grabbed, mods " << mods;
  }

  bool WaitFocus(Window w, const std::string& what) {
    return WaitFor(client().Dpy(), [&] { return client().Focus() == w; }, kWaitTimeout, what);
  }

  bool WaitOnTop(Window w, const std::string& what) {
    return WaitFor(
        client().Dpy(),
        [&] {
          std::vector<Window> order = client().StackingOrder();
          Window frame = FrameOf(client(), w);
          // The top frame: the highest child of the root that frames a window.
          for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (!client().Children(*it).empty()) return *it == frame;
          return false;
        },
        kWaitTimeout, what);
  }

  void MoveTo(Point p) { MovePointer(client().Dpy(), p.x, p.y); }
  void ClickAt(Point p, unsigned button = 1) {
    MoveTo(p);
    ClickButton(client().Dpy(), button);
  }

  bool WaitPress(Window w, const std::string& what) {
    return WaitForEvent(
        client().Dpy(), [&](const XEvent& e) { return e.type == ButtonPress && e.xbutton.window == w; },
        kWaitTimeout, what);
  }

  // The record id of w from the probe's PKT_ADD_WINDOW.
  uint32_t RecordId(Window w) {
    long at = probe_.WaitForLine(
        0, [&](const ProbeLine& l) { return l.type == "PKT_ADD_WINDOW" && !l.words.empty() && l.words[0] == w; },
        "PKT_ADD_WINDOW of " + Hex(w));
    return at < 0 ? 0 : probe_.Lines()[static_cast<size_t>(at)].words[2];
  }

  // Waits for PKT_FOCUS_CHANGE naming w (None: no window) after mark.
  bool WaitFocusPacket(size_t mark, Window w) {
    Window frame = w == None ? None : FrameOf(client(), w);
    uint32_t id = w == None ? 0 : RecordId(w);
    return probe_.WaitForLine(
               mark,
               [&](const ProbeLine& l) {
                 return l.type == "PKT_FOCUS_CHANGE" && l.words.size() == 5 && l.words[0] == w &&
                        l.words[1] == frame && l.words[2] == id;
               },
               "PKT_FOCUS_CHANGE for " + Hex(w)) >= 0;
  }

  Point PointerAt() {
    Window r, c;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(client().Dpy(), client().Root(), &r, &c, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  ProbeModule probe_{"probe"};
};

TEST_F(FocusTest, FirstClickFocusesRaisesAndReachesTheClient) {
  Start("");  // ClickToFocus is the default style
  Window a = Mapped(Placed(100, 100, 300, 200), "A");
  ASSERT_TRUE(WaitFocus(a, "A focused when mapped (no window had the focus)"));
  Window b = Mapped(Placed(250, 150, 300, 200), "B");
  ASSERT_TRUE(WaitFocus(b, "B focused when mapped (the focused window is click-to-focus)"));
  ASSERT_TRUE(WaitOnTop(b, "B on top"));

  Display* d = client().Dpy();
  Window frame_a = FrameOf(client(), a);
  EXPECT_TRUE(ButtonGrabbedByOther(d, frame_a, 1, 0)) << "the unfocused frame grabs the focus click";
  EXPECT_TRUE(ButtonGrabbedByOther(d, frame_a, 1, LockMask));
  EXPECT_FALSE(ButtonGrabbedByOther(d, FrameOf(client(), b), 1, 0)) << "the focused frame grabs nothing";

  size_t mark = probe_.Mark();
  ClickAt({150, 200});  // A's part that B does not cover
  EXPECT_TRUE(WaitPress(a, "the focusing click reaching A"));
  EXPECT_TRUE(WaitFocus(a, "A focused by the click"));
  EXPECT_TRUE(WaitOnTop(a, "A raised by the click"));
  EXPECT_TRUE(WaitFocusPacket(mark, a));
  for (unsigned mods : kFocusClickStates) {
    EXPECT_FALSE(ButtonGrabbedByOther(d, frame_a, 1, mods)) << "A's grabs released, mods " << mods;
    EXPECT_TRUE(ButtonGrabbedByOther(d, FrameOf(client(), b), 1, mods)) << "B's grabs back, mods " << mods;
  }

  // The next click is the client's alone.
  ClickAt({160, 210});
  EXPECT_TRUE(WaitPress(a, "the second click reaching A"));
  EXPECT_EQ(client().Focus(), a);
}

TEST_F(FocusTest, ControlClickRunsTheBindingCapsLockClickFocuses) {
  Start("Mouse 1 W C SendToModule * ctrl\n");
  Window a = Mapped(Placed(100, 100, 300, 200), "A");
  Window b = Mapped(Placed(500, 100, 300, 200), "B");
  ASSERT_TRUE(WaitFocus(b, "B focused when mapped"));
  Display* d = client().Dpy();
  FramePieces pa = PiecesOf(client(), a);

  size_t mark = probe_.Mark();
  MoveTo(pa.ClientMiddle());
  PressKey(d, XK_Control_L);
  ClickButton(d, 1);
  ReleaseKey(d, XK_Control_L);
  EXPECT_GE(probe_.WaitForLine(
                mark, [](const ProbeLine& l) { return l.type == "PKT_STRING" && l.text == "ctrl"; },
                "the Control-click binding"),
            0);
  EXPECT_EQ(client().Focus(), b) << "a Control-click is no focus click";

  // Caps Lock on: the Lock variant of the grab catches the click.
  TypeKey(d, XK_Caps_Lock);
  ClickAt(pa.ClientMiddle());
  EXPECT_TRUE(WaitFocus(a, "a click with Caps Lock focusing A"));
  TypeKey(d, XK_Caps_Lock);
}

// Windows mapped together are framed and shown together; the last one takes
// the focus and each of the others waits for its focus click.
TEST_F(FocusTest, WindowsMappedTogetherEachWaitForTheirFocusClick) {
  Start("");
  Display* d = client().Dpy();
  std::vector<Window> windows;
  ASSERT_TRUE(wm().Pause());
  for (int i = 0; i < 3; ++i)
    windows.push_back(MappedUnframed(Placed(100 + 320 * i, 100, 300, 200)));
  XFlush(d);
  wm().Resume();
  for (Window w : windows) ASSERT_TRUE(WaitFramed(client(), w, "a window of the batch"));
  ASSERT_TRUE(WaitFocus(windows[2], "the last window of the batch focused"));
  ASSERT_TRUE(probe_.RoundTrip());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ExpectFocusClickGrabbed(windows[i]);
  }
  EXPECT_FALSE(ButtonGrabbedByOther(d, FrameOf(client(), windows[2]), 1, 0))
      << "the focused frame grabs nothing";
  ClickAt(PiecesOf(client(), windows[0]).ClientMiddle());
  EXPECT_TRUE(WaitFocus(windows[0], "the first window focused by its click"));
  EXPECT_TRUE(WaitOnTop(windows[0], "and raised"));
}

// Windows already there when the manager starts are framed together at
// start-up: each one left without the focus waits for its focus click.
TEST_F(FocusTest, WindowsThereBeforeTheManagerWaitForTheirFocusClick) {
  std::vector<Window> windows;
  for (int i = 0; i < 2; ++i)
    windows.push_back(MappedUnframed(Placed(100 + 400 * i, 100, 300, 200)));
  XSync(client().Dpy(), False);
  Start("");
  for (Window w : windows)
    ASSERT_TRUE(WaitFramed(client(), w, "a window there before the manager"));
  ASSERT_TRUE(probe_.RoundTrip());
  Window unfocused = None;
  for (Window w : windows) {
    if (client().Focus() == w) continue;
    unfocused = w;
    ExpectFocusClickGrabbed(w);
  }
  ASSERT_NE(unfocused, None) << "at most one window is focused";
  ClickAt(PiecesOf(client(), unfocused).ClientMiddle());
  EXPECT_TRUE(WaitFocus(unfocused, "the window focused by its click"));
}

// A click with Shift, Caps Lock or both still focuses an unfocused window and
// reaches the client with its modifiers.
TEST_F(FocusTest, ShiftAndCapsLockClicksFocusAndReachTheClient) {
  Start("");
  Window a = Mapped(Placed(100, 100, 300, 200), "A");
  Window b = Mapped(Placed(500, 100, 300, 200), "B");
  ASSERT_TRUE(WaitFocus(b, "B focused when mapped"));
  Display* d = client().Dpy();
  const Point in_a = PiecesOf(client(), a).ClientMiddle();
  const Point in_b = PiecesOf(client(), b).ClientMiddle();
  struct Case {
    const char* name;
    bool shift, caps_lock;
    unsigned state;  // the modifiers the client sees
  } cases[] = {
      {"Shift", true, false, ShiftMask},
      {"Caps Lock", false, true, LockMask},
      {"Shift with Caps Lock", true, true, ShiftMask | LockMask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(in_b);
    ASSERT_TRUE(WaitFocus(b, "B focused again by a plain click"));
    // The manager holds the pointer from a focus click until it hands the
    // press on to the client: a click sent before then is taken only then,
    // with the modifiers as they are at that time.
    ASSERT_TRUE(WaitForEvent(
        d, [&](const XEvent& e) { return e.type == ButtonPress && e.xbutton.window == b; }, kWaitTimeout,
        std::string("the plain click before the ") + c.name + " click reaching B"));
    if (c.caps_lock) TypeKey(d, XK_Caps_Lock);
    MoveTo(in_a);
    if (c.shift) PressKey(d, XK_Shift_L);
    ClickButton(d, 1);
    if (c.shift) ReleaseKey(d, XK_Shift_L);
    if (c.caps_lock) TypeKey(d, XK_Caps_Lock);
    EXPECT_TRUE(WaitForEvent(
        d,
        [&](const XEvent& e) {
          return e.type == ButtonPress && e.xbutton.window == a &&
                 (e.xbutton.state & (ShiftMask | LockMask)) == c.state;
        },
        kWaitTimeout, std::string("the ") + c.name + " click reaching A"));
    EXPECT_TRUE(WaitFocus(a, std::string("A focused by the ") + c.name + " click"));
  }
}

TEST_F(FocusTest, FocusPassesToTheNextWindowWhenTheFocusedOneGoes) {
  Start("");
  Window a = Mapped(Placed(100, 100), "A");
  Window b = Mapped(Placed(400, 100), "B");
  Window c = Mapped(Placed(100, 400), "C");
  ASSERT_TRUE(WaitFocus(c, "C focused when mapped"));
  client().Destroy(c);
  EXPECT_TRUE(WaitFocus(b, "B, next in the focus list, focused after C went"));
  client().Destroy(b);
  EXPECT_TRUE(WaitFocus(a, "A focused after B went"));
}

TEST_F(FocusTest, InputFalseWithTakeFocusGetsTheMessageAndKeepsTheOldFocus) {
  Start("Style \"lenient\" Lenience\n");
  Window a = Mapped(Placed(100, 100), "A");
  ASSERT_TRUE(WaitFocus(a, "A focused when mapped"));

  XWMHints no_input{};
  no_input.flags = InputHint;
  no_input.input = False;
  WindowSpec t_spec = Placed(400, 100);
  t_spec.hints = no_input;
  t_spec.protocols = {"WM_TAKE_FOCUS"};
  Window t = Mapped(t_spec, "take-focus window");

  WindowSpec n_spec = Placed(400, 400);
  n_spec.hints = no_input;
  Window n = Mapped(n_spec, "input-False window");

  WindowSpec l_spec = Placed(100, 400);
  l_spec.hints = no_input;
  l_spec.name = "lenient";
  Window l = Mapped(l_spec, "lenient window");
  ASSERT_TRUE(WaitFocus(l, "the lenient window focused when mapped despite input False"));
  ClickAt(Middle(PiecesOf(client(), a).parent_rect));
  ASSERT_TRUE(WaitFocus(a, "A focused again"));

  Display* d = client().Dpy();
  Atom protocols = client().Intern("WM_PROTOCOLS");
  Atom take_focus = client().Intern("WM_TAKE_FOCUS");
  auto take_focus_message = [&](Window w) {
    return [=](const XEvent& e) {
      return e.type == ClientMessage && e.xclient.window == w && e.xclient.message_type == protocols &&
             static_cast<Atom>(e.xclient.data.l[0]) == take_focus;
    };
  };
  // Drop what the mapping sent.
  XSync(d, False);
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
  }

  ClickAt(PiecesOf(client(), t).ClientMiddle());
  EXPECT_TRUE(WaitForEvent(d, take_focus_message(t), kWaitTimeout, "WM_TAKE_FOCUS at the take-focus window"));
  EXPECT_TRUE(WaitOnTop(t, "the take-focus window raised"));
  EXPECT_EQ(client().Focus(), a) << "the old focus owner keeps the focus";

  ClickAt(PiecesOf(client(), n).ClientMiddle());
  EXPECT_TRUE(WaitOnTop(n, "the input-False window raised"));
  EXPECT_EQ(client().Focus(), a) << "input False without WM_TAKE_FOCUS is not focused";
  XSync(d, False);
  XEvent e;
  EXPECT_FALSE(XCheckTypedWindowEvent(d, n, ClientMessage, &e)) << "no message for a window without WM_TAKE_FOCUS";
}

struct CrossingCase {
  const char* style;
  bool focus_on_enter;
  bool parked_on_root;
};

class CrossingTest : public FocusTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTest, EnteringWindowsAndTheRoot) {
  const CrossingCase& c = GetParam();
  Start(std::string("Style \"*\" ") + c.style + "\n");
  Window a = Mapped(Placed(100, 100), "A");
  Window b = Mapped(Placed(500, 100), "B");
  FramePieces pa = PiecesOf(client(), a), pb = PiecesOf(client(), b);
  // Known start: A focused through the command (the pointer is on the root).
  ASSERT_TRUE(probe_.RunOn(a, "Focus 0"));
  ASSERT_TRUE(WaitFocus(a, "A focused by Focus 0"));

  size_t mark = probe_.Mark();
  MoveTo(pb.TitleMiddle());
  if (c.focus_on_enter) {
    EXPECT_TRUE(WaitFocus(b, std::string(c.style) + ": entering B focuses it"));
    EXPECT_TRUE(WaitFocusPacket(mark, b));
  }
  MoveTo(pa.ClientMiddle());
  if (c.focus_on_enter) {
    EXPECT_TRUE(WaitFocus(a, std::string(c.style) + ": entering A focuses it"));
  }

  mark = probe_.Mark();
  MoveTo({1000, 750});
  if (c.parked_on_root) {
    EXPECT_TRUE(WaitFocus(wm().FocusPark(), std::string(c.style) + ": the root parks the focus"));
    EXPECT_TRUE(WaitFocusPacket(mark, None));
  }
  // Whatever must not change has had its chance once the manager answered.
  ASSERT_TRUE(probe_.RoundTrip());
  if (!c.parked_on_root) {
    EXPECT_EQ(client().Focus(), a) << c.style << ": the focus stays on the root";
  }
  if (!c.focus_on_enter) {
    EXPECT_EQ(client().Focus(), a) << c.style << ": crossings change nothing";
  }
}

TEST_P(CrossingTest, WindowThePointerOnlyPassesOverIsLeftAlone) {
  const CrossingCase& c = GetParam();
  Start(std::string("Style \"*\" ") + c.style + "\n");
  Window a = Mapped(Placed(100, 100), "A");
  Window b = Mapped(Placed(400, 100), "B");
  Window w = Mapped(Placed(700, 100), "C");
  FramePieces pa = PiecesOf(client(), a), pb = PiecesOf(client(), b), pc = PiecesOf(client(), w);
  ASSERT_TRUE(probe_.RunOn(a, "Focus 0"));
  ASSERT_TRUE(WaitFocus(a, "A focused by Focus 0"));
  MoveTo(pa.ClientMiddle());
  ASSERT_TRUE(probe_.RoundTrip());

  // Across B onto C while the manager is busy: B's leave is queued behind
  // its enter when the manager comes to it.
  size_t mark = probe_.Mark();
  ASSERT_TRUE(wm().Pause());
  MovePointerThrough(client().Dpy(), {{pb.ClientMiddle().x, pb.ClientMiddle().y},
                                      {pc.ClientMiddle().x, pc.ClientMiddle().y}});
  wm().Resume();
  if (c.focus_on_enter) EXPECT_TRUE(WaitFocus(w, std::string(c.style) + ": C, where the pointer stopped, focused"));
  ASSERT_TRUE(probe_.RoundTrip());
  if (!c.focus_on_enter) EXPECT_EQ(client().Focus(), a) << c.style << ": crossings change nothing";
  const Window frame_b = FrameOf(client(), b);
  for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_FOCUS_CHANGE"))
    EXPECT_TRUE(l.words.empty() || (l.words[0] != b && l.words[1] != frame_b))
        << c.style << ": B, only passed over, was never focused";
}

INSTANTIATE_TEST_SUITE_P(Policies, CrossingTest,
                         ::testing::Values(CrossingCase{"MouseFocus", true, true},
                                           CrossingCase{"SloppyFocus", true, false},
                                           CrossingCase{"ClickToFocus", false, false}),
                         [](const auto& info) { return std::string(info.param.style); });

TEST_F(FocusTest, FocusCommandWithAndWithoutBringing) {
  Start("");
  Window a = Mapped(Placed(100, 100, 300, 200), "A");
  Window b = Mapped(Placed(200, 150, 300, 200), "B");
  ASSERT_TRUE(WaitOnTop(b, "B on top"));
  ASSERT_TRUE(probe_.RunOn(a, "Focus 0"));
  EXPECT_TRUE(WaitFocus(a, "Focus 0 focusing A"));
  EXPECT_TRUE(WaitOnTop(b, "Focus 0 raising nothing"));
  ASSERT_TRUE(probe_.RunOn(b, "Focus 0"));
  ASSERT_TRUE(probe_.RunOn(a, "Focus"));
  EXPECT_TRUE(WaitFocus(a, "Focus focusing A"));
  EXPECT_TRUE(WaitOnTop(a, "Focus raising A"));
}

TEST_F(FocusTest, FocusRescuesAWindowLyingOffTheScreen) {
  Start("");
  Window a = Mapped(Placed(-900, 100, 200, 150), "A");
  auto frame = client().RootGeometry(FrameOf(client(), a));
  ASSERT_TRUE(frame);
  ASSERT_LT(frame->x + static_cast<int>(frame->width), 0) << "placed wholly off the screen: " << *frame;
  ASSERT_TRUE(probe_.RunOn(a, "Focus"));
  EXPECT_TRUE(WaitFor(
      client().Dpy(),
      [&] {
        auto r = client().RootGeometry(FrameOf(client(), a));
        return r && r->x == 0 && r->y == 0;
      },
      kWaitTimeout, "the frame moved to (0, 0)"));
}

TEST_F(FocusTest, WarpToWindowPercentPixelsAndNoWarp) {
  Start("");
  Window a = Mapped(Placed(100, 100, 300, 200), "A");
  Window b = Mapped(Placed(200, 150, 300, 200), "B");
  RootRect f = client().RootGeometry(FrameOf(client(), a)).value();
  ASSERT_TRUE(probe_.RunOn(a, "WarpToWindow 50 50"));
  Point p = PointerAt();
  EXPECT_EQ(p.x, f.x + 2 + (static_cast<int>(f.width + 2 * f.border) - 4) * 50 / 100);
  EXPECT_EQ(p.y, f.y + 2 + (static_cast<int>(f.height + 2 * f.border) - 4) * 50 / 100);
  EXPECT_TRUE(WaitOnTop(a, "WarpToWindow raising A"));

  ASSERT_TRUE(probe_.RunOn(a, "WarpToWindow 10p 10p"));
  p = PointerAt();
  EXPECT_EQ(p.x, f.x + 12);
  EXPECT_EQ(p.y, f.y + 12);

  MoveTo({1000, 750});
  ASSERT_TRUE(probe_.RunOn(b, "WarpToWindow -1 5"));
  p = PointerAt();
  EXPECT_EQ(p.x, 1000) << "a negative value does not warp";
  EXPECT_EQ(p.y, 750);
  EXPECT_TRUE(WaitOnTop(b, "WarpToWindow -1 5 still raising B"));
}

TEST_F(FocusTest, WindowOnAnotherDeskIsNotFocusedTheFocusIsParked) {
  Start("Style \"far\" StartsOnDesk 1, SkipMapping\n");
  Window a = Mapped(Placed(100, 100), "A");
  ASSERT_TRUE(WaitFocus(a, "A focused when mapped"));
  WindowSpec wspec = Placed(400, 100);
  wspec.name = "far";
  Window far = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Parent(far) != client().Root(); }, kWaitTimeout,
                      "the window of desk 1 framed"));
  ASSERT_TRUE(probe_.RunOn(far, "Focus 0"));
  EXPECT_TRUE(WaitFocus(wm().FocusPark(), "the focus parked instead of given to a window of another desk"));
}

TEST_F(FocusTest, FocusingPressReachesXtermWhichSelectsByDragging) {
  Start("");
  SpawnedProgram xterm(server().Display(), {"xterm", "-geometry", "40x10+100+100", "-hold", "-e", "echo",
                                            "selectmeselectmeselectme"});
  Window x = None;
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] {
    x = FindByClass(client().Dpy(), client().Root(), "XTerm");
    return x != None && FrameOf(client(), x) != x && client().Viewable(x);
  }, kWaitTimeout, "xterm framed and shown"));
  Window b = Mapped(Placed(600, 100), "B");
  ASSERT_TRUE(WaitFocus(b, "B focused when mapped"));
  Display* d = client().Dpy();
  ASSERT_EQ(XGetSelectionOwner(d, XA_PRIMARY), static_cast<Window>(None));

  // The press focuses xterm and is replayed to it: dragging from there
  // selects text, which xterm could not do without having seen the press.
  RootRect text = client().RootGeometry(x).value();
  MoveTo({text.x + 10, text.y + 8});  // at the start of the first line
  PressButton(d, 1);
  EXPECT_TRUE(WaitFocus(x, "xterm focused by the press"));
  EXPECT_TRUE(WaitOnTop(x, "xterm raised by the press"));
  MoveTo({text.x + 120, text.y + 8});
  ReleaseButton(d, 1);
  EXPECT_TRUE(WaitFor(d, [&] { return XGetSelectionOwner(d, XA_PRIMARY) != None; }, kWaitTimeout,
                      "xterm owning the selection it was dragged over"));
}

}  // namespace

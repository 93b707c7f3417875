// bindings_test.cpp: Mouse and Key bindings as a user meets them: XTest
// presses run the bound command in the right part of a window only, with and
// without Caps Lock; a key without binding reaches the client; "-" removes a
// binding; title-button bindings make the buttons appear; the grabs on
// frames and client windows; and the messages of bad binding lines.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {

// Bindings that report through the probe: each command sends the probe a
// PKT_STRING with the name of the binding.
class BindingsTest : public WmTest {
 protected:
  void Start(const std::string& config) {
    // No menu pops up from a stray root click; windows take the focus from
    // the pointer, so that clicks on decorations are not focus clicks.
    StartManager("Mouse 1 R N -\nStyle \"*\" MouseFocus\n" + config, probe_);
    RequireXTest(client().Dpy());
  }

  // The texts of the PKT_STRING packets since mark.
  std::vector<std::string> Reports(size_t mark) {
    std::vector<std::string> out;
    for (const ProbeLine& l : probe_.LinesOfType(mark, "PKT_STRING")) out.push_back(l.text);
    return out;
  }

  // Waits for the report what after mark; then every report since mark.
  std::vector<std::string> WaitReport(size_t mark, const std::string& what) {
    probe_.WaitForLine(
        mark, [&](const ProbeLine& l) { return l.type == "PKT_STRING" && l.text == what; },
        "the binding reporting \"" + what + "\"");
    return Reports(mark);
  }

  // A press of button at p (with the modifier keys held), and its release.
  void ClickAt(Point p, unsigned button, const std::vector<KeySym>& mods = {}) {
    MovePointer(client().Dpy(), p.x, p.y);
    for (KeySym m : mods) PressKey(client().Dpy(), m);
    ClickButton(client().Dpy(), button);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) ReleaseKey(client().Dpy(), *it);
  }


  // Caps Lock on (or off again): a tap of the lock key toggles it.
  void ToggleCapsLock() { TypeKey(client().Dpy(), XK_Caps_Lock); }
  bool CapsLockOn() {
    Window r, c;
    int x, y, wx, wy;
    unsigned mask = 0;
    XQueryPointer(client().Dpy(), client().Root(), &r, &c, &x, &y, &wx, &wy, &mask);
    return mask & LockMask;
  }

  ProbeModule probe_{"probe"};
};

constexpr char kContextBindings[] =
    "Mouse 3 T N SendToModule * title\n"
    "Mouse 3 S N SendToModule * side\n"
    "Mouse 3 F N SendToModule * corner\n"
    "Mouse 3 W M SendToModule * window\n"
    "Mouse 3 1 N SendToModule * button1\n"
    "Mouse 3 2 N SendToModule * button2\n"
    "Mouse 3 R N SendToModule * root\n";

TEST_F(BindingsTest, MouseBindingRunsInItsContextOnly) {
  Start(kContextBindings);
  Window w = MapFramed(Placed(200, 150, 300, 200));
  FramePieces p = PiecesOf(client(), w);
  ASSERT_NE(p.title, None) << "the frame has a title bar";
  ASSERT_FALSE(p.left.empty()) << "the binding of context 1 shows the first left button";
  ASSERT_FALSE(p.right.empty()) << "the binding of context 2 shows the first right button";

  struct Case {
    const char* name;
    Point where;
    std::vector<KeySym> mods;
  };
  std::vector<Case> cases = {
      {"title", p.TitleMiddle(), {}},
      {"side", p.Side(), {}},
      {"corner", p.Corner(), {}},
      {"window", p.ClientMiddle(), {XK_Alt_L}},
      {"button1", Middle(p.left_rect[0]), {}},
      {"button2", Middle(p.right_rect[0]), {}},
      {"root", {900, 700}, {}},
  };
  for (const Case& c : cases) {
    for (bool caps : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (caps ? " with Caps Lock" : ""));
      if (caps != CapsLockOn()) ToggleCapsLock();
      ASSERT_EQ(CapsLockOn(), caps);
      size_t mark = probe_.Mark();
      ClickAt(c.where, 3, c.mods);
      EXPECT_EQ(WaitReport(mark, c.name), std::vector<std::string>{c.name})
          << "button 3 at (" << c.where.x << ", " << c.where.y << ")";
    }
  }
  if (CapsLockOn()) ToggleCapsLock();
}

TEST_F(BindingsTest, WrongButtonOrModifiersRunNothing) {
  Start(kContextBindings + std::string("Key F5 R N SendToModule * sync\n"));
  Window w = MapFramed(Placed());
  FramePieces p = PiecesOf(client(), w);
  size_t mark = probe_.Mark();
  ClickAt(p.TitleMiddle(), 2);                     // other button
  ClickAt(p.TitleMiddle(), 3, {XK_Control_L});     // other modifiers
  ClickAt(p.ClientMiddle(), 3, {XK_Control_L});    // window binding wants Meta
  // The key must go to the root: wait until the root crossing parked the focus.
  MovePointer(client().Dpy(), 900, 700);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == wm().FocusPark(); }, kWaitTimeout,
                      "the focus parked with the pointer on the root"));
  TypeKey(client().Dpy(), XK_F5);
  EXPECT_EQ(WaitReport(mark, "sync"), std::vector<std::string>{"sync"});
}

TEST_F(BindingsTest, AnyButtonAnyModifierOnTheTitle) {
  Start("Mouse 0 T A SendToModule * any\nKey F5 R N SendToModule * sync\n");
  Window w = MapFramed(Placed());
  FramePieces p = PiecesOf(client(), w);
  for (unsigned button : {1u, 2u, 3u}) {
    size_t mark = probe_.Mark();
    ClickAt(p.TitleMiddle(), button, {XK_Control_L, XK_Shift_L});
    EXPECT_EQ(WaitReport(mark, "any"), std::vector<std::string>{"any"}) << "button " << button;
  }
  // The title context grabs nothing on the client window.
  EXPECT_FALSE(ButtonGrabbedByOther(client().Dpy(), w, 1, 0));
}

TEST_F(BindingsTest, KeyBindingOnTheRootWithAndWithoutCapsLock) {
  Start("Key F5 R N SendToModule * f5\n");
  MovePointer(client().Dpy(), 900, 700);
  for (bool caps : {false, true}) {
    if (caps != CapsLockOn()) ToggleCapsLock();
    size_t mark = probe_.Mark();
    TypeKey(client().Dpy(), XK_F5);
    EXPECT_EQ(WaitReport(mark, "f5"), std::vector<std::string>{"f5"}) << (caps ? "with" : "without")
                                                                      << " Caps Lock";
  }
  if (CapsLockOn()) ToggleCapsLock();
}

TEST_F(BindingsTest, KeyBindingOnTheTitleAndUnboundKeyReachesTheClient) {
  Start("Key F6 T N SendToModule * titlekey\nKey F7 T N SendToModule * never\n");
  WindowSpec wspec = Placed();
  wspec.event_mask |= KeyPressMask;
  Window w = MapFramed(wspec);
  FramePieces p = PiecesOf(client(), w);
  // Frame context keys are grabbed on the frame, with and without Lock.
  KeyCode f6 = XKeysymToKeycode(client().Dpy(), XK_F6);
  EXPECT_TRUE(KeyGrabbedByOther(client().Dpy(), p.frame, f6, 0));
  EXPECT_TRUE(KeyGrabbedByOther(client().Dpy(), p.frame, f6, LockMask));

  // The pointer over the title gives the window the focus (MouseFocus).
  MovePointer(client().Dpy(), p.TitleMiddle().x, p.TitleMiddle().y);
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == w; }, kWaitTimeout,
                      "the focus on the window under the pointer"));
  size_t mark = probe_.Mark();
  TypeKey(client().Dpy(), XK_F6);
  EXPECT_EQ(WaitReport(mark, "titlekey"), std::vector<std::string>{"titlekey"});

  // F7 is bound on the title only: pressed over the client, it is handed on.
  MovePointer(client().Dpy(), p.ClientMiddle().x, p.ClientMiddle().y);
  TypeKey(client().Dpy(), XK_F7);
  XEvent ev;
  ASSERT_TRUE(WaitForEvent(
      client().Dpy(),
      [&](const XEvent& e) {
        return e.type == KeyPress && e.xkey.window == w &&
               e.xkey.keycode == XKeysymToKeycode(client().Dpy(), XK_F7);
      },
      kWaitTimeout, "the F7 press at the client window", &ev));
  EXPECT_TRUE(ev.xkey.send_event) << "handed on by the manager";
  EXPECT_EQ(Reports(mark), std::vector<std::string>{"titlekey"});
}

TEST_F(BindingsTest, MinusRemovesTheBinding) {
  Start("Key F8 A M SendToModule * f8\n"
        "Key F8 A M -\n"
        "Mouse 2 R N SendToModule * m2\n"
        "Mouse 2 R N -\n"
        "Mouse 3 R N SendToModule * sync\n");
  MovePointer(client().Dpy(), 900, 700);
  size_t mark = probe_.Mark();
  TypeKey(client().Dpy(), XK_F8, {XK_Alt_L});
  ClickButton(client().Dpy(), 2);
  ClickButton(client().Dpy(), 3);
  EXPECT_EQ(WaitReport(mark, "sync"), std::vector<std::string>{"sync"});
}

TEST_F(BindingsTest, LaterBindingHidesTheEarlier) {
  Start("Mouse 3 R N SendToModule * first\nMouse 3 R N SendToModule * second\n");
  MovePointer(client().Dpy(), 900, 700);
  size_t mark = probe_.Mark();
  ClickButton(client().Dpy(), 3);
  EXPECT_EQ(WaitReport(mark, "second"), std::vector<std::string>{"second"});
}

TEST_F(BindingsTest, TitleButtonBindingsShowTheButtons) {
  Start("Mouse 1 5 N Nop\nMouse 1 4 N Nop\n");
  Window w = MapFramed(Placed());
  FramePieces p = PiecesOf(client(), w);
  EXPECT_EQ(p.left.size(), 3u) << "Mouse 1 5 shows three buttons at the left";
  EXPECT_EQ(p.right.size(), 2u) << "Mouse 1 4 shows two buttons at the right";
}

TEST_F(BindingsTest, WindowBindingGrabsOnTheClientWithLock) {
  Start("Mouse 5 W C SendToModule * w5\nMouse 0 W A SendToModule * w0\nMouse 3 T N Nop\n");
  Window w = MapFramed(Placed());
  Display* d = client().Dpy();
  EXPECT_TRUE(ButtonGrabbedByOther(d, w, 5, ControlMask));
  EXPECT_TRUE(ButtonGrabbedByOther(d, w, 5, ControlMask | LockMask));
  EXPECT_FALSE(ButtonGrabbedByOther(d, w, 5, ShiftMask)) << "no grab of other modifiers";
  for (unsigned b : {1u, 2u, 3u})
    EXPECT_TRUE(ButtonGrabbedByOther(d, w, b, AnyModifier)) << "button 0 grabs button " << b;
  EXPECT_FALSE(ButtonGrabbedByOther(d, w, 4, AnyModifier)) << "button 0 covers buttons 1 to 3";
}

TEST_F(BindingsTest, BadLinesReportAndBindNothing) {
  Start("Mouse x R N SendToModule * bad\n"
        "Mouse 3 R\n"
        "Key F5 R\n"
        "Key NoSuchKey A N SendToModule * nokey\n"
        "Mouse 3 RX N SendToModule * rx\n"
        "Mouse 2 R SA SendToModule * any\n");
  wm().AllowStderr("Mouse binding: Syntax error in line");
  wm().AllowStderr("in function ParseKeyEntry: <<ERROR>> Syntax error in line");
  wm().AllowStderr("bad context in line");
  wm().AllowStderr("Binding specified AnyModifier and other modifers too");
  std::string err = wm().Stderr();
  EXPECT_EQ(wm().CountInStderr("Mouse binding: Syntax error in line x R N SendToModule * bad"), 1) << err;
  EXPECT_EQ(wm().CountInStderr("Mouse binding: Syntax error in line 3 R"), 1) << err;
  EXPECT_EQ(wm().CountInStderr("in function ParseKeyEntry: <<ERROR>> Syntax error in line F5 R"), 1) << err;
  EXPECT_EQ(wm().CountInStderr("in function find_context: <<ERROR>> bad context in line 3 RX N"), 1) << err;
  EXPECT_EQ(wm().CountInStderr("in function ParseMouseEntry: <<WARNING>> Binding specified AnyModifier and "
                               "other modifers too. Excess modifiers will be ignored."),
            1)
      << err;
  EXPECT_EQ(wm().CountInStderr("in function ParseKeyEntry: <<WARNING>> unknown key name 'NoSuchKey': the "
                               "binding is ignored\n  at " + wm().ConfigPath() + ":"),
            1)
      << err;
  EXPECT_EQ(wm().CountInStderr(": Key NoSuchKey A N SendToModule * nokey\n"), 1) << err;

  // The bad letter is dropped and the binding made on the root; SA fires
  // with any modifiers.
  MovePointer(client().Dpy(), 900, 700);
  size_t mark = probe_.Mark();
  ClickButton(client().Dpy(), 3);
  EXPECT_EQ(WaitReport(mark, "rx"), std::vector<std::string>{"rx"});
  mark = probe_.Mark();
  PressKey(client().Dpy(), XK_Control_L);
  ClickButton(client().Dpy(), 2);
  ReleaseKey(client().Dpy(), XK_Control_L);
  EXPECT_EQ(WaitReport(mark, "any"), std::vector<std::string>{"any"});
}

TEST_F(BindingsTest, PlainWindowBindingTakesItsButtonFromTheFocusClick) {
  // Mouse 1 W N clears button 1 from the focus-click grabs; Control does not.
  Start("Style \"*\" ClickToFocus\nMouse 1 W N SendToModule * w1\nMouse 2 W C SendToModule * w2\n");
  Window a = MapFramed(Placed(100, 100));
  Window b = MapFramed(Placed(500, 100));
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == b; }, kWaitTimeout, "B focused when mapped"));
  Display* d = client().Dpy();
  Window frame_a = FrameOf(client(), a);
  EXPECT_FALSE(ButtonGrabbedByOther(d, frame_a, 1, 0)) << "button 1 is the binding's";
  EXPECT_TRUE(ButtonGrabbedByOther(d, frame_a, 2, 0)) << "button 2 still focuses";
  EXPECT_TRUE(ButtonGrabbedByOther(d, frame_a, 3, 0));
  // In the focused window the plain click runs the binding.
  size_t mark = probe_.Mark();
  ClickAt(PiecesOf(client(), b).ClientMiddle(), 1);
  EXPECT_EQ(WaitReport(mark, "w1"), std::vector<std::string>{"w1"});
}

TEST_F(BindingsTest, KeyOnTwoKeycodesFiresForBothAndIsRemovedFromBoth) {
  // Give F9 a second key before the manager starts.
  Display* d = client().Dpy();
  int min_code = 0, max_code = 0, per = 0;
  XDisplayKeycodes(d, &min_code, &max_code);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per);
  KeyCode spare = 0;
  for (int code = max_code; code >= min_code && spare == 0; --code) {
    bool empty = true;
    for (int i = 0; i < per; i++) empty = empty && map[(code - min_code) * per + i] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  ASSERT_NE(spare, 0) << "a key without symbols";
  std::vector<KeySym> syms(static_cast<size_t>(per), NoSymbol);
  syms[0] = XK_F9;
  XChangeKeyboardMapping(d, spare, per, syms.data(), 1);
  XSync(d, False);
  KeyCode first = XKeysymToKeycode(d, XK_F9);
  ASSERT_NE(first, spare);

  Start("Key F9 R N SendToModule * f9\nKey F10 R N SendToModule * sync\n");
  MovePointer(d, 900, 700);
  auto tap = [&](KeyCode code) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
  };
  for (KeyCode code : {first, spare}) {
    size_t mark = probe_.Mark();
    tap(code);
    EXPECT_EQ(WaitReport(mark, "f9"), std::vector<std::string>{"f9"}) << "keycode " << int(code);
  }
  ASSERT_TRUE(probe_.Run("Key F9 R N -"));
  size_t mark = probe_.Mark();
  tap(spare);
  tap(first);
  TypeKey(d, XK_F10);
  EXPECT_EQ(WaitReport(mark, "sync"), std::vector<std::string>{"sync"});
}

// The pixels of window w.
std::vector<unsigned long> Pixels(Display* d, Window w) {
  std::vector<unsigned long> out;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return out;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return out;
  for (int y = 0; y < a.height; y++)
    for (int x = 0; x < a.width; x++) out.push_back(XGetPixel(img, x, y));
  XDestroyImage(img);
  return out;
}

TEST_F(BindingsTest, PressedButtonIsDrawnSunkenWhileItsCommandRuns) {
  // Wait keeps the command running until a window named "ender" is mapped.
  Start("Mouse 1 2 N Wait ender\n");
  Window w = MapFramed(Placed(200, 150, 300, 200));
  FramePieces p = PiecesOf(client(), w);
  ASSERT_FALSE(p.right.empty());
  Window button = p.right[0];
  Display* d = client().Dpy();
  std::vector<unsigned long> raised;
  // The frame is drawn once its exposures are handled: the manager answers its
  // module only after the X events already there (the exposures of the map),
  // and the image is then taken once it is steady.
  ASSERT_TRUE(probe_.RoundTrip());
  ASSERT_TRUE(WaitFor(d, [&] {
    std::vector<unsigned long> now = Pixels(d, button);
    bool steady = !now.empty() && now == raised;
    raised = now;
    return steady;
  }, kWaitTimeout, "the close button drawn"));

  ClickAt(Middle(p.right_rect[0]), 1);
  EXPECT_TRUE(WaitFor(d, [&] { return Pixels(d, button) != raised; }, kWaitTimeout,
                      "the close button drawn pressed while Wait runs"));
  WindowSpec ender = Placed(600, 400, 100, 100);
  ender.name = "ender";
  Window e = client().CreateMapped(ender);
  EXPECT_TRUE(WaitFramed(client(), e, "ender"));
  EXPECT_TRUE(WaitFor(d, [&] { return Pixels(d, button) == raised; }, kWaitTimeout,
                      "the close button drawn raised again when the command ended"));
}

}  // namespace

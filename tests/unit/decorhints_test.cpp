// decorhints_test.cpp: the decoration decision from styles and Motif and
// OpenLook hints (DecideDecor), the operation checks of window commands and
// menu items, and the decoding of the hint properties.
// gtest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>

#include "commands/decorhints.h"

#include "commands/styles.h"
#include "core/screen.h"

namespace {

// A screen with the default widths, a 16-pixel title and the system-menu,
// close, maximize and minimize buttons in use.
DecorInput Plain() {
  // The zeroed rest means no Motif hints, no shape, no hidden buttons and no window flags, so a
  // case sets only what it is about. DecorateTransient is the one style flag set here.
  DecorInput in{};
  in.StyleFlags = SF_DECORATE_TRANSIENT;
  in.OlHints = OL_DECOR_ALL;
  in.ThinBorderWidth = 1;
  in.HandleWidth = 7;
  in.ScrTitleHeight = 16;
  in.ScrLeftButtonCount = 1;
  in.ScrRightButtonCount = 3;
  return in;
}

// Works on a copy, so the caller's input stays as it was. In flags, 0x1 marks the functions as
// given and 0x2 the decorations; a field without its bit does not count. The two zeros are the
// input mode and the status.
DecorInput WithMwm(DecorInput in, long flags, long functions, long decorations) {
  in.HasMwmHints = true;
  in.Mwm = {flags, functions, decorations, 0, 0};
  return in;
}

// The allowed mask uses the Motif function bits: resize 0x2, move 0x4, minimize 0x8, maximize 0x10
// and close 0x20, together 0x3e. The counts at the end are the numbers of wanted buttons on each
// side, not the highest slot: with close hidden but maximize and minimize wanted, the right count
// is 2.
struct DecorCase {
  const char *what;
  DecorInput in;
  bool title, border;
  int border_width, corner, title_height;
  uint32_t allowed;
  bool menu, close, maximize, minimize;  // wanted slots: left 0, right 0, 1, 2
  int left_count, right_count;
};

}  // namespace

TEST(DecideDecor, TableOfHintsAndStyles) {
  DecorInput transient = Plain();
  transient.WindowFlags = WF_TRANSIENT;
  // Clears the DecorateTransient that Plain sets; with it the transient would be decorated like
  // any other window.
  transient.StyleFlags = 0;
  DecorInput transient_mwmf = transient;
  transient_mwmf.StyleFlags = SF_MWM_FUNCTIONS;
  DecorInput transient_decorated = Plain();
  transient_decorated.WindowFlags = WF_TRANSIENT;
  DecorInput shaped = Plain();
  shaped.Shaped = true;
  DecorInput notitle = Plain();
  notitle.StyleFlags |= SF_NO_TITLE;
  DecorInput nohandles = Plain();
  nohandles.StyleFlags |= SF_NO_HANDLES;
  DecorInput widths = Plain();
  // With the handles off the border width 4 applies and the handle width 10 has no effect.
  widths.StyleFlags |= SF_BORDER_WIDTH | SF_HANDLE_WIDTH | SF_NO_HANDLES;
  widths.StyleBorderWidth = 4;
  widths.StyleHandleWidth = 10;
  DecorInput handlewidth = Plain();
  handlewidth.StyleFlags |= SF_HANDLE_WIDTH;
  handlewidth.StyleHandleWidth = 10;
  DecorInput notice = Plain();
  notice.StyleFlags |= SF_OL_DECOR;
  // Zero is what DecodeOlHints gives for a notice window. The same value without OLDecor, in the
  // next input, must change nothing.
  notice.OlHints = 0;
  DecorInput notice_ignored = Plain();
  notice_ignored.OlHints = 0;
  DecorInput nobutton2 = Plain();
  nobutton2.HiddenButtons = 0x2;  // button 2: the first at the right end

  // With handles the border is the handle width and the corner adds the title height: 7 + 16 = 23,
  // or 10 + 16 = 26. NoTitle keeps the corner at 23 although its title height is 0. Without
  // handles the border is the thin 1 and the corner 0. Functions 0x21 hold the "all" bit 0x1,
  // which turns the other bits into exclusions: 0x3e without 0x20 is 0x1e. Allowing only move
  // (0x4) takes the handles away, as resizing is refused. Decorations 0xa are border and title;
  // Motif has no decoration bit for close, so that button stays.
  const DecorCase cases[] = {
      {"no hints, no decoration styles", Plain(), true, true, 7, 23, 16, 0x3e, true, true, true,
       true, 1, 3},
      {"Motif decorations 0 with MWMDecor",
       WithMwm([] { auto i = Plain(); i.StyleFlags |= SF_MWM_DECOR; return i; }(), 0x2, 0, 0),
       false, false, 0, 0, 0, 0x3e, false, true, false, false, 0, 1},
      {"Motif decorations 0 without MWMDecor", WithMwm(Plain(), 0x2, 0, 0), true, true, 7, 23, 16,
       0x3e, true, true, true, true, 1, 3},
      {"Motif functions all-but-close with MWMFunctions",
       WithMwm([] { auto i = Plain(); i.StyleFlags |= SF_MWM_FUNCTIONS; return i; }(), 0x1, 0x21,
               0),
       true, true, 7, 23, 16, 0x1e, true, false, true, true, 1, 2},
      {"Motif functions all-but-close without MWMFunctions", WithMwm(Plain(), 0x1, 0x21, 0), true,
       true, 7, 23, 16, 0x3e, true, true, true, true, 1, 3},
      {"Motif functions move only", WithMwm([] { auto i = Plain(); i.StyleFlags |= SF_MWM_FUNCTIONS; return i; }(), 0x1, 0x4, 0),
       true, false, 1, 0, 16, 0x4, true, false, false, false, 1, 0},
      {"Motif decorations title and border only",
       WithMwm([] { auto i = Plain(); i.StyleFlags |= SF_MWM_DECOR; return i; }(), 0x2, 0, 0xa),
       true, false, 1, 0, 16, 0x3e, false, true, false, false, 0, 1},
      {"transient without DecorateTransient", transient, false, false, 1, 0, 0, 0x3e, true, true,
       true, true, 1, 3},
      {"transient without DecorateTransient, MWMFunctions", transient_mwmf, false, false, 1, 0, 0,
       0x26, true, true, false, false, 1, 1},
      {"transient with DecorateTransient", transient_decorated, true, true, 7, 23, 16, 0x3e, true,
       true, true, true, 1, 3},
      {"shaped client", shaped, true, false, 1, 0, 16, 0x3e, true, true, true, true, 1, 3},
      {"NoTitle", notitle, false, true, 7, 23, 0, 0x3e, true, true, true, true, 1, 3},
      {"NoHandles", nohandles, true, false, 1, 0, 16, 0x3e, true, true, true, true, 1, 3},
      {"BorderWidth 4 without handles", widths, true, false, 4, 0, 16, 0x3e, true, true, true, true,
       1, 3},
      {"HandleWidth 10", handlewidth, true, true, 10, 26, 16, 0x3e, true, true, true, true, 1, 3},
      {"OpenLook notice with OLDecor", notice, true, false, 1, 0, 16, 0x24, true, true, false,
       false, 1, 1},
      {"OpenLook notice without OLDecor", notice_ignored, true, true, 7, 23, 16, 0x3e, true, true,
       true, true, 1, 3},
      {"NoButton 2", nobutton2, true, true, 7, 23, 16, 0x3e, true, false, true, true, 1, 2},
  };
  for (const DecorCase &c : cases) {
    SCOPED_TRACE(c.what);
    DecorResult r = DecideDecor(c.in);
    EXPECT_EQ(c.title, (r.WindowFlags & WF_TITLE) != 0);
    EXPECT_EQ(c.border, (r.WindowFlags & WF_BORDER) != 0);
    EXPECT_EQ(c.border_width, r.BorderWidth);
    EXPECT_EQ(c.corner, r.CornerSize);
    EXPECT_EQ(c.title_height, r.TitleHeight);
    // The frame's own X border is 0 whatever the hints say; the visible width is in BorderWidth.
    EXPECT_EQ(0, r.FrameBorder);
    EXPECT_EQ(c.allowed, r.AllowedFunctions);
    EXPECT_EQ(c.menu, r.LeftWanted[0]);
    EXPECT_EQ(c.close, r.RightWanted[0]);
    EXPECT_EQ(c.maximize, r.RightWanted[1]);
    EXPECT_EQ(c.minimize, r.RightWanted[2]);
    EXPECT_EQ(c.left_count, r.LeftButtonCount);
    EXPECT_EQ(c.right_count, r.RightButtonCount);
  }
}

TEST(DecideDecor, FlagsItDecides) {
  DecorInput in = Plain();
  // Starts with the bits already set, to show that the decision clears old values and does not
  // merely add new ones.
  in.WindowFlags = WF_TITLE | WF_BORDER | WF_HINT_OVERRIDE | WF_STICKY;
  in.StyleFlags |= SF_NO_TITLE | SF_NO_HANDLES;
  DecorResult r = DecideDecor(in);
  EXPECT_EQ(0u, r.WindowFlags & (WF_TITLE | WF_BORDER)) << "style removes both";
  EXPECT_EQ(0u, r.WindowFlags & WF_HINT_OVERRIDE) << "cleared without HintOverride";
  EXPECT_NE(0u, r.WindowFlags & WF_STICKY) << "other bits are kept";

  // The input still holds the flags from above, as the decision comes back in a separate result;
  // now the style asks for the override, so the bit must survive.
  in.StyleFlags |= SF_HINT_OVERRIDE | SF_OL_DECOR;
  in.OlHints = OL_DECOR_ALL & ~OL_DECOR_ICON_NAME;
  r = DecideDecor(in);
  EXPECT_NE(0u, r.WindowFlags & WF_HINT_OVERRIDE);
  EXPECT_NE(0u, r.WindowFlags & WF_NO_ICON_TITLE) << "OpenLook without icon name";
}

TEST(AllowedFunction, RefusalsByCommand) {
  // Most masks are 0x3e with one function taken out: 0x3c lacks resize, 0x36 minimize, 0x2e
  // maximize and 0x1e close. F_DELETE needs both the close bit and WF_DELETABLE, while F_CLOSE and
  // F_DESTROY are refused on the close bit alone. WF_HINT_OVERRIDE lifts both conditions, even
  // with an empty mask.
  struct Case {
    int code;
    uint32_t flags, allowed;
    int expected;
  } cases[] = {
      {F_DELETE, WF_DELETABLE, 0x3e, 1},
      {F_DELETE, 0, 0x3e, 0},                     // no WM_DELETE_WINDOW
      {F_DELETE, WF_DELETABLE, 0x1e, 0},          // close excluded
      {F_CLOSE, 0, 0x1e, 0},
      {F_DESTROY, 0, 0x1e, 0},
      {F_DESTROY, 0, 0x20, 1},
      {F_RESIZE_CODE, 0, 0x3c, 0},
      {F_ICONIFY, 0, 0x36, 0},
      {F_ICONIFY, WF_ICONIFIED, 0x36, 1},         // de-iconifying is always allowed
      {F_MAXIMIZE, 0, 0x2e, 0},
      {F_MOVE, 0, 0, 1},                          // never refused
      {F_CLOSE, WF_HINT_OVERRIDE, 0, 1},
      {F_DELETE, WF_HINT_OVERRIDE, 0, 1},
  };
  // std::hex stays in force once written, so the flags and the mask print in hex and the code
  // before them in decimal.
  for (const Case &c : cases)
    EXPECT_EQ(c.expected, AllowedFunction(c.code, c.flags, c.allowed))
        << "code " << c.code << " flags " << std::hex << c.flags << " allowed " << c.allowed;
}

TEST(AllowedMenuItem, CodesAndFunctionLabels) {
  // 0x36 is 0x3e without the minimize bit 0x8.
  const uint32_t no_minimize = 0x36, none = 0;
  EXPECT_EQ(0, AllowedMenuItem(F_ICONIFY, "Iconify", true, 0, no_minimize));
  EXPECT_EQ(1, AllowedMenuItem(F_ICONIFY, "Iconify", true, WF_ICONIFIED, no_minimize));
  // An item that runs a function has no telling command code, so its label is matched instead,
  // without regard to case.
  EXPECT_EQ(0, AllowedMenuItem(F_FUNCTION_CODE, "Minimize", true, 0, no_minimize));
  // The exception for iconified windows holds for the F_ICONIFY code two lines up, but not for a
  // label.
  EXPECT_EQ(0, AllowedMenuItem(F_FUNCTION_CODE, "iconify window", true, WF_ICONIFIED, no_minimize));
  // Menu items are stricter than AllowedFunction, which never refuses F_MOVE.
  EXPECT_EQ(0, AllowedMenuItem(F_MOVE, "Move", true, 0, none));
  EXPECT_EQ(0, AllowedMenuItem(F_FUNCTION_CODE, "MOVE it", true, 0, none));
  // "Size" counts as resizing and "Quit" as closing, so both need their bits in the mask.
  EXPECT_EQ(0, AllowedMenuItem(F_FUNCTION_CODE, "Size", true, 0, none));
  EXPECT_EQ(0, AllowedMenuItem(F_FUNCTION_CODE, "Quit client", true, 0, none));
  EXPECT_EQ(1, AllowedMenuItem(F_FUNCTION_CODE, "Raise", true, 0, none));
  EXPECT_EQ(1, AllowedMenuItem(F_CLOSE, "Close", false, 0, none)) << "no window: all available";
  EXPECT_EQ(1, AllowedMenuItem(F_CLOSE, "Close", true, WF_HINT_OVERRIDE, 0x3e));
  EXPECT_EQ(0, AllowedMenuItem(F_CLOSE, "Close", true, WF_HINT_OVERRIDE, 0x1e))
      << "menu items do not look at HintOverride";
  EXPECT_EQ(0, AllowedMenuItem(F_DELETE, "Delete", true, 0, 0x3e)) << "not deletable";
}

TEST(DecodeMwmHints, NeedsFourItems) {
  // The nines show whether a refused property leaves the hints untouched and whether a missing
  // fifth item resets the status to 0.
  PropMwmHints h{9, 9, 9, 9, 9};
  EXPECT_FALSE(DecodeMwmHints({1, 2, 3}, &h)) << "truncated property";
  EXPECT_EQ(9, h.flags);
  ASSERT_TRUE(DecodeMwmHints({3, 0x21, 0, 0}, &h));
  EXPECT_EQ(3, h.flags);
  EXPECT_EQ(0x21, h.functions);
  EXPECT_EQ(0, h.status);
  ASSERT_TRUE(DecodeMwmHints({2, 0, 0x8, 0, 7}, &h));
  EXPECT_EQ(7, h.status);
}

TEST(DecodeOlHints, TypesAndAddDel) {
  // 10 to 14 stand for the window types and 20 to 23 for the decorations that can be added or
  // deleted.
  const OlAtoms a{10, 11, 12, 13, 14, 20, 21, 22, 23};
  // The long form starts with a flags word and has the type second; the short form of three items
  // starts with the type. The type counts even where the flags word is 0, as the help window shows
  // with 0xc.
  std::vector<long> base_long{0x7, 10, 0, 0, 0}, cmd_long{0x7, 11, 0}, help{0, 12, 0, 0},
      notice{0, 13, 0, 0}, other{0, 14, 0, 0}, unknown{0, 99, 0, 0}, base_short{10, 0, 0},
      add{20, 23}, del{21, 22};
  std::vector<long> cmd_short{11, 0, 0};
  EXPECT_EQ(0xfu, DecodeOlHints(nullptr, nullptr, nullptr, a)) << "no properties";
  EXPECT_EQ(0xfu, DecodeOlHints(&base_long, nullptr, nullptr, a));
  EXPECT_EQ(0x7u, DecodeOlHints(&base_short, nullptr, nullptr, a)) << "short form: no icon name";
  // The short form loses the icon name bit 0x8 here too.
  EXPECT_EQ(0x6u, DecodeOlHints(&cmd_short, nullptr, nullptr, a));
  EXPECT_EQ(0xcu, DecodeOlHints(&help, nullptr, nullptr, a));
  EXPECT_EQ(0x0u, DecodeOlHints(&notice, nullptr, nullptr, a));
  EXPECT_EQ(0x0u, DecodeOlHints(&other, nullptr, nullptr, a));
  // A type that is not in the atoms leaves every decoration on.
  EXPECT_EQ(0xfu, DecodeOlHints(&unknown, nullptr, nullptr, a));
  // Additions and deletions apply on top of the type's decorations: a notice has 0, and adding 20
  // and 23 gives 0x9. Without a type the start is 0xf, and deleting 21 and 22 (0x6) gives 0x9 as
  // well.
  EXPECT_EQ(0x9u, DecodeOlHints(&notice, &add, nullptr, a));
  EXPECT_EQ(0x9u, DecodeOlHints(nullptr, nullptr, &del, a));
  EXPECT_EQ(0x9u, DecodeOlHints(&notice, &add, &del, a));
}

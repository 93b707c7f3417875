// framelayout_test.cpp: the frame geometry formulas (title, buttons, handles,
// parent, client), the synthetic ConfigureNotify geometry, configure
// requests, the folding of released windows, and the relief arithmetic.
#include <gtest/gtest.h>

#include <X11/X.h>

#include <cstring>
#include <string>

#include "decor/buttonimages.h"
#include "decor/layout.h"
#include "decor/relief.h"

namespace {

// A titled window with handles of 7 and a 16-pixel title, the built-in
// buttons (16 x 14) with one left and three right slots in use.
FrameLayoutInput Titled(int w, int h) {
  // The braces give fields not set below a defined value instead of leaving them indeterminate.
  // Tests copy this base and change only the fields they are about.
  FrameLayoutInput in{};
  in.X = 100;
  in.Y = 100;
  in.W = w;
  in.H = h;
  // Resized asks for a full layout. PureMoveKeepsDecorationAndTitleHeight clears it to check what
  // a mere move must carry over.
  in.Resized = true;
  in.BorderWidth = 7;
  in.TitleHeight = 16;
  in.ScrTitleHeight = 16;
  in.HasTitle = true;
  in.HasBorder = true;
  in.ButtonWidth = 16;
  in.ButtonHeight = 14;
  in.LeftButtonCount = 1;
  in.RightButtonCount = 3;
  // Presence and count are separate inputs: three of five slots exist on each side, though only
  // one left slot is counted. A test can therefore raise LeftButtonCount to 3 on its own, but
  // beyond that it must also set LeftPresent.
  for (int i = 0; i < 5; i++) in.LeftPresent[i] = in.RightPresent[i] = i < 3;
  return in;
}

}  // namespace

// With handles of 7 and a title of 16, the corner is 7 + 16 = 23. The top side runs between two
// corners, 258 - 2 * 23 = 212, and the right side is 164 - 2 * 23 = 118 high. The client loses
// both handles in width, 258 - 14 = 244, and the title as well in height, 164 - 14 - 16 = 134. A
// change to one formula usually moves several of these numbers together.
TEST(FrameLayout, TitleHandlesParentAndClient) {
  FrameLayout l = ComputeFrameLayout(Titled(258, 164));
  EXPECT_EQ(16, l.TitleHeight);
  EXPECT_EQ(7, l.TitleX);
  EXPECT_EQ(7, l.TitleY);
  EXPECT_EQ(244, l.TitleWidth);
  EXPECT_EQ(23, l.CornerSize);
  EXPECT_EQ((LayoutRect{23, 0, 212, 7}), l.Sides[0]);
  EXPECT_EQ((LayoutRect{251, 23, 7, 118}), l.Sides[1]);
  EXPECT_EQ((LayoutRect{23, 157, 212, 7}), l.Sides[2]);
  EXPECT_EQ((LayoutRect{0, 23, 7, 118}), l.Sides[3]);
  EXPECT_EQ((LayoutRect{0, 0, 23, 23}), l.Corners[0]);
  EXPECT_EQ((LayoutRect{235, 0, 23, 23}), l.Corners[1]);
  EXPECT_EQ((LayoutRect{0, 141, 23, 23}), l.Corners[2]);
  EXPECT_EQ((LayoutRect{235, 141, 23, 23}), l.Corners[3]);
  EXPECT_EQ(244, l.ClientWidth);
  EXPECT_EQ(134, l.ClientHeight);
  EXPECT_EQ((LayoutRect{7, 23, 244, 134}), l.Parent);
}

// The title spans 7 to 251. The left button starts 3 pixels inside it, at 10. The close button
// ends 2 pixels before its right end, 251 - 2 - 16 = 233; maximize follows at 233 - 2 - 16 = 215,
// and minimize at 215 - 16 = 199 with no gap.
TEST(FrameLayout, Buttons) {
  FrameLayout l = ComputeFrameLayout(Titled(258, 164));
  EXPECT_EQ((LayoutRect{10, 9, 16, 14}), l.Left[0]) << "system menu";
  EXPECT_EQ((LayoutRect{233, 9, 16, 14}), l.Right[0]) << "close";
  EXPECT_EQ((LayoutRect{215, 9, 16, 14}), l.Right[1]) << "maximize, 2 pixels from close";
  EXPECT_EQ((LayoutRect{199, 9, 16, 14}), l.Right[2]) << "minimize touches maximize";

  // The mini-icon replaces the button size for the first left slot. Its top follows from its own
  // height: 7 + (16 - 10) / 2 + 1 = 11, where a button 14 high gives 7 + 1 + 1 = 9.
  FrameLayoutInput mini = Titled(258, 164);
  mini.MiniIconWidth = 20;
  mini.MiniIconHeight = 10;
  EXPECT_EQ((LayoutRect{10, 11, 20, 10}), ComputeFrameLayout(mini).Left[0])
      << "system-menu button sized and centred by the mini-icon";

  // An absent slot takes no room and the next one moves to the edge. The 2-pixel gap goes with the
  // close button, so minimize now lands at 233 - 16 = 217, touching maximize.
  FrameLayoutInput absent = Titled(258, 164);
  absent.RightPresent[0] = false;
  l = ComputeFrameLayout(absent);
  EXPECT_EQ((LayoutRect{233, 9, 16, 14}), l.Right[1]) << "maximize takes the edge place";
  EXPECT_EQ((LayoutRect{217, 9, 16, 14}), l.Right[2]);
}

// Compares two separate calculations, the button places from ComputeFrameLayout and the text start
// from TitleTextX, so that a change to button spacing in one of them alone shows up as overlapping
// text.
TEST(FrameLayout, TitleTextStartsAfterTheLastLeftButton) {
  for (int mini_width : {0, 30}) {
    for (int n = 1; n <= 5; n++) {
      // The frame is wide enough for five left buttons. A hidden button sits at -16, so its last
      // pixel is -1 and the comparison below would pass without proving anything.
      FrameLayoutInput in = Titled(400, 164);
      in.LeftButtonCount = n;
      for (int i = 0; i < 5; i++) in.LeftPresent[i] = true;
      in.MiniIconWidth = mini_width;
      in.MiniIconHeight = mini_width ? 10 : 0;
      const FrameLayout l = ComputeFrameLayout(in);
      const LayoutRect &last = l.Left[n - 1];
      const int x = TitleTextX(n, 16, mini_width ? mini_width : 16);
      // TitleTextX counts from the left end of the title and the button rectangles from the frame,
      // hence the added TitleX. For one button without a mini-icon, 7 + 22 = 29 must exceed 10 +
      // 16 - 1 = 25.
      EXPECT_GT(l.TitleX + x, last.X + last.W - 1)
          << n << " left buttons, mini-icon " << mini_width << ": text inside the last button";
      if (mini_width == 0 && n <= 2) {
        EXPECT_EQ(x, 16 * n + 6) << "where the text always was";
      }
    }
  }
  EXPECT_EQ(TitleTextX(0, 16, 16), 6) << "no left button";
}

// A width of 40 leaves a title of 40 - 14 = 26 pixels, ending at 33. The close button fits at 33 -
// 2 - 16 = 15, but the next would start at 15 - 18 = -3. Buttons without room are parked at -16,
// exactly their own width left of the frame, so no column of them shows.
TEST(FrameLayout, NarrowFrameHidesButtons) {
  FrameLayoutInput in = Titled(40, 100);
  in.LeftButtonCount = 3;
  FrameLayout l = ComputeFrameLayout(in);
  EXPECT_EQ(10, l.Left[0].X);
  EXPECT_EQ(-16, l.Left[1].X) << "does not fit";
  EXPECT_EQ(2, l.Left[2].X) << "a left button after a hidden one restarts at 2";
  EXPECT_EQ(15, l.Right[0].X);
  EXPECT_EQ(-16, l.Right[1].X);
  EXPECT_EQ(-16, l.Right[2].X);
}

// Here 10 - 7 = 3 is not more than the border of 7, so no title fits; it is parked at -10 with
// width 1. X refuses windows of zero width or height, which is why even hidden or squeezed pieces
// keep a positive size.
TEST(FrameLayout, TinyAndSmallFrames) {
  FrameLayout l = ComputeFrameLayout(Titled(10, 100));
  EXPECT_EQ(-10, l.TitleX) << "w - BorderWidth <= BorderWidth";
  EXPECT_EQ(1, l.TitleWidth);
  for (const LayoutRect &s : l.Sides) {
    EXPECT_GE(s.W, 2);
    EXPECT_GE(s.H, 2);
  }
  // The corner is the smallest of 23, a third of the width and a third of the height, rounded
  // down: 30 / 3 = 10, and for 100 x 40 the height decides with 40 / 3 = 13.
  EXPECT_EQ(10, ComputeFrameLayout(Titled(30, 30)).CornerSize) << "a third of the width";
  EXPECT_EQ(13, ComputeFrameLayout(Titled(100, 40)).CornerSize) << "a third of the height";
}

TEST(FrameLayout, PureMoveKeepsDecorationAndTitleHeight) {
  FrameLayoutInput in = Titled(258, 164);
  in.Resized = false;
  in.TitleHeight = 16;
  in.ScrTitleHeight = 20;  // a font change is only taken on a relayout
  // On a move the corner size is an input carried over from the earlier layout. Taking the new
  // title height of 20 here would give a corner of 27 and a client height of 130 instead of 134.
  in.CornerSize = 23;
  FrameLayout l = ComputeFrameLayout(in);
  EXPECT_EQ(16, l.TitleHeight);
  EXPECT_EQ(23, l.CornerSize);
  EXPECT_EQ(134, l.ClientHeight);
}

// Without HasTitle the screen's title height of 16 must not count. Only the border is taken off,
// 202 - 2 = 200 and 152 - 2 = 150.
TEST(FrameLayout, UntitledThinBorder) {
  FrameLayoutInput in{};
  in.W = 202;
  in.H = 152;
  in.Resized = true;
  in.BorderWidth = 1;
  in.ScrTitleHeight = 16;
  FrameLayout l = ComputeFrameLayout(in);
  EXPECT_EQ(0, l.TitleHeight);
  EXPECT_EQ((LayoutRect{1, 1, 200, 150}), l.Parent);
}

// The position is that of the client on the root window, not inside the frame: 100 + 7 = 107 and
// 100 + 7 + 16 = 123. The last argument comes back as the border width and does not shift the
// position: 10 + 1 = 11 in the second case.
TEST(ClientGeometry, SyntheticConfigureNotify) {
  EXPECT_EQ((ClientGeometry{107, 123, 244, 134, 0}),
            ClientGeometryInFrame(100, 100, 258, 164, 7, 16, 0));
  EXPECT_EQ((ClientGeometry{11, 21, 98, 78, 1}), ClientGeometryInFrame(10, 20, 100, 80, 1, 0, 1));
}

// The inverse of ClientGeometryInFrame: clients ask in client terms and the frame is worked out
// from that. A y of 100 gives 100 - 7 - 16 = 77, and 300 x 200 grows to 314 x 230. Fields whose
// mask bit is clear may hold anything, so the frame keeps its own values there.
TEST(ConfigureRequestGeometry, MaskedFields) {
  const LayoutRect frame{50, 60, 258, 164};
  EXPECT_EQ((LayoutRect{93, 60, 258, 164}),
            FrameForConfigureRequest(CWX, 100, 0, 0, 0, frame, 7, 16, 0))
      << "x 100 with handles of 7 puts the frame at 93";
  EXPECT_EQ((LayoutRect{50, 77, 258, 164}),
            FrameForConfigureRequest(CWY, 0, 100, 0, 0, frame, 7, 16, 0));
  EXPECT_EQ((LayoutRect{50, 60, 314, 230}),
            FrameForConfigureRequest(CWWidth | CWHeight, 0, 0, 300, 200, frame, 7, 16, 0));
  EXPECT_EQ(frame, FrameForConfigureRequest(CWBorderWidth | CWStackMode, 1, 2, 3, 4, frame, 7, 16, 0));
}

// A window moves only when no part of it lies on the screen. At -1000 with size 100 it ends at
// -900, so it folds to -1000 + 1024 = 24; at -50 half of it still shows and it stays. A screen
// size of 0 must return the position instead of dividing by it.
TEST(FoldOntoScreen, ReleasedWindowsComeBackToTheVisiblePage) {
  EXPECT_EQ(100, FoldOntoScreen(1124, 129, 1024)) << "one page to the right";
  EXPECT_EQ(24, FoldOntoScreen(-1000, 100, 1024)) << "one page to the left";
  EXPECT_EQ(500, FoldOntoScreen(500, 100, 1024)) << "on screen";
  EXPECT_EQ(-50, FoldOntoScreen(-50, 100, 1024)) << "partly off the left edge";
  EXPECT_EQ(5, FoldOntoScreen(5, 10, 0)) << "no screen size";
}

// Hilite is 1.4 times the channel, after raising it to at least a fifth of white: 65535 / 5 =
// 13107, times 1.4 is 18349 rounded down. Without that floor black would get a black hilite. The
// cap matters for 0xbebe, where 48830 * 1.4 = 68362 would not fit in 16 bits.
TEST(Relief, ColourChannels) {
  EXPECT_EQ(39321u, ShadowChannel(65535)) << "shadow of white is 60 % grey";
  EXPECT_EQ(0u, ShadowChannel(0));
  EXPECT_EQ(18349u, HiliteChannel(0, 65535)) << "hilite of black: a fifth of white times 1.4";
  EXPECT_EQ(65535u, HiliteChannel(65535, 65535)) << "white stays white";
  EXPECT_EQ(65535u, HiliteChannel(0xbebe, 65535)) << "grey is capped at white";
  EXPECT_EQ(42000u, HiliteChannel(30000, 65535));
}

TEST(Relief, WindowAndButtonLines) {
  using P = ReliefPen;
  // A line is a pen and two end points, both included, so a piece 10 wide ends at 9. Comparing
  // whole vectors also fixes the drawing order.
  EXPECT_EQ((std::vector<ReliefLine>{{P::Light, 0, 1, 9, 1}}),
            WindowReliefLines(ReliefPiece::Side, 0, 0, 10, 7, 1));
  EXPECT_EQ((std::vector<ReliefLine>{{P::Black, 6, 0, 6, 9}, {P::Shadow, 5, 0, 5, 9}}),
            WindowReliefLines(ReliefPiece::Side, 0, 0, 7, 10, 2));
  EXPECT_TRUE(WindowReliefLines(ReliefPiece::Side, 0, 0, 7, 10, 3).empty());
  auto other = WindowReliefLines(ReliefPiece::Other, 0, 0, 20, 10, 15);
  // The count is asserted, not expected, because the indexing below would read past the end of a
  // shorter vector.
  ASSERT_EQ(6u, other.size());
  EXPECT_EQ((ReliefLine{P::Light, 1, 1, 18, 1}), other[0]);
  EXPECT_EQ((ReliefLine{P::Black, 19, 0, 19, 9}), other[5]);
  auto br = WindowReliefLines(ReliefPiece::BottomRight, 0, 0, 23, 23, 0);
  ASSERT_EQ(4u, br.size());
  EXPECT_EQ((ReliefLine{P::Shadow, 0, 21, 21, 21}), br[3]);

  // Pressing swaps the pens, but the top right pixel stays black: raised, the light line stops at
  // 14 and leaves 15 to the black column; pressed, the black row reaches 15 and the light column
  // starts at 1.
  auto raised = ButtonReliefLines(0, 0, 16, 14, false);
  auto pressed = ButtonReliefLines(0, 0, 16, 14, true);
  EXPECT_EQ((ReliefLine{P::Light, 0, 0, 14, 0}), raised[0]);
  EXPECT_EQ((ReliefLine{P::Black, 15, 0, 15, 13}), raised[5]);
  EXPECT_EQ((ReliefLine{P::Black, 0, 0, 15, 0}), pressed[0]);
  EXPECT_EQ((ReliefLine{P::Light, 15, 1, 15, 13}), pressed[5]);
}

TEST(ButtonImages, ExactlyAsDrawn) {
  struct Case {
    const char *name;
    const char **xpm;
    // Each case must give all 11 strings; a missing one would be a null pointer, which the loop
    // below dereferences. An empty string is short for a blank row.
    const char *rows[11];
  } cases[] = {
      {"sysmenu", sysmenu_xpm,
       {"", "", "", "", "", "    .....    ", "    .....    ", "", "", "", ""}},
      {"close", close_xpm,
       {"", "", "   ..    ..  ", "    ..  ..   ", "     ....    ", "      ..     ", "     ....    ",
        "    ..  ..   ", "   ..    ..  ", "", ""}},
      {"maximize", maximize_xpm,
       {"", "  .........  ", "  .........  ", "  .       .  ", "  .       .  ", "  .       .  ",
        "  .       .  ", "  .       .  ", "  .       .  ", "  .........  ", ""}},
      {"minimize", minimize_xpm,
       {"", "", "", "", "", "", "", "", "   ......    ", "   ......    ", ""}},
      {"normalize", normalize_xpm,
       {"", "    ......   ", "    ......   ", "    .    .   ", "  ...... .   ", "  ...... .   ",
        "  .    ...   ", "  .    .     ", "  .    .     ", "  ......     ", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The XPM header reads width, height, number of colours and characters per pixel. One header
    // and two colour lines put the first pixel row at index 3.
    EXPECT_STREQ("13 11 2 1", c.xpm[0]);
    EXPECT_STREQ(". c #000000", c.xpm[1]);
    EXPECT_STREQ("  c #c0c0c0", c.xpm[2]);
    for (int r = 0; r < 11; r++) {
      std::string expected = *c.rows[r] ? c.rows[r] : std::string(13, ' ');
      EXPECT_EQ(expected, c.xpm[3 + r]) << "row " << r + 1;
    }
  }
}

// menu_layout_test.cpp: the arithmetic of menus: columns and item positions
// of the layout, the side strip, where a menu window goes on the screen
// (pointer, fixed position, beside the parent, title buttons), the item under
// a point and the sub-menu triangle.
#include <gtest/gtest.h>

#include <vector>

#include "menus/layout.h"
#include "tests/support/casename.h"

namespace {

// Feeds plain numbers to the menu arithmetic and compares what comes back, so no display is
// needed. Small builders make ItemMetrics records, LayoutMenuItems turns a list of them and the
// entry height into columns, heights and text positions, and the hit test passes the resulting
// items on to ItemAt. Placement is a table: the builders At, Fixed, Sub and Heads wrap one another
// to fill a MenuPlaceInput, and a row states the corner PlaceMenu must return. Expected values are
// mostly written as sums, so that a failing term shows which margin or size has changed.
constexpr int kEntry = 17;  // "fixed": ascent 11 + descent 2 + 4

// Width 0 doubles as the empty label, so Title(0) makes an empty title.
ItemMetrics Title(int w) {
  ItemMetrics m;
  m.Title = true;
  m.LabelWidth = w;
  m.LabelEmpty = w == 0;
  return m;
}
// The right label has three states: -1 leaves it out, 0 makes it present but empty, and a positive
// width gives it text.
ItemMetrics Item(int w, int w2 = -1) {
  ItemMetrics m;
  m.LabelWidth = w;
  m.LabelEmpty = w == 0;
  if (w2 >= 0) {
    m.HasLabel2 = true;
    m.Label2Width = w2;
    m.Label2Empty = w2 == 0;
  }
  return m;
}
// An empty label without a right label or title flag is what makes a separator; there is no flag
// for it.
ItemMetrics Separator() { return Item(0); }
ItemMetrics SubMenu(int w) {
  ItemMetrics m = Item(w);
  m.SubMenu = true;
  return m;
}

TEST(MenuLayoutTest, TitleAndOneItem) {
  // The built-in default menu: "Default Menu" (72 px) and "Exit" (24 px).
  const MenuLayout m = LayoutMenuItems({Title(72), Item(24)}, kEntry);
  EXPECT_EQ(m.Width, 72 + 10);
  // The right column keeps 15 pixels although neither item has a right label.
  EXPECT_EQ(m.Width2, 15);
  EXPECT_EQ(m.WidthLeft, 7);
  ASSERT_EQ(m.Items.size(), 2u);
  EXPECT_EQ(m.Items[0].ItemY, 2);
  EXPECT_EQ(m.Items[0].ItemHeight, kEntry + 4);
  // Centred over the three columns.
  EXPECT_EQ(m.Items[0].TextX, (82 + 15 + 7 - 72) / 2);
  // The item starts where the title ends: 2 + 21 = 23.
  EXPECT_EQ(m.Items[1].ItemY, 2 + kEntry + 4);
  EXPECT_EQ(m.Items[1].ItemHeight, kEntry);
  EXPECT_EQ(m.Items[1].TextX, 7 + 5);
  EXPECT_EQ(m.Items[1].Text2X, 7 + 82 - 5);
  // 2 above, 21 for the title, 17 for the item and 3 below give 43.
  EXPECT_EQ(m.Height, 2 + kEntry + 4 + kEntry + 3);
}

TEST(MenuLayoutTest, RightLabelsWidenTheColumns) {
  const MenuLayout m = LayoutMenuItems({Item(40, 30), Item(60), Item(10, 50)}, kEntry);
  // The columns are measured separately: 60 comes from the second item, 50 from the third. With
  // right text present the label column is padded by 15 instead of 10.
  EXPECT_EQ(m.Width, 60 + 15);
  EXPECT_EQ(m.Width2, 50 + 15);
  for (const ItemPlace &p : m.Items) EXPECT_EQ(p.Text2X, 7 + 75 - 5);
}

TEST(MenuLayoutTest, EmptyRightLabelStillCountsAsPresentButNotAsText) {
  // A Label2 present but empty (its text was all markup) adds no column.
  const MenuLayout m = LayoutMenuItems({Item(40, 0)}, kEntry);
  // Padded by 10, not 15: only a right label with text earns the wider gap.
  EXPECT_EQ(m.Width, 40 + 10);
  EXPECT_EQ(m.Width2, 15);
}

TEST(MenuLayoutTest, SeparatorsAndEmptyTitles) {
  const MenuLayout m = LayoutMenuItems({Item(30), Separator(), Title(0), Item(30)}, kEntry);
  // The separator and the empty title both shrink to 4 pixels, where a title with text takes 21,
  // so the last item starts at 2 + 17 + 4 + 4 = 27.
  EXPECT_EQ(m.Items[1].ItemHeight, 4);
  EXPECT_EQ(m.Items[2].ItemHeight, 4);
  EXPECT_EQ(m.Items[3].ItemY, 2 + kEntry + 4 + 4);
}

TEST(MenuLayoutTest, SubMenuItemsLeaveRoomForTheTriangle) {
  const MenuLayout plain = LayoutMenuItems({Item(50)}, kEntry);
  const MenuLayout sub = LayoutMenuItems({SubMenu(50)}, kEntry);
  EXPECT_EQ(sub.Width - plain.Width, 15);
}

TEST(MenuLayoutTest, EmptyLabelsAreAtLeastOnePixel) {
  const MenuLayout m = LayoutMenuItems({Separator()}, kEntry);
  // The zero width of the separator's label is raised to 1 before the padding is added.
  EXPECT_EQ(m.Width, 1 + 10);
}

TEST(MenuLayoutTest, Pictures) {
  ItemMetrics top = Item(20);
  top.HasPicture = true;
  top.PictureWidth = 48;
  top.PictureHeight = 32;
  ItemMetrics left = Item(20);
  left.HasLeftPicture = true;
  left.LeftPictureWidth = 16;
  left.LeftPictureHeight = 30;
  const MenuLayout m = LayoutMenuItems({top, left}, kEntry);
  EXPECT_EQ(m.Width, 48 + 10);         // the picture is wider than the text
  EXPECT_EQ(m.WidthLeft, 16 + 3 + 7);  // left column
  // A picture above the label adds its height to the entry (17 + 32 = 49), while a left picture
  // sits beside the text and only sets a minimum, 30 + 4 = 34.
  EXPECT_EQ(m.Items[0].ItemHeight, kEntry + 32);
  EXPECT_EQ(m.Items[1].ItemHeight, 30 + 4);  // the left picture is taller than the entry
  // The left column is shared, so the picture's 26 pixels replace the usual 7 as the start of the
  // text.
  EXPECT_EQ(m.Items[1].TextX, 26 + 5);
}

TEST(MenuLayoutTest, SideStrip) {
  // The strip takes 20 + 3 = 23 as long as the second argument is below the third; 40 against 41
  // is the last value that passes, and -1 reports a dropped strip.
  EXPECT_EQ(SideStripWidth(20, 40, 41), 23);
  EXPECT_EQ(SideStripWidth(20, 41, 41), -1);  // as tall as the menu: dropped
  EXPECT_EQ(SideStripWidth(20, 100, 41), -1);
}

struct PlaceCase {
  const char *what;
  MenuPlaceInput in;
  int x, y;
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in PlaceCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const PlaceCase &c, std::ostream *out) { *out << c.what; }

class MenuPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MenuPlacement, KeepsTheMenuOnTheScreen) {
  const PlaceCase &c = GetParam();
  const MenuPlace p = PlaceMenu(c.in);
  EXPECT_EQ(p.X, c.x) << c.what;
  EXPECT_EQ(p.Y, c.y) << c.what;
}

MenuPlaceInput At(int x, int y, int w, int h) {
  MenuPlaceInput in;
  in.X = x;
  in.Y = y;
  in.Width = w;
  in.Height = h;
  in.ScreenWidth = 1024;
  in.ScreenHeight = 768;
  return in;
}
// The pointer stays at 500,500, a spot no fixed case expects, so a placement that follows the
// pointer fails.
MenuPlaceInput Fixed(int px, int py, int w, int h) {
  MenuPlaceInput in = At(500, 500, w, h);
  in.HasPos = true;
  in.PosX = px;
  in.PosY = py;
  return in;
}
MenuPlaceInput Sub(int x, int y, int w, int h, int parent_x) {
  MenuPlaceInput in = At(x, y, w, h);
  in.PrevActiveMenuX = parent_x;
  return in;
}

// in with two heads: 512x768 at the left, 512x600 at the right.
MenuPlaceInput Heads(MenuPlaceInput in) {
  // Rectangles are x, y, width, height. The right head ends at row 600, so a menu at y 560, 60
  // high, goes to 600 - 60 - 2 = 538 and not to the screen's 706.
  in.Monitors = {{0, 0, 512, 768}, {512, 0, 512, 600}};
  return in;
}

// Menus pushed back from the right or bottom edge keep 2 pixels free, and those too large start at
// 0. A sub-menu at 960, 80 wide, would end at 1040, so it flips to 880 - 80 + 2 = 802, overlapping
// its parent by 2. With the parent at 1021 the flipped x would be 923, one pixel too far right,
// and 922 is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPlacement,
    ::testing::Values(
        PlaceCase{"fits", At(100, 200, 80, 60), 100, 200},
        PlaceCase{"past the right edge", At(1000, 10, 80, 60), 1024 - 80 - 2, 10},
        PlaceCase{"past the bottom", At(10, 740, 80, 60), 10, 768 - 60 - 2},
        PlaceCase{"taller than the screen", At(10, 300, 80, 900), 10, 0},
        PlaceCase{"wider than the screen", At(10, 10, 1100, 60), 0, 10},
        PlaceCase{"fixed position", Fixed(30, 40, 80, 60), 30, 40},
        PlaceCase{"negative fixed x counts from the right", Fixed(-10, 40, 80, 60),
                  1024 - 80 - 10, 40},
        PlaceCase{"negative fixed x never closer than 2", Fixed(-1, 40, 80, 60), 1024 - 80 - 2,
                  40},
        PlaceCase{"negative fixed y counts from the bottom", Fixed(30, -20, 80, 60), 30,
                  768 - 60 - 20},
        PlaceCase{"sub-menu fits to the right", Sub(900, 10, 80, 60, 800), 900, 10},
        PlaceCase{"sub-menu opens to the left", Sub(960, 10, 80, 60, 880), 880 - 80 + 2, 10},
        PlaceCase{"sub-menu fits on neither side", Sub(1030, 10, 100, 60, 1021), 1024 - 100 - 2,
                  10},
        PlaceCase{"sub-menu left of 0", Sub(600, 10, 700, 60, 100), 0, 10},
        // Two heads side by side, 512 wide each.
        PlaceCase{"near the seam stays on the left head", Heads(At(480, 10, 80, 60)),
                  512 - 80 - 2, 10},
        PlaceCase{"right of the seam stays on the right head", Heads(At(512, 10, 80, 60)), 512,
                  10},
        PlaceCase{"bottom of the shorter right head", Heads(At(600, 560, 80, 60)), 600,
                  600 - 60 - 2},
        PlaceCase{"sub-menu at the seam opens left of its parent",
                  Heads(Sub(500, 10, 80, 60, 420)), 420 - 80 + 2, 10},
        PlaceCase{"fixed position on the right head counts from the screen's right edge",
                  Heads(Fixed(-10, 40, 80, 60)), 1024 - 80 - 10, 40}),
    tresk_test::CaseNameBy(&PlaceCase::what));

TEST(MenuPlacementTest, FixedPositionIsStashed) {
  const MenuPlace p = PlaceMenu(Fixed(-10, 40, 80, 60));
  EXPECT_TRUE(p.Stashed);
  // The stash holds the resolved 934, not the -10 that was asked for.
  EXPECT_EQ(p.StashedX, 1024 - 80 - 10);
  EXPECT_EQ(p.StashedY, 40);
  EXPECT_FALSE(PlaceMenu(At(1, 2, 3, 4)).Stashed);
}

TEST(TitleMenuPositionTest, UnderButtonsAndTitle) {
  TitleFrame f;
  f.FrameX = 100;
  f.FrameY = 50;
  f.FrameWidth = 300;
  f.BorderWidth = 5;
  f.TitleHeight = 20;
  f.TitleX = 45;
  f.TitleWidth = 210;
  int x = 0, y = 0;
  // The left button at position 2 of its side.
  TitleMenuPosition(f, TitlePart::LeftButton, 2, 0, 80, &x, &y);
  // Buttons are as wide as the title is high, so position 2 starts 40 pixels in: x = 146.
  EXPECT_EQ(x, 100 + 5 + 2 * 20 + 1);
  EXPECT_EQ(y, 50 + 5 + 20);
  TitleMenuPosition(f, TitlePart::RightButton, 0, 0, 80, &x, &y);
  // Here the menu's right end lines up with the frame's inner right edge: 395 - 80 + 1 = 316.
  EXPECT_EQ(x, 100 + 300 - 5 - 80 + 1);
  // On the title: pointer x + 2, kept within the title bar.
  TitleMenuPosition(f, TitlePart::Title, 0, 200, 80, &x, &y);
  // The allowed range runs from 100 + 45 = 145 to 145 + 210 - 80 + 1 = 276. 200 lies inside and is
  // kept; 110 and 330 are moved to the ends.
  EXPECT_EQ(x, 200);
  TitleMenuPosition(f, TitlePart::Title, 0, 110, 80, &x, &y);
  EXPECT_EQ(x, 145);
  TitleMenuPosition(f, TitlePart::Title, 0, 330, 80, &x, &y);
  EXPECT_EQ(x, 145 + 210 - 80 + 1);
}

TEST(ItemAtTest, BandsAndSideMargins) {
  const MenuLayout m = LayoutMenuItems({Title(50), Item(50), Separator(), Item(50)}, kEntry);
  const int w = 100;
  // The bands here are rows 2 to 22, 23 to 39, 40 to 43 and 44 to 60. Titles and separators are
  // reported by index like other items.
  EXPECT_EQ(ItemAt(m.Items, w, 50, 2), 0);
  EXPECT_EQ(ItemAt(m.Items, w, 50, 2 + kEntry + 3), 0);
  EXPECT_EQ(ItemAt(m.Items, w, 50, 2 + kEntry + 4), 1);
  EXPECT_EQ(ItemAt(m.Items, w, 50, 2 + kEntry + 4 + kEntry), 2);
  EXPECT_EQ(ItemAt(m.Items, w, 50, 1), -1);     // above the first item
  EXPECT_EQ(ItemAt(m.Items, w, 50, 1000), -1);  // below the last
  EXPECT_EQ(ItemAt(m.Items, w, 2, 30), -1);     // left margin
  // Columns 3 to 97 of the 100 count as inside, both ends included; row 30 lies in item 1.
  EXPECT_EQ(ItemAt(m.Items, w, 3, 30), 1);
  EXPECT_EQ(ItemAt(m.Items, w, 97, 30), 1);
  EXPECT_EQ(ItemAt(m.Items, w, 98, 30), -1);    // right margin
}

TEST(SubMenuTriangleTest, FourWideEightTallAtTheRight) {
  const Triangle t = SubMenuTriangle(120, 40, 17, 17);
  EXPECT_EQ(t.Right - t.Left, 4);
  EXPECT_EQ(t.Bottom - t.Top, 8);
  // 120 - 5 - 8 = 107; with 27 in place of 17 the same sum gives 120 - 10 - 8 = 102.
  EXPECT_EQ(t.Left, 120 - (17 - 7) / 2 - 8);
  EXPECT_EQ((t.Top + t.Bottom) / 2, 40 + 17 / 2 - 1);
  // A taller entry moves the triangle further in.
  EXPECT_LT(SubMenuTriangle(120, 40, 27, 27).Left, t.Left);
}

}  // namespace

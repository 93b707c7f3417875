// windowlistlogic_test.cpp: the texts of the window list menu without a
// display: options, the title, desks in ascending order, the hot-key
// sequence 1..9, A, B..., entry labels (with window text that looks like
// menu markup) and the geometry column of the examples.
#include <gtest/gtest.h>

#include "menus/windowlistlogic.h"

#include <string>
#include <vector>
#include "tests/support/casename.h"

namespace {

// The action may be null, which must read like an empty string. The desk number matters only in
// rows that expect WindowListDesks::One.
struct OptionCase {
  const char *action;
  bool geometry, icon_names;
  WindowListDesks desks;
  int desk;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, AreReadLastOneWinning) {
  const OptionCase &c = GetParam();
  const WindowListOptions o = ParseWindowListOptions(c.action);
  EXPECT_EQ(o.ShowGeometry, c.geometry) << c.action;
  EXPECT_EQ(o.UseIconNames, c.icon_names) << c.action;
  EXPECT_EQ(o.Desks, c.desks) << c.action;
  // For the other choices the number has no agreed value, so the 0 in those rows is a filler and
  // is not compared.
  if (c.desks == WindowListDesks::One) {
    EXPECT_EQ(o.Desk, c.desk) << c.action;
  }
}

// Words are read from left to right in any letter case, and a later one undoes an earlier one on
// the same subject. Unknown words are passed over without ending the scan, as "Bogus
// ShowCurrentDesk other" shows. ShowDesk without a readable number changes nothing, so the choice
// stays at All.
INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    ::testing::Values(OptionCase{"", false, false, WindowListDesks::All, 0},
                      OptionCase{nullptr, false, false, WindowListDesks::All, 0},
                      OptionCase{"ShowGeometry", true, false, WindowListDesks::All, 0},
                      OptionCase{"showgeometry USEICONNAMES", true, true, WindowListDesks::All, 0},
                      OptionCase{"UseIconNames UseWindowNames", false, false, WindowListDesks::All, 0},
                      OptionCase{"ShowCurrentDesk", false, false, WindowListDesks::Current, 0},
                      OptionCase{"ShowCurrentDesk ShowAllDesks", false, false, WindowListDesks::All, 0},
                      OptionCase{"ShowDesk 3", false, false, WindowListDesks::One, 3},
                      OptionCase{"ShowDesk -2 ShowGeometry", true, false, WindowListDesks::One, -2},
                      OptionCase{"ShowDesk fish", false, false, WindowListDesks::All, 0},
                      OptionCase{"ShowDesk", false, false, WindowListDesks::All, 0},
                      OptionCase{"Bogus ShowCurrentDesk other", false, false, WindowListDesks::Current, 0}),
    tresk_test::CaseNameBy(&OptionCase::action));

TEST(WindowListText, Title) {
  EXPECT_EQ(WindowListTitle(0, false), "CurrentDesk: 0");
  EXPECT_EQ(WindowListTitle(-3, true), "CurrentDesk: -3\tGeometry");
}

TEST(WindowListText, DesksOnceLowestFirst) {
  EXPECT_EQ(WindowListDeskOrder({2, 0, -1, 0, 2}), (std::vector<int>{-1, 0, 2}));
  EXPECT_EQ(WindowListDeskOrder({}), (std::vector<int>{}));
}

TEST(WindowListText, HotKeysRunOneToNineThenLetters) {
  std::string keys;
  // The seed is the character before '1', so the first call already gives the first key.
  char c = '0';
  // Each result is fed into the next call. 28 keys are 9 digits and 19 letters, which ends at 'S'.
  for (int i = 0; i < 28; i++) keys += (c = NextWindowListHotKey(c));
  EXPECT_EQ(keys, "123456789ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(keys[9], 'A') << "the tenth entry";
  EXPECT_EQ(keys[10], 'B') << "the eleventh entry";
  EXPECT_EQ(NextWindowListHotKey('Z'), '[') << "no wrap-around after Z";
}

// A null name must give the same label as an empty one.
struct LabelCase {
  char hotkey;
  const char *name;
  const char *want;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, CarryTheHotKeyAndTheLiteralName) {
  const LabelCase &c = GetParam();
  EXPECT_EQ(WindowListLabel(c.hotkey, c.name), c.want);
}

// The menu reads % and * as markup, so both are doubled to show literally, while an & inside the
// name stays single. A tab becomes a space, because the title uses a tab to start the geometry
// column. A key past the letters, here 0x7f, yields the bare name with no prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, Labels,
    ::testing::Values(LabelCase{'1', "xterm", "&1.  xterm"},
                      LabelCase{'A', "Some Window", "&A.  Some Window"},
                      LabelCase{'2', "", "&2.  "},
                      LabelCase{'3', nullptr, "&3.  "},
                      LabelCase{'4', "50% done *new*", "&4.  50%% done **new**"},
                      LabelCase{'5', "a\tb", "&5.  a b"},
                      LabelCase{'6', "R&D", "&6.  R&D"},
                      LabelCase{'\x7f', "late", "late"}),
    tresk_test::CaseName());

struct GeometryCase {
  WindowListGeometry g;
  const char *want;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, InSizeIncrements) { EXPECT_EQ(WindowListGeometryText(GetParam().g), GetParam().want); }

// The size shown is that of the client, in increments. From 100 x 80 with border 5 and title 20
// come 100 - 2 * 5 = 90 and 80 - 2 * 5 - 20 = 50. For the xterm, 504 - 10 - 10 = 484, and 484 / 6
// rounds down to 80; 336 - 10 - 20 - 4 = 302, and 302 / 13 rounds down to 23. Increments of 0
// count as 1, which avoids a division by zero. The final true puts the text in parentheses.
INSTANTIATE_TEST_SUITE_P(
    Table, Geometry,
    ::testing::Values(
        GeometryCase{{1, -5, 10, 100, 80, 5, 20, 0, 0, 1, 1, false}, "1:-5+10x90x50"},
        GeometryCase{{1, -5, 10, 100, 80, 5, 20, 0, 0, 1, 1, true}, "(1:-5+10x90x50)"},
        GeometryCase{{0, 0, 0, 100, 80, 5, 20, 0, 0, 1, 1, false}, "0:+0+0x90x50"},
        GeometryCase{{-1, 3, -4, 100, 80, 5, 20, 0, 0, 1, 1, false}, "-1:+3-4x90x50"},
        // An xterm: base 10 x 4, cells of 6 x 13.
        GeometryCase{{2, 10, 20, 504, 336, 5, 20, 10, 4, 6, 13, false}, "2:+10+20x80x23"},
        GeometryCase{{0, 1, 1, 100, 80, 5, 20, 0, 0, 0, 0, false}, "0:+1+1x90x50"}),
    tresk_test::CaseNameBy(&GeometryCase::want));

}  // namespace

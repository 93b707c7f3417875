// wincmdlogic_test.cpp: the pure parts of the window commands
// (winops/wincmdlogic.cpp): the conditions of Next, Prev and None, matching a
// window against them, the scan order of the window list, the maximized
// frame and the CursorMove step.
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include "winops/wincmdlogic.h"

#include <string>
#include <vector>

#include "core/screen.h"
#include "tests/support/casename.h"

namespace {

// The line serves as parser input, as the source of the case name and as the failure message. In
// rows that expect failure, the rest and the wanted conditions are only fillers, because the test
// returns before it reads them.
struct ParseCase {
  const char *line;
  bool ok;
  const char *rest;  // null: none
  CirculateConditions want;
};

// Builds the expected conditions from short words that belong to this test and are not the
// parser's keywords. They are compared exactly, and an unknown word sets nothing without any
// error, so a misspelt word in a row would quietly change what that row checks. The default
// pattern "*" is also what the parser must give when no name stands in the brackets.
CirculateConditions Cond(std::initializer_list<const char *> set, const char *pattern = "*") {
  CirculateConditions c;
  for (std::string s : set) {
    if (s == "iconic") c.Iconic = true;
    if (s == "!iconic") c.NotIconic = true;
    if (s == "desk") c.CurrentDesk = true;
    if (s == "visible") c.Visible = true;
    if (s == "!visible") c.NotVisible = true;
    if (s == "screen") c.CurrentScreen = true;
    if (s == "hit") c.CirculateHit = true;
    if (s == "hiticon") c.CirculateHitIcon = true;
  }
  c.Pattern = pattern;
  return c;
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReadsTheBracketsAndLeavesTheCommand) {
  const ParseCase &c = GetParam();
  const CirculateParse p = ParseCirculateConditions(c.line);
  // An unclosed bracket still counts as having an action; only a null line does not.
  EXPECT_TRUE(p.HasAction);
  EXPECT_EQ(c.ok, p.Ok) << c.line;
  // Needed before the comparison below, since failing rows hold a null rest and building a
  // std::string from null is undefined.
  if (!c.ok) return;
  // ASSERT rather than EXPECT, so that the test stops here instead of building a string from a
  // null pointer.
  ASSERT_NE(p.Rest, nullptr) << c.line;
  EXPECT_EQ(std::string(c.rest), std::string(p.Rest)) << c.line;
  const CirculateConditions &g = p.Conditions;
  const CirculateConditions &w = c.want;
  EXPECT_EQ(w.Iconic, g.Iconic) << c.line;
  EXPECT_EQ(w.NotIconic, g.NotIconic) << c.line;
  EXPECT_EQ(w.CurrentDesk, g.CurrentDesk) << c.line;
  EXPECT_EQ(w.Visible, g.Visible) << c.line;
  EXPECT_EQ(w.NotVisible, g.NotVisible) << c.line;
  EXPECT_EQ(w.CurrentScreen, g.CurrentScreen) << c.line;
  EXPECT_EQ(w.CirculateHit, g.CirculateHit) << c.line;
  EXPECT_EQ(w.CirculateHitIcon, g.CirculateHitIcon) << c.line;
  EXPECT_EQ(w.Pattern, g.Pattern) << c.line;
}

// Blanks before a command without brackets are skipped, but a blank after the closing bracket
// stays in the rest: "   Raise" leaves "Raise", while "[xterm] Raise" leaves " Raise". Keywords
// match in any letter case, and a word that is no keyword becomes the pattern. Quotes keep "My
// Term" together as one name. With "[ ]" the rest is an empty string, not null, which keeps an
// empty command distinct from a failed parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTable,
    ::testing::Values(
        ParseCase{"Focus", true, "Focus", Cond({})},
        ParseCase{"   Raise", true, "Raise", Cond({})},
        ParseCase{"[CurrentDesk !iconic] Focus", true, " Focus", Cond({"desk", "!iconic"})},
        ParseCase{"[xterm] Raise", true, " Raise", Cond({}, "xterm")},
        ParseCase{"[iconic] Iconify -1", true, " Iconify -1", Cond({"iconic"})},
        ParseCase{"[ICONIC currentdesk VISIBLE] Nop", true, " Nop",
                  Cond({"iconic", "desk", "visible"})},
        ParseCase{"[!Visible CurrentScreen CirculateHit CirculateHitIcon] Nop", true, " Nop",
                  Cond({"!visible", "screen", "hit", "hiticon"})},
        // The last name word counts.
        ParseCase{"[xterm xclock] Exec xclock", true, " Exec xclock", Cond({}, "xclock")},
        ParseCase{"[\"My Term\"] Raise", true, " Raise", Cond({}, "My Term")},
        ParseCase{"[x*] Raise", true, " Raise", Cond({}, "x*")},
        ParseCase{"[] Raise", true, " Raise", Cond({})},
        ParseCase{"[ ]", true, "", Cond({})},
        ParseCase{"[CurrentDesk Focus", false, nullptr, Cond({})},
        ParseCase{"  [xterm", false, nullptr, Cond({})}),
    tresk_test::CaseNameBy(&ParseCase::line));

TEST(ParseCirculateConditions, NoLineAtAll) {
  const CirculateParse p = ParseCirculateConditions(nullptr);
  EXPECT_FALSE(p.HasAction);
  EXPECT_EQ(nullptr, p.Rest);
}

// Gives a window that passes when no condition is set: a 100 x 80 frame at 10,10 on desk 0, with
// no flags. The four texts differ, so a pattern row shows which of them was matched. The pointers
// are stored as given, so callers pass string literals.
CirculateCandidate Win(const char *name, uint32_t flags = 0, int desk = 0, int x = 10, int y = 10) {
  CirculateCandidate c;
  c.Name = name;
  c.IconName = "icon";
  c.ResName = "resname";
  c.ResClass = "ResClass";
  c.Flags = flags;
  c.Desk = desk;
  c.FrameX = x;
  c.FrameY = y;
  c.FrameWidth = 100;
  c.FrameHeight = 80;
  return c;
}

// One window tried against one set of conditions; the description is both the case name and the
// failure message.
struct MatchCase {
  const char *what;
  CirculateConditions cond;
  CirculateCandidate win;
  bool match;
};

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, AppliesEveryCondition) {
  const MatchCase &c = GetParam();
  // Every row runs with 1 as the current desk and a 1024 x 768 screen. Win defaults to desk 0, so
  // a row that needs the window on the current desk has to pass 1 itself.
  EXPECT_EQ(c.match, CirculateMatches(c.cond, c.win, 1, 1024, 768)) << c.what;
}

// The screen rows test both sides of each limit. A frame 100 wide at -100 ends just before column
// 0 and is outside, while at -99 one column still shows; at the right, 1024 is already the first
// column outside. The same holds vertically with height 80 and -80 or -79. Skip flags exclude a
// window even when no condition is given, and the icon one applies only while the window is
// iconified, which is why its rows come with and without WF_ICONIFIED.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTable,
    ::testing::Values(
        MatchCase{"no conditions", Cond({}), Win("a"), true},
        MatchCase{"pattern on the name", Cond({}, "a*"), Win("abc"), true},
        MatchCase{"pattern on the icon name", Cond({}, "icon"), Win("abc"), true},
        MatchCase{"pattern on the class", Cond({}, "ResClass"), Win("abc"), true},
        MatchCase{"pattern on the resource", Cond({}, "res*"), Win("abc"), true},
        MatchCase{"pattern matching nothing", Cond({}, "xterm"), Win("abc"), false},
        MatchCase{"pattern is case-sensitive", Cond({}, "ABC"), Win("abc"), false},
        MatchCase{"iconic wanted, not iconified", Cond({"iconic"}), Win("a"), false},
        MatchCase{"iconic wanted, iconified", Cond({"iconic"}), Win("a", WF_ICONIFIED), true},
        MatchCase{"!iconic, iconified", Cond({"!iconic"}), Win("a", WF_ICONIFIED), false},
        MatchCase{"!iconic, not iconified", Cond({"!iconic"}), Win("a"), true},
        MatchCase{"current desk, on it", Cond({"desk"}), Win("a", 0, 1), true},
        MatchCase{"current desk, elsewhere", Cond({"desk"}), Win("a", 0, 2), false},
        MatchCase{"visible, fully visible", Cond({"visible"}), Win("a", WF_VISIBLE), true},
        MatchCase{"visible, covered", Cond({"visible"}), Win("a"), false},
        MatchCase{"!visible, fully visible", Cond({"!visible"}), Win("a", WF_VISIBLE), false},
        MatchCase{"!visible, covered", Cond({"!visible"}), Win("a"), true},
        MatchCase{"screen, inside", Cond({"screen"}), Win("a", 0, 0, 500, 300), true},
        MatchCase{"screen, right of it", Cond({"screen"}), Win("a", 0, 0, 1024, 300), false},
        MatchCase{"screen, below it", Cond({"screen"}), Win("a", 0, 0, 10, 768), false},
        MatchCase{"screen, left of it", Cond({"screen"}), Win("a", 0, 0, -100, 10), false},
        MatchCase{"screen, one pixel in at the left", Cond({"screen"}), Win("a", 0, 0, -99, 10), true},
        MatchCase{"screen, above it", Cond({"screen"}), Win("a", 0, 0, 10, -80), false},
        MatchCase{"screen, one pixel in at the top", Cond({"screen"}), Win("a", 0, 0, 10, -79), true},
        MatchCase{"circulate skip", Cond({}), Win("a", WF_CIRCULATE_SKIP), false},
        MatchCase{"circulate skip with CirculateHit", Cond({"hit"}), Win("a", WF_CIRCULATE_SKIP), true},
        MatchCase{"skip icon, not iconified", Cond({}), Win("a", WF_CIRCULATE_SKIP_ICON), true},
        MatchCase{"skip icon, iconified", Cond({}), Win("a", WF_CIRCULATE_SKIP_ICON | WF_ICONIFIED),
                  false},
        MatchCase{"skip icon with CirculateHitIcon", Cond({"hiticon"}),
                  Win("a", WF_CIRCULATE_SKIP_ICON | WF_ICONIFIED), true},
        MatchCase{"all conditions hold", Cond({"!iconic", "desk", "visible", "screen"}, "a"),
                  Win("a", WF_VISIBLE, 1), true}),
    tresk_test::CaseNameBy(&MatchCase::what));

// "Res*" would match the default class, so the first check fails unless the null fields are passed
// over. The second shows that the remaining texts are still compared.
TEST(CirculateMatches, AbsentClassAndResourceAreNotMatched) {
  CirculateCandidate c = Win("abc");
  c.ResClass = nullptr;
  c.ResName = nullptr;
  EXPECT_FALSE(CirculateMatches(Cond({}, "Res*"), c, 0, 1024, 768));
  EXPECT_TRUE(CirculateMatches(Cond({}, "abc"), c, 0, 1024, 768));
}

// Direction 1 stands for Next and walks towards lower indices; -1 stands for Prev and walks
// towards higher ones. A focus of -1 means that no window in the list has the focus, and a result
// of -1 means nothing was found.
struct ScanCase {
  const char *what;
  int count, focus, direction;
  std::vector<int> matching;  // indices that match
  int found;
  std::vector<int> tried;  // the order in which windows are tried (when nothing matches)
};

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, StartsBesideTheFocusAndWraps) {
  const ScanCase &c = GetParam();
  std::vector<int> tried;
  // The index is recorded before the answer is given, so the list also contains the window that
  // ends the scan.
  const int found = CirculateScan(c.count, c.focus, c.direction, [&](int i) {
    tried.push_back(i);
    for (int m : c.matching)
      if (m == i) return true;
    return false;
  });
  EXPECT_EQ(c.found, found) << c.what;
  // Rows that leave the order empty check only the window found.
  if (!c.tried.empty()) {
    EXPECT_EQ(c.tried, tried) << c.what;
  }
}

// With 4 windows and the focus at 0, Next steps to -1, wraps to 3 and finds it at once. The
// focused window comes last in a round: from 1 of 3 the order is 0, 2, 1, so it is found only if
// no other matches. Without a match the scan must still end, after 7 tries for 3 windows with a
// focus and 4 tries for 2 windows without one. Lacking a focus, Next starts at the last index and
// Prev at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTable,
    ::testing::Values(
        // Focus at the front (the usual case): Next goes to the least
        // recently focused window, Prev to the one focused before.
        ScanCase{"next from the front", 4, 0, 1, {0, 1, 2, 3}, 3, {}},
        ScanCase{"prev from the front", 4, 0, -1, {0, 1, 2, 3}, 1, {}},
        ScanCase{"next from the middle", 4, 2, 1, {0, 1, 2, 3}, 1, {}},
        ScanCase{"prev from the middle", 4, 2, -1, {0, 1, 2, 3}, 3, {}},
        ScanCase{"prev from the back wraps to the front", 4, 3, -1, {0, 1, 2, 3}, 0, {}},
        ScanCase{"only the focused window matches", 3, 1, 1, {1}, 1, {0, 2, 1}},
        ScanCase{"nothing matches: three passes", 3, 1, 1, {}, -1, {0, 2, 1, 0, 2, 1, 0}},
        ScanCase{"nothing matches backwards", 3, 1, -1, {}, -1, {2, 0, 1, 2, 0, 1, 2}},
        ScanCase{"no focus, next", 3, -1, 1, {0, 1, 2}, 2, {}},
        ScanCase{"no focus, prev", 3, -1, -1, {0, 1, 2}, 0, {}},
        ScanCase{"no focus, nothing matches", 2, -1, 1, {}, -1, {1, 0, 1, 0}},
        ScanCase{"empty list", 0, -1, 1, {}, -1, {}}),
    tresk_test::CaseNameBy(&ScanCase::what));

// Each value is multiplied by its unit and divided by 100. A unit equal to the screen size
// therefore makes the value a percentage, and a unit of 100 makes it pixels.
struct MaxCase {
  const char *what;
  int val1, val2, unit1, unit2;
  FrameRect want;
  // Last in the struct and with a default, so that rows for a single screen can leave it out.
  FrameRect area = {0, 0, 1024, 768};
};

class MaximizeTable : public ::testing::TestWithParam<MaxCase> {};

TEST_P(MaximizeTable, GivesTheFrame) {
  const MaxCase &c = GetParam();
  // All rows start from the same 300 x 200 frame at 100,50; where those numbers return in an
  // expected frame, that axis was left alone.
  const FrameRect r = MaximizedFrame({100, 50, 300, 200}, c.val1, c.val2, c.unit1, c.unit2, c.area);
  EXPECT_EQ(c.want.X, r.X) << c.what;
  EXPECT_EQ(c.want.Y, r.Y) << c.what;
  EXPECT_EQ(c.want.Width, r.Width) << c.what;
  EXPECT_EQ(c.want.Height, r.Height) << c.what;
}

// For "50 50" the size is 50 * 1024 / 100 = 512 by 50 * 768 / 100 = 384. A zero leaves its axis
// untouched, but two zeros fill the whole area. An axis that is resized also moves to the area's
// origin, so "right head 100 0" starts at 640 and keeps 50, whereas "right head 0 50" keeps 100
// although that lies left of the head.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaximizeTable,
    ::testing::Values(MaxCase{"100 100", 100, 100, 1024, 768, {0, 0, 1024, 768}},
                      MaxCase{"100 0 widens only", 100, 0, 1024, 768, {0, 50, 1024, 200}},
                      MaxCase{"0 100 heightens only", 0, 100, 1024, 768, {100, 0, 300, 768}},
                      MaxCase{"50 50", 50, 50, 1024, 768, {0, 0, 512, 384}},
                      MaxCase{"0 0 is the whole screen", 0, 0, 1024, 768, {0, 0, 1024, 768}},
                      MaxCase{"pixels", 400, 300, 100, 100, {0, 0, 400, 300}},
                      MaxCase{"pixels wide only", 640, 0, 100, 768, {0, 50, 640, 200}},
                      // The right one of two heads, with a 30-pixel panel at its bottom.
                      MaxCase{"right head", 100, 100, 640, 450, {640, 0, 640, 450}, {640, 0, 640, 450}},
                      MaxCase{"right head 100 0", 100, 0, 640, 450, {640, 50, 640, 200},
                              {640, 0, 640, 450}},
                      MaxCase{"right head 0 50", 0, 50, 640, 450, {100, 0, 300, 225},
                              {640, 0, 640, 450}},
                      MaxCase{"right head 0 0", 0, 0, 640, 450, {640, 0, 640, 450}, {640, 0, 640, 450}},
                      MaxCase{"right head pixels", 300, 0, 100, 450, {640, 50, 300, 200},
                              {640, 0, 640, 450}}),
    tresk_test::CaseNameBy(&MaxCase::what));

struct CursorCase {
  const char *what;
  int px, py, vx, vy;
  CursorEdgeStep want;
};

class CursorTable : public ::testing::TestWithParam<CursorCase> {};

// The last two arguments are the farthest the view can go: with 3 pages each way, 2 * 1024 = 2048
// and 2 * 768 = 1536.
TEST_P(CursorTable, StepsAtTheEdges) {
  const CursorCase &c = GetParam();
  // Screen 1024x768, edge scroll 1024 x 768, desktop 3 x 3 pages.
  const CursorEdgeStep s = CursorMoveStep(c.px, c.py, 1024, 768, 1024, 768, c.vx, c.vy, 2048, 1536);
  EXPECT_EQ(c.want.Dx, s.Dx) << c.what;
  EXPECT_EQ(c.want.Dy, s.Dy) << c.what;
  EXPECT_EQ(c.want.Ax, s.Ax) << c.what;
  EXPECT_EQ(c.want.Ay, s.Ay) << c.what;
}

// The first two expected numbers are limited by the desktop, the last two are not. From 500, a
// full step left would pass 0, so the step is -500, yet the third number stays -1020. At 2048 the
// step is 0 and the third is still 1020. These pull-back amounts are the step less 4: 1024 - 4 =
// 1020 and 768 - 4 = 764. The rows at 1022 and 1 require the edge to react one pixel before the
// outermost column.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorTable,
    ::testing::Values(
        CursorCase{"inside", 500, 400, 0, 0, {0, 0, 0, 0}},
        CursorCase{"right edge", 1022, 400, 0, 0, {1024, 0, 1020, 0}},
        CursorCase{"bottom edge", 500, 767, 0, 0, {0, 768, 0, 764}},
        CursorCase{"left edge", 1, 400, 1024, 0, {-1024, 0, -1020, 0}},
        CursorCase{"top edge", 500, 0, 0, 768, {0, -768, 0, -764}},
        CursorCase{"bottom-right corner", 1023, 767, 0, 0, {1024, 768, 1020, 764}},
        // At the desktop's edges the view stays but the pointer is pulled back.
        CursorCase{"right edge of the desktop", 1023, 400, 2048, 0, {0, 0, 1020, 0}},
        CursorCase{"left edge of the desktop", 0, 400, 0, 0, {0, 0, -1020, 0}},
        CursorCase{"part of a step left", 0, 400, 500, 0, {-500, 0, -1020, 0}}),
    tresk_test::CaseNameBy(&CursorCase::what));

}  // namespace

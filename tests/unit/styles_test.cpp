// styles_test.cpp: the Style grammar (keywords in their order, argument
// forms, comma errors, IconBox, UseStyle, Button/NoButton, the default-icon
// rule) and the merge of a style list for one window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/stylelogic.h"
#include "tests/support/casename.h"

namespace {

// Screen size given to both ParseStyleCommand and MergeStyles. The IconBox expectations below are
// worked out from it, for example 600 for -200 across and 599 for -1 down, so changing either
// constant means changing those literals too.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A style list built from Style command texts, freed at the end of the test.
class StyleList {
 public:
  StyleList() = default;
  // The parse results are thrown away here, so a mistyped command in a braced list reports nothing
  // and only leaves the list shorter. Tests that check errors call Add themselves.
  StyleList(std::initializer_list<const char *> commands) {
    for (const char *c : commands) Add(c);
  }
  // The default icon strings come back beside the entry and not inside it, so freeing the entries
  // does not cover them. Pointers taken from Head() or Last() must not be used after this.
  ~StyleList() {
    FreeStyleList(&head_);
    for (char *icon : default_icons_) free(icon);
  }
  // Parses one command as the handler would and appends its entry.
  StyleParse Add(const char *command) {
    // Passing the current list lets UseStyle find entries added earlier, so the order of Add calls
    // is part of what a test sets up.
    StyleParse p = ParseStyleCommand(command, kWidth, kHeight, head_);
    // A dropped command has no entry and leaves the list as it was. Last() then still returns the
    // entry of an earlier command, which is why tests assert p.Entry before they look at it.
    if (p.Entry) AppendStyleEntry(&head_, p.Entry);
    // The list takes over the string for freeing, while the returned result keeps the same
    // pointer, so tests can read p.DefaultIcon as long as the list lives.
    if (p.DefaultIcon) default_icons_.push_back(p.DefaultIcon);
    return p;
  }
  const StyleEntry *Head() const { return head_; }
  int Size() const {
    int n = 0;
    for (const StyleEntry *e = head_; e; e = e->Next) ++n;
    return n;
  }
  // Gives null for an empty list, otherwise walks to the entry whose Next is null, which is the
  // one added last.
  const StyleEntry *Last() const {
    const StyleEntry *e = head_;
    while (e && e->Next) e = e->Next;
    return e;
  }

 private:
  StyleEntry *head_ = nullptr;
  std::vector<char *> default_icons_;
};

// Makes EXPECT_EQ compare text instead of addresses. A null pointer becomes the visible word
// "(null)", since building a std::string from null is undefined.
std::string Str(const char *s) { return s ? s : "(null)"; }

// One option alone: the flags it switches on and off.
struct FlagCase {
  // Everything after the pattern name. It also gives the generated test its name through
  // CaseNameBy.
  const char *options;
  uint32_t on;
  uint32_t off;
};

class StyleFlagTest : public ::testing::TestWithParam<FlagCase> {};

// Both masks are compared as whole words, so a keyword that touches one flag too many fails as
// surely as one that misses its own. With the empty option text the command is only a pattern, and
// it must still give an entry with both masks 0.
TEST_P(StyleFlagTest, OptionSetsItsFlags) {
  const FlagCase &c = GetParam();
  StyleList list;
  std::string command = std::string("xterm ") + c.options;
  StyleParse p = list.Add(command.c_str());
  ASSERT_NE(p.Entry, nullptr) << command;
  EXPECT_TRUE(p.Errors.empty()) << command << ": " << (p.Errors.empty() ? "" : p.Errors[0]);
  EXPECT_EQ(list.Last()->OnFlags, c.on) << command;
  EXPECT_EQ(list.Last()->OffFlags, c.off) << command;
}

// The two masks only gather bits, and a later keyword does not take back an earlier one.
// ClickToFocus puts SF_CLICK_TO_FOCUS in the on mask and SF_SLOPPY_FOCUS in the off mask;
// MouseFocus then adds both to the off mask. SF_CLICK_TO_FOCUS so ends up in both, and the
// conflict is settled only when styles are merged.
INSTANTIATE_TEST_SUITE_P(
    Keywords, StyleFlagTest,
    ::testing::Values(
        FlagCase{"ActivePlacement", 0, SF_RANDOM_PLACEMENT},
        FlagCase{"CirculateSkipIcon", SF_CIRCULATE_SKIP_ICON, 0},
        FlagCase{"CirculateHitIcon", 0, SF_CIRCULATE_SKIP_ICON},
        FlagCase{"CirculateSkip", SF_CIRCULATE_SKIP, 0},
        FlagCase{"CirculateHit", 0, SF_CIRCULATE_SKIP},
        FlagCase{"ClickToFocus", SF_CLICK_TO_FOCUS, SF_SLOPPY_FOCUS},
        FlagCase{"DecorateTransient", SF_DECORATE_TRANSIENT, 0},
        FlagCase{"DumbPlacement", 0, SF_SMART_PLACEMENT},
        FlagCase{"FocusFollowsMouse", 0, SF_CLICK_TO_FOCUS | SF_SLOPPY_FOCUS},
        FlagCase{"HintOverride", SF_HINT_OVERRIDE, 0},
        FlagCase{"Handles", 0, SF_NO_HANDLES},
        FlagCase{"IconTitle", 0, SF_NO_ICON_TITLE},
        FlagCase{"Icon", 0, SF_NO_ICON},  // no file: only NoIcon goes off
        FlagCase{"Lenience", SF_LENIENT, 0},
        FlagCase{"MWMDecor", SF_MWM_DECOR, 0},
        FlagCase{"MWMFunctions", SF_MWM_FUNCTIONS, 0},
        FlagCase{"MouseFocus", 0, SF_CLICK_TO_FOCUS | SF_SLOPPY_FOCUS},
        FlagCase{"NoIconTitle", SF_NO_ICON_TITLE, 0},
        FlagCase{"NoIcon", SF_NO_ICON, 0},
        FlagCase{"NoTitle", SF_NO_TITLE, 0},
        FlagCase{"NoPPosition", SF_NO_PPOSITION, 0},
        FlagCase{"NakedTransient", 0, SF_DECORATE_TRANSIENT},
        FlagCase{"NoDecorHint", 0, SF_MWM_DECOR},
        FlagCase{"NoFuncHint", 0, SF_MWM_FUNCTIONS},
        FlagCase{"NoOverride", 0, SF_HINT_OVERRIDE},
        FlagCase{"NoHandles", SF_NO_HANDLES, 0},
        FlagCase{"NoLenience", 0, SF_LENIENT},
        FlagCase{"NoOLDecor", 0, SF_OL_DECOR},
        FlagCase{"OLDecor", SF_OL_DECOR, 0},
        FlagCase{"RandomPlacement", SF_RANDOM_PLACEMENT, 0},
        FlagCase{"SmartPlacement", SF_SMART_PLACEMENT, 0},
        FlagCase{"SkipMapping", SF_NO_DESK_SWITCH, 0},
        FlagCase{"ShowMapping", 0, SF_NO_DESK_SWITCH},
        FlagCase{"StickyIcon", SF_STICKY_ICON, 0},
        FlagCase{"SlipperyIcon", 0, SF_STICKY_ICON},
        FlagCase{"SloppyFocus", SF_SLOPPY_FOCUS, SF_CLICK_TO_FOCUS},
        FlagCase{"StartIconic", SF_START_ICONIC, 0},
        FlagCase{"StartNormal", 0, SF_START_ICONIC},
        FlagCase{"StaysOnTop", SF_ON_TOP, 0},
        FlagCase{"StaysPut", 0, SF_ON_TOP},
        FlagCase{"Sticky", SF_STICKY, 0},
        FlagCase{"Slippery", 0, SF_STICKY},
        FlagCase{"StartsAnywhere", 0, SF_STARTS_ON_DESK},
        FlagCase{"Title", 0, SF_NO_TITLE},
        FlagCase{"UsePPosition", 0, SF_NO_PPOSITION},
        FlagCase{"WindowListSkip", SF_LIST_SKIP, 0},
        FlagCase{"WindowListHit", 0, SF_LIST_SKIP},
        // Case does not matter.
        FlagCase{"sTiCkY", SF_STICKY, 0},
        FlagCase{"notitle", SF_NO_TITLE, 0},
        // Longer keywords are tried before their prefixes.
        FlagCase{"StickyIcon, Sticky", SF_STICKY_ICON | SF_STICKY, 0},
        FlagCase{"NoIconTitle, NoIcon", SF_NO_ICON_TITLE | SF_NO_ICON, 0},
        FlagCase{"CirculateSkipIcon, CirculateSkip", SF_CIRCULATE_SKIP_ICON | SF_CIRCULATE_SKIP, 0},
        // Several options, commas with or without blanks around them.
        FlagCase{"Sticky,NoTitle ,  StaysOnTop", SF_STICKY | SF_NO_TITLE | SF_ON_TOP, 0},
        FlagCase{"ClickToFocus, MouseFocus", SF_CLICK_TO_FOCUS,
                 SF_SLOPPY_FOCUS | SF_CLICK_TO_FOCUS},
        // Empty options between commas and a trailing newline are fine.
        FlagCase{"Sticky,,\n", SF_STICKY, 0},
        FlagCase{"", 0, 0}),
    tresk_test::CaseNameBy(&FlagCase::options));

// Commands that are dropped, with the text the error names.
struct BadCase {
  const char *command;
  // The full expected text, compared exactly: a fixed prefix and then whatever part of the command
  // was still unread, including a trailing newline.
  const char *message;
};

class StyleErrorTest : public ::testing::TestWithParam<BadCase> {};

// One syntax error throws away the whole command, even when the options before it were good: in
// "xterm Sticky NoTitle" the Sticky is lost too. Parsing stops there, so exactly one error is
// reported.
TEST_P(StyleErrorTest, MalformedCommandIsDroppedWithItsMessage) {
  const BadCase &c = GetParam();
  StyleList list;
  StyleParse p = list.Add(c.command);
  EXPECT_EQ(p.Entry, nullptr) << c.command;
  EXPECT_EQ(list.Size(), 0);
  ASSERT_EQ(p.Errors.size(), 1u) << c.command;
  EXPECT_EQ(p.Errors[0], c.message) << c.command;
}

// In "xterm Stickyness" the keyword Sticky is consumed first, and the remaining "ness" is neither
// a comma nor the end, so only "ness" is named. An empty command is an error as well, with nothing
// after the prefix.
INSTANTIATE_TEST_SUITE_P(
    Grammar, StyleErrorTest,
    ::testing::Values(
        // White space alone does not separate two options.
        BadCase{"xterm Sticky NoTitle", "bad style command: NoTitle"},
        BadCase{"xterm Sticky NoTitle\n", "bad style command: NoTitle\n"},
        // An unknown keyword consumes nothing, so its text is the error.
        BadCase{"xterm Sticky, Wobbly, NoTitle", "bad style command: Wobbly, NoTitle"},
        BadCase{"xterm Zebra", "bad style command: Zebra"},
        BadCase{"xterm Sticky; NoTitle", "bad style command: ; NoTitle"},
        // A keyword is a prefix: what follows it must be a comma or the end.
        BadCase{"xterm Stickyness", "bad style command: ness"},
        BadCase{"xterm BorderWidth 5 6", "bad style command: 6"},
        BadCase{"xterm Color red blue", "bad style command: blue"},
        BadCase{"", "bad style command: "}),
    tresk_test::CaseNameBy(&BadCase::command));

TEST(StyleArguments, ValuesOfEveryArgumentForm) {
  StyleList list;
  StyleParse p = list.Add(
      "\"x term\" Icon my icon.xpm, MiniIcon mini.xpm, Color red / blue, BorderWidth 3,"
      " HandleWidth -2, StartsOnDesk 4, ForeColor green, BackColor #102030");
  ASSERT_NE(p.Entry, nullptr);
  EXPECT_TRUE(p.Errors.empty());
  const StyleEntry *e = list.Last();
  EXPECT_EQ(Str(e->Name), "x term");
  EXPECT_EQ(Str(e->IconFile), "my icon.xpm");  // blanks inside a file name stay
  EXPECT_EQ(Str(e->MiniIconFile), "mini.xpm");
  EXPECT_EQ(Str(e->ForeColor), "green");  // a later ForeColor replaces Color's
  EXPECT_EQ(Str(e->BackColor), "#102030");
  EXPECT_EQ(e->BorderWidth, 3);
  EXPECT_EQ(e->HandleWidth, -2);
  EXPECT_EQ(e->Desk, 4);
  // MiniIcon has no flag of its own, so its file name is the only trace it leaves. Color followed
  // by ForeColor and BackColor sets the same two colour flags just once.
  EXPECT_EQ(e->OnFlags, SF_ICON | SF_FORE_COLOR | SF_BACK_COLOR | SF_BORDER_WIDTH |
                            SF_HANDLE_WIDTH | SF_STARTS_ON_DESK);
  // Icon switches NoIcon off with or without a file; SF_ICON is added only when a file is given.
  EXPECT_EQ(e->OffFlags, SF_NO_ICON);
  // Without an IconBox option the box keeps its starting values: -1 for the first two and the
  // screen width and height for the last two.
  EXPECT_EQ(e->IconBox[0], -1);
  EXPECT_EQ(e->IconBox[1], -1);
  EXPECT_EQ(e->IconBox[2], kWidth);
  EXPECT_EQ(e->IconBox[3], kHeight);
}

// The slash of Color works with or without blanks around it. With no slash the back colour stays
// null and its flag stays clear, so merging can tell "not given" from a value. TitleIcon fills the
// same field as MiniIcon.
TEST(StyleArguments, ColorWithoutBackAndTitleIcon) {
  StyleList list;
  list.Add("a Color red/blue");
  list.Add("b Color yellow, TitleIcon t.xpm , Sticky");
  const StyleEntry *a = list.Head();
  EXPECT_EQ(Str(a->ForeColor), "red");
  EXPECT_EQ(Str(a->BackColor), "blue");
  const StyleEntry *b = a->Next;
  EXPECT_EQ(Str(b->ForeColor), "yellow");
  EXPECT_EQ(b->BackColor, nullptr);
  EXPECT_EQ(b->OnFlags, SF_FORE_COLOR | SF_STICKY);
  EXPECT_EQ(Str(b->MiniIconFile), "t.xpm");  // blanks before the comma are no part of it
}

// BorderWidth without a number leaves the 4 read before it. StartsOnDesk without one leaves Desk
// at 0 but still sets its flag, so the entry counts as giving desk 0.
TEST(StyleArguments, NumberMissingKeepsValueButSetsFlag) {
  StyleList list;
  list.Add("a BorderWidth 4, BorderWidth, StartsOnDesk");
  const StyleEntry *e = list.Last();
  EXPECT_EQ(e->BorderWidth, 4);
  EXPECT_EQ(e->Desk, 0);
  EXPECT_EQ(e->OnFlags, SF_BORDER_WIDTH | SF_STARTS_ON_DESK);
}

// Numbers 1 to 10 name title buttons; 0 and 11 leave both masks alone without dropping the entry.
// As with the flags, one button can stand in both masks after "Button 1, NoButton 1".
TEST(StyleButtons, ShownAndHiddenBitsByNumber) {
  struct Case {
    const char *command;
    uint32_t shown, hidden;
  };
  const Case cases[] = {
      {"x NoButton 2", 0, StyleButtonBit(2)},
      {"x Button 1, NoButton 1", StyleButtonBit(1), StyleButtonBit(1)},
      {"x NoButton 10, NoButton 5", 0, StyleButtonBit(10) | StyleButtonBit(5)},
      {"x Button", 0, 0},                // without a number nothing changes
      {"x Button 0, NoButton 11", 0, 0},  // no such title buttons
  };
  for (const Case &c : cases) {
    StyleList list;
    StyleParse p = list.Add(c.command);
    ASSERT_NE(p.Entry, nullptr) << c.command;
    EXPECT_EQ(list.Last()->ShownButtons, c.shown) << c.command;
    EXPECT_EQ(list.Last()->HiddenButtons, c.hidden) << c.command;
  }
}

TEST(StyleIconBox, NegativeValuesCountFromTheFarEdge) {
  StyleList list;
  // A negative value has the screen size added to it: -200 + 800 = 600 and -1 + 800 = 799 across.
  // The second command does the same downwards, with -50 + 600 = 550 and -1 + 600 = 599.
  StyleParse p = list.Add("x IconBox -200 0 -1 100");
  ASSERT_NE(p.Entry, nullptr);
  EXPECT_TRUE(p.Errors.empty());
  const int *box = list.Last()->IconBox;
  EXPECT_EQ(box[0], 600);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 799);
  EXPECT_EQ(box[3], 100);
  p = list.Add("y IconBox 10 -50 20 -1");
  // Last() must be asked again, because the box taken before belongs to the first entry.
  box = list.Last()->IconBox;
  EXPECT_EQ(box[1], 550);
  EXPECT_EQ(box[3], 599);
}

// Unlike a syntax error, a short IconBox is reported and the entry survives. The numbers that were
// read are stored as they stand, the others keep their starting values, and the edge conversion
// does not take place.
TEST(StyleIconBox, FewerThanFourNumbersReportButKeepWhatWasRead) {
  StyleList list;
  StyleParse p = list.Add("x IconBox 5 -6, Sticky");
  ASSERT_NE(p.Entry, nullptr) << "the command goes on after the IconBox error";
  ASSERT_EQ(p.Errors.size(), 1u);
  EXPECT_EQ(p.Errors[0], "IconBox style requires 4 arguments!");
  const StyleEntry *e = list.Last();
  EXPECT_EQ(e->IconBox[0], 5);
  EXPECT_EQ(e->IconBox[1], -6);  // not taken from the edge with fewer than four
  EXPECT_EQ(e->IconBox[2], kWidth);
  EXPECT_EQ(e->IconBox[3], kHeight);
  EXPECT_EQ(e->OnFlags, SF_STICKY);
}

// UseStyle overwrites what the entry has gathered so far, except its name. The colours red and
// blue and their flags vanish, and only the Sticky of "a" is left.
TEST(StyleUseStyle, CopiesEarlierEntryAndDropsWhatCameBefore) {
  StyleList list;
  list.Add("\"a\" Sticky");
  StyleParse p = list.Add("\"b\" Color red/blue, UseStyle a");
  ASSERT_NE(p.Entry, nullptr);
  EXPECT_TRUE(p.Errors.empty());
  const StyleEntry *b = list.Last();
  EXPECT_EQ(Str(b->Name), "b");
  EXPECT_EQ(b->OnFlags, SF_STICKY);
  EXPECT_EQ(b->OffFlags, 0u);
  EXPECT_EQ(b->ForeColor, nullptr);
  EXPECT_EQ(b->BackColor, nullptr);

  // Options after UseStyle add to the copy; the name is a case-blind prefix.
  list.Add("LongName Icon l.xpm, IconBox 1 2 3 4, NoButton 3, StartsOnDesk 2");
  p = list.Add("c UseStyle longn, NoTitle");
  const StyleEntry *c = list.Last();
  EXPECT_EQ(Str(c->IconFile), "l.xpm");
  // SF_ICON and SF_STARTS_ON_DESK come from the copied LongName entry, SF_NO_TITLE from the option
  // after UseStyle. The name "longn" finds LongName because it is its beginning when case is
  // ignored.
  EXPECT_EQ(c->OnFlags, SF_ICON | SF_STARTS_ON_DESK | SF_NO_TITLE);
  EXPECT_EQ(c->Desk, 2);
  EXPECT_EQ(c->HiddenButtons, StyleButtonBit(3));
  EXPECT_EQ(c->IconBox[0], 1);
  EXPECT_EQ(c->IconBox[3], 4);
}

// An unknown style name is consumed along with its option, so parsing goes on at the comma and
// Sticky still counts. An unknown keyword, by contrast, drops the whole command.
TEST(StyleUseStyle, UnknownNameReportsAndGoesOn) {
  StyleList list;
  StyleParse p = list.Add("b UseStyle nosuch, Sticky");
  ASSERT_NE(p.Entry, nullptr);
  ASSERT_EQ(p.Errors.size(), 1u);
  EXPECT_EQ(p.Errors[0], "UseStyle: `nosuch' style not found");
  EXPECT_EQ(list.Last()->OnFlags, SF_STICKY);
}

// For the pattern "*" alone, the file goes to p.DefaultIcon, and the entry gets neither IconFile
// nor SF_ICON. SF_NO_ICON still goes into the off mask, just as for a plain Icon.
TEST(StyleDefaultIcon, StarPatternWithIconSetsDefaultIcon) {
  StyleList list;
  StyleParse p = list.Add("\"*\" Icon def.xpm, Sticky");
  ASSERT_NE(p.Entry, nullptr);
  EXPECT_EQ(Str(p.DefaultIcon), "def.xpm");
  EXPECT_EQ(list.Last()->IconFile, nullptr);
  EXPECT_EQ(list.Last()->OnFlags, SF_STICKY);
  EXPECT_EQ(list.Last()->OffFlags, SF_NO_ICON);

  // Any other pattern keeps its icon.
  p = list.Add("\"*term\" Icon t.xpm");
  EXPECT_EQ(p.DefaultIcon, nullptr);
  EXPECT_EQ(Str(list.Last()->IconFile), "t.xpm");
  EXPECT_EQ(list.Last()->OnFlags, SF_ICON);
}

// A window as LookInList sees it.
struct Window3 {
  // Any of the three may be null, meaning the window does not have that name.
  const char *name;
  const char *res_name;
  const char *res_class;
};

// A pattern applies when it fits any one of the three names. "XT*" matches through the class alone
// and "xt*" through the resource name alone. With all three absent, "*" still matches but "a" does
// not.
TEST(StyleMatching, ByClassResourceNameAndGivenName) {
  const Window3 xterm{"xterm", "xterm", "XTerm"};
  struct Case {
    const char *pattern;
    Window3 window;
    bool matches;
  };
  const Case cases[] = {
      {"XTerm", xterm, true},
      {"xterm", xterm, true},
      {"x*", xterm, true},
      {"X*", xterm, true},
      {"*", xterm, true},
      {"xter?", xterm, true},
      {"XTERM", xterm, false},  // case counts
      // The given name is the style name (resource name first), so a pattern
      // that matches only the title never applies to a window with a class.
      {"My Title", {"xterm", "xterm", "XTerm"}, false},
      {"My Title", {"My Title", nullptr, nullptr}, true},
      {"XT*", {"n", nullptr, "XTerm"}, true},
      {"xt*", {"n", "xterm", nullptr}, true},
      {"*", {nullptr, nullptr, nullptr}, true},
      {"a", {nullptr, nullptr, nullptr}, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StyleMatches(c.pattern, c.window.name, c.window.res_name, c.window.res_class),
              c.matches)
        << "pattern " << c.pattern << " name " << Str(c.window.name) << " res_name "
        << Str(c.window.res_name) << " res_class " << Str(c.window.res_class);
  }
}

TEST(StyleMerging, LaterEntriesWinAndOrderMatters) {
  const Window3 xterm{"xterm", "xterm", "XTerm"};
  const Window3 other{"xclock", "xclock", "XClock"};
  // Shared by the blocks below, which look only at the returned flags and never at its contents.
  StyleLookup found;
  {
    // Each matching entry is applied in list order. For xterm the star entry sets SF_NO_TITLE and
    // the second entry clears it again; xclock matches only the star entry and keeps it.
    StyleList list{"\"*\" NoTitle", "xterm Title"};
    EXPECT_EQ(MergeStyles(list.Head(), xterm.name, xterm.res_name, xterm.res_class, kWidth,
                          kHeight, &found) & SF_NO_TITLE, 0u);
    EXPECT_EQ(MergeStyles(list.Head(), other.name, other.res_name, other.res_class, kWidth,
                          kHeight, &found) & SF_NO_TITLE, SF_NO_TITLE);
  }
  {
    StyleList list{"xterm Title", "\"*\" NoTitle"};
    EXPECT_EQ(MergeStyles(list.Head(), xterm.name, xterm.res_name, xterm.res_class, kWidth,
                          kHeight, &found) & SF_NO_TITLE, SF_NO_TITLE);
  }
  {
    // On and off in one entry end up off.
    StyleList list{"\"*\" ClickToFocus", "xterm ClickToFocus, MouseFocus"};
    // The xterm entry holds SF_CLICK_TO_FOCUS in both masks. The result is 0 only if the off mask
    // is applied after the on mask; the other way round the flag would survive.
    uint32_t flags = MergeStyles(list.Head(), xterm.name, xterm.res_name, xterm.res_class,
                                 kWidth, kHeight, &found);
    EXPECT_EQ(flags & (SF_CLICK_TO_FOCUS | SF_SLOPPY_FOCUS), 0u);
  }
}

// Every entry except "nomatch" applies to this window, by class, resource name or wildcard. Each
// field takes the value of the last matching entry that gives one, so BorderWidth stays 2 from the
// star entry, while Icon changes from star.xpm to xterm.xpm.
TEST(StyleMerging, ValuesReplaceOnlyWhenGiven) {
  StyleList list{
      "\"*\" Icon star.xpm, BorderWidth 2, Color black/white, IconBox 0 0 100 100, NoButton 4",
      "XTerm Icon xterm.xpm, MiniIcon mini.xpm, StartsOnDesk 3, HandleWidth 9",
      "xterm BackColor grey, IconBox -1 -1 -1 -1",
      "nomatch BorderWidth 7, Icon other.xpm",
      "x* Button 4, NoButton 2",
  };
  StyleLookup found;
  uint32_t flags = MergeStyles(list.Head(), "xterm", "xterm", "XTerm", kWidth, kHeight, &found);
  EXPECT_EQ(Str(found.IconFile), "xterm.xpm");
  EXPECT_EQ(Str(found.MiniIconFile), "mini.xpm");
  EXPECT_EQ(found.Desk, 3);
  EXPECT_EQ(found.BorderWidth, 2);
  EXPECT_EQ(found.HandleWidth, 9);
  EXPECT_EQ(Str(found.ForeColor), "black");
  // BackColor on its own replaces only the back half of the earlier "black/white"; the fore colour
  // stays black.
  EXPECT_EQ(Str(found.BackColor), "grey");
  EXPECT_EQ(found.HiddenButtons, StyleButtonBit(2));  // Button 4 of a later entry shows 4 again
  // The later IconBox replaces the earlier 0 0 100 100 as a whole: each -1 becomes 800 - 1 = 799
  // across or 600 - 1 = 599 down.
  EXPECT_EQ(found.IconBox[0], 799);
  EXPECT_EQ(found.IconBox[1], 599);
  EXPECT_EQ(found.IconBox[2], 799);
  EXPECT_EQ(found.IconBox[3], 599);
  // MiniIcon, IconBox and the buttons leave no bit here, so callers must look for them in the
  // lookup result and not in the flags.
  EXPECT_EQ(flags, SF_ICON | SF_STARTS_ON_DESK | SF_BORDER_WIDTH | SF_HANDLE_WIDTH |
                       SF_FORE_COLOR | SF_BACK_COLOR);
}

// The only entry does not match, so none of its values may leak into the result. The box reads the
// same as in an entry that never set one.
TEST(StyleMerging, NothingMatchingGivesTheDefaults) {
  StyleList list{"abc Sticky, IconBox 1 1 2 2, BorderWidth 5"};
  StyleLookup found;
  EXPECT_EQ(MergeStyles(list.Head(), "xyz", nullptr, nullptr, kWidth, kHeight, &found), 0u);
  EXPECT_EQ(found.IconFile, nullptr);
  EXPECT_EQ(found.BorderWidth, 0);
  EXPECT_EQ(found.HiddenButtons, 0u);
  EXPECT_EQ(found.IconBox[0], -1);
  EXPECT_EQ(found.IconBox[1], -1);
  EXPECT_EQ(found.IconBox[2], kWidth);
  EXPECT_EQ(found.IconBox[3], kHeight);
}

TEST(StyleParsing, GarbageAndLongLinesDoNotCrash) {
  std::string junk = "x ";
  // The expression stays within 1 to 255, so no NUL cuts the string short. As 37 and 255 share no
  // factor, all 255 byte values turn up before the sequence repeats.
  for (int i = 0; i < 10000; ++i) junk += static_cast<char>(1 + (i * 37) % 255);
  StyleList list;
  StyleParse p = list.Add(junk.c_str());
  EXPECT_EQ(p.Entry, nullptr);
  ASSERT_FALSE(p.Errors.empty());
  // rfind with start position 0 can match only at the beginning, so this checks the prefix and
  // leaves the junk after it uncompared.
  EXPECT_EQ(p.Errors[0].rfind("bad style command: ", 0), 0u);

  std::string many = "x Sticky";
  // The number is far beyond the range of int and must be held at the largest int, 2147483647,
  // instead of wrapping. Repeating it 2000 times also makes the line very long.
  for (int i = 0; i < 2000; ++i) many += ", BorderWidth 99999999999999999999";
  p = list.Add(many.c_str());
  ASSERT_NE(p.Entry, nullptr);
  EXPECT_EQ(list.Last()->BorderWidth, 2147483647);
}

}  // namespace

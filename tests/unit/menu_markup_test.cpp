// menu_markup_test.cpp: the scanners of menu label markup (pictures, side
// colours, hot keys with their doubled literal forms), the split of an item
// text at its tab and the hot-key character look-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/markup.h"
#include "menus/menudef.h"
#include "tests/support/casename.h"

namespace {

struct PictureCase {
  const char *text;
  bool loads;          // what the loader answers
  const char *name;    // name handed to the loader ("" when not called)
  const char *result;  // text afterwards
  bool loaded;
};

class PictureMarkup : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureMarkup, TakesTheFirstMarkupOrRestoresTheText) {
  const PictureCase &c = GetParam();
  std::string text = c.text;
  std::string asked;
  const bool loaded = ScanPictureMarkup(text, '*', [&](const std::string &name) {
    asked = name;
    return c.loads;
  });
  EXPECT_EQ(loaded, c.loaded) << "text \"" << c.text << "\"";
  EXPECT_EQ(asked, c.name) << "text \"" << c.text << "\"";
  EXPECT_EQ(text, c.result) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureMarkup,
    ::testing::Values(
        // Found pictures: the markup goes, the rest joins up.
        PictureCase{"*folder.xpm*Files", true, "folder.xpm", "Files", true},
        PictureCase{"Open *a.xpm* now", true, "a.xpm", "Open  now", true},
        // No closing marker: the text ends at the opening one.
        PictureCase{"Files *folder.xpm", true, "folder.xpm", "Files ", true},
        // A missing picture leaves the markup visible.
        PictureCase{"*folder.xpm*Files", false, "folder.xpm", "*folder.xpm*Files", false},
        // Doubled markers are one literal marker...
        PictureCase{"2 ** 3", true, "", "2 * 3", false},
        PictureCase{"a**b*p.xpm*c", true, "p.xpm", "a*bc", true},
        // ...but stay doubled when the picture after them cannot be loaded.
        PictureCase{"a**b*p.xpm*c", false, "p.xpm", "a**b*p.xpm*c", false},
        // Only the first markup counts; what follows it is left alone.
        PictureCase{"*one*x*two*", true, "one", "x*two*", true},
        PictureCase{"*one*x**y", true, "one", "x**y", true},
        // Empty name between two markers.
        PictureCase{"**", true, "", "*", false},
        PictureCase{"a*", true, "", "a", true},
        PictureCase{"plain", true, "", "plain", false}),
    tresk_test::CaseNameBy(&PictureCase::text));

TEST(PictureMarkupTest, NamesAreCutAt99Characters) {
  const std::string long_name(120, 'n');
  std::string text = "*" + long_name + "*tail";
  std::string asked;
  ScanPictureMarkup(text, '*', [&](const std::string &name) {
    asked = name;
    return true;
  });
  EXPECT_EQ(asked, std::string(kMarkupNameMax, 'n'));
  // The closing marker lies beyond the name: the text ends at the opening marker.
  EXPECT_EQ(text, "");
}

TEST(PictureMarkupTest, EachMarkerIsItsOwn) {
  std::string text = "%left.xpm%*top.xpm*Both";
  std::vector<std::string> asked;
  auto load = [&](const std::string &name) {
    asked.push_back(name);
    return true;
  };
  EXPECT_TRUE(ScanPictureMarkup(text, '*', load));
  EXPECT_EQ(text, "%left.xpm%Both");
  EXPECT_TRUE(ScanPictureMarkup(text, '%', load));
  EXPECT_EQ(text, "Both");
  EXPECT_EQ(asked, (std::vector<std::string>{"top.xpm", "left.xpm"}));
}

TEST(PictureMarkupTest, InPlaceOnCString) {
  char text[] = "Root@side.xpm@";
  EXPECT_TRUE(ScanPictureMarkup(text, '@', [](const std::string &n) { return n == "side.xpm"; }));
  EXPECT_STREQ(text, "Root");
  char missing[] = "Root@gone.xpm@";
  EXPECT_FALSE(ScanPictureMarkup(missing, '@', [](const std::string &) { return false; }));
  EXPECT_STREQ(missing, "Root@gone.xpm@");
}

TEST(ColorMarkupTest, MarkupIsAlwaysConsumed) {
  struct Case {
    const char *text;
    bool found;
    const char *name;
    const char *result;
  } cases[] = {
      {"Root^gray40^", true, "gray40", "Root"},
      {"Root^red", true, "red", "Root"},
      {"A^^B", false, "", "A^B"},
      {"A^^B^blue^C", true, "blue", "A^BC"},
      {"Plain", false, "", "Plain"},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    std::string asked;
    const bool found = ScanColorMarkup(text, '^', [&](const std::string &n) { asked = n; });
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(asked, c.name) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(HotkeyTest, Table) {
  struct Case {
    const char *text;
    int which;
    int hotkey;
    const char *result;
  } cases[] = {
      {"&Xterm", 1, 1, "Xterm"},
      {"E&xit", 1, 2, "Exit"},
      {"Save && Exit", 1, 0, "Save & Exit"},
      {"Save && E&xit", 1, 9, "Save & Exit"},
      {"&&&x", 1, 2, "&x"},
      {"Trailing &", 1, 0, "Trailing &"},
      {"Alt-&X", -1, -5, "Alt-X"},
      {"&a &b", 1, 1, "a &b"},  // the first one only
      {"", 1, 0, ""},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeHotkey(text, c.which), c.hotkey) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(HotkeyTest, ScanForHotkeysOnAnEntry) {
  MenuEntry e;
  memset(&e, 0, sizeof(e));
  char label[] = "&Xterm";
  char label2[] = "Alt-&X";
  e.Label = label;
  e.Label2 = label2;
  scanForHotkeys(&e, 1);
  EXPECT_EQ(e.HotKey, 1);
  EXPECT_STREQ(e.Label, "Xterm");
  scanForHotkeys(&e, -1);
  EXPECT_EQ(e.HotKey, -5);
  EXPECT_STREQ(e.Label2, "Alt-X");
  e.Label2 = nullptr;
  scanForHotkeys(&e, -1);
  EXPECT_EQ(e.HotKey, 0);
}

TEST(SplitAtTabTest, Table) {
  struct Case {
    const char *text;
    const char *label;
    bool has2;
    const char *label2;
  } cases[] = {
      {"&Xterm\tAlt-X", "&Xterm", true, "Alt-X"},
      {"NoTab", "NoTab", false, ""},
      {"Tab at end\t", "Tab at end", false, ""},
      {"a\tb\tc", "a", true, "b\tc"},
      {"\tRight", "", true, "Right"},
      {"", "", false, ""},
  };
  for (const Case &c : cases) {
    const SplitItemText s = SplitAtTab(c.text);
    EXPECT_EQ(s.Label, c.label) << c.text;
    EXPECT_EQ(s.HasLabel2, c.has2) << c.text;
    EXPECT_EQ(s.Label2, c.label2) << c.text;
  }
}

TEST(WordFollowsTest, BlankRestsGiveNoWord) {
  EXPECT_FALSE(WordFollows(nullptr));
  EXPECT_FALSE(WordFollows(""));
  EXPECT_FALSE(WordFollows(" \t \n"));
  EXPECT_TRUE(WordFollows(" x"));
  EXPECT_TRUE(WordFollows("\"\""));  // a quoted empty word is a word
}

TEST(HotkeyCharTest, FoldsCaseAndChecksBounds) {
  EXPECT_EQ(HotkeyChar(1, "Xterm", nullptr), 'x');
  EXPECT_EQ(HotkeyChar(2, "Exit", nullptr), 'x');
  EXPECT_EQ(HotkeyChar(-5, "Label", "Alt-X"), 'x');
  EXPECT_EQ(HotkeyChar(3, "4 Four", nullptr), 'f');
  EXPECT_EQ(HotkeyChar(1, "9 lives", nullptr), '9');
  EXPECT_EQ(HotkeyChar(0, "Xterm", nullptr), 0);
  EXPECT_EQ(HotkeyChar(9, "short", nullptr), 0);
  EXPECT_EQ(HotkeyChar(-1, "x", nullptr), 0);
}

}  // namespace

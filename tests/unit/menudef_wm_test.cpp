// menudef_wm_test.cpp: menu definitions without a display: AddToMenu and "+"
// through the command handlers, the item records they make (labels, key
// hints, hot keys, command codes, kinds), the menu list and its look-ups by
// name and position, and DestroyMenu. Layout and windows wait for the
// initial capture, which never happens here, so no X call is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/functions.h"
#include "core/globals.h"
#include "menus/menudef.h"

namespace {

// Sends menu commands through ExecuteFunction and then inspects the records linked from Scr.Menus.
// The list, the last menu that "+" continues and the WindowsCaptured flag are globals, so the
// fixture resets them before a test and empties the list after it. Lines run in order, and that
// order matters: "+" adds to the menu that the latest AddToMenu named. Some tests call
// NewMenuRoot, AddToMenu and DestroyMenu directly to reach states that the commands would not
// produce.
class MenuDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scr.Menus = nullptr;
    Scr.GlobalFlags &= ~WindowsCaptured;
    SetLastMenu(nullptr);
  }
  void TearDown() override {
    while (Scr.Menus) DestroyMenu(Scr.Menus);
    // Leaves no "+" target behind that points at a record freed by the loop above.
    SetLastMenu(nullptr);
  }
  static void Run(const std::string &line) {
    XEvent ev{};
    ExecuteFunction(line.c_str(), nullptr, &ev, C_ROOT, MODULE_FUNCTION);
  }
  static std::vector<MenuEntry *> Items(MenuDef *m) {
    std::vector<MenuEntry *> out;
    // A null menu gives an empty list, so a failed look-up shows up as a wrong size and not as a
    // crash.
    for (MenuEntry *e = m ? m->First : nullptr; e; e = e->Next) out.push_back(e);
    return out;
  }
  static int MenuCount() {
    int n = 0;
    for (MenuDef *m = Scr.Menus; m; m = m->Next) n++;
    return n;
  }
};

TEST_F(MenuDefTest, TitleAndItemWithKeyHintAndHotKey) {
  // The first word names the menu, the second is the item text and Title is its action, so this
  // one line creates the menu and its title entry.
  Run("AddToMenu Utilities Utilities Title");
  Run("+ \"&Xterm\tAlt-X\" Exec xterm");
  MenuDef *m = FindPopup("utilities");
  ASSERT_NE(m, nullptr) << "names are found ignoring case";
  EXPECT_EQ(m->Kind, F_POPUP);
  auto items = Items(m);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(m->ItemCount, 2);
  EXPECT_TRUE(IsTitleEntry(items[0]));
  EXPECT_STREQ(items[1]->Label, "Xterm");
  EXPECT_STREQ(items[1]->Label2, "Alt-X");
  // Hot keys count from 1 in the label once the ampersand is gone; the lengths are also taken
  // after the markup is removed, 5 for "&Xterm".
  EXPECT_EQ(items[1]->HotKey, 1);
  EXPECT_EQ(items[1]->LabelLen, 5);
  EXPECT_EQ(items[1]->Label2Len, 5);
  EXPECT_STREQ(items[1]->Action, "Exec xterm");
  EXPECT_EQ(items[1]->FuncType, 18);
  EXPECT_EQ(items[1]->ItemNum, 1);
  EXPECT_EQ(items[1]->Prev, items[0]);
  EXPECT_EQ(m->Last, items[1]);
}

TEST_F(MenuDefTest, ItemKindsAndLabels) {
  // A negative hotkey points into the right label: the k of "Only right key" is its 12th
  // character, hence -12. When both labels are marked the left one wins and the right keeps its
  // ampersand. An empty label with a right label is no separator.
  struct Case {
    const char *line;
    const char *label;
    const char *label2;  // null: none
    int hotkey;
    bool title, sub, separator;
  } cases[] = {
      {"+ \"Save && Exit\" Quit", "Save & Exit", nullptr, 0, false, false, false},
      {"+ \"\" Nop", "", nullptr, 0, false, false, true},
      {"+ \"Files\t\" Nop", "Files", nullptr, 0, false, false, false},
      {"+ \"\tOnly right &key\" Nop", "", "Only right key", -12, false, false, false},
      {"+ \"&Sub\" Popup Other", "Sub", nullptr, 1, false, true, false},
      {"+ \"Head\" Title", "Head", nullptr, 0, true, false, false},
      {"+ \"a\tb\tc\" Nop", "a", "b\tc", 0, false, false, false},
      {"+ \"&left\t&right\" Nop", "left", "&right", 1, false, false, false},
  };
  Run("AddToMenu Kinds");
  for (const Case &c : cases) Run(c.line);
  auto items = Items(FindPopup("Kinds"));
  // Must be an ASSERT, since the loop below uses the item index to pick the case.
  ASSERT_EQ(items.size(), std::size(cases)) << "a line with the name alone adds nothing";
  for (size_t i = 0; i < items.size(); i++) {
    const Case &c = cases[i];
    EXPECT_STREQ(items[i]->Label, c.label) << c.line;
    if (c.label2)
      EXPECT_STREQ(items[i]->Label2, c.label2) << c.line;
    else
      EXPECT_EQ(items[i]->Label2, nullptr) << c.line;
    EXPECT_EQ(items[i]->HotKey, c.hotkey) << c.line;
    EXPECT_EQ(IsTitleEntry(items[i]), c.title) << c.line;
    EXPECT_EQ(IsSubMenuEntry(items[i]), c.sub) << c.line;
    EXPECT_EQ(IsSeparatorEntry(items[i]), c.separator) << c.line;
  }
}

TEST_F(MenuDefTest, PlusContinuesTheLastMenuAndIsIgnoredWithoutOne) {
  Run("+ \"Orphan\" Nop");
  EXPECT_EQ(Scr.Menus, nullptr) << "\"+\" before any AddToMenu";
  Run("AddToMenu First \"one\" Nop");
  Run("AddToMenu Second \"two\" Nop");
  Run("+ \"three\" Nop");
  EXPECT_EQ(Items(FindPopup("First")).size(), 1u);
  EXPECT_EQ(Items(FindPopup("Second")).size(), 2u);
  // Naming an existing menu adds to it and makes it the "+" target again, so First ends with one,
  // four and five.
  Run("AddToMenu First \"four\" Nop");
  Run("+ \"five\" Nop");
  EXPECT_EQ(Items(FindPopup("First")).size(), 3u);
  Run("DestroyMenu First");
  EXPECT_EQ(FindPopup("First"), nullptr);
  Run("+ \"six\" Nop");  // its menu is gone
  EXPECT_EQ(MenuCount(), 1);
  // Still two and three: "+" does not fall back to another menu once its own is destroyed.
  EXPECT_EQ(Items(FindPopup("Second")).size(), 2u);
}

TEST_F(MenuDefTest, NamesWithSpacesFindTheirMenuAgain) {
  Run("AddToMenu \"My Menu\" \"one\" Nop");
  Run("AddToMenu \"My Menu\" \"two\" Nop");
  Run("+ \"three\" Nop");
  EXPECT_EQ(MenuCount(), 1);
  // The quotes are needed in the look-up too, because text after the name is read as a position.
  EXPECT_EQ(Items(FindPopup("\"my menu\"")).size(), 3u);
}

TEST_F(MenuDefTest, NewMenusGoToTheHeadAndTheNameIsTrimmed) {
  // NewMenuRoot makes a new record on each call without looking for one of the same name.
  MenuDef *a = NewMenuRoot("  Alpha  ", F_POPUP);
  MenuDef *b = NewMenuRoot("Beta", F_FUNCTION);
  EXPECT_EQ(Scr.Menus, b);
  EXPECT_EQ(b->Next, a);
  EXPECT_STREQ(a->Name, "Alpha");
  EXPECT_EQ(a->Window, None);
  EXPECT_EQ(FindPopup("beta"), b) << "functions share the name space";
  // The newest of two records of one name wins.
  MenuDef *a2 = NewMenuRoot("alpha", F_POPUP);
  EXPECT_EQ(FindPopup("ALPHA"), a2);
  AddToMenu(a, nullptr, "Nop");
  EXPECT_EQ(a->ItemCount, 0) << "no item text, no item";
}

TEST_F(MenuDefTest, FindPopupTakesAFixedPositionWithTheName) {
  Run("AddToMenu Placed \"x\" Nop");
  MenuDef *m = FindPopup("Placed -10 20");
  ASSERT_NE(m, nullptr);
  // The position is stored in the shared record, so it must be used before the next look-up of
  // that menu overwrites it.
  EXPECT_EQ(m->HasPos, 1);
  EXPECT_EQ(m->PosX, -10);
  EXPECT_EQ(m->PosY, 20);
  EXPECT_EQ(FindPopup("Placed"), m);
  EXPECT_EQ(m->HasPos, 0) << "the position belongs to one look-up";
  EXPECT_EQ(FindPopup("Placed 5"), m);
  EXPECT_EQ(m->HasPos, 0) << "one number is no position";
  EXPECT_EQ(FindPopup(""), nullptr);
  EXPECT_EQ(FindPopup(nullptr), nullptr);
  EXPECT_EQ(FindPopup("Nowhere"), nullptr);
}

TEST_F(MenuDefTest, DestroyMenuUnlinksOnlyListedRecords) {
  MenuDef *a = NewMenuRoot("A", F_POPUP);
  MenuDef *b = NewMenuRoot("B", F_POPUP);
  MenuDef *c = NewMenuRoot("C", F_POPUP);
  AddToMenu(b, "item", "Nop");
  // The list runs C, B, A, because new records go to the head; C must now link straight to A.
  DestroyMenu(b);  // from the middle of the list
  EXPECT_EQ(Scr.Menus, c);
  EXPECT_EQ(c->Next, a);
  EXPECT_EQ(a->Next, nullptr);
  // C was made as a popup: DestroyFunc removes it just as DestroyMenu would.
  Run("DestroyFunc C");
  EXPECT_EQ(Scr.Menus, a);
  Run("DestroyMenu NoSuch");  // ignored without a message
  EXPECT_EQ(MenuCount(), 1);
}

TEST_F(MenuDefTest, AMenuDestroyedWhileOpenIsFreedAfterTheInteraction) {
  MenuDef *open = NewMenuRoot("Open", F_POPUP);
  AddToMenu(open, "item", "Nop");
  // A nonzero InUse makes DestroyMenu unlink the menu but put off freeing it.
  open->InUse = 1;
  DestroyMenu(open);
  EXPECT_EQ(FindPopup("Open"), nullptr) << "gone from the list at once";
  // Its records stay readable for the loops that still use it.
  ASSERT_NE(open->First, nullptr);
  EXPECT_STREQ(open->First->Label, "item");
  // From here on the open pointer must not be used.
  DestroyPendingMenus();
}

}  // namespace

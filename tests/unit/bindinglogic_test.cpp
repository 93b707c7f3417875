// bindinglogic_test.cpp: the display-free part of bindings (commands/
// bindinglogic.cpp): context and modifier letters, the words of a Mouse or
// Key line, title-button counts, the focus-click buttons a binding takes
// over, matching a press, and adding and removing entries.
#include "commands/bindinglogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/casename.h"

namespace {

// ------------------------------------------------------------------ letters

struct LetterCase {
  const char *letters;
  bool context;  // win_contexts, else key_modifiers
  uint32_t bits;
  // How many letters the table does not know: 3 for "xyz". Known letters still count, so "RX"
  // gives 0x8 with 1 bad.
  int bad;
};

class LetterTable : public ::testing::TestWithParam<LetterCase> {};

// bad starts at -1, so the cases expecting 0 also prove that LettersToBits writes the count.
TEST_P(LetterTable, BitsAndUnknownLetters) {
  const LetterCase &c = GetParam();
  int bad = -1;
  uint32_t bits = LettersToBits(c.letters, c.context ? win_contexts : key_modifiers, &bad);
  EXPECT_EQ(bits, c.bits) << "letters \"" << c.letters << "\"";
  EXPECT_EQ(bad, c.bad) << "letters \"" << c.letters << "\"";
}

// Case does not matter: "WTsF" is 0x1 + 0x2 + 0x20 + 0x10 = 0x33. Odd title buttons 1 to 9 take
// bits 6 to 10 (0x7c0), and 2, 4, 6, 8, 0 take bits 11 to 15 (0xf800). The same letter can differ
// between tables: "s" is 0x20 as a context and 0x1 as a modifier.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterTable,
    ::testing::Values(
        // contexts
        LetterCase{"w", true, 0x1, 0}, LetterCase{"T", true, 0x2, 0},
        LetterCase{"i", true, 0x4, 0}, LetterCase{"R", true, 0x8, 0},
        LetterCase{"f", true, 0x10, 0}, LetterCase{"s", true, 0x20, 0},
        LetterCase{"13579", true, 0x7c0, 0}, LetterCase{"24680", true, 0xf800, 0},
        LetterCase{"1", true, 0x40, 0}, LetterCase{"9", true, 0x400, 0},
        LetterCase{"2", true, 0x800, 0}, LetterCase{"0", true, 0x8000, 0},
        LetterCase{"A", true, 0xffff, 0}, LetterCase{"WTsF", true, 0x33, 0},
        LetterCase{"RX", true, 0x8, 1}, LetterCase{"xyz", true, 0, 3},
        LetterCase{"", true, 0, 0}, LetterCase{"n", true, 0, 1},
        // modifiers
        LetterCase{"N", false, 0, 0}, LetterCase{"s", false, 0x1, 0},
        LetterCase{"C", false, 0x4, 0}, LetterCase{"m", false, 0x8, 0},
        LetterCase{"1", false, 0x8, 0}, LetterCase{"2345", false, 0xf0, 0},
        LetterCase{"A", false, 0x8000, 0}, LetterCase{"SC", false, 0x5, 0},
        LetterCase{"SA", false, 0x8001, 0}, LetterCase{"L", false, 0, 1},
        LetterCase{"6", false, 0, 1}, LetterCase{"cq", false, 0x4, 1}),
    [](const ::testing::TestParamInfo<LetterCase> &info) {
      // The prefix keeps names unique, since "s", "1" and "A" occur for both tables and gtest
      // rejects duplicate names in a suite.
      return tresk_test::TestNameOf(std::string(info.param.context ? "context " : "modifier ") +
                                    info.param.letters);
    });

// Lock is disregarded when a press is matched (see the Caps Lock case of Matching), so no modifier
// letter may stand for it. The table ends at the row whose Letter is 0.
TEST(LetterTables, LockHasNoLetter) {
  for (const LetterBits *row = key_modifiers; row->Letter; ++row)
    EXPECT_EQ(row->Bits & MOD_LOCK, 0u) << "letter " << row->Letter;
}

// ------------------------------------------------------------------- words

struct WordsCase {
  const char *line;
  bool ok;
  // Expected parts of the line; compared only when ok is true, so the failing cases leave them
  // empty.
  const char *first, *context, *modifiers, *command;
};

class SplitLine : public ::testing::TestWithParam<WordsCase> {};

// A wrong return value stops the test here, before the words of a line that was not split are
// compared.
TEST_P(SplitLine, ThreeWordsAndCommand) {
  const WordsCase &c = GetParam();
  BindingWords w;
  ASSERT_EQ(SplitBindingLine(c.line, &w), c.ok) << "line \"" << c.line << "\"";
  if (!c.ok) return;
  EXPECT_EQ(w.First, c.first);
  EXPECT_EQ(w.Context, c.context);
  EXPECT_EQ(w.Modifiers, c.modifiers);
  EXPECT_EQ(w.Command, c.command);
}

// Three words are required and the command may be missing: "1 R N" succeeds with an empty command,
// "1 R" fails. Spaces and tabs both separate words, quotes keep "W T" together as one word, and
// the command is the rest of the line with its inner spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLine,
    ::testing::Values(
        WordsCase{"1 R N Popup default_menu", true, "1", "R", "N", "Popup default_menu"},
        WordsCase{"  0\tT  A \t Move", true, "0", "T", "A", "Move"},
        WordsCase{"F1 A M -", true, "F1", "A", "M", "-"},
        WordsCase{"1 R N", true, "1", "R", "N", ""},
        WordsCase{"1 R", false, "", "", "", ""}, WordsCase{"", false, "", "", "", ""},
        WordsCase{"1", false, "", "", "", ""},
        WordsCase{"1 \"W T\" N Raise", true, "1", "W T", "N", "Raise"},
        // words are kept to 19 characters
        WordsCase{"1 wwwwwwwwwwwwwwwwwwwwwwwwx N Nop", true, "1", "wwwwwwwwwwwwwwwwwww", "N",
                  "Nop"}),
    tresk_test::CaseNameBy(&WordsCase::line));

TEST(SplitLine, NullText) {
  BindingWords w;
  EXPECT_FALSE(SplitBindingLine(nullptr, &w));
}

// 0 is a valid number, so failure shows in the return value and not in b. Text without a leading
// digit, or empty text, is refused.
TEST(ButtonNumber, DecimalAtStart) {
  int b = -1;
  EXPECT_TRUE(ParseButtonNumber("3", &b));
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(ParseButtonNumber("0", &b));
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(ParseButtonNumber("x", &b));
  EXPECT_FALSE(ParseButtonNumber("", &b));
}

// --------------------------------------------------------------- modifiers

TEST(NormaliseModifiers, AnyModifierAlone) {
  // Starts as true so that the first check proves the function also clears the flag.
  bool excess = true;
  EXPECT_EQ(NormaliseModifiers(0x8000, &excess), 0x8000u);
  EXPECT_FALSE(excess);
  // AnyModifier (0x8000) already covers Shift (0x1), so the extra bit is dropped and reported
  // through excess.
  EXPECT_EQ(NormaliseModifiers(0x8001, &excess), 0x8000u);
  EXPECT_TRUE(excess);
  EXPECT_EQ(NormaliseModifiers(0x5, &excess), 0x5u);
  EXPECT_FALSE(excess);
  EXPECT_EQ(NormaliseModifiers(0, &excess), 0u);
  EXPECT_FALSE(excess);
}

// ---------------------------------------------------------- button counts

struct CountCase {
  const char *name;
  uint32_t context;
  int left_before, right_before;
  int left, right;
};

class ButtonCounts : public ::testing::TestWithParam<CountCase> {};

// The counts are passed in and out: they hold what is shown before the binding and may only grow.
TEST_P(ButtonCounts, RaisedToHighestBoundButton) {
  const CountCase &c = GetParam();
  int left = c.left_before, right = c.right_before;
  RaiseButtonCounts(c.context, &left, &right);
  EXPECT_EQ(left, c.left) << "context 0x" << std::hex << c.context;
  EXPECT_EQ(right, c.right) << "context 0x" << std::hex << c.context;
}

// Odd buttons sit at the left and even ones at the right, with 0 counting as ten. Button 5 is the
// third at the left, so left becomes 3; button 0 is the fifth at the right. In 0x1040, button 1
// needs one at the left, where 2 stay, and button 4 raises the right from 1 to 2. Exactly 0xffff,
// the letter A, raises nothing, whereas 0xfffe names the buttons and raises both sides to 5.
INSTANTIATE_TEST_SUITE_P(
    Contexts, ButtonCounts,
    ::testing::Values(CountCase{"title button 2", 0x800, 0, 0, 0, 1},    // "2": one at the right
                      CountCase{"title button 5", 0x100, 0, 0, 3, 0},    // "5": three at the left
                      CountCase{"title button 1", 0x40, 0, 0, 1, 0},     // "1"
                      CountCase{"title button 9", 0x400, 0, 0, 5, 0},    // "9"
                      CountCase{"title button 0", 0x8000, 0, 0, 0, 5},   // "0"
                      CountCase{"title buttons 1 and 4 never lowered", 0x1040, 2, 1, 2, 2},   // "14": never lowered
                      CountCase{"already more shown", 0x40, 3, 0, 3, 0},
                      CountCase{"title has no buttons", 0x2, 1, 1, 1, 1},
                      CountCase{"any context raises nothing", 0xffff, 0, 0, 0, 0},
                      CountCase{"every context but bit 0", 0xfffe, 0, 0, 5, 5}),
    tresk_test::CaseName());

// -------------------------------------------------------- buttons to grab

TEST(ButtonsToGrab, ClientWindowBindingTakesTheFocusClick) {
  // Mouse 1 W N Raise clears bit 0; with Control it does not.
  EXPECT_EQ(ButtonsToGrabAfter(7, 1, 0x1, 0), 6u);
  EXPECT_EQ(ButtonsToGrabAfter(7, 1, 0x1, 0x4), 7u);
  // Button n is bit n-1 of the mask, so button 3 takes 4 from 7 and leaves 3. AnyModifier includes
  // the plain click, and the window bit 0x1 is enough even with the title bit beside it.
  EXPECT_EQ(ButtonsToGrabAfter(7, 3, 0x3, MOD_ANY), 3u);
  EXPECT_EQ(ButtonsToGrabAfter(7, 2, 0x2, 0), 7u);  // title only
  EXPECT_EQ(ButtonsToGrabAfter(7, 0, 0x1, 0), 7u);  // button 0 clears nothing
  // Clearing is idempotent: button 1's bit is already gone from 6, so the mask stays as it is.
  EXPECT_EQ(ButtonsToGrabAfter(6, 1, 0xffff, 0), 6u);
}

// ---------------------------------------------------------------- matching

// A list built from the tail up, as Mouse and Key build it.
class BindingList : public ::testing::Test {
 protected:
  // The fixture owns the entries left in the list. Next is read before FreeBinding, since the
  // entry must not be touched afterwards.
  ~BindingList() override {
    while (list_) {
      BindingEntry *next = list_->Next;
      FreeBinding(list_);
      list_ = next;
    }
  }
  // Key entries share the name "F1" whatever their code; that is harmless because FindBinding is
  // given the number and no name.
  BindingEntry *Add(bool mouse, int button, uint32_t context, uint32_t mods, const char *action) {
    return PushBinding(&list_, mouse, button, mouse ? nullptr : "F1", context, mods, action);
  }
  // Copies the commands in list order, newest first, so one comparison checks both content and
  // order.
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    for (const BindingEntry *b = list_; b; b = b->Next) out.push_back(b->Action);
    return out;
  }
  // A missing match becomes the text "(none)", which lets EXPECT_STREQ handle hits and misses
  // alike.
  const char *Found(bool mouse, int button, uint32_t context, uint32_t state) const {
    const BindingEntry *b = FindBinding(list_, mouse, button, context, state);
    return b ? b->Action : "(none)";
  }
  BindingEntry *list_ = nullptr;
};

TEST_F(BindingList, NewestFirstAndTrimmed) {
  Add(true, 1, 0x8, 0, "  Popup default_menu \t");
  Add(false, 67, 0xffff, 0x8, "Beep");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"Beep", "Popup default_menu"}));
  // The std::string makes this compare characters; two char pointers would be compared by address.
  EXPECT_EQ(list_->KeyName, std::string("F1"));
  EXPECT_EQ(list_->Next->KeyName, nullptr);
  EXPECT_EQ(list_->IsMouse, 0);
  EXPECT_EQ(list_->Next->IsMouse, 1);
}

struct MatchCase {
  const char *name;
  bool mouse;
  // A button number for a mouse case, a key code for a key case.
  int button;
  uint32_t context;
  // The X modifier state at the press: 0x1 Shift, 0x2 Lock, 0x4 Control, 0x8 Mod1, 0x10 Mod2.
  uint32_t state;
  const char *action;
};

// BindingList already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Matching : public BindingList, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(Matching, FirstMatchWins) {
  // Oldest first; the list ends newest first.
  Add(true, 1, 0x8, 0, "root1");
  // Button 0 stands for any button, so a press of button 5 on the title finds this entry.
  Add(true, 0, 0x2, MOD_ANY, "title-any");
  Add(true, 3, 0x1, 0x4, "window3-ctrl");
  Add(true, 2, 0x800, 0, "button2");
  // Same button, context and modifiers as the entry before. It is nearer the head of the list, so
  // the search meets it first.
  Add(true, 2, 0x800, 0, "button2-newer");
  // Context 0x23 is window, title and side (0x1 + 0x2 + 0x20); a press matches when its context is
  // among these bits.
  Add(false, 67, 0x23, 0x8, "key-meta");
  Add(false, 68, 0xffff, MOD_ANY, "key-any");
  const MatchCase &c = GetParam();
  EXPECT_STREQ(Found(c.mouse, c.button, c.context, c.state), c.action)
      << (c.mouse ? "button " : "key ") << c.button << " context 0x" << std::hex << c.context
      << " state 0x" << c.state;
}

// Lock is removed from the state before the modifiers are compared for equality. State 0x6
// (Control and Lock) becomes 0x4 and finds "window3-ctrl", while 0x5 keeps its Shift and finds
// nothing; 0x12 becomes 0x10, which the plain root binding does not accept. Keys and buttons with
// the same number never match each other.
INSTANTIATE_TEST_SUITE_P(
    Presses, Matching,
    ::testing::Values(
        MatchCase{"root button 1", true, 1, 0x8, 0, "root1"},
        MatchCase{"Caps Lock ignored", true, 1, 0x8, 0x2, "root1"},
        MatchCase{"Mod2 is a real modifier", true, 1, 0x8, 0x12, "(none)"},      // Mod2 is a real modifier here
        MatchCase{"other button", true, 2, 0x8, 0, "(none)"},
        MatchCase{"other context", true, 1, 0x1, 0, "(none)"},
        MatchCase{"button 0 and any modifier", true, 5, 0x2, 0x4d, "title-any"},   // button 0 and AnyModifier
        MatchCase{"window button 3 with Control", true, 3, 0x1, 0x4, "window3-ctrl"},
        MatchCase{"Control and Lock", true, 3, 0x1, 0x6, "window3-ctrl"},
        MatchCase{"Control and Shift", true, 3, 0x1, 0x5, "(none)"},
        MatchCase{"the later binding hides the earlier", true, 2, 0x800, 0, "button2-newer"},
        MatchCase{"key with Meta", false, 67, 0x2, 0x8, "key-meta"},
        MatchCase{"icon not in the key contexts", false, 67, 0x4, 0x8, "(none)"},     // icon not in "wts"
        MatchCase{"key without Meta", false, 67, 0x2, 0, "(none)"},
        MatchCase{"key 1 is no button 1", false, 1, 0x8, 0, "(none)"},
        MatchCase{"key with any modifier", false, 68, 0x8, 0x2, "key-any"},
        MatchCase{"button 68 is no key 68", true, 68, 0x8, 0, "(none)"}),
    tresk_test::CaseName());

// Removal needs equal contexts, not overlapping ones: "other-context" (0x9) contains 0x8 and still
// stays. The two entries removed first are the newest and the oldest, so both the head and the
// tail of the list are unlinked.
TEST_F(BindingList, RemoveTakesEveryEqualEntryOfTheKind) {
  Add(true, 1, 0x8, 0, "a");
  Add(true, 1, 0x8, 0x4, "other-mods");
  Add(true, 1, 0x9, 0, "other-context");
  Add(false, 1, 0x8, 0, "key");
  Add(true, 1, 0x8, 0, "b");
  EXPECT_EQ(RemoveBindings(&list_, true, 1, 0x8, 0), 2);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"key", "other-context", "other-mods"}));
  EXPECT_EQ(RemoveBindings(&list_, true, 1, 0x8, 0), 0);  // nothing left to remove
  EXPECT_EQ(RemoveBindings(&list_, false, 1, 0x8, 0), 1);
  EXPECT_EQ(RemoveBindings(&list_, true, 1, 0x8, 0x4), 1);
  EXPECT_EQ(RemoveBindings(&list_, true, 1, 0x9, 0), 1);
  // The list is passed by address so that removing its last entry can set the head to null; the
  // fixture's destructor then has nothing to free.
  EXPECT_EQ(list_, nullptr);
}

// A null command and one of blanks are both stored as an empty string. Action is thus not null
// here, which Actions() relies on when it builds a std::string from it.
TEST_F(BindingList, EmptyCommandIsKeptEmpty) {
  Add(true, 1, 0x8, 0, nullptr);
  Add(true, 1, 0x8, 0, "   ");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"", ""}));
}

}  // namespace

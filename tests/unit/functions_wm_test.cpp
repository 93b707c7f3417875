// functions_wm_test.cpp: the built-in command table func_config and the
// prefix look-up find_func_type that menu items and complex functions use
// to learn the code of a command line (commands/functions.cpp, execute.cpp).
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include <strings.h>

#include <string>

#include "commands/functions.h"
#include "tests/support/casename.h"

namespace {

struct TypeCase {
  const char *action;
  int code;
};

class FindFuncTypeTable : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FindFuncTypeTable, GivesTheCodeOfTheFirstRowThatBeginsTheText) {
  const TypeCase &c = GetParam();
  EXPECT_EQ(find_func_type(c.action), c.code) << "action [" << c.action << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindFuncTypeTable,
    ::testing::Values(
        TypeCase{"Popup Utilities", F_POPUP}, TypeCase{"Nop", F_NOP},
        TypeCase{"Nop \"\"", F_NOP}, TypeCase{"Title", F_TITLE},
        TypeCase{"Function Raise-and-move", F_FUNCTION},
        // No word boundary: the first keyword that begins the text wins.
        TypeCase{"Moveit", 105}, TypeCase{"ExecUseSHELL /bin/bash", 18},
        TypeCase{"QuitScreen", 2},
        // Where a longer keyword stands first, it is the one found.
        TypeCase{"DesktopSize 3x3", 32}, TypeCase{"Desk 0 1", 16},
        TypeCase{"DeskCount 3", 61}, TypeCase{"DeskName 1 Web", 62},
        TypeCase{"Raise_it 1 2", 2000}, TypeCase{"RaiseLower", 108}, TypeCase{"Raise", 101},
        TypeCase{"StickyColors red blue", 58}, TypeCase{"Stick", 107},
        TypeCase{"DestroyFunc f", 52}, TypeCase{"DestroyMenu m", 52},
        TypeCase{"DestroyModuleConfig *x", 114}, TypeCase{"Destroy", 103},
        TypeCase{"MenuFont fixed", 39}, TypeCase{"Menu Root", 49},
        TypeCase{"ModulePath /x", 30}, TypeCase{"Module TreskChat", 15},
        TypeCase{"IconFont fixed", 40}, TypeCase{"IconPath /x", 29}, TypeCase{"Iconify", 106},
        TypeCase{"Read file", 44}, TypeCase{"PipeRead cmd", 44},
        TypeCase{"Resize", F_RESIZE}, TypeCase{"Send_WindowList", 1000},
        TypeCase{"Exec xterm", 18}, TypeCase{"Beep", F_BEEP}, TypeCase{"+ I Nop", 45},
        // Case is ignored.
        TypeCase{"popup Utilities", F_POPUP}, TypeCase{"NOP", F_NOP}, TypeCase{"mOvEiT", 105},
        TypeCase{"eXEC xterm", 18},
        // Nothing begins with these: 1.
        TypeCase{"Mov", 1}, TypeCase{"No", 1}, TypeCase{"Xyzzy", 1}, TypeCase{"", 1},
        TypeCase{"Pop", 1}),
    tresk_test::CaseNameBy(&TypeCase::action));

TEST(FindFuncType, AbsentTextIsUnknown) { EXPECT_EQ(find_func_type(nullptr), 1); }

// ExecuteFunction runs the first row whose keyword equals the word ignoring
// case, so two rows with the same keyword would hide one of them, and a row
// without a handler would crash the manager when its word is typed.
TEST(FuncConfig, EveryKeywordReachesItsOwnRow) {
  int rows = 0;
  for (const CommandEntry *e = func_config; e->Keyword[0] != '\0'; ++e, ++rows) {
    EXPECT_NE(e->Handler, nullptr) << "keyword " << e->Keyword;
    for (const CommandEntry *o = func_config; o != e; ++o)
      EXPECT_NE(strcasecmp(o->Keyword, e->Keyword), 0)
          << "keyword " << e->Keyword << " hidden by an earlier row " << o->Keyword;
  }
  EXPECT_EQ(rows, 75) << "rows before the closing row";
  EXPECT_EQ(func_config[rows].Handler, nullptr) << "the closing row has no handler";
}

}  // namespace

namespace {

TEST(FindBuiltin, ExactWordIgnoringCaseOnly) {
  struct Case {
    const char *word;
    const char *keyword;  // null: no built-in
  };
  const Case cases[] = {
      {"move", "Move"}, {"MOVE", "Move"},   {"Mov", nullptr},       {"Moveit", nullptr},
      {"raise", "Raise"}, {"Raise_It", "Raise_it"}, {"+", "+"}, {"", nullptr},
      {"ExecUseShell", "ExecUseSHELL"},
  };
  for (const Case &c : cases) {
    const CommandEntry *row = FindBuiltin(c.word);
    if (c.keyword == nullptr) {
      EXPECT_EQ(row, nullptr) << c.word;
    } else {
      ASSERT_NE(row, nullptr) << c.word;
      EXPECT_STREQ(row->Keyword, c.keyword) << c.word;
    }
  }
}

}  // namespace

// expand_test.cpp: $-expansion of command lines (commands/expand.cpp):
// $0..$9 from the arguments, $w from the window id, $$, and every '$' that
// does not apply staying as written.
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include "commands/expand.h"

#include <cstdlib>
#include <string>
#include "tests/support/casename.h"

namespace {

struct ExpandCase {
  const char *text;
  bool has_window;
  Window window;
  const char *with_args;  // arguments: $0 "zero", $2 "two", $3 "$w", $9 "nine"
  const char *no_args;    // all ten arguments absent
};

std::string Expand(const char *text, char *const args[10], bool has_window, Window window) {
  char *r = expandWith(text, args, has_window, window);
  if (r == nullptr) return "(absent)";
  std::string s(r);
  free(r);
  return s;
}

class ExpandWithTable : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandWithTable, Expands) {
  const ExpandCase &c = GetParam();
  char zero[] = "zero", two[] = "two", dollar_w[] = "$w", nine[] = "nine";
  char *const args[10] = {zero, nullptr, two, dollar_w, nullptr, nullptr, nullptr, nullptr, nullptr, nine};
  char *const none[10] = {};
  EXPECT_EQ(Expand(c.text, args, c.has_window, c.window), c.with_args)
      << "text [" << c.text << "] with arguments" << (c.has_window ? ", with window" : "");
  EXPECT_EQ(Expand(c.text, none, c.has_window, c.window), c.no_args)
      << "text [" << c.text << "] without arguments" << (c.has_window ? ", with window" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandWithTable,
    ::testing::Values(
        ExpandCase{"a $0 b", false, 0, "a zero b", "a $0 b"},
        ExpandCase{"$1", false, 0, "$1", "$1"},  // absent argument: stays
        ExpandCase{"$2$2", false, 0, "twotwo", "$2$2"},
        ExpandCase{"$9.", false, 0, "nine.", "$9."},
        ExpandCase{"$w", true, 0x1a00007, "0x1a00007", "0x1a00007"},
        ExpandCase{"$w", false, 0x1a00007, "$w", "$w"},  // no window: stays
        ExpandCase{"$w", true, 0, "0x0", "0x0"},
        ExpandCase{"Exec echo $$HOME", false, 0, "Exec echo $HOME", "Exec echo $HOME"},
        ExpandCase{"$$", false, 0, "$", "$"},
        ExpandCase{"$$$", false, 0, "$$", "$$"},
        ExpandCase{"$$w", true, 0x42, "$w", "$w"},  // $$ first, then a plain w
        ExpandCase{"$$0", false, 0, "$0", "$0"},
        ExpandCase{"$$$0", false, 0, "$zero", "$$0"},
        ExpandCase{"end$", false, 0, "end$", "end$"},  // a trailing $ stays
        ExpandCase{"$", true, 0x42, "$", "$"},
        ExpandCase{"$x $W", true, 0x42, "$x $W", "$x $W"},
        ExpandCase{"$1$0", false, 0, "$1zero", "$1$0"},  // after an absent one, the next $ counts
        ExpandCase{"$3", true, 0x42, "$w", "$3"},  // replaced text is not scanned again
        ExpandCase{"Move $w $0", true, 0xabc, "Move 0xabc zero", "Move 0xabc $0"},
        ExpandCase{"", true, 0x42, "", ""},
        ExpandCase{"no dollars", false, 0, "no dollars", "no dollars"}),
    tresk_test::CaseNameBy(&ExpandCase::text));

TEST(ExpandWith, LargeWindowIdsAreWrittenWhole) {
  char *const none[10] = {};
  EXPECT_EQ(Expand("$w", none, true, 0xffffffffUL), "0xffffffff");
}

TEST(ExpandWith, AbsentTextGivesAbsentResult) {
  char *const none[10] = {};
  EXPECT_EQ(expandWith(nullptr, none, true, 1), nullptr);
}

}  // namespace

// casename_test.cpp: the names parameterised cases get (tests/support/casename.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/casename.h"

namespace {

// The tables pin how arbitrary text becomes a test name: a run of spaces gives one underscore,
// other characters give _x and their hex byte. A literal underscore is escaped too, so "a_b"
// cannot collide with "a b".
TEST(TestNameOf, KeepsLettersAndDigitsAndSpellsOutTheRest) {
  struct Case {
    const char *text;
    const char *want;
  } cases[] = {
      {"Desk 0 1", "Desk_0_1"},
      {"  two  spaces  ", "_two_spaces_"},
      {"a-b", "a_x2Db"},
      {"a_b", "a_x5Fb"},
      {"x\n", "x_x0A"},
      {"Žluť", "_xC5_xBDlu_xC5_xA5"},
      {"", "empty"},
      {nullptr, "null"},
  };
  for (const Case &c : cases) EXPECT_EQ(tresk_test::TestNameOf(c.text), c.want) << c.want;
}

TEST(TestNameOf, TextsThatDifferOnlyInPunctuationKeepDifferentNames) {
  EXPECT_NE(tresk_test::TestNameOf("a b"), tresk_test::TestNameOf("a-b"));
  EXPECT_NE(tresk_test::TestNameOf("x"), tresk_test::TestNameOf("x\n"));
}

// UniqueName remembers names between calls, and index 0 clears that memory. The suffix counts uses
// of the name, not the index: "w" at index 3 is its third use.
TEST(UniqueName, NumbersRepeatsInTableOrderAndStartsAgainWithEachTable) {
  EXPECT_EQ(tresk_test::UniqueName("w", 0), "w");
  EXPECT_EQ(tresk_test::UniqueName("w", 1), "w_2");
  EXPECT_EQ(tresk_test::UniqueName("v", 2), "v");
  EXPECT_EQ(tresk_test::UniqueName("w", 3), "w_3");
  EXPECT_EQ(tresk_test::UniqueName("w", 0), "w") << "a new table";
}

}  // namespace

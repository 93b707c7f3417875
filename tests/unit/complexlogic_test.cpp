// complexlogic_test.cpp: the pure parts of complex functions
// (commands/complexlogic.cpp): trigger letters, the pass plan, the result
// letter from the click detector's answers, and the split of $0..$9.
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include "commands/complexlogic.h"

#include <string>
#include <vector>
#include "tests/support/casename.h"

namespace {

// These tests follow a complex function from its definition to its run. Trigger letters sort the
// items, PlanFunction sums up from them what a second pass needs, and ClickResult turns detector
// answers into the letter that selects deferred items. Splitting the call text gives the
// arguments, while a FunctionBudget carried from call to call limits the items run and silences
// repeated messages. The two table-driven suites take their cases from the lists below them.
TEST(TriggerLetter, FirstCharacterInLowerCase) {
  EXPECT_EQ('i', TriggerLetter("I"));
  EXPECT_EQ('m', TriggerLetter("motion"));
  EXPECT_EQ('c', TriggerLetter("c"));
  EXPECT_EQ('d', TriggerLetter("Double"));
  EXPECT_EQ('x', TriggerLetter("X"));
  EXPECT_EQ('\0', TriggerLetter(""));
  EXPECT_EQ('\0', TriggerLetter(nullptr));
}

struct PlanCase {
  const char *what;
  // Each pair is a trigger letter and a command code.
  std::vector<FunctionItemInfo> items;
  // Codes 100 to 999 need a window, whatever the letter. A letter other than 'i' makes an item
  // deferred, and 'd' also asks for double-click detection.
  bool needs_window, has_deferred, wants_double;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, SaysWhatTheSecondPassNeeds) {
  const PlanCase &c = GetParam();
  const FunctionPlan p = PlanFunction(c.items);
  EXPECT_EQ(c.needs_window, p.NeedsWindow) << c.what;
  EXPECT_EQ(c.has_deferred, p.HasDeferred) << c.what;
  EXPECT_EQ(c.wants_double, p.WantsDouble) << c.what;
}

// Codes: Raise 101, Move 105, Exec 18, Nop 0, Maximize 109, Send_WindowList 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTable,
    ::testing::Values(
        PlanCase{"no items", {}, false, false, false},
        PlanCase{"only immediate items", {{'i', 18}, {'i', 0}}, false, false, false},
        // An immediate window command still asks for a window, but only
        // when there is a second pass at all.
        PlanCase{"immediate window command", {{'i', 101}}, true, false, false},
        PlanCase{"raise, move, lower, maximize",
                 {{'i', 101}, {'m', 105}, {'c', 102}, {'d', 109}}, true, true, true},
        PlanCase{"click without window command", {{'c', 18}}, false, true, false},
        PlanCase{"a double-click item alone", {{'d', 18}}, false, true, true},
        PlanCase{"an unknown letter is deferred", {{'x', 18}}, false, true, false},
        PlanCase{"code 100 is a window command", {{'c', 100}}, true, true, false},
        PlanCase{"code 999 is a window command", {{'c', 999}}, true, true, false},
        PlanCase{"code 1000 is not", {{'c', 1000}}, false, true, false},
        PlanCase{"code 99 is not", {{'c', 99}}, false, true, false}),
    tresk_test::CaseNameBy(&PlanCase::what));

struct ResultCase {
  const char *name;
  bool wants_double;
  std::vector<bool> answers;  // what the detector answers, step by step
  char result;
  // Asking too often matters as much as a wrong letter, since a needless detection would wait for
  // the user again.
  size_t calls;  // how many detections run
};

class ResultTable : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTable, GivesTheLetterAndRunsOnlyTheNeededDetections) {
  const ResultCase &c = GetParam();
  std::vector<int> steps;
  const char r = ClickResult(c.wants_double, [&](int step) {
    steps.push_back(step);
    // Past the end of the scripted answers it says false, so an extra detection shows up as a
    // wrong count and not as a read outside the vector.
    return steps.size() <= c.answers.size() && c.answers[steps.size() - 1];
  });
  EXPECT_EQ(c.result, r);
  ASSERT_EQ(c.calls, steps.size());
  // Steps must be numbered 0, 1, 2 in order, as the detector is told which stage it is judging.
  for (size_t i = 0; i < steps.size(); i++) EXPECT_EQ(static_cast<int>(i), steps[i]);
}

// A false answer ends the detection. Without double-click items, one answer decides between 'm'
// and 'c'. With them, the number of true answers before the end picks the letter: none gives 'm',
// one 'c', two 'o' and three 'd'.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTable,
    ::testing::Values(ResultCase{"single without release is a motion", false, {false}, 'm', 1},
                      ResultCase{"single with release is a click", false, {true}, 'c', 1},
                      ResultCase{"double without release is a motion", true, {false}, 'm', 1},
                      ResultCase{"double without second press is a click", true, {true, false}, 'c', 2},
                      ResultCase{"double with second press held is a hold", true, {true, true, false}, 'o', 3},
                      ResultCase{"double with second release is a double click", true, {true, true, true}, 'd', 3}),
    tresk_test::CaseName());

std::vector<std::string> Split(const char *text) {
  char *args[10];
  SplitFunctionArguments(text, args);
  std::vector<std::string> out;
  // A null pointer gets its own text, so it cannot pass for an empty argument. The words are
  // copied because the next call frees them.
  for (char *a : args) out.push_back(a ? a : "(absent)");
  FreeFunctionArguments(args);
  return out;
}

// The first word is the function name and is dropped, also when it is quoted and contains a space.
// Missing arguments come back as empty strings, not null, even for null text, so the result has
// ten entries in each case.
TEST(SplitFunctionArguments, TakesTheTenWordsAfterTheName) {
  EXPECT_EQ(Split("Foo a b"),
            (std::vector<std::string>{"a", "b", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Split("Foo"), std::vector<std::string>(10, ""));
  EXPECT_EQ(Split(""), std::vector<std::string>(10, ""));
  EXPECT_EQ(Split(nullptr), std::vector<std::string>(10, ""));
  // Quotes group words; words beyond the tenth are not arguments.
  EXPECT_EQ(Split("Foo \"one two\" 3 4 5 6 7 8 9 10 11 12"),
            (std::vector<std::string>{"one two", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  EXPECT_EQ(Split("  \"My Func\"   x"),
            (std::vector<std::string>{"x", "", "", "", "", "", "", "", "", ""}));
}

TEST(FunctionBudget, RunsUpToTheBudgetThenStopsAndReportsOnce) {
  FunctionBudget b;
  for (int i = 0; i < 3; i++) EXPECT_EQ(TakeFunctionItem(&b, 3), ItemVerdict::Run) << "item " << i;
  // The budget counts as spent right after the third item, before a fourth is tried. That fourth
  // try gives the single report, and later ones stop silently.
  EXPECT_TRUE(FunctionBudgetSpent(b, 3));
  EXPECT_EQ(TakeFunctionItem(&b, 3), ItemVerdict::StopAndReport);
  EXPECT_EQ(TakeFunctionItem(&b, 3), ItemVerdict::Stop);
  EXPECT_EQ(TakeFunctionItem(&b, 3), ItemVerdict::Stop);
  // A new command line starts with the whole budget.
  b = FunctionBudget{};
  EXPECT_FALSE(FunctionBudgetSpent(b, 3));
  EXPECT_EQ(TakeFunctionItem(&b, 3), ItemVerdict::Run);
}

// The whole message text is the key: the same complaint about G, or another complaint about F, is
// still new. Assigning a fresh FunctionBudget forgets the reported messages along with the item
// count.
TEST(FunctionBudget, EachMessageIsReportedOncePerCommandLine) {
  FunctionBudget b;
  EXPECT_TRUE(FirstReport(&b, "Functions nested too deeply: F"));
  EXPECT_FALSE(FirstReport(&b, "Functions nested too deeply: F"));
  EXPECT_TRUE(FirstReport(&b, "Functions nested too deeply: G"));
  EXPECT_TRUE(FirstReport(&b, "No such function F"));
  b = FunctionBudget{};
  EXPECT_TRUE(FirstReport(&b, "Functions nested too deeply: F"));
}

}  // namespace

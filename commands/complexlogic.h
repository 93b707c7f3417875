// complexlogic.h: the pure parts of complex functions: the trigger letter of
// an item, the plan of the two passes (immediate items, whether a window must
// be chosen, whether a double click is awaited), the choice of the result
// letter from the click detector's answers, and the split of the call's
// arguments into $0..$9, and the budget of work one command line may start
// through functions. The X side is commands/complex.cpp.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

// Items whose command code lies in this range act on a window: a function
// with one of them asks for a window before its deferred items run.
constexpr int FUNC_WINDOW_CODE_MIN = 100;
constexpr int FUNC_WINDOW_CODE_MAX = 999;

// The trigger letter of an item: the first character of its label in lower
// case, or '\0' for an absent or empty label.
char TriggerLetter(const char *label);

// One item as the plan sees it.
struct FunctionItemInfo {
  char Trigger;  // TriggerLetter of the label
  int FuncType;  // command code of the item's command
};

struct FunctionPlan {
  bool NeedsWindow = false;  // some item's code is a window command
  bool HasDeferred = false;  // some item runs only after the click detection
  bool WantsDouble = false;  // some item waits for a double click ('d')
};

FunctionPlan PlanFunction(const std::vector<FunctionItemInfo> &items);

// The result letter: 'm' unless the first detection (end event: a release)
// answers true, then 'c'; with wants_double, 'o' when a second press follows
// in time and 'd' when its release follows too. is_click(n) runs detection
// number n (0 release, 1 press, 2 release) and is called only as needed.
char ClickResult(bool wants_double, const std::function<bool(int step)> &is_click);

// Fills args[0..9] with the ten words after the first word (the function's
// name) of text; words beyond the text are empty strings. Each entry is a new
// string (safemalloc'd); FreeFunctionArguments frees them.
void SplitFunctionArguments(const char *text, char *args[10]);
void FreeFunctionArguments(char *args[10]);

// The work one command line may start through complex functions: the items
// run by all the functions it calls, at every level. A function that calls
// itself more than once per level would otherwise run for ever within the
// depth limit (21 calls per level, 256 levels deep).
constexpr long FUNCTION_ITEM_BUDGET = 10000;

// What the command line being run has spent, and the messages it gave.
struct FunctionBudget {
  long ItemsRun = 0;                 // items started so far, at every level
  bool SpentReported = false;        // the end of the budget was reported
  std::set<std::string> Reported;    // messages given, each once per command
};

enum class ItemVerdict {
  Run,            // within the budget
  StopAndReport,  // the first item beyond it: report that the command stops
  Stop,           // beyond it, already reported
};

// Counts one item against budget (the most items b may run).
ItemVerdict TakeFunctionItem(FunctionBudget *b, long budget);
// Whether b has no item left.
bool FunctionBudgetSpent(const FunctionBudget &b, long budget);
// True the first time message is given in this command line; remembers it.
bool FirstReport(FunctionBudget *b, const std::string &message);

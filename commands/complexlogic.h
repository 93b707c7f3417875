// complexlogic.h: the pure parts of complex functions: the trigger letter of
// an item, the plan of the two passes (immediate items, whether a window must
// be chosen, whether a double click is awaited), the choice of the result
// letter from the click detector's answers, and the split of the call's
// arguments into $0..$9. The X side is commands/complex.cpp.
#pragma once

#include <functional>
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

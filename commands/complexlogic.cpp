// complexlogic.cpp: trigger letters, the plan of a complex function's passes,
// the click result letter, the split of its arguments and the work budget of
// a command line. Pure logic: no Xlib; commands/complex.cpp applies it.
#include "commands/complexlogic.h"

#include <cctype>
#include <cstdlib>

#include "commands/tokenizer.h"

char TriggerLetter(const char *label) {
  if (label == nullptr || label[0] == '\0') return '\0';
  return static_cast<char>(tolower(static_cast<unsigned char>(label[0])));
}

FunctionPlan PlanFunction(const std::vector<FunctionItemInfo> &items) {
  FunctionPlan plan;
  for (const FunctionItemInfo &item : items) {
    if (item.FuncType >= FUNC_WINDOW_CODE_MIN && item.FuncType <= FUNC_WINDOW_CODE_MAX)
      plan.NeedsWindow = true;
    if (item.Trigger == 'i') continue;
    if (item.Trigger == 'd') plan.WantsDouble = true;
    plan.HasDeferred = true;
  }
  return plan;
}

char ClickResult(bool wants_double, const std::function<bool(int step)> &is_click) {
  char result = 'm';
  if (is_click(0)) result = 'c';
  if (wants_double) {
    if (result == 'c' && is_click(1)) result = 'o';
    if (result == 'o' && is_click(2)) result = 'd';
  }
  return result;
}

void SplitFunctionArguments(const char *text, char *args[10]) {
  char *name = nullptr;
  const char *rest = GetNextToken(text ? text : "", &name);
  free(name);
  for (int i = 0; i < 10; i++) {
    // At the end of the text every further word is empty.
    rest = GetNextToken(rest ? rest : "", &args[i]);
  }
}

void FreeFunctionArguments(char *args[10]) {
  for (int i = 0; i < 10; i++) {
    free(args[i]);
    args[i] = nullptr;
  }
}

ItemVerdict TakeFunctionItem(FunctionBudget *b, long budget) {
  if (b->ItemsRun < budget) {
    b->ItemsRun++;
    return ItemVerdict::Run;
  }
  if (b->SpentReported) return ItemVerdict::Stop;
  b->SpentReported = true;
  return ItemVerdict::StopAndReport;
}

bool FunctionBudgetSpent(const FunctionBudget &b, long budget) { return b.ItemsRun >= budget; }

bool FirstReport(FunctionBudget *b, const std::string &message) {
  return b->Reported.insert(message).second;
}

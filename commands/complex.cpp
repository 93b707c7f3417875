// complex.cpp: AddToFunc and ComplexFunction: a function's immediate items
// run at once, then (when it has others) the target window is chosen if some
// item needs one, the pointer is grabbed and IsClick decides between motion,
// click, double click and an unfinished double click, and the items with that
// letter run. The pass plan and the argument split: commands/complexlogic.cpp.
#include "commands/complex.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/complexlogic.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/helpers.h"
#include "core/shutdown.h"
#include "menus/interact.h"
#include "menus/menudef.h"
#include "winops/grab.h"

namespace {

// How deep complex functions are nested right now.
int FunctionDepth = 0;

// The budget of the command line whose functions run now: a call at depth 0
// starts a new one.
FunctionBudget budget;

// Reports an error of ComplexFunction the first time it comes up in the
// command line: a function calling itself repeats the same failure.
void ReportOnce(const std::string &message) {
  if (FirstReport(&budget, message)) tresk_msg(ERR, "ComplexFunction", "%s", message.c_str());
}

// An item copied out of its record: a command may destroy the function it
// belongs to (DestroyFunc) or add to it while it runs.
struct ItemCopy {
  char Trigger;
  int FuncType;
  std::string Action;
};

// Expands the item with the call's arguments and runs it as a function item.
void RunItem(const ItemCopy &item, char *args[10], ManagedWindow *tmp_win, XEvent *eventp,
             unsigned long context) {
  switch (TakeFunctionItem(&budget, FUNCTION_ITEM_BUDGET)) {
    case ItemVerdict::Run:
      break;
    case ItemVerdict::StopAndReport:
      tresk_msg(ERR, "ComplexFunction",
                "More than %ld function items in one command; the rest are not run",
                FUNCTION_ITEM_BUDGET);
      return;
    case ItemVerdict::Stop:
      return;
  }
  char *expansion = expand(item.Action.c_str(), args, tmp_win);
  ExecuteFunction(expansion, tmp_win, eventp, context, MODULE_FUNCTION);
  free(expansion);
}

// Window commands run by the function must not wait for a release that has
// already begun.
void PressToRelease(XEvent *eventp) {
  if (eventp->type == ButtonPress) eventp->type = ButtonRelease;
}

}  // namespace

TRESK_HANDLER(add_item_to_func) {
  char *name = nullptr;
  char *rest = GetNextToken(action, &name);
  if (name == nullptr) return;
  if (name[0] == '\0') {
    tresk_msg(ERR, "add_item_to_func", "AddToFunc needs a function name");
    free(name);
    return;
  }
  MenuDef *mr = FindMenuByName(name);
  if (mr == nullptr) mr = NewMenuRoot(name, F_FUNCTION);
  SetLastMenu(name);
  free(name);

  char *trigger = nullptr;
  rest = GetNextToken(rest, &trigger);
  // "AddToFunc Name" alone only starts the function for the "+" lines.
  if (trigger != nullptr && trigger[0] != '\0') AddToMenu(mr, trigger, rest);
  free(trigger);
}

bool IsClick(int x, int y, long end_mask, XEvent *d) {
  int xcurrent = x, ycurrent = y;
  const Time t0 = lastTimestamp;
  int total = 0;
  if (Scr.ClickTime <= 0) return false;
  const Time click_time = static_cast<Time>(Scr.ClickTime);

  while (lastTimestamp - t0 < click_time) {
    if (StopOrRestartPending()) return false;
    sleep_a_little(20000);
    total += 20;
    if (XCheckMaskEvent(dpy, end_mask, d)) {
      StashEventTime(d);
      return true;
    }
    XEvent motion;
    if (XCheckMaskEvent(dpy, ButtonMotionMask | PointerMotionMask, &motion)) {
      xcurrent = motion.xmotion.x_root;
      ycurrent = motion.xmotion.y_root;
      StashEventTime(&motion);
    }
    if (total >= Scr.ClickTime) return false;
    if (abs(xcurrent - x) > 2 || abs(ycurrent - y) > 2) return false;
  }
  return false;
}

TRESK_HANDLER(ComplexFunction) {
  if (FunctionDepth == 0) budget = FunctionBudget{};
  MenuDef *func = FindPopup(action);
  if (func == nullptr) {
    if (!desperate) ReportOnce(std::string("No such function ") + (action ? action : ""));
    return;
  }
  desperate = false;
  if (FunctionBudgetSpent(budget, FUNCTION_ITEM_BUDGET)) return;

  if (FunctionDepth >= MAX_FUNCTION_DEPTH) {
    ReportOnce(std::string("Functions nested too deeply: ") + (action ? action : ""));
    return;
  }

  char *args[10];
  SplitFunctionArguments(action, args);
  if (eventp) PressToRelease(eventp);

  std::vector<ItemCopy> items;
  std::vector<FunctionItemInfo> infos;
  for (const MenuEntry *mi = func->First; mi; mi = mi->Next) {
    items.push_back({TriggerLetter(mi->Label), mi->FuncType, mi->Action ? mi->Action : ""});
    infos.push_back({items.back().Trigger, mi->FuncType});
  }
  // The plan is made before any item runs: the immediate items may change
  // the record, the copies stay as the function was called.
  const FunctionPlan plan = PlanFunction(infos);

  FunctionDepth++;
  for (const ItemCopy &item : items)
    if (item.Trigger == 'i') RunItem(item, args, tmp_win, eventp, context);

  // Without budget left the click is not waited for: nothing would run.
  if (!plan.HasDeferred || FunctionBudgetSpent(budget, FUNCTION_ITEM_BUDGET)) {
    FunctionDepth--;
    FreeFunctionArguments(args);
    return;
  }

  // A synthetic event stands in when the caller gave none.
  XEvent own_event;
  if (eventp == nullptr) {
    memset(&own_event, 0, sizeof(own_event));
    own_event.type = ButtonRelease;
    own_event.xany.window = w;
    eventp = &own_event;
  }

  if (plan.NeedsWindow) {
    if (DeferExecution(eventp, &w, &tmp_win, &context, SELECT, ButtonPress)) {
      WaitForButtonsUp();
      FunctionDepth--;
      FreeFunctionArguments(args);
      return;
    }
  }

  if (!GrabEm(SELECT)) {
    XBell(dpy, 0);
    FunctionDepth--;
    FreeFunctionArguments(args);
    return;
  }

  const PointerState pointer = QueryPointer(dpy, Scr.RootWindow).value_or(PointerState{});
  const int x = pointer.RootX, y = pointer.RootY;
  XEvent d;
  const char result = ClickResult(plan.WantsDouble, [&](int step) {
    const long mask = step == 1 ? ButtonPressMask : ButtonReleaseMask;
    if (!IsClick(x, y, mask, &d)) return false;
    eventp = &d;
    return true;
  });
  PressToRelease(eventp);

  // The manager ending or restarting cut the click detection short: its
  // answer means nothing.
  if (!StopOrRestartPending())
    for (const ItemCopy &item : items)
      if (item.Trigger == result) RunItem(item, args, tmp_win, eventp, context);

  WaitForButtonsUp();
  UngrabEm();
  FunctionDepth--;
  FreeFunctionArguments(args);
}

// arguments.cpp: GetTwoArguments with the screen size as the default units.
#include "commands/arguments.h"

#include "commands/tokenizer.h"
#include "core/globals.h"

int GetTwoArguments(const char *text, int *val1, int *val2, int *unit1, int *unit2) {
  return GetTwoArgumentsUnits(text, val1, val2, unit1, unit2, Scr.ScreenWidth, Scr.ScreenHeight);
}

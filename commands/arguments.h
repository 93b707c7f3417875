// arguments.h: GetTwoArguments, the reader of two numeric arguments whose
// bare values are percentages of the screen size and whose 'p' suffix marks
// pixels. The pure reader is GetTwoArgumentsUnits (commands/tokenizer.h).
#pragma once

// Reads two values; *unit1, *unit2 are ScreenWidth/ScreenHeight, or 100 for
// a 'p'/'P' suffix. A value in pixels is value * unit / 100. Returns 2 or 0.
int GetTwoArguments(const char *text, int *val1, int *val2, int *unit1, int *unit2);

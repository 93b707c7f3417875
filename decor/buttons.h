// buttons.h: the title-button images (built-in ones made by SetupButtons,
// replaced per button by ButtonStyle) and the decoration settings commands:
// HilightColors (SetHiColor), DefaultColors (SetStdColor), StickyColors
// (SetStickyColor) and WindowFont (LoadWindowFont). The handlers themselves
// are declared with every other command in commands/handlers.h.
#pragma once

#include "commands/handlers.h"

// Makes the built-in images of buttons 1 (system menu), 2 (close), 3 (the
// maximize button of a maximized window), 4 (maximize) and 6 (minimize) and
// sets Scr.ButtonWidth and Scr.ButtonHeight from them. Called once at start-up.
void SetupButtons();

// The fixed-size buffer ButtonStyle reads its file name into.
constexpr int BUTTON_STYLE_NAME_MAX = 255;

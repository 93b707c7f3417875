// input.h: handlers of key and button presses, pointer crossings and focus
// changes.
#pragma once

void HandleKeyPress();
void HandleButtonPress();
void HandleEnterNotify();
void HandleLeaveNotify();
void HandleFocusIn();

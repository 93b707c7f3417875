// showdesktop.h: showing the desktop: every shown window of the current desk
// iconified as a group, and the same windows (only those) de-iconified when
// the mode ends; the mode also ends when a window is brought back another way
// (de-iconified, activated, newly mapped), and the rest then stay icons.
// Pagers and panels switch it with the _NET_SHOWING_DESKTOP client message;
// core/ewmh.cpp writes the root property.
#pragma once

#include "core/screen.h"

// on: iconifies every window of the current desk that ShowDesktopHides
// names (again when already on: windows shown since then join the group);
// off: de-iconifies the windows the mode iconified that are still icons,
// in their old stacking order, and gives the focus back to the window that
// had it. Off when the mode is off changes nothing.
void ShowDesktop(bool on);

// True while the desktop is shown.
bool ShowingDesktop();

// At start-up, once the desktop hints are set up: the mode of the manager
// before this one (a restart, or a new start after Quit) goes on, with the
// same windows to bring back; else the mode is off.
void ShowDesktopResume();

// t is being brought into view by other means than ShowDesktop(false): a
// de-iconify, an activation, a new window shown by its client. The mode
// ends (for a window that ShowDesktopHides would take) and the windows it
// iconified stay icons.
void ShowDesktopEndedBy(const ManagedWindow *t);

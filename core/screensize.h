// screensize.h: what a change of the screen size (RandR, or a root
// ConfigureNotify) does: the kept size, the desktop size, the pan frames and
// the monitor list follow it, and windows and icons that the smaller screen
// left out come back. The monitor list itself is core/monitors.cpp.
#pragma once

// The screen is now width x height. A size that is not positive changes
// nothing; the same size only reads the monitor list again. Otherwise:
// Scr.ScreenWidth/Height, the largest viewport position (the desk keeps its
// number of pages), the pan frames and the monitors follow, and the modules
// hear of the new desk size. Every window (and icon) that was on the screen
// before and now lies wholly off it, or no longer fits on it, goes onto the
// nearest monitor: moved the least, shrunk only where it is larger than that
// monitor's work area (its size hints still apply). A window of another page
// that fell off the smaller desk is moved back onto the desk. Growing the
// screen moves nothing.
void HandleScreenSizeChange(int width, int height);

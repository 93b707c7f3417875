// fonts.h: GetFontOrFixed, loading a core X font with the fall-back to the
// font "fixed". Shared by the manager (menus, titles, icons) and modules.
#pragma once

#include <X11/Xlib.h>

// Loads fontname; when that fails, writes "[GetFontOrFixed]: WARNING --
// can't get font NAME, trying 'fixed'" to standard error and loads "fixed";
// when that fails too, writes "[GetFontOrFixed]: ERROR -- can't get font
// 'fixed'" and returns null. The caller owns the font (XFreeFont).
XFontStruct *GetFontOrFixed(Display *dpy, const char *fontname);

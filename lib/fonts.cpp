// fonts.cpp: GetFontOrFixed, a core font or "fixed" in its place.
#include "lib/fonts.h"

#include <cstdio>

XFontStruct *GetFontOrFixed(Display *dpy, const char *fontname) {
  XFontStruct *font = fontname ? XLoadQueryFont(dpy, fontname) : nullptr;
  if (font != nullptr) return font;
  // Each warning is a line of its own, so that the next message does not run
  // into it on the terminal.
  fprintf(stderr, "[GetFontOrFixed]: WARNING -- can't get font %s, trying 'fixed'\n",
          fontname ? fontname : "");
  font = XLoadQueryFont(dpy, "fixed");
  if (font == nullptr) fprintf(stderr, "[GetFontOrFixed]: ERROR -- can't get font 'fixed'\n");
  return font;
}

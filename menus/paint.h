// paint.h: drawing of menu windows laid out by menus/menudef.cpp: relief
// edges, titles with their separators, items, separators, the highlighted
// item's bar, sub-menu triangles, hot-key underlines, pictures, the side
// picture and etched items the window does not allow; and the commands that
// set the menu look, MenuColors and MenuFont.
#pragma once

#include <X11/Xlib.h>

#include "commands/functions.h"

struct MenuDef;
struct MenuEntry;

// Repaints the items that meet the exposed band, then the side picture.
void PaintMenu(MenuDef *mr, XEvent *e);
// Paints one item as its Selected field says.
void PaintEntry(MenuDef *mr, MenuEntry *mi);
// The side picture at the bottom of the strip along the left edge.
void PaintSidePic(MenuDef *mr);

// A line under character index of text drawn at (x, y).
void DrawUnderline(Window w, GC gc, int x, int y, const char *txt, int posn);
// (x1, y1)-(x2, y2) in TopGC, and one pixel lower, extended by extend at
// both ends, in BottomGC.
void DrawSeparator(Window w, GC TopGC, GC BottomGC, int x1, int y1, int x2, int y2, int extend);
// A filled triangle pointing right: (l, u), (l, b), (r, (u + b) / 2).
void DrawTrianglePattern(Window w, GC gc, int l, int u, int r, int b);
// A light line down the left and a shadow and a black line down the right
// of (x, y, width, height).
void RelieveHalfRectangle(Window win, int x, int y, int w, int h, GC Hilite, GC Shadow);

TRESK_HANDLER(SetMenuColors);
TRESK_HANDLER(SetMenuFont);

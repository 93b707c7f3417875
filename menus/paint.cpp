// paint.cpp: painting of menu windows (items, titles, separators, the bar of
// the highlighted item, triangles, underlines, pictures, the side picture,
// etched items) and the commands MenuColors and MenuFont, which set the menu
// colours, font and graphics contexts and lay every menu out again.
#include "menus/paint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/clienthints.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "decor/draw.h"
#include "lib/text.h"
#include "lib/utf8logic.h"
#include "lib/picture.h"
#include "menus/interact.h"
#include "menus/layout.h"
#include "menus/markup.h"
#include "menus/menudef.h"

// The light relief GC: on monochrome screens the shadow GC draws it too.
static GC ReliefGC() { return Scr.Depth < 2 ? Scr.MenuShadowGC : Scr.MenuReliefGC; }

// Whether the item's command is available for the window the menu is for.
static bool ItemAllowed(const MenuEntry *mi) {
  // Tmp_win is switched only for the one question below and put back at once, so the event
  // handling around the painting keeps its own window. With menu_on at 0 the current one is used.
  ManagedWindow *const saved = Tmp_win;
  // Events of other windows dispatched meanwhile move Tmp_win; the menu is
  // painted for the window it was popped up for.
  if (menu_on > 0) Tmp_win = MenuWindowRecord();
  const int allowed = check_allowed_function(mi);
  Tmp_win = saved;
  return allowed != 0;
}

// Draws only the vertical edges, so items stacked on each other join without a line between them.
// For x 0 and w 100 the light line is at column 1, the shadow at 98 and the black one at 99.
void RelieveHalfRectangle(Window win, int x, int y, int w, int h, GC Hilite, GC Shadow) {
  XDrawLine(dpy, win, Hilite, x + 1, y, x + 1, y + h - 1);
  XDrawLine(dpy, win, Scr.BlackGC, x + w - 1, y - 1, x + w - 1, y + h);
  XDrawLine(dpy, win, Shadow, x + w - 2, y, x + w - 2, y + h - 1);
}

void DrawSeparator(Window w, GC TopGC, GC BottomGC, int x1, int y1, int x2, int y2, int extend) {
  XDrawLine(dpy, w, TopGC, x1, y1, x2, y2);
  XDrawLine(dpy, w, BottomGC, x1 - extend, y1 + 1, x2 + extend, y2 + 1);
}

// posn is a byte index from 0. For "Open" and posn 1 the line runs from the width of "O" to the
// width of "Op" less 1, so it ends on the letter's last pixel.
void DrawUnderline(Window w, GC gc, int x, int y, const char *txt, int posn) {
  if (!txt || posn < 0 || Scr.StdFont.Font == nullptr) return;
  const int len = static_cast<int>(strlen(txt));
  if (posn >= len) return;
  // The hot key may be a character of several bytes.
  const int next = posn + static_cast<int>(Utf8CharLength(txt, static_cast<size_t>(len),
                                                          static_cast<size_t>(posn)));
  const int off1 = TextWidth(dpy, Scr.StdFont.Font, txt, posn);
  const int off2 = TextWidth(dpy, Scr.StdFont.Font, txt, next) - 1;
  XDrawLine(dpy, w, gc, x + off1, y + 1, x + off2, y + 1);
}

void DrawTrianglePattern(Window w, GC gc, int l, int u, int r, int b) {
  XPoint points[3];
  points[0].x = static_cast<short>(l);
  points[0].y = static_cast<short>(u);
  points[1].x = static_cast<short>(l);
  points[1].y = static_cast<short>(b);
  points[2].x = static_cast<short>(r);
  points[2].y = static_cast<short>((u + b) / 2);
  XFillPolygon(dpy, w, gc, points, 3, Convex, CoordModeOrigin);
}

// Draws a picture with its top-left corner at (x, y): a bitmap through
// text_gc, a colour picture through colour_gc clipped by its mask.
static void DrawPicture(Window w, const Picture *p, GC text_gc, GC colour_gc, int x, int y) {
  // Depth 0 marks a bitmap, whose single plane is drawn in the two colours of text_gc, so in a
  // highlighted item it takes the selection colours.
  if (p->Depth == 0) {
    XCopyPlane(dpy, p->Pixmap, w, text_gc, 0, 0, p->Width, p->Height, x, y, 1);
    return;
  }
  XSetClipMask(dpy, colour_gc, p->Mask);
  XSetClipOrigin(dpy, colour_gc, x, y);
  XCopyArea(dpy, p->Pixmap, w, colour_gc, 0, 0, p->Width, p->Height, x, y);
  // The callers pass shared GCs; a mask left in place would clip the lines drawn with them later.
  XSetClipMask(dpy, colour_gc, None);
}

// One label (or its hot-key underline) at (x, y): etched when the command
// is not available, else in text_gc.
static void DrawLabel(Window w, GC text_gc, bool allowed, bool selected, int x, int y,
                      const char *text, int len, int hotkey_index) {
  GC R = ReliefGC(), S = Scr.MenuShadowGC;
  auto draw = [&](GC gc, int dx, int dy) {
    if (hotkey_index >= 0)
      DrawUnderline(w, gc, x + dx, y + dy, text, hotkey_index);
    else
      DrawText(dpy, w, gc, Scr.StdFont.Font, x + dx, y + dy, text, len);
  };
  // The light copy, one pixel down and to the right, goes first, so the shadow copy lies over it
  // and the text looks engraved. On a selected item the light copy is left out.
  if (!allowed) {
    if (!selected) draw(R, 1, 1);
    draw(S, 0, 0);
  } else {
    draw(text_gc, 0, 0);
  }
}

void PaintEntry(MenuDef *mr, MenuEntry *mi) {
  if (!mr || !mi || mr->Window == None) return;
  const Window win = mr->Window;
  const int W = mr->Width, H = mr->Height, P = mr->SidePicWidth;
  const int y = mi->ItemY, h = mi->ItemHeight;
  const int font_height = Scr.StdFont.Height;
  GC R = ReliefGC(), S = Scr.MenuShadowGC;

  // base is the text's baseline before the final offset. With y 20, ascent 11 and a picture 32
  // high it is 63; a left picture 30 high beside a font 14 high adds another 8 to centre the text.
  int base = y + Scr.StdFont.Ascent;
  if (mi->Picture) base += static_cast<int>(mi->Picture->Height);
  if (mi->LeftPicture && static_cast<int>(mi->LeftPicture->Height) > font_height + 1)
    base += (static_cast<int>(mi->LeftPicture->Height) - font_height) / 2;

  GC T = Scr.MenuGC;
  const bool lit = mi->Selected && !IsTitleEntry(mi) && mi->FuncType != F_NOP && mi->LabelLen > 0;
  if (lit) {
    XSetForeground(dpy, Scr.ScratchGC1, Scr.MenuSelColors.Back);
    // With P 0 and W 100 the bar covers columns 3 to 96, clear of the edge lines at 1, 98 and 99.
    XFillRectangle(dpy, win, Scr.ScratchGC1, P + 3, y, static_cast<unsigned>(W - P - 6),
                   static_cast<unsigned>(h));
    T = Scr.MenuSelGC;
  } else if (mi->Prev && mi->Prev->Selected) {
    // Keep the bar of the item above.
    XClearArea(dpy, win, P, y + 1, static_cast<unsigned>(W), static_cast<unsigned>(h - 1), False);
  } else {
    XClearArea(dpy, win, P, y - 1, static_cast<unsigned>(W), static_cast<unsigned>(h + 2), False);
  }

  // Comes after the clearing, which wipes the edge lines within its area. They run at the window's
  // borders, outside the side strip, hence x 0 and not P.
  RelieveHalfRectangle(win, 0, y - 1, W, h + 2, R, S);

  int text_y;
  if (IsTitleEntry(mi)) {
    text_y = base + 2;
    // Lines go only between a title and its neighbours; a title with an item above also moves its
    // text 2 pixels further down to make room for the upper line.
    if (mi->Next) DrawSeparator(win, S, R, P + 5, y + h - 3, W - 6, y + h - 3, 1);
    if (mi->Prev) {
      DrawSeparator(win, S, R, P + 5, y + 1, W - 6, y + 1, 1);
      text_y = base + 4;
    }
  } else {
    text_y = base + 2;
  }
  if (mi->FuncType == F_NOP && mi->LabelLen == 0)
    DrawSeparator(win, S, R, P + 2, y + 1, W - 3, y + 1, 0);
  // The first and the last item also draw the top and bottom edges of the window, so these are
  // renewed only when those items are painted.
  if (mi->Prev == nullptr) XDrawLine(dpy, win, R, 1, 1, W - 3, 1);
  if (mi->Next == nullptr) DrawSeparator(win, S, Scr.BlackGC, 1, H - 2, W - 2, H - 2, 1);

  const bool allowed = ItemAllowed(mi);
  const bool selected = mi->Selected != 0;
  if (mi->LabelLen > 0)
    DrawLabel(win, T, allowed, selected, mi->TextX + P, text_y, mi->Label, mi->LabelLen, -1);
  if (mi->Label2Len > 0)
    DrawLabel(win, T, allowed, selected, mi->Text2X + P, text_y, mi->Label2, mi->Label2Len, -1);
  // The underline is a second pass over the drawn text, with the same etching. HotKey 3 means
  // index 2 of Label, -2 means index 1 of Label2.
  if (mi->HotKey > 0)
    DrawLabel(win, T, allowed, selected, mi->TextX + P, text_y, mi->Label, mi->LabelLen,
              mi->HotKey - 1);
  else if (mi->HotKey < 0)
    DrawLabel(win, T, allowed, selected, mi->Text2X + P, text_y, mi->Label2, mi->Label2Len,
              -mi->HotKey - 1);

  if (IsSubMenuEntry(mi)) {
    const Triangle t = SubMenuTriangle(W, y, h, Scr.MenuEntryHeight);
    DrawTrianglePattern(win, T, t.Left, t.Top, t.Right, t.Bottom);
  }

  if (mi->Picture) {
    // Centred in the whole window, the side strip included, then pushed right if it would run into
    // the left-picture column: with WidthLeft 30 it starts at 35 or beyond.
    int x = (W - static_cast<int>(mi->Picture->Width)) / 2;
    if (mi->LeftPicture && x < mr->WidthLeft + 5) x = mr->WidthLeft + 5;
    DrawPicture(win, mi->Picture, T, R, x, y + 1);
  }
  if (mi->LeftPicture) {
    const int ph = static_cast<int>(mi->LeftPicture->Height);
    // Centred unless a picture and a label share the item; then it stands at the bottom, next to
    // the label. For y 0, h 40 and ph 16 that is 12 or 23.
    const int py = (mi->Picture == nullptr || mi->LabelLen == 0) ? y + h / 2 - ph / 2
                                                                 : y + h - ph - 1;
    DrawPicture(win, mi->LeftPicture, T, R, P + 9, py);
  }
}

void PaintSidePic(MenuDef *mr) {
  if (!mr || !mr->SidePicture || mr->Window == None) return;
  const Picture *p = mr->SidePicture;
  const int H = mr->Height;
  if (mr->HasSideColor) {
    XSetForeground(dpy, Scr.ScratchGC1, mr->SideColor);
    // The test keeps a menu less than 6 pixels high from giving a negative height, which as
    // unsigned would be huge.
    XFillRectangle(dpy, mr->Window, Scr.ScratchGC1, 3, 3, p->Width,
                   static_cast<unsigned>(H > 6 ? H - 6 : 0));
  }
  if (p->Depth == 0) {
    if (Scr.NormalGC)
      XCopyPlane(dpy, p->Pixmap, mr->Window, Scr.NormalGC, 0, 0, p->Width, p->Height, 1,
                 H - static_cast<int>(p->Height), 1);
  } else {
    GC gc = Scr.Depth < 2 ? Scr.StdShadowGC : Scr.StdReliefGC;
    if (gc) DrawPicture(mr->Window, p, gc, gc, 3, H - static_cast<int>(p->Height) - 3);
  }
}

void PaintMenu(MenuDef *mr, XEvent *e) {
  if (!mr) return;
  for (MenuEntry *mi = mr->First; mi; mi = mi->Next) {
    // Only rows are compared, and touching is not overlapping: an exposed area from 40, 20 high,
    // skips an item at 20 of height 20 and one at 60. e must be an Expose event, since its type is
    // not checked.
    if (e->xexpose.y < mi->ItemY + mi->ItemHeight && mi->ItemY < e->xexpose.y + e->xexpose.height)
      PaintEntry(mr, mi);
  }
  PaintSidePic(mr);
  XSync(dpy, False);
}

// Makes (or re-makes) the four menu GCs from the menu colours and font.
static void CreateMenuGCs() {
  XGCValues gcv;
  unsigned long mask = GCFunction | GCPlaneMask | GCGraphicsExposures | GCLineWidth |
                       GCForeground | GCBackground | GCFillStyle;
  gcv.function = GXcopy;
  gcv.plane_mask = AllPlanes;
  // Otherwise copying pictures into a menu with these GCs would bring back GraphicsExpose or
  // NoExpose events.
  gcv.graphics_exposures = False;
  gcv.line_width = 0;
  gcv.fill_style = FillSolid;
  // The font bit is set only together with a core font; otherwise gcv.font would be read
  // uninitialised.
  if (Scr.StdFont.Font && Scr.StdFont.Font->Core) {
    gcv.font = Scr.StdFont.Font->Core->fid;
    mask |= GCFont;
  }
  auto make = [&](GC *gc, Pixel fore, Pixel back) {
    if (*gc) XFreeGC(dpy, *gc);
    gcv.foreground = fore;
    gcv.background = back;
    *gc = XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
  };
  make(&Scr.MenuReliefGC, Scr.MenuRelief.Fore, Scr.MenuRelief.Back);
  make(&Scr.MenuShadowGC, Scr.MenuRelief.Back, Scr.MenuRelief.Fore);
  make(&Scr.MenuGC, Scr.MenuColors.Fore, Scr.MenuColors.Back);
  make(&Scr.MenuSelGC, Scr.MenuSelColors.Fore, Scr.MenuSelColors.Back);
}

TRESK_HANDLER(SetMenuColors) {
  char *names[4] = {};
  const char *rest = action;
  for (char *&name : names)
    if (WordFollows(rest)) rest = GetNextToken(rest, &name);

  if (Scr.Depth < 3) {
    Scr.MenuColors.Back = GetColor(white);
    Scr.MenuColors.Fore = GetColor(black);
    Scr.MenuSelColors.Back = GetColor(white);
    Scr.MenuSelColors.Fore = GetColor(black);
    Scr.MenuRelief.Fore = GetColor(white);
    Scr.MenuRelief.Back = GetColor(black);
  } else {
    // A colour left out or given as an empty word keeps its current value.
    auto given = [&](int i) { return names[i] != nullptr && names[i][0] != '\0'; };
    if (given(0)) Scr.MenuColors.Fore = GetColor(names[0]);
    if (given(1)) Scr.MenuColors.Back = GetColor(names[1]);
    if (given(2)) Scr.MenuSelColors.Fore = GetColor(names[2]);
    if (given(3)) Scr.MenuSelColors.Back = GetColor(names[3]);
    Scr.MenuRelief.Fore = GetHilite(Scr.MenuColors.Back);
    Scr.MenuRelief.Back = GetShadow(Scr.MenuColors.Back);
  }
  for (char *name : names) free(name);

  CreateMenuGCs();
  // The background is an attribute set when a menu window is created, so the windows are made anew
  // to show it.
  MakeMenus();
}

TRESK_HANDLER(SetMenuFont) {
  char *font = nullptr;
  if (WordFollows(action)) GetNextToken(action, &font);
  TextFont *xfs = font ? LoadTextFont(dpy, font) : nullptr;
  if (xfs == nullptr) {
    fprintf(stderr, "[SetMenuFont]: ERROR -- Couldn't load font '%s' or 'fixed'\n",
            font ? font : "NULL");
    ReportConfigPlace();
    free(font);
    // Without any menu font nothing can be drawn; a later bad command keeps
    // the font the menus have instead of ending the session.
    if (Scr.StdFont.Font == nullptr) exit(1);
    return;
  }
  free(font);

  TextFont *old = Scr.StdFont.Font;
  Scr.StdFont.Font = xfs;
  Scr.StdFont.Height = TextHeight(xfs);
  Scr.StdFont.Ascent = xfs->Ascent;
  Scr.MenuEntryHeight = Scr.StdFont.Height + 4;

  // A GC is null until CreateMenuGCs has run, and that function puts the current core font into
  // the GCs itself.
  for (GC gc : {Scr.MenuGC, Scr.MenuReliefGC, Scr.MenuShadowGC, Scr.MenuSelGC})
    if (gc && xfs->Core) XSetFont(dpy, gc, xfs->Core->fid);

  if (Scr.GeometryWindow != None) {
    static const char kSizeString[] = " +8888 x +8888 ";
    Scr.SizeStringWidth = TextWidth(dpy, xfs, kSizeString, static_cast<int>(strlen(kSizeString)));
    const int w = Scr.SizeStringWidth + 10;
    const int h = Scr.StdFont.Height + 6;
    XMoveResizeWindow(dpy, Scr.GeometryWindow, (Scr.ScreenWidth - w) / 2,
                      (Scr.ScreenHeight - h) / 2, static_cast<unsigned>(w),
                      static_cast<unsigned>(h));
    XSetWindowBackground(dpy, Scr.GeometryWindow, Scr.StdColors.Back);
  }
  // Any GC still naming the old font keeps it alive in the server.
  FreeTextFont(dpy, old);

  // Text widths and item heights were measured with the old font, so each menu has to be laid out
  // again.
  MakeMenus();
}

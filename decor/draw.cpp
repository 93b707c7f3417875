// draw.cpp: frame painting (SetBorder, SetTitleBar), relief drawing, derived
// colours and the general GCs. The line lists and colour arithmetic are in
// decor/relief.cpp; button images in decor/buttons.cpp.
#include "decor/draw.h"

#include <cstring>

#include "core/ewmh.h"
#include "core/diagnostics.h"
#include "decor/damage.h"
#include "core/globals.h"
#include "decor/layout.h"
#include "winops/icons.h"
#include "decor/relief.h"
#include "lib/text.h"
#include "lib/utf8logic.h"
#include "lib/picture.h"

namespace {

// Draws a line list with the light, shadow and black GCs.
void DrawLines(Window win, const std::vector<ReliefLine> &lines, GC light, GC shadow) {
  for (const ReliefLine &l : lines) {
    GC gc = l.Pen == ReliefPen::Light ? light : l.Pen == ReliefPen::Shadow ? shadow : Scr.BlackGC;
    XDrawLine(dpy, win, gc, l.X1, l.Y1, l.X2, l.Y2);
  }
}

void DrawTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle);

// Sets the background (pixel, or pixmap on monochrome screens) and border of
// a decoration piece and clears it when it is shown.
void ChangeBackground(Window w, unsigned long valuemask, XSetWindowAttributes *attrs,
                      bool shown) {
  XChangeWindowAttributes(dpy, w, valuemask, attrs);
  if (shown) XClearWindow(dpy, w);
}

void PaintButton(ManagedWindow *t, Window button, int number, bool allow_mini_icon) {
  if (allow_mini_icon && t->MiniIcon) {
    XSetClipMask(dpy, Scr.ScratchGC3, t->MiniIcon->Mask);
    XSetClipOrigin(dpy, Scr.ScratchGC3, 0, 0);
    XCopyArea(dpy, t->MiniIcon->Pixmap, button, Scr.ScratchGC3, 0, 0, t->MiniIcon->Width,
              t->MiniIcon->Height, 0, 0);
    XSetClipMask(dpy, Scr.ScratchGC3, None);
    return;
  }
  const bool pressed = button == PressedW;
  RelieveButton(t, button, 0, 0, Scr.ButtonWidth, Scr.ButtonHeight, Scr.StdReliefGC,
                Scr.StdShadowGC, pressed);
  Pixmap image = (number >= 1 && number <= 10) ? Scr.ButtonPixmaps[number - 1] : None;
  if (image != None && Scr.ButtonWidth > 3 && Scr.ButtonHeight > 3) {
    int at = pressed ? 2 : 1;
    XCopyArea(dpy, image, button, Scr.NormalGC, 0, 0, Scr.ButtonWidth - 3, Scr.ButtonHeight - 3,
              at, at);
  }
}

}  // namespace

namespace {

void PaintBorder(ManagedWindow *t, bool onoroff, bool force, uint32_t paint, bool recolour = false);

}  // namespace

void SetBorder(ManagedWindow *t, bool onoroff, bool force, bool Mapped, Window expose_win) {
  if (!t) return;
  const uint32_t paint = expose_win == None ? PIECE_ALL : PieceBit(t, expose_win) | t->Damage;
  PaintBorder(t, onoroff, force, paint);
}

void SetBorderLater(ManagedWindow *t, bool onoroff) {
  if (!t) return;
  if (onoroff && Scr.Hilite != t) {
    // The frame that had the focus goes back to its own colours.
    NoteFocusColours(Scr.Hilite);
    Scr.Hilite = t;
  } else if (!onoroff && Scr.Hilite == t) {
    Scr.Hilite = nullptr;
  }
  NoteFocusColours(t);
}

void RecolourBorder(ManagedWindow *t) {
  if (!t) return;
  PaintBorder(t, Scr.Hilite == t, true, PIECE_ALL, true);
}

void RepaintPieces(ManagedWindow *t, uint32_t pieces) {
  if (!t) return;
  PaintBorder(t, Scr.Hilite == t, true, pieces | t->Damage);
}

namespace {

// What a frame is painted with: the title's background (pixel, or pixmap on
// a monochrome screen), the handles' face, and whether the colours changed.
struct FrameColours {
  bool NewColor = false;
  Pixel BackPixel = 0;
  Pixmap BackPixmap = None;
  XSetWindowAttributes Title{}, Face{};
  unsigned long TitleMask = CWBorderPixel, FaceMask = CWBorderPixel;
};

// The focus state of t becomes onoroff (the frame that had the focus goes
// back to its own colours first); false when nothing is to be done.
bool TakeFocusColours(ManagedWindow *t, bool onoroff, bool force, FrameColours *c) {
  if (onoroff) {
    if (!force && Scr.Hilite == t) return false;
    if (Scr.Hilite != t) {
      c->NewColor = true;
      if (Scr.Hilite) SetBorder(Scr.Hilite, false, false, true, None);
    }
    Scr.Hilite = t;
    c->BackPixel = Scr.HiColors.Back;
    c->BackPixmap = Scr.GrayPixmap;
  } else {
    if (!force && Scr.Hilite != t) return false;
    if (Scr.Hilite == t) {
      c->NewColor = true;
      Scr.Hilite = nullptr;
    }
    if (t->Flags & WF_STICKY) {
      c->BackPixel = Scr.StickyColors.Back;
      c->BackPixmap = Scr.StickyGrayPixmap;
    } else {
      c->BackPixel = t->TitleBackPixel;
      c->BackPixmap = Scr.LightGrayPixmap;
    }
  }
  const bool mono = Scr.Depth < 2;
  c->Title.border_pixel = c->Face.border_pixel = Scr.StdRelief.Back;
  if (mono) {
    c->Title.background_pixmap = c->Face.background_pixmap = c->BackPixmap;
    c->TitleMask |= CWBackPixmap;
    c->FaceMask |= CWBackPixmap;
  } else {
    c->Title.background_pixel = c->BackPixel;
    c->Face.background_pixel = Scr.StdColors.Back;
    c->TitleMask |= CWBackPixel;
    c->FaceMask |= CWBackPixel;
  }
  return true;
}

// The title bar and its buttons.
void PaintTitle(ManagedWindow *t, bool onoroff, FrameColours &c, uint32_t paint, bool shown) {
  if (c.NewColor) ChangeBackground(t->TitleWindow, c.TitleMask, &c.Title, shown);
  for (int i = 0; i < Scr.LeftButtonCount && i < 5; i++) {
    Window b = t->LeftButtons[i];
    if (b == None) continue;
    if (c.NewColor) ChangeBackground(b, c.TitleMask, &c.Title, shown);
    if (paint & (PIECE_LEFT_BUTTON << i)) PaintButton(t, b, 2 * i + 1, i == 0);
  }
  for (int i = 0; i < Scr.RightButtonCount && i < 5; i++) {
    Window b = t->RightButtons[i];
    if (b == None) continue;
    if (c.NewColor) ChangeBackground(b, c.TitleMask, &c.Title, shown);
    if (paint & (PIECE_RIGHT_BUTTON << i)) {
      int number = 2 * i + 2;
      // A maximized window shows the maximized-state image on its maximize button.
      if (i == 1 && (t->Flags & WF_MAXIMIZED)) number = 3;
      PaintButton(t, b, number, false);
    }
  }
  // New colours clear the title; otherwise it is drawn only when exposed.
  if (t->TitleWindow != None && shown && (c.NewColor || (paint & PIECE_TITLE)))
    DrawTitleBar(t, onoroff, false);
}

// The side and corner handles, in relief.
void PaintHandles(ManagedWindow *t, FrameColours &c, uint32_t paint, bool shown) {
  for (int i = 0; i < 4; i++) {
    Window side = t->SideWindows[i];
    if (side != None) {
      if (c.NewColor) ChangeBackground(side, c.FaceMask, &c.Face, shown);
      if (paint & (PIECE_SIDE << i)) {
        int w, h;
        if ((i & 1) == 0) {
          w = t->FrameWidth - 2 * t->CornerSize + t->FrameBorder;
          h = t->BorderWidth;
        } else {
          w = t->BorderWidth;
          h = t->FrameHeight - 2 * t->CornerSize;
        }
        RelieveWindow(t, side, 0, 0, w, h, Scr.StdReliefGC, Scr.StdShadowGC, 1 << i);
      }
    }
    Window corner = t->CornerWindows[i];
    if (corner != None) {
      if (c.NewColor) ChangeBackground(corner, c.FaceMask, &c.Face, shown);
      if (paint & (PIECE_CORNER << i)) {
        int h = t->CornerSize + (i >= 2 ? t->FrameBorder : 0);
        RelieveWindow(t, corner, 0, 0, t->CornerSize, h, Scr.StdReliefGC, Scr.StdShadowGC, 0);
      }
    }
  }
}

// A frame without handles whose border is at most one pixel: only the thin X
// border shows.
void PaintThinBorder(ManagedWindow *t, const FrameColours &c, bool shown) {
  if (Scr.Depth < 2) {
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdColors.Fore);
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdColors.Fore);
    XSetWindowBackgroundPixmap(dpy, t->FrameWindow, c.BackPixmap);
    XSetWindowBackgroundPixmap(dpy, t->ParentWindow, c.BackPixmap);
  } else {
    XSetWindowBackground(dpy, t->FrameWindow, Scr.StdColors.Back);
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdRelief.Back);
    XSetWindowBackground(dpy, t->ParentWindow, Scr.StdRelief.Back);
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdRelief.Back);
    XSetWindowBorder(dpy, t->ClientWindow, Scr.StdRelief.Back);
  }
  if (shown) {
    XClearWindow(dpy, t->FrameWindow);
    XClearWindow(dpy, t->ParentWindow);
  }
}

// A frame without handles and a wider border: the frame window in relief.
void PaintPlainBorder(ManagedWindow *t, FrameColours &c, uint32_t paint, bool shown, bool whole) {
  if (whole) {
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdRelief.Back);
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdRelief.Back);
  }
  if (c.NewColor) ChangeBackground(t->FrameWindow, c.FaceMask, &c.Face, shown);
  if (paint & PIECE_FRAME)
    RelieveWindow(t, t->FrameWindow, 0, 0, t->FrameWidth + t->FrameBorder,
                  t->FrameHeight + t->FrameBorder, Scr.StdReliefGC, Scr.StdShadowGC, 15);
  else
    XSetWindowBackground(dpy, t->ParentWindow, Scr.StdRelief.Back);
}

// SetBorder with the pieces to paint as PIECE_ bits; the pieces painted are
// no longer damaged. recolour sets the colours of the focus state even when
// Scr.Hilite already has it (SetBorderLater changed it).
void PaintBorder(ManagedWindow *t, bool onoroff, bool force, uint32_t paint, bool recolour) {
  FrameColours c;
  if (!TakeFocusColours(t, onoroff, force, &c)) return;
  if (recolour) c.NewColor = true;
  if (t->Flags & WF_ICONIFIED) {
    DrawIconWindow(t);
    return;
  }

  // A frame on another desk only takes its new colours; it is painted when
  // it is shown again (mapping exposes it).
  const bool shown = t->Desk == Scr.CurrentDesk;
  if (!shown) paint = 0;
  t->Damage &= ~paint;

  // The X borders change only with the colours; a repaint of exposed pieces
  // leaves them alone.
  const bool whole = c.NewColor || (paint & PIECE_ALL) == PIECE_ALL;
  if ((t->Flags & (WF_TITLE | WF_BORDER)) && whole) {
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdColors.Back);
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdColors.Back);
  }
  if (t->Flags & WF_TITLE) PaintTitle(t, onoroff, c, paint, shown);
  if (t->Flags & WF_BORDER)
    PaintHandles(t, c, paint, shown);
  else if (t->BorderWidth <= 1)
    PaintThinBorder(t, c, shown);
  else
    PaintPlainBorder(t, c, paint, shown, whole);
}

}  // namespace

void SetTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle) {
  if (!t || !(t->Flags & WF_TITLE) || t->TitleWindow == None) return;
  DrawTitleBar(t, onoroff, NewTitle);
}

namespace {

// Draws the title; the title is no longer damaged.
void DrawTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle) {
  Pixel fore, back;
  // A window that demands attention shows it in the focused colours.
  if (onoroff || DemandsAttention(t)) {
    fore = Scr.HiColors.Fore;
    back = Scr.HiColors.Back;
  } else {
    fore = t->TitleForePixel;
    back = t->TitleBackPixel;
  }

  t->Damage &= ~PIECE_TITLE;
  const TextFont *font = Scr.WindowFont.Font;
  // No title shows more than this many bytes; a longer name would only make
  // huge requests.
  const int len =
      t->Name ? static_cast<int>(Utf8Prefix(t->Name, strnlen(t->Name, kMaxDrawnBytes + 1), kMaxDrawnBytes))
              : 0;
  int tw = 0;
  if (t->Name && font) {
    tw = TextWidth(dpy, font, t->Name, len);
    if (tw > t->TitleWidth - 12) tw = t->TitleWidth - 4;
    if (tw < 0) tw = 0;
  }
  // The system-menu button takes the mini-icon's width when there is one.
  const bool mini = t->MiniIcon && Scr.LeftButtonCount > 0 && t->LeftButtons[0] != None;
  const int text_x = TitleTextX(t->LeftButtonCount, Scr.ButtonWidth,
                                mini ? t->MiniIcon->Width : Scr.ButtonWidth);

  XSetForeground(dpy, Scr.ScratchGC3, fore);
  XSetBackground(dpy, Scr.ScratchGC3, back);
  if (font && font->Core) XSetFont(dpy, Scr.ScratchGC3, font->Core->fid);
  if (NewTitle) XClearWindow(dpy, t->TitleWindow);

  if (Scr.Depth < 2)
    XFillRectangle(dpy, t->TitleWindow, Scr.BlackGC, text_x - 2, 0, tw + 4, t->TitleHeight);
  if (t->Name && font) {
    // The title window clips a name that is wider than the title.
    DrawText(dpy, t->TitleWindow, Scr.ScratchGC3, font, text_x,
             ((Scr.WindowFont.Ascent + t->TitleHeight) >> 1) - 1, t->Name, len);
  }
}

}  // namespace

void RelieveWindow(ManagedWindow *t, Window win, int x, int y, int w, int h, GC ReliefGC,
                   GC ShadowGC, int hilite) {
  ReliefPiece piece = ReliefPiece::Other;
  if (t) {
    for (int i = 0; i < 4; i++) {
      if (win == t->SideWindows[i] && win != None) piece = ReliefPiece::Side;
    }
    if (win != None) {
      if (win == t->CornerWindows[0]) piece = ReliefPiece::TopLeft;
      else if (win == t->CornerWindows[1]) piece = ReliefPiece::TopRight;
      else if (win == t->CornerWindows[2]) piece = ReliefPiece::BottomLeft;
      else if (win == t->CornerWindows[3]) piece = ReliefPiece::BottomRight;
    }
  }
  DrawLines(win, WindowReliefLines(piece, x, y, w, h, hilite), ReliefGC, ShadowGC);
}

void RelieveButton(ManagedWindow *, Window win, int x, int y, int w, int h, GC ReliefGC,
                   GC ShadowGC, bool pressed) {
  DrawLines(win, ButtonReliefLines(x, y, w, h, pressed), ReliefGC, ShadowGC);
}

static Colormap RootColormap() {
  XWindowAttributes attr;
  if (XGetWindowAttributes(dpy, Scr.RootWindow, &attr)) return attr.colormap;
  return DefaultColormap(dpy, Scr.ScreenNumber);
}

Pixel GetShadow(Pixel p) {
  Colormap cmap = RootColormap();
  XColor c;
  c.pixel = p;
  XQueryColor(dpy, cmap, &c);
  c.red = static_cast<unsigned short>(ShadowChannel(c.red));
  c.green = static_cast<unsigned short>(ShadowChannel(c.green));
  c.blue = static_cast<unsigned short>(ShadowChannel(c.blue));
  if (!XAllocColor(dpy, cmap, &c)) {
    tresk_msg(ERR, "GetShadow", "can't allocate shadow color");
    return p;
  }
  return c.pixel;
}

Pixel GetHilite(Pixel p) {
  Colormap cmap = RootColormap();
  XColor white_c;
  white_c.pixel = GetColor(white);
  XQueryColor(dpy, cmap, &white_c);
  XColor c;
  c.pixel = p;
  XQueryColor(dpy, cmap, &c);
  c.red = static_cast<unsigned short>(HiliteChannel(c.red, white_c.red));
  c.green = static_cast<unsigned short>(HiliteChannel(c.green, white_c.green));
  c.blue = static_cast<unsigned short>(HiliteChannel(c.blue, white_c.blue));
  if (!XAllocColor(dpy, cmap, &c)) {
    tresk_msg(ERR, "GetHilite", "can't allocate hilight color");
    return p;
  }
  return c.pixel;
}

Pixel GetColor(const char *name) {
  Colormap cmap = DefaultColormap(dpy, Scr.ScreenNumber);
  XColor color;
  color.pixel = 0;
  if (!name || !XParseColor(dpy, cmap, name, &color)) {
    tresk_msg(ERR, "GetColor", "can't parse color %s", name ? name : "");
    return 0;
  }
  if (!XAllocColor(dpy, cmap, &color)) {
    tresk_msg(ERR, "GetColor", "can't allocate color %s", name);
    return 0;
  }
  return color.pixel;
}

void CreateGCs() {
  XGCValues gcv;
  unsigned long mask = GCFunction | GCPlaneMask | GCGraphicsExposures | GCLineWidth;
  gcv.function = GXcopy;
  gcv.plane_mask = AllPlanes;
  gcv.graphics_exposures = False;
  gcv.line_width = 0;
  Scr.ScratchGC1 = XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
  Scr.ScratchGC2 = XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
  Scr.ScratchGC3 = XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
  gcv.fill_style = FillSolid;
  gcv.foreground = gcv.background = GetColor(black);
  Scr.BlackGC =
      XCreateGC(dpy, Scr.RootWindow, mask | GCFillStyle | GCForeground | GCBackground, &gcv);
}

// draw.cpp: frame painting (SetBorder, SetTitleBar), relief drawing, derived
// colours and the general GCs. The line lists and colour arithmetic are in
// decor/relief.cpp; button images in decor/buttons.cpp.
#include "decor/draw.h"

#include <cstring>

#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "winops/icons.h"
#include "decor/relief.h"
#include "lib/picture.h"

namespace {

// Draws a line list with the light, shadow and black GCs.
void DrawLines(Window win, const std::vector<ReliefLine> &lines, GC light, GC shadow) {
  for (const ReliefLine &l : lines) {
    GC gc = l.Pen == ReliefPen::Light ? light : l.Pen == ReliefPen::Shadow ? shadow : Scr.BlackGC;
    XDrawLine(dpy, win, gc, l.X1, l.Y1, l.X2, l.Y2);
  }
}

// The decoration pieces of one frame that a repaint looks at, and which of
// them had Expose events queued.
struct ExposedPieces {
  static constexpr int kMax = 20;
  Window Wins[kMax];
  bool Queued[kMax];
  int Count = 0;

  void Add(Window w) {
    if (w == None || Count == kMax) return;
    Wins[Count] = w;
    Queued[Count] = false;
    Count++;
  }
  bool HadExpose(Window w) const {
    for (int i = 0; i < Count; i++)
      if (Wins[i] == w) return Queued[i];
    return false;
  }
};

Bool IsExposeOfPiece(Display *, XEvent *ev, XPointer arg) {
  if (ev->type != Expose) return False;
  auto *pieces = reinterpret_cast<ExposedPieces *>(arg);
  for (int i = 0; i < pieces->Count; i++)
    if (pieces->Wins[i] == ev->xexpose.window) {
      pieces->Queued[i] = true;
      return True;
    }
  return False;
}

// Drops the queued Expose events of every piece at once (they are repainted
// whole now) and notes which pieces had any. Each call of XCheckIfEvent
// stops at the first match; the Expose events of one frame come together,
// so only the last call, which finds none, walks the whole queue.
void FlushPieceExposes(ExposedPieces &pieces) {
  if (pieces.Count == 0) return;
  XEvent dropped;
  while (XCheckIfEvent(dpy, &dropped, IsExposeOfPiece, reinterpret_cast<XPointer>(&pieces))) {
  }
}

// Whether piece w is to be painted: it had Expose events queued (dropped by
// FlushPieceExposes), it is the exposed window, or everything is repainted.
bool ShouldPaint(const ExposedPieces &pieces, Window w, Window expose_win) {
  return pieces.HadExpose(w) || w == expose_win || expose_win == None;
}

// The pieces SetBorder looks at for t, as it paints them below.
void CollectPieces(const ManagedWindow *t, ExposedPieces &pieces) {
  if (t->Flags & WF_TITLE) {
    for (int i = 0; i < Scr.LeftButtonCount && i < 5; i++) pieces.Add(t->LeftButtons[i]);
    for (int i = 0; i < Scr.RightButtonCount && i < 5; i++) pieces.Add(t->RightButtons[i]);
    pieces.Add(t->TitleWindow);
  }
  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      pieces.Add(t->SideWindows[i]);
      pieces.Add(t->CornerWindows[i]);
    }
  } else {
    pieces.Add(t->FrameWindow);
  }
}

void DrawTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle);

// Sets the background (pixel, or pixmap on monochrome screens) and border of
// a decoration piece and clears it.
void ChangeBackground(Window w, unsigned long valuemask, XSetWindowAttributes *attrs) {
  XChangeWindowAttributes(dpy, w, valuemask, attrs);
  XClearWindow(dpy, w);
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

void SetBorder(ManagedWindow *t, bool onoroff, bool force, bool Mapped, Window expose_win) {
  if (!t) return;
  const bool mono = Scr.Depth < 2;
  bool new_color = false;
  Pixel back_pixel;
  Pixmap back_pixmap;
  if (onoroff) {
    if (!force && Scr.Hilite == t) return;
    if (Scr.Hilite != t) {
      new_color = true;
      // The previously focused frame goes back to its own colours first.
      if (Scr.Hilite) SetBorder(Scr.Hilite, false, false, true, None);
    }
    Scr.Hilite = t;
    back_pixel = Scr.HiColors.Back;
    back_pixmap = Scr.GrayPixmap;
  } else {
    if (!force && Scr.Hilite != t) return;
    if (Scr.Hilite == t) {
      new_color = true;
      Scr.Hilite = nullptr;
    }
    if (t->Flags & WF_STICKY) {
      back_pixel = Scr.StickyColors.Back;
      back_pixmap = Scr.StickyGrayPixmap;
    } else {
      back_pixel = t->TitleBackPixel;
      back_pixmap = Scr.LightGrayPixmap;
    }
  }

  if (t->Flags & WF_ICONIFIED) {
    DrawIconWindow(t);
    return;
  }

  ExposedPieces pieces;
  CollectPieces(t, pieces);
  FlushPieceExposes(pieces);

  XSetWindowAttributes attrs;
  unsigned long valuemask = CWBorderPixel;
  attrs.border_pixel = Scr.StdRelief.Back;
  if (mono) {
    attrs.background_pixmap = back_pixmap;
    valuemask |= CWBackPixmap;
  } else {
    attrs.background_pixel = back_pixel;
    valuemask |= CWBackPixel;
  }

  if (t->Flags & (WF_TITLE | WF_BORDER)) {
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdColors.Back);
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdColors.Back);
  }

  if (t->Flags & WF_TITLE) {
    if (new_color) ChangeBackground(t->TitleWindow, valuemask, &attrs);
    for (int i = 0; i < Scr.LeftButtonCount && i < 5; i++) {
      Window b = t->LeftButtons[i];
      if (b == None) continue;
      if (new_color) ChangeBackground(b, valuemask, &attrs);
      if (ShouldPaint(pieces, b, expose_win)) PaintButton(t, b, 2 * i + 1, i == 0);
    }
    for (int i = 0; i < Scr.RightButtonCount && i < 5; i++) {
      Window b = t->RightButtons[i];
      if (b == None) continue;
      if (new_color) ChangeBackground(b, valuemask, &attrs);
      if (ShouldPaint(pieces, b, expose_win)) {
        int number = 2 * i + 2;
        // A maximized window shows the maximized-state image on its maximize button.
        if (i == 1 && (t->Flags & WF_MAXIMIZED)) number = 3;
        PaintButton(t, b, number, false);
      }
    }
    // The title's Expose events went with the other pieces'.
    if (t->TitleWindow != None) DrawTitleBar(t, onoroff, false);
  }

  XSetWindowAttributes face;
  unsigned long facemask = CWBorderPixel;
  face.border_pixel = Scr.StdRelief.Back;
  if (mono) {
    face.background_pixmap = back_pixmap;
    facemask |= CWBackPixmap;
  } else {
    face.background_pixel = Scr.StdColors.Back;
    facemask |= CWBackPixel;
  }

  if (t->Flags & WF_BORDER) {
    for (int i = 0; i < 4; i++) {
      Window side = t->SideWindows[i];
      if (side != None) {
        if (new_color) ChangeBackground(side, facemask, &face);
        if (ShouldPaint(pieces, side, expose_win)) {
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
        if (new_color) ChangeBackground(corner, facemask, &face);
        if (ShouldPaint(pieces, corner, expose_win)) {
          int h = t->CornerSize + (i >= 2 ? t->FrameBorder : 0);
          RelieveWindow(t, corner, 0, 0, t->CornerSize, h, Scr.StdReliefGC, Scr.StdShadowGC,
                        0);
        }
      }
    }
  } else if (t->BorderWidth <= 1) {
    // Only the thin X border shows (its Expose events are dropped above).
    if (mono) {
      XSetWindowBorder(dpy, t->FrameWindow, Scr.StdColors.Fore);
      XSetWindowBorder(dpy, t->ParentWindow, Scr.StdColors.Fore);
      XSetWindowBackgroundPixmap(dpy, t->FrameWindow, back_pixmap);
      XSetWindowBackgroundPixmap(dpy, t->ParentWindow, back_pixmap);
    } else {
      XSetWindowBackground(dpy, t->FrameWindow, Scr.StdColors.Back);
      XSetWindowBorder(dpy, t->FrameWindow, Scr.StdRelief.Back);
      XSetWindowBackground(dpy, t->ParentWindow, Scr.StdRelief.Back);
      XSetWindowBorder(dpy, t->ParentWindow, Scr.StdRelief.Back);
      XSetWindowBorder(dpy, t->ClientWindow, Scr.StdRelief.Back);
    }
    XClearWindow(dpy, t->FrameWindow);
    XClearWindow(dpy, t->ParentWindow);
  } else {
    XSetWindowBorder(dpy, t->ParentWindow, Scr.StdRelief.Back);
    XSetWindowBorder(dpy, t->FrameWindow, Scr.StdRelief.Back);
    if (new_color) ChangeBackground(t->FrameWindow, facemask, &face);
    if (ShouldPaint(pieces, t->FrameWindow, expose_win))
      RelieveWindow(t, t->FrameWindow, 0, 0, t->FrameWidth + t->FrameBorder,
                    t->FrameHeight + t->FrameBorder, Scr.StdReliefGC, Scr.StdShadowGC, 15);
    else
      XSetWindowBackground(dpy, t->ParentWindow, Scr.StdRelief.Back);
  }
  XSync(dpy, False);
}

void SetTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle) {
  if (!t || !(t->Flags & WF_TITLE) || t->TitleWindow == None) return;
  flush_expose(t->TitleWindow);
  DrawTitleBar(t, onoroff, NewTitle);
}

namespace {

// SetTitleBar without dropping the title's Expose events first.
void DrawTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle) {
  Pixel fore, back;
  if (onoroff) {
    fore = Scr.HiColors.Fore;
    back = Scr.HiColors.Back;
  } else {
    fore = t->TitleForePixel;
    back = t->TitleBackPixel;
  }

  const XFontStruct *font = Scr.WindowFont.Font;
  int tw = 0;
  if (t->Name && font) {
    tw = XTextWidth(const_cast<XFontStruct *>(font), t->Name, static_cast<int>(strlen(t->Name)));
    if (tw > t->TitleWidth - 12) tw = t->TitleWidth - 4;
    if (tw < 0) tw = 0;
  }
  const int off = Scr.ButtonWidth * t->LeftButtonCount;

  XSetForeground(dpy, Scr.ScratchGC3, fore);
  XSetBackground(dpy, Scr.ScratchGC3, back);
  if (font) XSetFont(dpy, Scr.ScratchGC3, font->fid);
  if (NewTitle) XClearWindow(dpy, t->TitleWindow);

  if (Scr.Depth < 2)
    XFillRectangle(dpy, t->TitleWindow, Scr.BlackGC, off + 4, 0, tw + 4, t->TitleHeight);
  if (t->Name && font) {
    // The title window clips a name that is wider than the title.
    // No title shows more than this many characters; a longer name would
    // only make huge requests.
    int len = static_cast<int>(strnlen(t->Name, 4096));
    XDrawString(dpy, t->TitleWindow, Scr.ScratchGC3, off + 6,
                ((Scr.WindowFont.Ascent + t->TitleHeight) >> 1) - 1, t->Name, len);
  }
  XFlush(dpy);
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

// buttons.cpp: built-in title-button images (SetupButtons), ButtonStyle, and
// the decoration colour and title font commands with their repaint of the
// focused frame and the relayout of every frame after a font change. The
// image data is in decor/buttonimages.cpp; painting in decor/draw.cpp.
#include "decor/buttons.h"

#include <X11/xpm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/errors.h"
#include "core/ewmh.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "decor/buttonimages.h"
#include "decor/draw.h"
#include "decor/frame.h"
#include "lib/text.h"
#include "lib/utf8logic.h"
#include "lib/iconfile.h"

namespace {

void ButtonXpmAttributes(XpmAttributes *attr) {
  std::memset(attr, 0, sizeof(*attr));
  XWindowAttributes root_attr;
  if (XGetWindowAttributes(dpy, Scr.RootWindow, &root_attr))
    attr->colormap = root_attr.colormap;
  else
    attr->colormap = DefaultColormap(dpy, Scr.ScreenNumber);
  attr->closeness = 40000;
  attr->valuemask = XpmColormap | XpmSize | XpmReturnPixels | XpmCloseness;
}

// After a colour change the focused frame is repainted at once.
void RepaintHilite() {
  if ((Scr.GlobalFlags & WindowsCaptured) && Scr.Hilite) {
    ManagedWindow *t = Scr.Hilite;
    SetBorder(t, false, true, true, None);
    SetBorder(t, true, true, true, None);
  }
}

// Takes up to n words of action; missing ones stay null, and so does an
// empty word (a colour that is not given keeps its setting). The caller frees.
void TakeWords(const char *action, char **words, int n) {
  const char *p = action;
  for (int i = 0; i < n; i++) {
    words[i] = nullptr;
    if (p) p = GetNextToken(p, &words[i]);
    if (words[i] && words[i][0] == '\0') {
      free(words[i]);
      words[i] = nullptr;
    }
  }
}

void FreeWords(char **words, int n) {
  for (int i = 0; i < n; i++) free(words[i]);
}

GC MakeDecorGC(Pixel fore, Pixel back) {
  XGCValues gcv;
  unsigned long mask =
      GCFunction | GCPlaneMask | GCGraphicsExposures | GCLineWidth | GCForeground | GCBackground |
      GCFillStyle;
  gcv.function = GXcopy;
  gcv.plane_mask = AllPlanes;
  gcv.graphics_exposures = False;
  gcv.line_width = 0;
  gcv.fill_style = FillSolid;
  gcv.foreground = fore;
  gcv.background = back;
  // The menu font is loaded by the defaults before the colours; without it
  // the GC keeps the server's default font.
  if (Scr.StdFont.Font && Scr.StdFont.Font->Core) {
    gcv.font = Scr.StdFont.Font->Core->fid;
    mask |= GCFont;
  }
  return XCreateGC(dpy, Scr.RootWindow, mask, &gcv);
}

}  // namespace

void SetupButtons() {
  struct Built {
    const char **data;
    int number;
    const char *failure;
  };
  static const Built images[] = {
      {sysmenu_xpm, 1, "Can't make system menu button"},
      {close_xpm, 2, "Can't make close button"},
      {normalize_xpm, 3, "Can't make maximized-state button"},
      {maximize_xpm, 4, "Can't make maximize button"},
      {minimize_xpm, 6, "Can't make minimize button"},
  };
  XpmAttributes attr;
  unsigned width = 0, height = 0;
  for (const Built &b : images) {
    ButtonXpmAttributes(&attr);
    Pixmap pixmap = None, mask = None;
    int status = XpmCreatePixmapFromData(dpy, Scr.RootWindow, const_cast<char **>(b.data),
                                         &pixmap, &mask, &attr);
    if (status != XpmSuccess) {
      tresk_msg(ERR, "SetupButtons", "%s", b.failure);
      return;
    }
    if (mask != None) XFreePixmap(dpy, mask);
    Scr.ButtonPixmaps[b.number - 1] = pixmap;
    width = attr.width;
    height = attr.height;
    XpmFreeAttributes(&attr);
  }
  Scr.ButtonWidth = static_cast<int>(width) + 3;
  Scr.ButtonHeight = static_cast<int>(height) + 3;
}

TRESK_HANDLER(ButtonStyle) {
  int number = 0, consumed = 0;
  if (!action || sscanf(action, "%d %n", &number, &consumed) < 1 || consumed == 0) {
    tresk_msg(ERR, "ButtonStyle", "Syntax error");
    return;
  }
  const char *p = action + consumed;
  size_t len = strcspn(p, " \t\n\r");
  if (len == 0) {
    tresk_msg(ERR, "ButtonStyle", "Syntax error");
    return;
  }
  if (number < 1 || number > 10) {
    tresk_msg(ERR, "ButtonStyle", "Button number must be 1..10");
    return;
  }
  if (len > static_cast<size_t>(BUTTON_STYLE_NAME_MAX)) {
    tresk_msg(ERR, "ButtonStyle", "File name too long");
    return;
  }
  char name[BUTTON_STYLE_NAME_MAX + 1];
  memcpy(name, p, len);
  name[len] = '\0';

  char *path = findIconFile(name, PixmapPath, ICON_FILE_READABLE);
  if (!path || !*path) {
    free(path);
    tresk_msg(ERR, "ButtonStyle", "XPM file not found");
    return;
  }
  XpmAttributes attr;
  ButtonXpmAttributes(&attr);
  Pixmap pixmap = None, mask = None;
  bool loaded;
  {
    // The server may refuse what the file asks for (an image wider than it
    // can make): the file's fault, reported as a load failure.
    OutsideResourceRequests file_image;
    loaded = XpmReadFileToPixmap(dpy, Scr.RootWindow, path, &pixmap, &mask, &attr) == XpmSuccess;
    if (loaded && file_image.Failed()) {
      XFreePixmap(dpy, pixmap);
      if (mask != None) XFreePixmap(dpy, mask);
      XpmFreeAttributes(&attr);
      loaded = false;
    }
  }
  if (!loaded) {
    tresk_msg(ERR, "ButtonStyle", "Couldn't load XPM file");
    free(path);
    return;
  }
  if (mask != None) XFreePixmap(dpy, mask);
  Scr.ButtonPixmaps[number - 1] = pixmap;
  if (attr.width != 13 || attr.height != 11)
    tresk_msg(ERR, "ButtonStyle", "Warning: XPM file isn't the right size");
  XpmFreeAttributes(&attr);
  free(path);
}

TRESK_HANDLER(SetHiColor) {
  char *words[2];
  TakeWords(action, words, 2);
  if (Scr.Depth < 3) {
    Scr.HiColors.Fore = GetColor(black);
    Scr.HiColors.Back = GetColor(white);
  } else {
    if (words[0]) Scr.HiColors.Fore = GetColor(words[0]);
    if (words[1]) Scr.HiColors.Back = GetColor(words[1]);
  }
  if (Scr.HiliteGC) XFreeGC(dpy, Scr.HiliteGC);
  Scr.HiliteGC = MakeDecorGC(Scr.HiColors.Fore, Scr.HiColors.Back);
  RepaintHilite();
  FreeWords(words, 2);
}

TRESK_HANDLER(SetStdColor) {
  char *words[4];
  TakeWords(action, words, 4);
  if (Scr.Depth < 3) {
    Scr.StdColors.Fore = GetColor(black);
    Scr.StdColors.Back = GetColor(white);
    Scr.StdTitleColors = Scr.StdColors;
    Scr.StdRelief.Fore = GetColor(white);
    Scr.StdRelief.Back = GetColor(black);
  } else {
    if (words[0]) Scr.StdColors.Fore = GetColor(words[0]);
    if (words[1]) Scr.StdColors.Back = GetColor(words[1]);
    if (words[2]) Scr.StdTitleColors.Fore = GetColor(words[2]);
    if (words[3]) Scr.StdTitleColors.Back = GetColor(words[3]);
    Scr.StdRelief.Fore = GetHilite(Scr.StdColors.Back);
    Scr.StdRelief.Back = GetShadow(Scr.StdColors.Back);
  }
  if (Scr.StdReliefGC) XFreeGC(dpy, Scr.StdReliefGC);
  if (Scr.StdShadowGC) XFreeGC(dpy, Scr.StdShadowGC);
  if (Scr.NormalGC) XFreeGC(dpy, Scr.NormalGC);
  Scr.StdReliefGC = MakeDecorGC(Scr.StdRelief.Fore, Scr.StdRelief.Back);
  Scr.StdShadowGC = MakeDecorGC(Scr.StdRelief.Back, Scr.StdRelief.Fore);
  Scr.NormalGC = MakeDecorGC(Scr.StdColors.Fore, Scr.StdColors.Back);
  RepaintHilite();
  FreeWords(words, 4);
}

TRESK_HANDLER(SetStickyColor) {
  char *words[2];
  TakeWords(action, words, 2);
  if (Scr.Depth < 3) {
    Scr.StickyColors = Scr.StdTitleColors;
  } else {
    if (words[0]) Scr.StickyColors.Fore = GetColor(words[0]);
    if (words[1]) Scr.StickyColors.Back = GetColor(words[1]);
  }
  RepaintHilite();
  FreeWords(words, 2);
}

TRESK_HANDLER(LoadWindowFont) {
  char *word = nullptr;
  if (action) GetNextToken(action, &word);
  TextFont *font = LoadTextFont(dpy, word ? word : "fixed");
  if (!font) {
    tresk_msg(ERR, "LoadWindowFont", "Couldn't load font '%s' or 'fixed'\n", word ? word : "");
    free(word);
    return;
  }
  TextFont *old = Scr.WindowFont.Font;
  Scr.WindowFont.Font = font;
  // Any GC still naming the old font keeps it alive in the server.
  if (old && old != font) FreeTextFont(dpy, old);
  Scr.WindowFont.Height = TextHeight(font);
  Scr.WindowFont.Ascent = font->Ascent;
  const int old_height = Scr.TitleHeight;
  Scr.TitleHeight = Scr.WindowFont.Height + 3;
  const int d = old_height - Scr.TitleHeight;

  for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next) {
    const int x = t->FrameX, y = t->FrameY, w = t->FrameWidth, h = t->FrameHeight;
    t->FrameX = t->FrameY = t->FrameWidth = t->FrameHeight = 0;
    // Only a title bar changes height with the font; the client keeps its
    // size. A fullscreen window keeps its monitor: the frame it goes back to
    // takes the new height instead.
    const bool fullscreen = t->NetState & NS_FULLSCREEN;
    const int new_h = (t->Flags & WF_TITLE) && !fullscreen ? h - d : h;
    if ((t->Flags & WF_TITLE) && fullscreen) t->FullRestore[3] -= d;
    SetupFrame(t, x, y, w, new_h, true);
    if (fullscreen) EwmhWindowState(t);
    SetTitleBar(t, true, true);
    SetTitleBar(t, false, true);
  }
  SetTitleBar(Scr.Hilite, true, true);
  free(word);
}

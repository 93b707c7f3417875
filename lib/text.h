// text.h: the text unit: loading a font by name (a core X font, or a
// fontconfig pattern after "xft:" drawn anti-aliased with Xft), measuring
// and drawing UTF-8 strings in it, and the locale for text. Every place of
// the manager and TreskChat that draws text goes through here.
#pragma once

#include <X11/Xlib.h>

#include <string>

typedef struct _XftFont XftFont;

// A loaded font. Exactly one of Core and Xft is set.
struct TextFont {
  XFontStruct *Core = nullptr;  // a core font: ASCII text is drawn with it
  std::string CoreName;         // the name it was loaded by, for its font set
  // The core font as a font set, for other text (may be null). Made when the
  // first such text is measured or drawn: it takes dozens of round trips.
  mutable XFontSet Set = nullptr;
  mutable bool SetTried = false;
  XftFont *Xft = nullptr;       // a fontconfig font
  int Screen = 0;               // the screen whose visual an Xft font draws with
  int Ascent = 0;               // pixels above the baseline
  int Descent = 0;              // pixels below the baseline
};

// Takes the locale from the environment (LC_ALL, LC_CTYPE, LANG) for text:
// character set, input method and COMPOUND_TEXT conversion. Numbers keep the
// C form, so that command arguments such as "0.5" parse the same in every
// locale. Falls back to the C locale when Xlib does not support the
// environment's. Call before opening the display.
void InitTextLocale();

// Loads the font called name for the default screen of dpy ("xft:PATTERN"
// or a core font, as below) without any fall-back or message; null when it
// cannot be had.
TextFont *OpenTextFont(Display *dpy, const char *name);

// Loads the font called name for the default screen of dpy: "xft:PATTERN"
// is a fontconfig pattern (sized by the Xft.dpi resource), anything else a
// core font. When it cannot be loaded (for a pattern: no installed family
// matches the one it names), writes "[GetFontOrFixed]: WARNING -- can't get
// font NAME, trying 'fixed'" to standard error and loads the core font
// "fixed"; when that fails too, writes "[GetFontOrFixed]: ERROR -- can't get
// font 'fixed'" and returns null. The caller owns the font (FreeTextFont).
TextFont *LoadTextFont(Display *dpy, const char *name);

// A function LoadTextFont calls after each line it writes (the manager adds
// the place of the configuration line); null for none.
void SetFontWarningHook(void (*hook)());

// Frees a font of LoadTextFont (null is allowed).
void FreeTextFont(Display *dpy, TextFont *font);

// Frees fontconfig's configuration and caches, once every font is freed
// and every display closed (at exit, so that nothing of the text unit is
// left allocated).
void FreeTextCaches();

// The font's height in pixels (ascent plus descent).
inline int TextHeight(const TextFont *font) { return font->Ascent + font->Descent; }

// The width in pixels of the UTF-8 text s[0..len).
int TextWidth(Display *dpy, const TextFont *font, const char *s, int len);

// Draws the UTF-8 text s[0..len) with its baseline starting at (x, y) in the
// foreground of gc. Sends requests only: no round trip to the server.
void DrawText(Display *dpy, Drawable d, GC gc, const TextFont *font, int x, int y, const char *s,
              int len);

// DrawText on a box of the font's height filled with the background of gc.
void DrawImageText(Display *dpy, Drawable d, GC gc, const TextFont *font, int x, int y,
                   const char *s, int len);

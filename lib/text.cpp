// text.cpp: the text unit: core fonts (ASCII through the font, other text
// through a font set), Xft fonts from fontconfig patterns, measuring and
// drawing UTF-8, and the locale. The byte work is lib/utf8logic.cpp's.
#include "lib/text.h"

#include <X11/Xutil.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "lib/utf8logic.h"
#include "lib/xftapi.h"

namespace {

constexpr char kXftPrefix[] = "xft:";

// Families every fontconfig set-up resolves to some installed font.
bool IsGenericFamily(const char *family) {
  for (const char *g : {"sans", "sans-serif", "serif", "monospace", "mono", "system-ui"})
    if (strcasecmp(family, g) == 0) return true;
  return false;
}

// Whether match (the font fontconfig picked) is of a family that pattern
// asks for, or pattern asks for none in particular: fontconfig always picks
// some font, and a pattern naming a family that is not installed must count
// as a font that cannot be had.
bool MatchHasAskedFamily(const XftApi &fc, FcPattern *pattern, FcPattern *match) {
  FcChar8 *asked = nullptr;
  if (fc.PatternGetString(pattern, FC_FAMILY, 0, &asked) != FcResultMatch) return true;
  for (int i = 0; fc.PatternGetString(pattern, FC_FAMILY, i, &asked) == FcResultMatch; i++) {
    const char *a = reinterpret_cast<const char *>(asked);
    if (IsGenericFamily(a)) return true;
    FcChar8 *got = nullptr;
    for (int j = 0; fc.PatternGetString(match, FC_FAMILY, j, &got) == FcResultMatch; j++)
      if (strcasecmp(a, reinterpret_cast<const char *>(got)) == 0) return true;
  }
  return false;
}

XftFont *OpenXftFont(Display *dpy, int screen, const char *pattern_text) {
  const XftApi *x = LoadXftApi();
  if (x == nullptr) return nullptr;
  FcPattern *pattern = x->NameParse(reinterpret_cast<const FcChar8 *>(pattern_text));
  if (pattern == nullptr) return nullptr;
  FcResult result = FcResultNoMatch;
  FcPattern *match = x->FontMatch(dpy, screen, pattern, &result);
  XftFont *font = nullptr;
  if (match && MatchHasAskedFamily(*x, pattern, match)) {
    font = x->FontOpenPattern(dpy, match);  // owns match when it succeeds
    if (font == nullptr) x->PatternDestroy(match);
  } else if (match) {
    x->PatternDestroy(match);
  }
  x->PatternDestroy(pattern);
  return font;
}

// A font set for a core font name, so that text outside the font's own
// character set is drawn from the fonts of the same family that have it.
XFontSet CoreFontSet(Display *dpy, const char *name) {
  char **missing = nullptr;
  int missing_count = 0;
  char *def = nullptr;
  const std::string names = std::string(name) + ",fixed";
  XFontSet set = XCreateFontSet(dpy, names.c_str(), &missing, &missing_count, &def);
  if (missing) XFreeStringList(missing);
  return set;
}

// The font set of a core font, made on first use.
XFontSet FontSetOf(Display *dpy, const TextFont *font) {
  if (!font->SetTried) {
    font->SetTried = true;
    font->Set = CoreFontSet(dpy, font->CoreName.c_str());
  }
  return font->Set;
}

}  // namespace

TextFont *OpenTextFont(Display *dpy, const char *name) {
  const int screen = DefaultScreen(dpy);
  if (strncmp(name, kXftPrefix, sizeof kXftPrefix - 1) == 0) {
    XftFont *xft = OpenXftFont(dpy, screen, name + sizeof kXftPrefix - 1);
    if (xft == nullptr) return nullptr;
    auto *font = new TextFont;
    font->Xft = xft;
    font->Screen = screen;
    font->Ascent = xft->ascent;
    font->Descent = xft->descent;
    return font;
  }
  XFontStruct *core = XLoadQueryFont(dpy, name);
  if (core == nullptr) return nullptr;
  auto *font = new TextFont;
  font->Core = core;
  font->Screen = screen;
  font->Ascent = core->ascent;
  font->Descent = core->descent;
  font->CoreName = name;
  return font;
}

namespace {

// UTF-8 as Latin-1 for a core font without a font set: other characters
// show as '?'.
std::string Utf8ToLatin1(const char *s, int len) {
  std::string out;
  for (int i = 0; i < len;) {
    const size_t n = Utf8CharLength(s, static_cast<size_t>(len), static_cast<size_t>(i));
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 1) {
      out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    } else if (n == 2 && c <= 0xC3) {
      out.push_back(static_cast<char>(((c & 0x03) << 6) | (s[i + 1] & 0x3F)));
    } else {
      out.push_back('?');
    }
    i += static_cast<int>(n);
  }
  return out;
}

// The colour of a pixel for Xft. A TrueColor visual gives it from the pixel
// itself; any other asks the server once per pixel.
XRenderColor PixelColor(Display *dpy, int screen, unsigned long pixel) {
  Visual *v = DefaultVisual(dpy, screen);
  XRenderColor c{0, 0, 0, 0xffff};
  if (v->c_class == TrueColor) {
    auto channel = [&](unsigned long mask) -> unsigned short {
      if (mask == 0) return 0;
      int shift = 0;
      while (!(mask & 1)) {
        mask >>= 1;
        shift++;
      }
      const unsigned long value = (pixel >> shift) & mask;
      return static_cast<unsigned short>(value * 0xffff / mask);
    };
    c.red = channel(v->red_mask);
    c.green = channel(v->green_mask);
    c.blue = channel(v->blue_mask);
    return c;
  }
  static std::unordered_map<unsigned long, XRenderColor> known;
  auto it = known.find(pixel);
  if (it != known.end()) return it->second;
  XColor xc;
  xc.pixel = pixel;
  XQueryColor(dpy, DefaultColormap(dpy, screen), &xc);
  c.red = xc.red;
  c.green = xc.green;
  c.blue = xc.blue;
  known[pixel] = c;
  return c;
}

void DrawXft(Display *dpy, Drawable d, const TextFont *font, unsigned long pixel, int px, int py,
             const char *s, int len) {
  // Glyph positions are 16-bit on the wire: characters past 32767 would wrap
  // round and land on the start of the text.
  const int advance = font->Xft->max_advance_width > 0 ? font->Xft->max_advance_width : 1;
  const int room = 32767 - (px > 0 ? px : 0);
  if (room <= 0) return;
  len = static_cast<int>(Utf8PrefixChars(s, static_cast<size_t>(len), static_cast<size_t>(room / advance)));
  // An Xft font exists only once the functions are loaded.
  const XftApi &x = *LoadedXftApi();
  XftDraw *draw = x.DrawCreate(dpy, d, DefaultVisual(dpy, font->Screen), DefaultColormap(dpy, font->Screen));
  if (draw == nullptr) return;
  XftColor color;
  color.pixel = pixel;
  color.color = PixelColor(dpy, font->Screen, pixel);
  x.DrawStringUtf8(draw, &color, font->Xft, px, py, reinterpret_cast<const FcChar8 *>(s), len);
  x.DrawDestroy(draw);
}

}  // namespace

void InitTextLocale() {
  if (setlocale(LC_ALL, "") == nullptr || !XSupportsLocale()) setlocale(LC_ALL, "C");
  setlocale(LC_NUMERIC, "C");
  // Input methods are chosen by XMODIFIERS.
  XSetLocaleModifiers("");
}

namespace {
void (*font_warning_hook)() = nullptr;

void FontWarned() {
  if (font_warning_hook != nullptr) font_warning_hook();
}
}  // namespace

void SetFontWarningHook(void (*hook)()) { font_warning_hook = hook; }

TextFont *LoadTextFont(Display *dpy, const char *name) {
  TextFont *font = name ? OpenTextFont(dpy, name) : nullptr;
  if (font != nullptr) return font;
  // Each warning is a line of its own, so that the next message does not run
  // into it on the terminal.
  fprintf(stderr, "[GetFontOrFixed]: WARNING -- can't get font %s, trying 'fixed'\n",
          name ? name : "");
  FontWarned();
  font = OpenTextFont(dpy, "fixed");
  if (font == nullptr) {
    fprintf(stderr, "[GetFontOrFixed]: ERROR -- can't get font 'fixed'\n");
    FontWarned();
  }
  return font;
}

void FreeTextFont(Display *dpy, TextFont *font) {
  if (font == nullptr) return;
  if (font->Xft) LoadedXftApi()->FontClose(dpy, font->Xft);
  if (font->Set) XFreeFontSet(dpy, font->Set);
  if (font->Core) XFreeFont(dpy, font->Core);
  delete font;
}

void FreeTextCaches() {
  if (const XftApi *x = LoadedXftApi()) x->Fini();
}

int TextWidth(Display *dpy, const TextFont *font, const char *s, int len) {
  if (font == nullptr || s == nullptr || len <= 0) return 0;
  if (font->Xft) {
    XGlyphInfo info;
    LoadedXftApi()->TextExtentsUtf8(dpy, font->Xft, reinterpret_cast<const FcChar8 *>(s), len, &info);
    return info.xOff;
  }
  if (IsAscii(s, static_cast<size_t>(len))) return XTextWidth(font->Core, s, len);
  if (XFontSet set = FontSetOf(dpy, font)) return Xutf8TextEscapement(set, s, len);
  const std::string latin1 = Utf8ToLatin1(s, len);
  return XTextWidth(font->Core, latin1.data(), static_cast<int>(latin1.size()));
}

void DrawText(Display *dpy, Drawable d, GC gc, const TextFont *font, int x, int y, const char *s,
              int len) {
  if (font == nullptr || s == nullptr || len <= 0) return;
  if (font->Xft) {
    // The GC's values are kept by Xlib: reading them is no round trip.
    XGCValues v;
    XGetGCValues(dpy, gc, GCForeground, &v);
    DrawXft(dpy, d, font, v.foreground, x, y, s, len);
    return;
  }
  if (IsAscii(s, static_cast<size_t>(len))) {
    XSetFont(dpy, gc, font->Core->fid);
    XDrawString(dpy, d, gc, x, y, s, len);
  } else if (XFontSet set = FontSetOf(dpy, font)) {
    Xutf8DrawString(dpy, d, set, gc, x, y, s, len);
    // The font set leaves its own fonts in the GC.
    XSetFont(dpy, gc, font->Core->fid);
  } else {
    const std::string latin1 = Utf8ToLatin1(s, len);
    XSetFont(dpy, gc, font->Core->fid);
    XDrawString(dpy, d, gc, x, y, latin1.data(), static_cast<int>(latin1.size()));
  }
}

void DrawImageText(Display *dpy, Drawable d, GC gc, const TextFont *font, int x, int y,
                   const char *s, int len) {
  if (font == nullptr || s == nullptr || len <= 0) return;
  if (font->Core && IsAscii(s, static_cast<size_t>(len))) {
    XSetFont(dpy, gc, font->Core->fid);
    XDrawImageString(dpy, d, gc, x, y, s, len);
    return;
  }
  XGCValues v;
  XGetGCValues(dpy, gc, GCForeground | GCBackground, &v);
  XSetForeground(dpy, gc, v.background);
  XFillRectangle(dpy, d, gc, x, y - font->Ascent,
                 static_cast<unsigned>(TextWidth(dpy, font, s, len)),
                 static_cast<unsigned>(TextHeight(font)));
  XSetForeground(dpy, gc, v.foreground);
  DrawText(dpy, d, gc, font, x, y, s, len);
}

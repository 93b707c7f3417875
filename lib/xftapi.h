// xftapi.h: the Xft and fontconfig functions of the text unit, loaded from
// their libraries the first time an Xft font is asked for. A configuration
// with core fonts only never maps Xft, fontconfig, FreeType and the image
// and compression libraries they bring (about 1 MB of resident pages).
#pragma once

#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

struct XftApi {
  FcPattern *(*NameParse)(const FcChar8 *);
  FcResult (*PatternGetString)(const FcPattern *, const char *, int, FcChar8 **);
  void (*PatternDestroy)(FcPattern *);
  void (*Fini)();
  FcPattern *(*FontMatch)(Display *, int, const FcPattern *, FcResult *);
  XftFont *(*FontOpenPattern)(Display *, FcPattern *);
  void (*FontClose)(Display *, XftFont *);
  XftDraw *(*DrawCreate)(Display *, Drawable, Visual *, Colormap);
  void (*DrawDestroy)(XftDraw *);
  void (*DrawStringUtf8)(XftDraw *, const XftColor *, XftFont *, int, int, const FcChar8 *, int);
  void (*TextExtentsUtf8)(Display *, XftFont *, const FcChar8 *, int, XGlyphInfo *);
};

// The functions, loading the libraries on the first call; null when they
// cannot be loaded (the first failure writes why to standard error once).
const XftApi *LoadXftApi();

// The functions when an earlier LoadXftApi loaded them, else null: for
// clean-up that has nothing to do when no Xft font was ever opened.
const XftApi *LoadedXftApi();

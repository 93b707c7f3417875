// xftapi.cpp: loads libXft and libfontconfig with dlopen on first use and
// looks up the functions the text unit calls.
#include "lib/xftapi.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// The run-time names of the libraries (their sonames).
constexpr char kXftLibrary[] = "libXft.so.2";
constexpr char kFontconfigLibrary[] = "libfontconfig.so.1";

enum class LoadState { NotTried, Loaded, Failed };
LoadState state = LoadState::NotTried;
XftApi api;

template <typename F>
bool Find(void *library, const char *name, F *&fn) {
  fn = reinterpret_cast<F *>(dlsym(library, name));
  if (fn == nullptr) fprintf(stderr, "[LoadXftApi]: no function %s: %s\n", name, dlerror());
  return fn != nullptr;
}

bool LoadAll() {
  // The libraries stay loaded for good: Xft hooks itself into the closing of
  // every display it has drawn on.
  void *fc = dlopen(kFontconfigLibrary, RTLD_NOW | RTLD_LOCAL);
  void *xft = fc ? dlopen(kXftLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (xft == nullptr) {
    fprintf(stderr, "[LoadXftApi]: cannot load the Xft fonts: %s\n", dlerror());
    return false;
  }
  return Find(fc, "FcNameParse", api.NameParse) && Find(fc, "FcPatternGetString", api.PatternGetString) &&
         Find(fc, "FcPatternDestroy", api.PatternDestroy) && Find(fc, "FcFini", api.Fini) &&
         Find(xft, "XftFontMatch", api.FontMatch) && Find(xft, "XftFontOpenPattern", api.FontOpenPattern) &&
         Find(xft, "XftFontClose", api.FontClose) && Find(xft, "XftDrawCreate", api.DrawCreate) &&
         Find(xft, "XftDrawDestroy", api.DrawDestroy) && Find(xft, "XftDrawStringUtf8", api.DrawStringUtf8) &&
         Find(xft, "XftTextExtentsUtf8", api.TextExtentsUtf8);
}

}  // namespace

const XftApi *LoadXftApi() {
  if (state == LoadState::NotTried) state = LoadAll() ? LoadState::Loaded : LoadState::Failed;
  return LoadedXftApi();
}

const XftApi *LoadedXftApi() { return state == LoadState::Loaded ? &api : nullptr; }

// picture.h: pictures loaded from image files (XPM, else X bitmap) into
// server pixmaps, shared through a reference-counted cache keyed by the
// resolved path. The file search is lib/iconfile.h; the search path
// settings are the manager's (commands/settings.h) and come in as arguments.
#pragma once

#include <X11/Xlib.h>

// One loaded image. Allocated by LoadPicture, freed by the last
// DestroyPicture. Depth 0 means a one-plane bitmap (draw it with XCopyPlane
// in the colours of the GC); any other depth a full pixmap drawn through a
// GC whose clip mask is Mask.
struct Picture {
  Picture *Next;    // next in PictureList; null for a record outside the cache
  char *Name;       // owned: the full path it was read from (the cache key)
  ::Pixmap Pixmap;  // the image: default depth for XPM, depth 1 for a bitmap
  ::Pixmap Mask;    // one-plane shape mask (transparent pixels 0), or None
  int Depth;        // default depth of the default screen for XPM; 0 for a bitmap
  unsigned int Width;
  unsigned int Height;
  int UseCount;     // holders; 1 after loading
};

// The cache, newest first; empty at start.
extern Picture *PictureList;
// The colormap XPM colours are allocated in: the root window's.
extern Colormap PictureCMap;

// Takes the root window's colormap as PictureCMap; called once at start-up.
void InitPictureCMap(Display *dpy, Window root);

// Reads path (ownership passes to the call: it becomes Name, or is freed on
// failure) as XPM and, failing that (any status but success, the colour
// warning included), as an X bitmap. The drawable fixes the screen. Returns
// a record outside the cache with UseCount 1, or null without a message.
Picture *LoadPicture(Display *dpy, Window drawable, char *path);

// Finds name along pixmappath, then iconpath (findIconFile, readable), and
// returns the cached record of the resolved path with its UseCount raised,
// or loads it and puts it at the head of PictureList. Null when the name is
// absent or empty, not found, or not a readable image.
Picture *CachePicture(Display *dpy, Window drawable, const char *iconpath,
                      const char *pixmappath, const char *name);

// The same search and load without the cache: the record is not listed.
Picture *GetPicture(Display *dpy, Window drawable, const char *iconpath,
                    const char *pixmappath, const char *name);

// Gives up one hold; the last frees the pixmaps, the name and the record and
// unlinks it from PictureList when it is there. Null is ignored.
void DestroyPicture(Display *dpy, Picture *p);

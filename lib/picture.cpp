// picture.cpp: loading pictures (XPM first, X bitmap second), the reference-
// counted cache PictureList, and the colormap PictureCMap for XPM colours.
#include "lib/picture.h"

#include <X11/xpm.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "lib/iconfile.h"
#include "lib/safemalloc.h"

Picture *PictureList = nullptr;
Colormap PictureCMap = None;

void InitPictureCMap(Display *dpy, Window root) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(dpy, root, &attributes)) PictureCMap = attributes.colormap;
}

Picture *LoadPicture(Display *dpy, Window drawable, char *path) {
  Picture *p = static_cast<Picture *>(safemalloc(sizeof(Picture)));
  memset(p, 0, sizeof(Picture));
  p->UseCount = 1;
  p->Name = path;

  XpmAttributes xpm;
  memset(&xpm, 0, sizeof xpm);
  xpm.valuemask = XpmColormap | XpmSize | XpmReturnPixels | XpmCloseness;
  xpm.colormap = PictureCMap;
  xpm.closeness = 40000;
  int rc = XpmReadFileToPixmap(dpy, drawable, path, &p->Pixmap, &p->Mask, &xpm);
  if (rc == XpmSuccess) {
    p->Width = xpm.width;
    p->Height = xpm.height;
    p->Depth = DefaultDepthOfScreen(DefaultScreenOfDisplay(dpy));
    // Only the client-side copy of the attributes goes; the colours stay
    // allocated for as long as the pixmap may be drawn.
    XpmFreeAttributes(&xpm);
    return p;
  }
  if (rc > 0) {
    // A warning (some colour could not be had) still made the pixmaps and
    // took colours; the image is not used, so neither may leak.
    if (p->Pixmap != None) XFreePixmap(dpy, p->Pixmap);
    if (p->Mask != None) XFreePixmap(dpy, p->Mask);
    if (xpm.npixels > 0) XFreeColors(dpy, PictureCMap, xpm.pixels, static_cast<int>(xpm.npixels), 0);
    XpmFreeAttributes(&xpm);
  }
  p->Pixmap = None;
  p->Mask = None;

  int hot_x, hot_y;
  if (XReadBitmapFile(dpy, drawable, path, &p->Width, &p->Height, &p->Pixmap, &hot_x, &hot_y) ==
      BitmapSuccess) {
    p->Mask = None;
    p->Depth = 0;
    return p;
  }
  free(path);
  free(p);
  return nullptr;
}

namespace {

// The resolved path of name: along pixmappath first, then iconpath. An
// absent or empty name is no picture (its candidates would be directories).
char *FindPictureFile(const char *iconpath, const char *pixmappath, const char *name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  char *path = findIconFile(name, pixmappath, ICON_FILE_READABLE);
  if (path == nullptr) path = findIconFile(name, iconpath, ICON_FILE_READABLE);
  return path;
}

}  // namespace

Picture *CachePicture(Display *dpy, Window drawable, const char *iconpath,
                      const char *pixmappath, const char *name) {
  char *path = FindPictureFile(iconpath, pixmappath, name);
  if (path == nullptr) return nullptr;
  for (Picture *p = PictureList; p != nullptr; p = p->Next) {
    if (strcmp(p->Name, path) == 0) {
      p->UseCount++;
      free(path);
      return p;
    }
  }
  Picture *p = LoadPicture(dpy, drawable, path);
  if (p != nullptr) {
    p->Next = PictureList;
    PictureList = p;
  }
  return p;
}

Picture *GetPicture(Display *dpy, Window drawable, const char *iconpath,
                    const char *pixmappath, const char *name) {
  char *path = FindPictureFile(iconpath, pixmappath, name);
  if (path == nullptr) return nullptr;
  return LoadPicture(dpy, drawable, path);
}

void DestroyPicture(Display *dpy, Picture *p) {
  if (p == nullptr) return;
  if (p->UseCount-- > 1) return;
  free(p->Name);
  if (p->Pixmap != None) XFreePixmap(dpy, p->Pixmap);
  if (p->Mask != None) XFreePixmap(dpy, p->Mask);
  for (Picture **link = &PictureList; *link != nullptr; link = &(*link)->Next) {
    if (*link == p) {
      *link = p->Next;
      break;
    }
  }
  free(p);
}

/* wallset_xpm_shim.c: a preload library for the wallset tests. It lets
 * XpmReadFileToPixmap do the real read and then reports the status named in
 * WALLSET_XPM_STATUS, so that the statuses no file provokes with this libXpm
 * (the colour warning, no memory, unknown ones) reach the program too. A
 * forced failure frees the pixmap first, as libXpm does; a warning keeps it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

#include <X11/Xlib.h>
#include <X11/xpm.h>

typedef int (*ReadFileFn)(Display *, Drawable, const char *, Pixmap *, Pixmap *,
                          XpmAttributes *);

int XpmReadFileToPixmap(Display *display, Drawable d, const char *filename,
                        Pixmap *pixmap_return, Pixmap *shapemask_return,
                        XpmAttributes *attributes)
{
  ReadFileFn real = (ReadFileFn)dlsym(RTLD_NEXT, "XpmReadFileToPixmap");
  const char *forced = getenv("WALLSET_XPM_STATUS");
  int status;
  if (!real)
    abort();
  status = real(display, d, filename, pixmap_return, shapemask_return, attributes);
  if (!forced || status != XpmSuccess)
    return status;
  status = atoi(forced);
  if (status < 0) {
    XFreePixmap(display, *pixmap_return);
    *pixmap_return = None;
    if (shapemask_return && *shapemask_return) {
      XFreePixmap(display, *shapemask_return);
      *shapemask_return = None;
    }
  }
  return status;
}

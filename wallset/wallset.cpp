// wallset.cpp: the root background setter. Reads one XPM file, makes it the
// background of the default screen's root window, takes the _XSETROOT_ID
// property over from the previous background setter (killing that setter's
// retained resources), publishes its pixmap as _XROOTPMAP_ID and
// ESETROOT_PMAP_ID for programs that show the background, and keeps the
// pixmap on the server after it exits. It links only libX11 and libXpm and
// shares nothing with the manager.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/xpm.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#ifndef WALLSET_VERSION
#define WALLSET_VERSION "unknown"
#endif

// The display comes from the environment (DISPLAY).
static const char *display_name = nullptr;
static Display *dpy;
static Window root;
// The background pixmap read from the file; it outlives the program.
static Pixmap rootXpm = None;

// The message for a failed XpmReadFileToPixmap, or nullptr for statuses that
// have none.
static const char *XpmStatusMessage(int status)
{
  switch (status) {
  case XpmOpenFailed:
    return "Couldn't open pixmap file\n";
  case XpmFileInvalid:
    return "Invalid Format for an Xpm File\n";
  case XpmNoMemory:
    return "Insufficient Memory\n";
  case XpmColorFailed:
    return "Couldn't allocate required colors\n";
  case XpmColorError:
    return "Invalid Color specified in Xpm FIle\n";
  default:
    return nullptr;
  }
}

// Reads FILE into rootXpm with the root's colormap and makes it the root
// background. Any XPM status but success ends the program with status 1
// before the server has been changed.
static void SetRootWindow(const char *file)
{
  XWindowAttributes root_attr;
  XGetWindowAttributes(dpy, root, &root_attr);

  XpmAttributes xpm_attr{};
  xpm_attr.colormap = root_attr.colormap;
  xpm_attr.valuemask = XpmColormap | XpmSize | XpmReturnPixels;
  int status = XpmReadFileToPixmap(dpy, root, file, &rootXpm, nullptr, &xpm_attr);
  if (status != XpmSuccess) {
    // A colour warning still yields a pixmap, but an image with a wrong colour
    // is not what the user asked for. Closing the connection in the default
    // close-down mode frees whatever XPM made on the server (pixmap, colours).
    if (const char *msg = XpmStatusMessage(status))
      fputs(msg, stderr);
    XCloseDisplay(dpy);
    exit(1);
  }
  XpmFreeAttributes(&xpm_attr);

  XSetWindowBackgroundPixmap(dpy, root, rootXpm);
  XClearWindow(dpy, root);
}

// Reads the root's property prop, and deletes it when take is true. Returns
// the pixmap it names when it is exactly one pixmap id of format 32, else None.
static Pixmap RootPixmapProperty(Atom prop, Bool take)
{
  Atom type = None;
  int format = 0;
  unsigned long nitems = 0, after = 0;
  unsigned char *data = nullptr;
  Pixmap id = None;
  if (XGetWindowProperty(dpy, root, prop, 0, 1, take, AnyPropertyType, &type, &format,
                         &nitems, &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && nitems == 1 && after == 0 && data)
    id = *reinterpret_cast<unsigned long *>(data);  // format 32 items are longs in Xlib
  if (data)
    XFree(data);
  return id;
}

static int (*previous_handler)(Display *, XErrorEvent *);

// A KillClient of an id whose owner is already gone fails with BadValue; there
// is then nothing left to free, so that is no failure of this program.
static int KillErrorHandler(Display *d, XErrorEvent *ev)
{
  if (ev->request_code == X_KillClient)
    return 0;
  return previous_handler(d, ev);
}

// Frees the retained resources of the client that owns PIXMAP.
static void KillPreviousSetter(Pixmap pixmap)
{
  XSync(dpy, False);
  previous_handler = XSetErrorHandler(KillErrorHandler);
  XKillClient(dpy, pixmap);
  XSync(dpy, False);
  XSetErrorHandler(previous_handler);
}

int main(int argc, char **argv)
{
  if (argc != 2) {
    fprintf(stderr, "Wallset Version %s\n", WALLSET_VERSION);
    fputs("Usage: wallset xpmfile\n", stderr);
    fputs("Try Again\n", stderr);
    return 1;
  }

  dpy = XOpenDisplay(display_name);
  if (!dpy) {
    fprintf(stderr, "Wallset:  unable to open display '%s'\n", XDisplayName(display_name));
    return 2;
  }
  root = RootWindow(dpy, DefaultScreen(dpy));

  SetRootWindow(argv[1]);

  // Hand-over: the previous setter recorded a pixmap of its own here; killing
  // its owner frees that setter's retained background.
  Atom prop = XInternAtom(dpy, "_XSETROOT_ID", False);
  Atom rootpmap = XInternAtom(dpy, "_XROOTPMAP_ID", False);
  Atom esetroot = XInternAtom(dpy, "ESETROOT_PMAP_ID", False);
  Pixmap previous = RootPixmapProperty(prop, True);
  Pixmap published = RootPixmapProperty(rootpmap, False);
  // A recorded id of 0 is skipped too: KillClient takes 0 as AllTemporary and
  // would free every client's temporarily retained resources.
  if (previous != None)
    KillPreviousSetter(previous);
  // A setter that published the same pixmap in both root pixmap properties
  // left it for the next one to free. _XROOTPMAP_ID alone may name the
  // pixmap of a program that still runs (one that draws the desktop), and
  // after a setter that spoke only _XSETROOT_ID the pair may be stale, its
  // owner gone and its id given to a new client: neither is killed.
  if (previous == None && published != None && RootPixmapProperty(esetroot, False) == published)
    KillPreviousSetter(published);
  for (Atom a : {prop, rootpmap, esetroot})
    XChangeProperty(dpy, root, a, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&rootXpm), 1);

  // Keep the pixmap (and its colours) after the connection closes.
  XSetCloseDownMode(dpy, RetainPermanent);
  XCloseDisplay(dpy);
  return 0;
}

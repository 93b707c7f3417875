// window.cpp: TreskChat's X side (see window.h): colours, font, the window
// with its properties, the drawing of the three lines and the cursor, and
// the paste from PRIMARY or cut buffer 0.
#include "chat/window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "chat/editing.h"
#include "chat/treskchat.h"

namespace {

// Reports a colour that cannot be had: "*TreskChat: can't parse NAME".
void nocolor(const char *what, const char *name) {
  fprintf(stderr, "%s: can't %s %s\n", MyName.c_str(), what, name);
}

void DrawLine(int n, const char *text) {
  XDrawImageString(dpy, win, gc, layout.TextX, layout.Baseline[n - 1], text,
                   static_cast<int>(strlen(text)));
}

}  // namespace

unsigned long GetColor(const char *name) {
  XColor color;
  Colormap cmap = DefaultColormap(dpy, screen);
  color.pixel = 0;
  if (!XParseColor(dpy, cmap, name, &color)) {
    nocolor("parse", name);
    return 0;
  }
  if (!XAllocColor(dpy, cmap, &color)) {
    nocolor("alloc", name);
    return 0;
  }
  return color.pixel;
}

bool LoadChatFont() {
  font = XLoadQueryFont(dpy, font_string);
  if (font == nullptr) font = XLoadQueryFont(dpy, "fixed");
  if (font == nullptr) return false;
  int w10 = XTextWidth(font, "MMMMMMMMMM", 10);
  layout = ComputeChatLayout(font->ascent, font->descent, w10);
  return true;
}

void CreateChatWindow(const char *path, char **argv, int argc, unsigned long fore,
                      unsigned long back) {
  XSetWindowAttributes attr;
  attr.background_pixel = back;
  attr.border_pixel = fore;
  attr.event_mask = ExposureMask | ButtonPressMask | KeyPressMask;
  win = XCreateWindow(dpy, Root, 0, 0, static_cast<unsigned>(layout.Width),
                      static_cast<unsigned>(layout.Height), 1, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attr);

  XSetWMProtocols(dpy, win, &wm_del_win, 1);

  XSizeHints size;
  memset(&size, 0, sizeof(size));
  size.flags = PMinSize | PMaxSize | PResizeInc | PBaseSize | PWinGravity;
  size.min_width = layout.MinWidth;
  size.min_height = layout.MinHeight;
  size.max_width = layout.MaxWidth;
  size.max_height = layout.MaxHeight;
  size.width_inc = layout.WidthInc;
  size.height_inc = layout.HeightInc;
  size.base_width = layout.BaseWidth;
  size.base_height = layout.BaseHeight;
  size.win_gravity = NorthWestGravity;

  XWMHints wm;
  memset(&wm, 0, sizeof(wm));
  wm.flags = InputHint;
  wm.input = True;

  XClassHint cls;
  cls.res_name = const_cast<char *>("TreskChat");
  cls.res_class = const_cast<char *>("TreskChat");

  XTextProperty name;
  char *names[1] = {const_cast<char *>(path)};
  if (XStringListToTextProperty(names, 1, &name)) {
    XSetWMProperties(dpy, win, &name, &name, argv, argc, &size, &wm, &cls);
    XFree(name.value);
  } else {
    XSetWMProperties(dpy, win, nullptr, nullptr, argv, argc, &size, &wm, &cls);
  }

  XGCValues gcv;
  gcv.foreground = fore;
  gcv.background = back;
  gcv.font = font->fid;
  gc = XCreateGC(dpy, win, GCForeground | GCBackground | GCFont, &gcv);
}

void DrawWindow(bool full) {
  if (full) {
    XClearWindow(dpy, win);
    DrawLine(2, last_error);
    DrawLine(1, previous_line);
  } else {
    XClearArea(dpy, win, 0, layout.InputTop, 0, 0, False);
  }
  DrawLine(3, Text);
  int x = ChatCursorX(XTextWidth(font, Text, static_cast<int>(strlen(Text))));
  XDrawLine(dpy, win, gc, x, layout.CursorTop, x, layout.CursorBottom);
}

void request_selection(Time time) {
  if (XGetSelectionOwner(dpy, XA_PRIMARY) == None) {
    paste_primary(Root, XA_CUT_BUFFER0, false);
    return;
  }
  Atom target = XInternAtom(dpy, "VT_SELECTION", False);
  XConvertSelection(dpy, XA_PRIMARY, XA_STRING, target, win, time);
}

void paste_primary(Window window, Atom property, bool del) {
  if (property == None) return;
  long nread = 0;
  unsigned long bytes_after = 0;
  do {
    Atom type = None;
    int format = 0;
    unsigned long nitems = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, window, property, nread / 4, 1024, del ? True : False,
                           AnyPropertyType, &type, &format, &nitems, &bytes_after,
                           &data) != Success)
      break;
    // Only 8-bit text is pasted; 32-bit items come back as longs, not bytes.
    if (type != XA_STRING || format != 8) {
      if (data) XFree(data);
      break;
    }
    char *chunk = reinterpret_cast<char *>(data);
    ConvertNewlines(chunk, nitems);
    if (pos < CHAT_PASTE_LIMIT) {
      AppendPasted(Text, &pos, chunk, nitems);
      DrawWindow(false);
    }
    nread += static_cast<long>(nitems);
    XFree(data);
  } while (bytes_after > 0);
}

// window.cpp: TreskChat's X side (see window.h): colours, font, the window
// with its properties, the drawing of the three lines and the cursor, and
// the paste from PRIMARY or cut buffer 0.
#include "chat/window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "chat/editing.h"
#include "chat/treskchat.h"
#include "lib/text.h"
#include "lib/utf8logic.h"

namespace {

// Reports a colour that cannot be had: "*TreskChat: can't parse NAME".
void nocolor(const char *what, const char *name) {
  fprintf(stderr, "%s: can't %s %s\n", MyName.c_str(), what, name);
}

// Both stay null when there is no usable input method; LookupKey tests ic to choose its path.
XIM im = nullptr;
XIC ic = nullptr;
Atom utf8_string = None;

void DrawLine(int n, const char *text) {
  DrawImageText(dpy, win, gc, font, layout.TextX, layout.Baseline[n - 1], text,
                static_cast<int>(strlen(text)));
}

// An input context for the window when the locale has an input method. The
// window keeps its own event mask: the key presses it selects are what the
// locale's own method (compose sequences) filters.
void OpenInputMethod() {
  im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  if (im == nullptr) return;
  ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win,
                 XNFocusWindow, win, nullptr);
  if (ic == nullptr) {
    // An input method without a context is of no use here, so it is closed and typing falls back
    // to XLookupString.
    XCloseIM(im);
    im = nullptr;
    return;
  }
  XSetICFocus(ic);
}

}  // namespace

// A failure is reported and gives pixel 0, so start-up goes on with that pixel instead of ending.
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

// Must run before CreateChatWindow, which reads both font and layout. With ascent 10, descent 3
// and w10 = 100, the layout is a window 800 wide and 47 high that grows in steps of 10.
bool LoadChatFont() {
  font = OpenTextFont(dpy, font_string);
  if (font == nullptr) font = OpenTextFont(dpy, "fixed");
  if (font == nullptr) return false;
  int w10 = TextWidth(dpy, font, "MMMMMMMMMM", 10);
  layout = ComputeChatLayout(font->Ascent, font->Descent, w10);
  return true;
}

// Needs dpy, Root, wm_del_win, font and layout set beforehand; leaves win and gc ready for
// drawing.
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
  // The window manager heeds only the fields flagged here. Minimum and maximum height are equal,
  // so just the width is meant to change.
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
  unsigned long mask = GCForeground | GCBackground;
  // Without a core font gcv.font stays unset, so GCFont must be left out of the mask.
  if (font->Core) {
    gcv.font = font->Core->fid;
    mask |= GCFont;
  }
  gc = XCreateGC(dpy, win, mask, &gcv);
  utf8_string = XInternAtom(dpy, "UTF8_STRING", False);
  OpenInputMethod();
}

// Returns the count of UTF-8 bytes put in buffer, without a terminating zero. On 0, InsertTyped
// adds nothing, while *sym can still select erase or send.
int LookupKey(XKeyEvent *key, char *buffer, int size, KeySym *sym) {
  if (ic) {
    Status status = 0;
    int n = Xutf8LookupString(ic, key, buffer, size, sym, &status);
    // On overflow n is the size needed, not the bytes stored, so passing it on would make the
    // caller read beyond buffer.
    if (status == XBufferOverflow || status == XLookupNone) return 0;
    if (status == XLookupKeySym) return 0;
    return n;
  }
  // Latin-1 bytes from 0x80 up take two bytes in UTF-8, so 99 of them would need 198; size is
  // therefore handed to the conversion.
  char latin1[CHAT_KEY_BYTES + 1];
  int n = XLookupString(key, latin1, CHAT_KEY_BYTES, sym, nullptr);
  if (n <= 0) return 0;
  const std::string utf8 = Latin1ToUtf8(std::string_view(latin1, static_cast<size_t>(n)),
                                        static_cast<size_t>(size));
  memcpy(buffer, utf8.data(), utf8.size());
  return static_cast<int>(utf8.size());
}

void DrawWindow(bool full) {
  if (full) {
    XClearWindow(dpy, win);
    DrawLine(2, last_error);
    DrawLine(1, previous_line);
  } else {
    // Zero width and height reach to the window's edges. False asks for no Expose event, which
    // would make Loop redraw everything after each key.
    XClearArea(dpy, win, 0, layout.InputTop, 0, 0, False);
  }
  DrawLine(3, Text);
  int x = ChatCursorX(TextWidth(dpy, font, Text, static_cast<int>(strlen(Text))));
  XDrawLine(dpy, win, gc, x, layout.CursorTop, x, layout.CursorBottom);
}

// With an owner the paste is asynchronous: the reply comes as SelectionNotify, which Loop passes
// to paste_primary or SelectionRefused. Without one, the cut buffer on the root window is read at
// once.
void request_selection(Time time) {
  if (XGetSelectionOwner(dpy, XA_PRIMARY) == None) {
    paste_primary(Root, XA_CUT_BUFFER0, false);
    return;
  }
  Atom target = XInternAtom(dpy, "VT_SELECTION", False);
  XConvertSelection(dpy, XA_PRIMARY, utf8_string, target, win, time);
}

// Retries a refused UTF-8 request as STRING. A refusal of that has another target and returns
// here, so there is no endless retry.
void SelectionRefused(const XSelectionEvent &ev) {
  if (ev.target != utf8_string || utf8_string == None) return;
  XConvertSelection(dpy, ev.selection, XA_STRING, XInternAtom(dpy, "VT_SELECTION", False), win,
                    ev.time);
}

// Appends the property to the input line piece by piece. del is false for the cut buffer, which
// other programs may still read.
void paste_primary(Window window, Atom property, bool del) {
  if (property == None) return;
  long nread = 0;
  unsigned long bytes_after = 0;
  do {
    Atom type = None;
    int format = 0;
    unsigned long nitems = 0;
    unsigned char *data = nullptr;
    // Offset and length count 4-byte units, so each read takes up to 4096 bytes: 10000 bytes come
    // as 4096, 4096 and 1808, at offsets 0, 1024 and 2048. The server deletes the property only on
    // the read that leaves nothing behind, so earlier offsets stay valid.
    if (XGetWindowProperty(dpy, window, property, nread / 4, 1024, del ? True : False,
                           AnyPropertyType, &type, &format, &nitems, &bytes_after,
                           &data) != Success)
      break;
    // Only 8-bit text is pasted; 32-bit items come back as longs, not bytes.
    if ((type != XA_STRING && (type != utf8_string || utf8_string == None)) || format != 8) {
      if (data) XFree(data);
      break;
    }
    const std::string_view bytes(reinterpret_cast<char *>(data), nitems);
    std::string chunk = type == XA_STRING ? Latin1ToUtf8(bytes) : RepairUtf8(bytes);
    ConvertNewlines(chunk.data(), chunk.size());
    // A full line skips the append but not the reading, since the last read is the one that
    // deletes the property.
    if (pos < CHAT_PASTE_LIMIT) {
      AppendPasted(Text, &pos, chunk.data(), chunk.size());
      DrawWindow(false);
    }
    // Counts the bytes read from the property, not those of chunk, whose length may differ after
    // conversion.
    nread += static_cast<long>(nitems);
    XFree(data);
  } while (bytes_after > 0);
}

// neticon.cpp: the mini icon from a client's _NET_WM_ICON on the X side: the
// button-sized picture (a pixmap of the screen's depth and its mask) made
// from the pixels core/neticonlogic.cpp lays over the button colour, and the
// new picture when the client changes the property.
#include "core/neticon.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>

#include "core/globals.h"
#include "core/neticonlogic.h"
#include "core/properties.h"
#include "decor/damage.h"
#include "decor/draw.h"
#include "lib/packets.h"
#include "lib/safemalloc.h"
#include "modules/broadcast.h"

namespace {

// The server pixel of 0xRRGGBB on a true-colour visual: each channel scaled
// into its mask.
unsigned long PixelOf(const Visual *v, uint32_t rgb) {
  auto channel = [](unsigned long mask, uint32_t value) -> unsigned long {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    const unsigned long top = mask >> shift;
    return ((value * top + 127) / 255 << shift) & mask;
  };
  return channel(v->red_mask, (rgb >> 16) & 0xff) | channel(v->green_mask, (rgb >> 8) & 0xff) |
         channel(v->blue_mask, rgb & 0xff);
}

// The button colour as 0xRRGGBB, asked of the server once per colour (not
// once per captured window).
uint32_t ButtonBackground() {
  static bool known = false;
  static unsigned long pixel = 0;
  static uint32_t rgb = 0;
  if (!known || pixel != Scr.StdColors.Back) {
    XColor c{};
    c.pixel = Scr.StdColors.Back;
    XQueryColor(dpy, DefaultColormap(dpy, Scr.ScreenNumber), &c);
    rgb = static_cast<uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8));
    pixel = c.pixel;
    known = true;
  }
  return rgb;
}

Pixmap ImagePixmap(const MiniIconPixels &m, Visual *visual, int depth) {
  XImage *image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(m.Width), static_cast<unsigned>(m.Height),
                               32, 0);
  if (!image) return None;
  image->data = static_cast<char *>(safemalloc(static_cast<size_t>(image->bytes_per_line) *
                                               static_cast<size_t>(m.Height)));
  for (int y = 0; y < m.Height; y++)
    for (int x = 0; x < m.Width; x++)
      XPutPixel(image, x, y, PixelOf(visual, m.Rgb[static_cast<size_t>(y * m.Width + x)]));
  const Pixmap p = XCreatePixmap(dpy, Scr.RootWindow, static_cast<unsigned>(m.Width),
                                 static_cast<unsigned>(m.Height), static_cast<unsigned>(depth));
  GC gc = XCreateGC(dpy, p, 0, nullptr);
  XPutImage(dpy, p, gc, image, 0, 0, 0, 0, static_cast<unsigned>(m.Width),
            static_cast<unsigned>(m.Height));
  XFreeGC(dpy, gc);
  XDestroyImage(image);  // frees the data too
  return p;
}

// The mask in the X bitmap format: rows of bytes, the first pixel in the low bit.
Pixmap MaskPixmap(const MiniIconPixels &m) {
  const int row = (m.Width + 7) / 8;
  std::vector<char> bits(static_cast<size_t>(row) * static_cast<size_t>(m.Height), 0);
  for (int y = 0; y < m.Height; y++)
    for (int x = 0; x < m.Width; x++)
      if (m.Opaque[static_cast<size_t>(y * m.Width + x)])
        bits[static_cast<size_t>(y * row + x / 8)] |= static_cast<char>(1 << (x % 8));
  return XCreateBitmapFromData(dpy, Scr.RootWindow, bits.data(), static_cast<unsigned>(m.Width),
                               static_cast<unsigned>(m.Height));
}

void AnnounceMiniIcon(const ManagedWindow *t) {
  if (!t->MiniIcon) return;
  Broadcast(PKT_MINI_ICON, 6, t->ClientWindow, static_cast<uint32_t>(t->MiniIcon->Pixmap),
            static_cast<uint32_t>(t->MiniIcon->Mask), t->MiniIcon->Width, t->MiniIcon->Height,
            static_cast<uint32_t>(t->MiniIcon->Depth));
}

}  // namespace

Picture *NetIconPicture(const std::vector<long> &items) {
  if (items.empty()) return nullptr;
  Visual *visual = DefaultVisual(dpy, Scr.ScreenNumber);
  const int depth = DefaultDepth(dpy, Scr.ScreenNumber);
  // Only a true-colour screen shows the pixels as they are.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
  MiniIconPixels m;
  if (!NetMiniIcon(items, Scr.ButtonWidth, Scr.ButtonHeight, ButtonBackground(), &m))
    return nullptr;
  auto *p = static_cast<Picture *>(safemalloc(sizeof(Picture)));
  p->Next = nullptr;
  p->Name = nullptr;
  p->Pixmap = ImagePixmap(m, visual, depth);
  p->Mask = MaskPixmap(m);
  p->Depth = depth;
  p->Width = static_cast<unsigned>(m.Width);
  p->Height = static_cast<unsigned>(m.Height);
  p->UseCount = 1;
  return p;
}

void NetIconChanged(ManagedWindow *t, Atom atom) {
  if (!t || !(t->Flags & WF_TITLE) || t->MiniIconFile) return;
  std::vector<long> items;
  GetProperty32(t->ClientWindow, atom, XA_CARDINAL, kNetIconReadItems, false, items);
  Picture *fresh = NetIconPicture(items);
  if (!fresh && !t->MiniIcon) return;
  DestroyPicture(dpy, t->MiniIcon);
  t->MiniIcon = fresh;
  // The button has the same size with a mini icon as without: a repaint
  // does.
  if (t->LeftButtons[0] != None && !(t->Flags & WF_ICONIFIED)) {
    XClearWindow(dpy, t->LeftButtons[0]);
    RepaintPieces(t, PIECE_LEFT_BUTTON);
  }
  AnnounceMiniIcon(t);
}

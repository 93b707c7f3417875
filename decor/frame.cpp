// frame.cpp: SetupFrame, SetShape, DropHandles and the synthetic
// ConfigureNotify. The rectangles come from ComputeFrameLayout
// (decor/layout.cpp); this file only applies them to the X windows.
#include "decor/frame.h"

#include <X11/extensions/shape.h>

#include <initializer_list>

#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "decor/layout.h"
#include "lib/packets.h"
#include "lib/picture.h"
#include "modules/broadcast.h"
#include "winops/placement.h"

namespace {

// Applies computed frame rectangles to X windows and keeps the window record in step with them. A
// new outer rectangle goes through SetupFrame, which runs the layout, moves the pieces if the size
// changed, then sizes client, parent and frame, stores the geometry, and ends with shape, client
// event and module broadcast. Fullscreen windows take a shorter path without layout. DropHandles
// changes the border fields first and then re-enters SetupFrame, so both rely on the stored frame
// size to decide whether pieces move.
void ConfigureRect(Window w, const LayoutRect &r) {
  if (w == None) return;
  XWindowChanges xwc;
  xwc.x = r.X;
  xwc.y = r.Y;
  // X rejects a zero width or height with BadValue, so an empty rectangle becomes one pixel.
  // Negative positions pass through, since the layout uses them to push buttons off the frame.
  xwc.width = r.W > 0 ? r.W : 1;
  xwc.height = r.H > 0 ? r.H : 1;
  XConfigureWindow(dpy, w, CWX | CWY | CWWidth | CWHeight, &xwc);
}

// Clamps before the cast: a negative int turned straight into unsigned would ask X for an enormous
// window.
unsigned Positive(int v) { return v > 0 ? static_cast<unsigned>(v) : 1u; }

// A fullscreen frame: the client fills it, the decorations (unmapped by
// EwmhSetFullscreen) keep their places.
void SetupFullscreenFrame(ManagedWindow *t, int x, int y, int w, int h) {
  t->Attributes.width = w;
  t->Attributes.height = h;
  XResizeWindow(dpy, t->ClientWindow, Positive(w), Positive(h));
  // The parent sits at the frame's origin because no border or title offset applies here, so the
  // event below can report the frame's own x and y.
  XMoveResizeWindow(dpy, t->ParentWindow, 0, 0, Positive(w), Positive(h));
  t->FrameX = x;
  t->FrameY = y;
  t->FrameWidth = w;
  t->FrameHeight = h;
  XMoveResizeWindow(dpy, t->FrameWindow, x, y, Positive(w), Positive(h));
  XEvent ce{};
  ce.type = ConfigureNotify;
  ce.xconfigure.display = dpy;
  ce.xconfigure.event = t->ClientWindow;
  ce.xconfigure.window = t->ClientWindow;
  ce.xconfigure.x = x;
  ce.xconfigure.y = y;
  ce.xconfigure.width = w;
  ce.xconfigure.height = h;
  ce.xconfigure.above = t->FrameWindow;
  XSendEvent(dpy, t->ClientWindow, False, StructureNotifyMask, &ce);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);
}

}  // namespace

// The event carries root coordinates. For a frame at (100, 50) sized 400x300 with border 6 and
// title 20, the client is told (106, 76) and 388x268.
void SendConfigureNotify(ManagedWindow *t, int x, int y, int w, int h) {
  ClientGeometry g =
      ClientGeometryInFrame(x, y, w, h, t->BorderWidth, t->TitleHeight, t->FrameBorder);
  XEvent client_event{};
  client_event.type = ConfigureNotify;
  client_event.xconfigure.display = dpy;
  client_event.xconfigure.event = t->ClientWindow;
  client_event.xconfigure.window = t->ClientWindow;
  client_event.xconfigure.x = g.X;
  client_event.xconfigure.y = g.Y;
  client_event.xconfigure.width = g.Width;
  client_event.xconfigure.height = g.Height;
  client_event.xconfigure.border_width = g.BorderWidth;
  client_event.xconfigure.above = t->FrameWindow;
  client_event.xconfigure.override_redirect = False;
  XSendEvent(dpy, t->ClientWindow, False, StructureNotifyMask, &client_event);
}

void SetupFrame(ManagedWindow *t, int x, int y, int w, int h, bool sendEvent) {
  if (!t) return;
  if (t->NetState & NS_FULLSCREEN) {
    SetupFullscreenFrame(t, x, y, w, h);
    return;
  }
  // While maximized, the saved rectangle must keep the earlier geometry, so only other layouts
  // refresh it. Fullscreen returned above and leaves it alone too.
  if (!(t->Flags & WF_MAXIMIZED)) {
    t->SavedX = x;
    t->SavedY = y;
    t->SavedWidth = w;
    t->SavedHeight = h;
  }
  // Compares with the stored size, so this must come before FrameWidth and FrameHeight are
  // overwritten below.
  const bool resized = w != t->FrameWidth || h != t->FrameHeight;
  // A pure move leaves the client where it was inside its parent, so the server reports nothing to
  // it; only the synthetic event tells it the new root position.
  if (!resized && (x != t->FrameX || y != t->FrameY)) sendEvent = true;

  FrameLayoutInput in{};
  in.X = x;
  in.Y = y;
  in.W = w;
  in.H = h;
  in.Resized = resized;
  in.BorderWidth = t->BorderWidth;
  in.FrameBorder = t->FrameBorder;
  in.TitleHeight = t->TitleHeight;
  in.CornerSize = t->CornerSize;
  in.ScrTitleHeight = Scr.TitleHeight;
  in.HasTitle = t->Flags & WF_TITLE;
  in.HasBorder = t->Flags & WF_BORDER;
  // Without a mini-icon both sizes stay 0, and the layout falls back to the ordinary button size
  // for the first left button.
  if (t->MiniIcon) {
    in.MiniIconWidth = t->MiniIcon->Width;
    in.MiniIconHeight = t->MiniIcon->Height;
  }
  in.ButtonWidth = Scr.ButtonWidth;
  in.ButtonHeight = Scr.ButtonHeight;
  in.LeftButtonCount = Scr.LeftButtonCount;
  in.RightButtonCount = Scr.RightButtonCount;
  for (int i = 0; i < 5; i++) {
    in.LeftPresent[i] = t->LeftButtons[i] != None;
    in.RightPresent[i] = t->RightButtons[i] != None;
  }
  const FrameLayout lay = ComputeFrameLayout(in);

  // After a pure move the piece rectangles and TitleWidth in lay are zero; applying them would
  // collapse every piece to one pixel at the frame's corner.
  if (resized) {
    t->TitleHeight = lay.TitleHeight;
    t->TitleWidth = lay.TitleWidth;
    if (t->Flags & WF_TITLE) {
      t->TitleX = lay.TitleX;
      t->TitleY = lay.TitleY;
      ConfigureRect(t->TitleWindow, {t->TitleX, t->TitleY, t->TitleWidth, t->TitleHeight});
      for (int i = 0; i < 5; i++) {
        // The layout fills only slots below the configured count, so a window past it must not be
        // given its empty rectangle.
        if (i < Scr.LeftButtonCount && t->LeftButtons[i] != None)
          ConfigureRect(t->LeftButtons[i], lay.Left[i]);
        if (i < Scr.RightButtonCount && t->RightButtons[i] != None)
          ConfigureRect(t->RightButtons[i], lay.Right[i]);
      }
    }
    if (t->Flags & WF_BORDER) {
      t->CornerSize = lay.CornerSize;
      for (int i = 0; i < 4; i++) {
        ConfigureRect(t->SideWindows[i], lay.Sides[i]);
        ConfigureRect(t->CornerWindows[i], lay.Corners[i]);
      }
    }
  }

  // The record keeps the unclamped size, which can be negative: height 24 with title 18 and border
  // 5 gives -4, while X is asked for 1.
  t->Attributes.width = lay.ClientWidth;
  t->Attributes.height = lay.ClientHeight;
  XResizeWindow(dpy, t->ClientWindow, Positive(lay.ClientWidth), Positive(lay.ClientHeight));
  XMoveResizeWindow(dpy, t->ParentWindow, lay.Parent.X, lay.Parent.Y, Positive(lay.Parent.W),
                    Positive(lay.Parent.H));

  t->FrameX = x;
  t->FrameY = y;
  t->FrameWidth = w;
  t->FrameHeight = h;
  XMoveResizeWindow(dpy, t->FrameWindow, x, y, Positive(w), Positive(h));

  // Needs the TitleY and TitleHeight stored above, and the client already at its new size.
  if (ShapesSupported && resized && t->ShapedClient) SetShape(t, w);
  if (sendEvent) SendConfigureNotify(t, x, y, w, h);
  BroadcastConfig(PKT_CONFIGURE_WINDOW, t);
}

void SetShape(ManagedWindow *t, int w) {
  if (!ShapesSupported || !t) return;
  if (!t->ShapedClient) {
    // The client dropped its shape: the frame becomes a plain rectangle again.
    XShapeCombineMask(dpy, t->FrameWindow, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  // ShapeSet discards the previous frame shape, so the title bar has to be added back afterwards
  // with a union.
  XShapeCombineShape(dpy, t->FrameWindow, ShapeBounding, t->BorderWidth,
                     t->TitleHeight + t->BorderWidth, t->ClientWindow, ShapeBounding, ShapeSet);
  if (t->TitleWindow != None) {
    XRectangle rect;
    rect.x = static_cast<short>(t->BorderWidth);
    rect.y = static_cast<short>(t->TitleY);
    // Same formula as the layout's title width: frame width 400, border 6 and frame border 1 give
    // 389.
    rect.width = static_cast<unsigned short>(Positive(w - 2 * t->BorderWidth + t->FrameBorder));
    rect.height = static_cast<unsigned short>(Positive(t->TitleHeight));
    XShapeCombineRectangles(dpy, t->FrameWindow, ShapeBounding, 0, 0, &rect, 1, ShapeUnion,
                            Unsorted);
  }
}

void DropHandles(ManagedWindow *t, int border_width, int corner_size) {
  if (!t || !(t->Flags & WF_BORDER)) return;
  for (int i = 0; i < 4; i++) {
    for (Window *w : {&t->SideWindows[i], &t->CornerWindows[i]}) {
      if (*w == None) continue;
      // Destroying a window does not remove its Xlib context entry, so that goes first, while the
      // id is still at hand.
      XDeleteContext(dpy, *w, TreskContext);
      XDestroyWindow(dpy, *w);
      *w = None;
    }
  }
  // Going from border 6 to 1 gives d = 5: a frame at x 100, width 400 becomes x 105, width 390,
  // and the client stays at x 106, width 388.
  const int d = t->BorderWidth - border_width;
  // Cleared before SetupFrame runs, so the layout neither places handles nor replaces the corner
  // size set here.
  t->Flags &= ~WF_BORDER;
  t->BorderWidth = border_width;
  t->CornerSize = corner_size;
  // A release puts the client at the frame's position plus these offsets; a
  // capture puts the frame there, less twice the border for a gravity on the
  // far side. The frame moves in by d and keeps the client in place.
  int gx, gy;
  GetGravityOffsets(t, &gx, &gy);
  if (gx > 0) t->GravityDX -= 2 * d;
  if (gy > 0) t->GravityDY -= 2 * d;
  // SetupFrame leaves the saved rectangle alone while maximized, so it is inset here to match the
  // thinner border.
  if (t->Flags & WF_MAXIMIZED) {
    t->SavedX += d;
    t->SavedY += d;
    t->SavedWidth -= 2 * d;
    t->SavedHeight -= 2 * d;
  }
  const int x = t->FrameX + d, y = t->FrameY + d;
  const int w = t->FrameWidth - 2 * d, h = t->FrameHeight - 2 * d;
  t->FrameWidth = t->FrameHeight = 0;  // every piece is laid out again
  SetupFrame(t, x, y, w, h, false);
}

// draw.h: painting of frames: SetBorder and SetBorderLater (the whole
// decoration, focused or not; the only writers of Scr.Hilite), SetTitleBar (the title text), the relief of
// decoration pieces and title buttons, the colour helpers that derive hilite
// and shadow colours, GetColor, and the general GCs made at start-up. The
// geometry being painted comes from decor/frame.cpp.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "core/screen.h"

// Repaints t as focused (onoroff) or unfocused. Without force nothing happens
// when the focus state does not change. expose_win limits the repaint to that
// piece and the pieces marked damaged on t; None repaints everything.
// Mapped has no effect. Iconified windows are handed to DrawIconWindow.
void SetBorder(ManagedWindow *t, bool onoroff, bool force, bool Mapped, Window expose_win);

// SetBorder(t, onoroff, true, true, None) with the paint put off until the
// event queue is drained (NoteFocusColours): a focus that moves on before
// then costs the frames it passed over no paint. Scr.Hilite changes at once.
void SetBorderLater(ManagedWindow *t, bool onoroff);

// Gives t the colours of its present focus state and repaints it whole (for
// PaintDamage).
void RecolourBorder(ManagedWindow *t);

// Repaints the pieces of t given as PIECE_ bits (decor/damage.h) and those
// marked damaged, in t's present focus colours.
void RepaintPieces(ManagedWindow *t, uint32_t pieces);

// Draws the title text of t in the focused or unfocused title colours;
// NewTitle clears the title window first.
void SetTitleBar(ManagedWindow *t, bool onoroff, bool NewTitle);

// Draws the relief of one window of t's decoration (or any other window) over
// (x, y, w, h); hilite picks the edge of a side (1 top, 2 right, 4 bottom,
// 8 left).
void RelieveWindow(ManagedWindow *t, Window win, int x, int y, int w, int h, GC ReliefGC,
                   GC ShadowGC, int hilite);

// A raised or, when pressed, sunken button relief over (x, y, w, h).
void RelieveButton(ManagedWindow *t, Window win, int x, int y, int w, int h, GC ReliefGC,
                   GC ShadowGC, bool pressed);

// The shadow (60 %) and hilite (140 %, at most white) of a pixel, allocated in
// the root window's colormap; on failure the pixel itself, with an error.
Pixel GetShadow(Pixel p);
Pixel GetHilite(Pixel p);

// A named or numeric colour allocated in the default colormap; pixel 0 with
// an error when it cannot be parsed or allocated.
Pixel GetColor(const char *name);

// Makes Scr.ScratchGC1..3 and Scr.BlackGC (once, at start-up).
void CreateGCs();

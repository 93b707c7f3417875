// damage.h: exposures waiting to be repainted. An Expose only marks the
// exposed piece on the window's record (Damage) and queues the record once;
// PaintDamage repaints each queued record once, after Xlib's event queue is
// drained, so that a burst of exposures costs one paint per frame and no
// walk of the queue.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "core/screen.h"

// The bits of ManagedWindow::Damage: one per decoration piece, the frame
// itself, and the icon windows.
constexpr uint32_t PIECE_LEFT_BUTTON = 1u << 0;    // five bits, button i at << i
constexpr uint32_t PIECE_RIGHT_BUTTON = 1u << 5;   // five bits
constexpr uint32_t PIECE_TITLE = 1u << 10;
constexpr uint32_t PIECE_SIDE = 1u << 11;          // four bits: top, right, bottom, left
constexpr uint32_t PIECE_CORNER = 1u << 15;        // four bits
constexpr uint32_t PIECE_FRAME = 1u << 19;
constexpr uint32_t PIECE_ICON = 1u << 20;
constexpr uint32_t PIECE_ALL = (1u << 21) - 1;
// Not a piece: the focus colours changed, so the whole frame takes its
// present colours (also while it is not shown).
constexpr uint32_t PIECE_RECOLOUR = 1u << 21;

// The bit of window w among t's pieces; 0 for a window that is none of them.
uint32_t PieceBit(const ManagedWindow *t, Window w);

// Marks piece w of t as exposed and queues t for PaintDamage. Exposures of a
// window that is not shown (another desk, an unmapped frame) are dropped.
void NoteDamage(ManagedWindow *t, Window w);

// Queues t to take its present focus colours and be repainted whole by
// PaintDamage, shown or not.
void NoteFocusColours(ManagedWindow *t);

// Takes t off the queue (the record is going away), in constant time: the
// queue keeps no pointer to t after it.
void ForgetDamage(ManagedWindow *t);

// Whether a record waits to be repainted.
bool HaveDamage();

// Recolours the records queued by NoteFocusColours and repaints the exposed
// pieces of every other queued record that is still shown.
void PaintDamage();

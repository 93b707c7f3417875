// icons.h: iconification: the icon windows (a picture above a label with the
// icon name) and where their picture comes from, painting them, automatic
// placement in icon boxes, Iconify and DeIconify of a window with its
// transients, the WM_STATE property and the IconFont command. The placement
// arithmetic is winops/iconlogic.h; moving an icon is winops/move.cpp.
#pragma once

#include "commands/functions.h"
#include "core/screen.h"

// Creates t's icon windows near (def_x, def_y): finds the picture (the
// style's icon file as bitmap along IconPath or XPM along PixmapPath, else
// the client's icon window, else its icon pixmap), sizes the label for the
// icon name, registers the windows under t and grabs the icon bindings on
// them. Nothing but the flags with WF_NO_ICON.
void CreateIconWindow(ManagedWindow *t, int def_x, int def_y);

// t's icon window from the client stops being its icon (the client named
// another one): it is unmapped, no longer t's in TreskContext, and neither
// grabbed nor listened to. Nothing when t's picture window is the manager's.
void ForgetClientIconWindow(ManagedWindow *t);

// Unmaps the icon window t's WM_HINTS name when t gives up its client window,
// unless that window is not the client's to give (see GetIconWindow).
void HideHintedIconWindow(const ManagedWindow *t);

// The picture sources of CreateIconWindow; each sets the picture size (0 x 0
// when it gives nothing).
void GetBitmapFile(ManagedWindow *t);
void GetXPMFile(ManagedWindow *t);
// GetIconWindow ignores an icon window that is the client window itself, the
// root, a window the manager knows, or a window with a client's WM_STATE.
void GetIconWindow(ManagedWindow *t);
void GetIconBitmap(ManagedWindow *t);

// Paints both icon windows of t, focused (t is Scr.Hilite: the label widens
// to the whole name) or not (the label is as wide as the picture).
void DrawIconWindow(ManagedWindow *t);

// The icon name of t changed: measures it again (an icon without a picture
// widens or narrows with its name) and, while iconified, redraws the label.
void RedoIconName(ManagedWindow *t);

// Positions t's icon: a moved icon stays where the user put it (on the page
// of the frame), a position from the client's hints is taken, else the
// first free spot of the style's icon box; without a box it stays put.
void AutoPlace(ManagedWindow *t);

// Iconifies t and its transients: frames and clients are hidden, t's icon is
// created at the first time near (def_x, def_y), placed, lowered and shown on
// the current desk; the modules are told. Nothing for null.
void Iconify(ManagedWindow *t, int def_x, int def_y);

// Brings t and its transients back from the icon; a click-to-focus t gets
// the focus. The icon windows stay for the next time. Nothing for null.
void DeIconify(ManagedWindow *t);

// Writes WM_STATE on t's client: state (NormalState, IconicState,
// WithdrawnState) and the icon label window.
void SetMapStateProp(ManagedWindow *t, int state);

// "IconFont name": the font of icon labels, "fixed" when name fails.
TRESK_HANDLER(LoadIconFont);

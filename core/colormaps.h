// colormaps.h: colormap installation that follows the pointer or the focus,
// and the root-colormap pushes of interactive operations. The window whose
// colormaps are installed is colormap_win (core/globals.h): its client
// window, or the root for the root's own colormap.
#pragma once

#include "core/screen.h"

// The ColormapNotify handler: judges the event with the others of its burst
// (the ColormapNotify events handled until the queue is drained); the burst
// reinstalls the last installed colormap at most once, at
// FinishColormapNotifyBurst.
void HandleColormapNotify();

// Ends the burst of ColormapNotify events handled since the last call:
// reinstalls the last installed colormap when the burst took it away and no
// client holds the focus. Call when Xlib's event queue is drained.
void FinishColormapNotifyBurst();

// Makes tmp (null: the root) the colormap window and, unless a root push is
// open, installs its WM_COLORMAP_WINDOWS colormaps from the last to the first
// and its own colormap, skipping any equal to the one installed last.
void InstallWindowColormaps(ManagedWindow *tmp);

// InstallWindowColormaps of the present colormap window (for instance after
// its WM_COLORMAP_WINDOWS changed).
void ReInstallActiveColormap();

// Open and close a root-colormap push (interactive move and resize, menus).
// Pushes nest; closing the last installs the colormaps of the window chosen
// meanwhile.
void InstallRootColormap();
void UninstallRootColormap();

// Reads tmp's WM_COLORMAP_WINDOWS again (empty when absent).
void FetchWmColormapWindows(ManagedWindow *tmp);

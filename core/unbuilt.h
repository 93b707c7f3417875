// unbuilt.h: declarations of the stand-ins in core/unbuilt.cpp whose real
// headers do not exist yet. Move a declaration to its real header when the
// function is built.
#pragma once

#include <X11/Xlib.h>

#include "core/screen.h"

// decor/: graphics contexts and title-button images.
void CreateGCs();
void SetupButtons();
// InitPictureCMap is built: main takes it from here until it includes it itself.
#include "lib/picture.h"
// menus/: layout of every menu, and look-up by name.
void MakeMenus();
MenuDef *FindPopup(char *action);
void WaitForButtonsUp();
// virtual/: viewport and pan frames.
void MoveViewport(int newx, int newy, bool grab);
void initPanFrames();
void checkPanFrames();
// core/release.h: give a client back to the root.
void RestoreWithdrawnLocation(ManagedWindow *tmp, bool restart);
// winops/: stacking and focus.
void KeepOnTop();
void SetFocus(Window w, ManagedWindow *Fw, bool FocusByMouse);

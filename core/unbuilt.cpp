// unbuilt.cpp: stand-ins for manager functions whose subsystems are not built
// yet, so that everything links. Each does the least that keeps the caller
// correct; the file that builds the real function removes its stand-in here.
#include "core/unbuilt.h"

#include "core/colormaps.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/structure.h"

void CreateGCs() {}
void SetupButtons() {}
void MakeMenus() {}
MenuDef *FindPopup(char *) { return nullptr; }
void WaitForButtonsUp() {}
void MoveViewport(int, int, bool) {}
void initPanFrames() {}
void checkPanFrames() {}
void RestoreWithdrawnLocation(ManagedWindow *, bool) {}
void KeepOnTop() {}
void SetFocus(Window w, ManagedWindow *, bool) {
  XSetInputFocus(dpy, w, RevertToParent, lastTimestamp);
}

void HandleExpose() {}
void HandleVisibilityNotify() {}
void HandleDestroyNotify() {}
void HandleUnmapNotify() {}
void HandleMapNotify() {}
// Until windows are framed, map requests and configure requests are granted
// as asked, so that no client waits for a map that never comes.
void HandleMapRequest() { XMapWindow(dpy, Event.xmaprequest.window); }
void HandleMapRequestKeepRaised(Window) { XMapWindow(dpy, Event.xmaprequest.window); }
void HandleConfigureRequest() {
  const XConfigureRequestEvent &cre = Event.xconfigurerequest;
  XWindowChanges xwc;
  xwc.x = cre.x;
  xwc.y = cre.y;
  xwc.width = cre.width;
  xwc.height = cre.height;
  xwc.border_width = cre.border_width;
  xwc.sibling = cre.above;
  xwc.stack_mode = cre.detail;
  XConfigureWindow(dpy, cre.window, static_cast<unsigned>(cre.value_mask), &xwc);
}
void HandlePropertyNotify() {}
void HandleClientMessage() {}
void HandleShapeNotify() {}

void HandleKeyPress() {}
void HandleButtonPress() {}
void HandleEnterNotify() {}
void HandleLeaveNotify() {}
void HandleFocusIn() {}

void HandleColormapNotify() {}
void InstallWindowColormaps(ManagedWindow *) {}
void InstallRootColormap() {}
void UninstallRootColormap() {}

// errors.cpp: the X error handlers. Errors caused by windows that vanish
// while we work on them are expected and ignored; every other error is
// reported and never fatal. A lost connection ends the manager.
#include <X11/Xproto.h>

#include <cstdlib>

#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/shutdown.h"
#include "core/startup.h"

int CatchRedirectError(Display *, XErrorEvent *) {
  tresk_msg(ERR, "CatchRedirectError", "another WM is running");
  exit(1);
}

int CatchFatal(Display *) {
  // The connection is gone: the exit path must not talk to the server again,
  // or Xlib calls this handler once more for every request.
  x_connection_lost = true;
  Done(0, nullptr);
}

int TreskErrorHandler(Display *, XErrorEvent *event) {
  // Races with clients that destroy their windows while we handle them.
  if (event->error_code == BadWindow || event->error_code == BadDrawable) return 0;
  switch (event->request_code) {
    case X_GetGeometry:
    case X_SetInputFocus:
    case X_GrabButton:
    case X_ChangeWindowAttributes:
    case X_InstallColormap:
    // Destroy: the client ended on its own between our look and the kill.
    case X_KillClient:
      return 0;
    default:
      break;
  }
  tresk_msg(ERR, "TreskErrorHandler", "*** internal error ***");
  tresk_msg(ERR, "TreskErrorHandler", "Request %d, Error %d, EventType: %d",
            event->request_code, event->error_code, last_event_type);
  return 0;
}

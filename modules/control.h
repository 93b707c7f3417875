// control.h: the control socket. At start-up the manager listens on
// "control" in its private socket directory and names the path in the root
// property _TRESKVANE_SOCKET; each connection (treskvane-msg, scripts) is put
// into a module slot and served exactly like a module. Slots: modules/modules.h.
#pragma once

#include <sys/select.h>

// The root window property that holds the control socket's path.
constexpr const char *CONTROL_SOCKET_PROPERTY = "_TRESKVANE_SOCKET";
// The slot name of control connections (KillModule and SendToModule patterns).
constexpr const char *CONTROL_SLOT_NAME = "treskvane-msg";

// Creates the listener in the socket directory (initModules made it) and
// writes its path into the root property. A failure is reported; the manager
// then runs without a control socket.
void InitControlSocket();

// Adds the listener to in_fdset; returns 1 + its descriptor, or 0.
int AddControlFds(fd_set *in_fdset);

// Accepts the waiting connections when the listener is ready: a peer of
// another user is refused, the others get a module slot each.
void ServeControl(const fd_set *in_fdset);

// Closes the listener, removes its socket file and (while the X connection
// lives) the root property. Called at shutdown and restart.
void CloseControlSocket();

// control.cpp: the control socket's listener and root property. Accepted
// connections are checked for the peer's uid (SO_PEERCRED) and handed to
// AdoptModuleConnection; from then on modules/modules.cpp serves them.
#include "modules/control.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/shutdown.h"
#include "lib/transport.h"
#include "modules/modules.h"

namespace {

int listener = -1;
std::string socket_path;
// Kept open so that a connection can still be taken and closed when the
// process has run out of descriptors; otherwise the listener would stay
// readable and the main loop would spin.
int reserve_fd = -1;

// Connections accepted per wake-up, so that a burst cannot hold the loop.
constexpr int kAcceptsPerWakeup = 16;

void OpenReserve() {
  if (reserve_fd < 0) reserve_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Out of descriptors: take the waiting connection with the reserve and close it.
void ShedConnection() {
  if (reserve_fd < 0) return;
  close(reserve_fd);
  reserve_fd = -1;
  int c = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (c >= 0) close(c);
  OpenReserve();
}

}  // namespace

void InitControlSocket() {
  char path[256];
  listener = tresk_control_listen(path, sizeof(path));
  if (listener < 0) {
    tresk_msg(ERR, "InitControlSocket", "no control socket: %s", strerror(errno));
    return;
  }
  if (listener >= MODULE_FD_LIMIT) {
    close(listener);
    unlink(path);
    listener = -1;
    return;
  }
  socket_path = path;
  OpenReserve();
  Atom property = XInternAtom(dpy, CONTROL_SOCKET_PROPERTY, False);
  XChangeProperty(dpy, Scr.RootWindow, property, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(socket_path.c_str()),
                  static_cast<int>(socket_path.size()));
}

int AddControlFds(fd_set *in_fdset) {
  if (listener < 0) return 0;
  FD_SET(listener, in_fdset);
  return listener + 1;
}

void ServeControl(const fd_set *in_fdset) {
  if (listener < 0 || !FD_ISSET(listener, in_fdset)) return;
  for (int n = 0; n < kAcceptsPerWakeup && listener >= 0; n++) {
    int fd;
    uid_t uid;
    int rc = tresk_accept(listener, &fd, &uid);
    if (rc == ACCEPT_AGAIN) return;
    if (rc == ACCEPT_FOREIGN) {
      tresk_msg(ERR, "ServeControl", "refused a control connection from uid %ld",
                static_cast<long>(uid));
      continue;
    }
    if (rc == ACCEPT_FAILED) {
      if (errno == EMFILE || errno == ENFILE) {
        tresk_msg(ERR, "ServeControl", "out of descriptors: control connection refused");
        ShedConnection();
      }
      return;
    }
    AdoptModuleConnection(fd, CONTROL_SLOT_NAME);
  }
}

void CloseControlSocket() {
  if (listener >= 0) close(listener);
  listener = -1;
  if (reserve_fd >= 0) close(reserve_fd);
  reserve_fd = -1;
  if (socket_path.empty()) return;
  unlink(socket_path.c_str());
  socket_path.clear();
  if (!x_connection_lost && dpy != nullptr) {
    XDeleteProperty(dpy, Scr.RootWindow, XInternAtom(dpy, CONTROL_SOCKET_PROPERTY, False));
    XFlush(dpy);
  }
}

// transport.cpp: the module sockets. The directory is private to the user
// (mkdtemp makes it 0700) and both ends check the peer's uid, so another local
// user can neither connect to a module socket nor pose as the manager.
#include "lib/transport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_dir;  // the manager's socket directory, empty when none

// Longest directory that leaves room for "/%.8x.pip" in sun_path.
constexpr size_t kMaxDir = sizeof(sockaddr_un::sun_path) - 1 - 13;

bool MakeAddress(sockaddr_un *addr, const char *dir, int number) {
  memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  return tresk_pipe_path(addr->sun_path, sizeof(addr->sun_path), dir, number) == 0;
}

bool IsPipeName(const char *name) {
  if (strcmp(name, TRESK_CONTROL_NAME) == 0) return true;
  size_t n = strlen(name);
  if (n != 12 || strcmp(name + 8, ".pip") != 0) return false;
  for (size_t i = 0; i < 8; i++)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

}  // namespace

int tresk_pipe_path(char *buf, size_t size, const char *dir, int number) {
  if (dir == nullptr || *dir == '\0') return -1;
  int n = snprintf(buf, size, "%s/%.8x.pip", dir, static_cast<unsigned>(number));
  if (n < 0 || static_cast<size_t>(n) >= size) return -1;
  return 0;
}

int tresk_pipe_dir_create() {
  const char *base = getenv("XDG_RUNTIME_DIR");
  if (base == nullptr || *base == '\0' || strlen(base) + 18 > kMaxDir) base = "/tmp";
  std::string templ = std::string(base) + "/treskvane-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return -1;
  if (setenv(TRESK_PIPE_DIR_ENV, templ.c_str(), 1) != 0) {
    int saved = errno;
    rmdir(templ.c_str());
    errno = saved;
    return -1;
  }
  g_dir = templ;
  return 0;
}

const char *tresk_pipe_dir() { return g_dir.empty() ? nullptr : g_dir.c_str(); }

void tresk_pipe_dir_remove() {
  if (g_dir.empty()) return;
  // Only socket names of our own format are removed: the directory is ours,
  // but nothing else in it was made by us.
  if (DIR *d = opendir(g_dir.c_str())) {
    while (dirent *e = readdir(d)) {
      if (IsPipeName(e->d_name)) unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
  }
  rmdir(g_dir.c_str());
  g_dir.clear();
}

void tresk_pipe_unlink(int number) {
  char path[sizeof(sockaddr_un::sun_path)];
  if (tresk_pipe_path(path, sizeof(path), tresk_pipe_dir(), number) == 0) unlink(path);
}

namespace {

// A non-blocking, close-on-exec listener bound to addr; -1 with errno set.
int Listen(const sockaddr_un &addr, int backlog) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  unlink(addr.sun_path);  // a stale socket of an earlier process with this directory
  if (bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0 ||
      listen(fd, backlog) != 0) {
    int saved = errno;
    close(fd);
    unlink(addr.sun_path);
    errno = saved;
    return -1;
  }
  return fd;
}

// Connects a blocking, close-on-exec socket to addr and checks that the
// listener runs as our effective user; -1 with errno set.
int Connect(const sockaddr_un &addr) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EISCONN) rc = 0;  // an interrupted connect that completed
  if (rc == 0) {
    ucred cred;
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
      rc = -1;
    } else if (cred.uid != geteuid()) {
      rc = -1;
      errno = EPERM;
    }
  }
  if (rc != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

int tresk_pipe(int fds[2], int number) {
  fds[0] = fds[1] = -1;
  sockaddr_un addr;
  if (!MakeAddress(&addr, tresk_pipe_dir(), number)) return -1;
  int fd = Listen(addr, 4);
  if (fd < 0) return -1;
  fds[0] = fds[1] = fd;
  return 0;
}

int tresk_control_listen(char *path, size_t size) {
  const char *dir = tresk_pipe_dir();
  sockaddr_un addr;
  memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  if (dir == nullptr) {
    errno = ENOENT;
    return -1;
  }
  int n = snprintf(addr.sun_path, sizeof(addr.sun_path), "%s/%s", dir, TRESK_CONTROL_NAME);
  if (n < 0 || static_cast<size_t>(n) >= sizeof(addr.sun_path) || static_cast<size_t>(n) >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = Listen(addr, 16);
  if (fd >= 0) memcpy(path, addr.sun_path, static_cast<size_t>(n) + 1);
  return fd;
}

int tresk_connect(const char *path) {
  sockaddr_un addr;
  memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  if (path == nullptr || strlen(path) >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  strcpy(addr.sun_path, path);
  return Connect(addr);
}

int tresk_accept(int listener, int *fd, uid_t *peer_uid) {
  *fd = -1;
  int c = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (c < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
      return ACCEPT_AGAIN;
    return ACCEPT_FAILED;
  }
  ucred cred;
  socklen_t len = sizeof(cred);
  if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred)) {
    close(c);
    *peer_uid = static_cast<uid_t>(-1);
    return ACCEPT_FOREIGN;
  }
  if (cred.uid != geteuid()) {
    close(c);
    *peer_uid = cred.uid;
    return ACCEPT_FOREIGN;
  }
  *fd = c;
  return ACCEPT_OK;
}

int module_pipe(int fds[2], int number) {
  fds[0] = fds[1] = -1;
  sockaddr_un addr;
  if (!MakeAddress(&addr, getenv(TRESK_PIPE_DIR_ENV), number)) return -1;
  int fd = Connect(addr);
  if (fd < 0) return -1;
  fds[0] = fds[1] = fd;
  return 0;
}

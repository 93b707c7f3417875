// helpers.cpp: short sleeps, the host name, and the X11ROOT prefix of
// absolute paths.
#include "core/helpers.h"

#include <sys/select.h>
#include <sys/utsname.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

void sleep_a_little(int microseconds) {
  if (microseconds <= 0) return;
  struct timeval tv;
  tv.tv_sec = microseconds / 1000000;
  tv.tv_usec = microseconds % 1000000;
  // A signal (a child ending) cuts the wait short; Linux leaves the rest in tv.
  while (select(0, nullptr, nullptr, nullptr, &tv) < 0 && errno == EINTR) {
  }
}

void mygethostname(char *buffer, int size) {
  struct utsname name;
  if (size <= 0) return;
  if (uname(&name) < 0) {
    buffer[0] = '\0';
    return;
  }
  strncpy(buffer, name.nodename, static_cast<size_t>(size));
}

const char *__OS2RedirRoot(const char *path) {
  static char buffer[300];
  if (path == nullptr) return path;
  // A drive letter and a colon already name a root of their own.
  if (isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') return path;
  if (path[0] != '/' && path[0] != '\\') return path;
  const char *root = getenv("X11ROOT");
  if (root == nullptr) return path;
  size_t need = strlen(root) + 1 + strlen(path) + 1;
  if (need > sizeof(buffer)) return path;
  strcpy(buffer, root);
  strcat(buffer, path);
  return buffer;
}

// iconfile.cpp: findIconFile, the search of one file along a colon-separated
// directory list. The buffer is sized once for the longest candidate (one
// element, "/", the name and ".gz") so no candidate ever needs a reallocation.
#include "lib/iconfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/safemalloc.h"

namespace {
bool trace = true;
}  // namespace

void SetFindIconFileTrace(bool on) { trace = on; }

std::string ModuleSearchText(const char *pathlist) {
  std::vector<std::string> dirs;
  for (const char *p = pathlist; p != nullptr && *p != '\0';) {
    const char *colon = strchr(p, ':');
    size_t n = colon ? static_cast<size_t>(colon - p) : strlen(p);
    if (n > 0) dirs.emplace_back(p, n);
    p = colon ? colon + 1 : p + n;
  }
  if (dirs.empty()) return "nowhere";
  std::string out;
  for (size_t i = 0; i < dirs.size(); i++) {
    if (i > 0) out += i + 1 == dirs.size() ? " and " : ", ";
    out += dirs[i];
  }
  return out;
}

char *findIconFile(const char *name, const char *pathlist, int mode) {
  size_t name_len = name ? strlen(name) : 0;
  size_t path_len = pathlist ? strlen(pathlist) : 0;
  char *buffer = static_cast<char *>(safemalloc(static_cast<int>(path_len + name_len + 10)));
  buffer[0] = '\0';

  if (name != nullptr && name[0] == '/') {
    memcpy(buffer, name, name_len + 1);
    return buffer;
  }
  if (pathlist == nullptr || pathlist[0] == '\0') {
    if (name != nullptr) memcpy(buffer, name, name_len + 1);
    return buffer;
  }

  const char *element = pathlist;
  for (;;) {
    const char *colon = strchr(element, ':');
    size_t element_len = colon ? static_cast<size_t>(colon - element) : strlen(element);
    memcpy(buffer, element, element_len);
    buffer[element_len] = '/';
    size_t len = element_len + 1;
    if (name != nullptr) {
      memcpy(buffer + len, name, name_len);
      len += name_len;
    }
    buffer[len] = '\0';
    if (trace) fprintf(stderr, "findIconfile: %s\n", buffer);
    if (access(buffer, mode) == 0) return buffer;
    // libXpm reads compressed files itself, so a .gz twin counts as found.
    memcpy(buffer + len, ".gz", 4);
    if (access(buffer, mode) == 0) return buffer;
    if (colon == nullptr) break;
    element = colon + 1;
  }
  free(buffer);
  return nullptr;
}

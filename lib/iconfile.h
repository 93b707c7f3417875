// iconfile.h: findIconFile, the search of a file along a colon-separated
// directory list (pixmaps, icons and module programs). Pure logic: it tests
// candidates with access() and never calls Xlib. Loading the found images is
// lib/picture.h; the path settings themselves are commands/settings.h.
#pragma once

#include <string>

// Access modes for findIconFile, as access() takes them.
constexpr int ICON_FILE_READABLE = 4;    // images
constexpr int ICON_FILE_EXECUTABLE = 1;  // module programs

// Finds name along pathlist. Both may be absent. A name that begins with "/"
// is returned as it is, untested. Otherwise every element of pathlist, left
// to right, gives the candidate element + "/" + name and then that candidate
// with ".gz" appended; each candidate is announced on standard error as
// "findIconfile: CANDIDATE" and the first that passes access(candidate, mode)
// is returned. No element matching gives null. An absent or empty pathlist
// gives a copy of name (relative, untested), or "" when name is absent.
// The result is safemalloc'd; the caller frees it.
char *findIconFile(const char *name, const char *pathlist, int mode);

// The directories of pathlist for a message: "/a, /b and ./" ("nowhere" for
// an empty list).
std::string ModuleSearchText(const char *pathlist);

// Whether findIconFile writes "findIconfile: CANDIDATE" for every candidate
// (on by default; a configuration check turns it off).
void SetFindIconFileTrace(bool on);

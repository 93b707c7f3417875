// names.h: a client's window and icon names as UTF-8: _NET_WM_NAME and
// _NET_WM_ICON_NAME when present, else WM_NAME and WM_ICON_NAME decoded by
// their type. Capture and property changes (core/capture.cpp,
// core/structure.cpp) read names only through here.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Interns the atoms the name reads use (at start-up, with the others).
void InternNameAtoms();

// Reads the window name (icon false) or the icon name (icon true) of w into
// utf8: the non-empty UTF8_STRING _NET_WM_NAME / _NET_WM_ICON_NAME, else
// WM_NAME / WM_ICON_NAME decoded by its type. Always valid UTF-8, at most
// kMaxNameBytes long. Returns false when neither property is there.
bool ReadClientName(Window w, bool icon, std::string &utf8);

// One name property as read: whether it is there (format 8), its type and bytes.
struct NameProperty {
  bool Present = false;
  Atom Type = None;
  std::string Bytes;
};

// ReadClientName from the two properties read already: net (_NET_WM_NAME or
// _NET_WM_ICON_NAME) and icccm (WM_NAME or WM_ICON_NAME).
bool ClientNameFrom(const NameProperty &net, const NameProperty &icccm, std::string &utf8);

// The atom of _NET_WM_NAME (icon false) or _NET_WM_ICON_NAME (icon true).
Atom NetNameAtom(bool icon);

// The ICCCM text property bytes of the given type as UTF-8: STRING as
// Latin-1, UTF8_STRING repaired, COMPOUND_TEXT and other encodings through
// the locale (Latin-1 when the locale cannot convert them).
std::string DecodeTextProperty(Atom type, const std::string &bytes);

// Whether a PropertyNotify for atom changes the window name (*icon false)
// or the icon name (*icon true).
bool IsNameProperty(Atom atom, bool *icon);

// A safemalloc'd copy of a name, for the char* fields of ManagedWindow.
char *CopyName(const std::string &name);

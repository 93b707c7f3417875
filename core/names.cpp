// names.cpp: reading client names as UTF-8 (the _NET names first, the ICCCM
// names decoded by type) and repairing what is not valid UTF-8. The byte
// work is lib/utf8logic.cpp's.
#include "core/names.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

#include "core/globals.h"
#include "core/properties.h"
#include "lib/safemalloc.h"
#include "lib/utf8logic.h"

namespace {

Atom net_wm_name = None;
Atom net_wm_icon_name = None;
Atom utf8_string = None;

// The locale's conversion of an encoded text property (COMPOUND_TEXT, the
// locale's own encoding) to UTF-8; false when the locale cannot convert it.
bool ConvertThroughLocale(Atom type, const std::string &bytes, std::string &out) {
  XTextProperty prop;
  prop.value = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
  prop.encoding = type;
  prop.format = 8;
  prop.nitems = bytes.size();
  char **list = nullptr;
  int count = 0;
  // A positive result counts characters the locale had no mapping for; the
  // list still holds the rest.
  if (Xutf8TextPropertyToTextList(dpy, &prop, &list, &count) < 0 || list == nullptr) return false;
  out.clear();
  for (int i = 0; i < count; i++) {
    if (list[i]) out += list[i];
  }
  XFreeStringList(list);
  return true;
}

}  // namespace

void InternNameAtoms() {
  const char *names[] = {"_NET_WM_NAME", "_NET_WM_ICON_NAME", "UTF8_STRING"};
  Atom atoms[3] = {None, None, None};
  XInternAtoms(dpy, const_cast<char **>(names), 3, False, atoms);
  net_wm_name = atoms[0];
  net_wm_icon_name = atoms[1];
  utf8_string = atoms[2];
}

std::string DecodeTextProperty(Atom type, const std::string &bytes) {
  if (type == XA_STRING) return Latin1ToUtf8(bytes);
  if (type == utf8_string) return RepairUtf8(bytes);
  std::string converted;
  if (ConvertThroughLocale(type, bytes, converted)) return RepairUtf8(converted);
  return Latin1ToUtf8(bytes);
}

bool ClientNameFrom(const NameProperty &net, const NameProperty &icccm, std::string &utf8) {
  if (net.Present && net.Type == utf8_string) {
    utf8 = RepairUtf8(net.Bytes);
    if (!utf8.empty()) return true;
  }
  if (!icccm.Present) return false;
  utf8 = DecodeTextProperty(icccm.Type, icccm.Bytes);
  return true;
}

bool ReadClientName(Window w, bool icon, std::string &utf8) {
  NameProperty net, icccm;
  net.Present = GetPropertyText(w, NetNameAtom(icon), net.Bytes, &net.Type);
  if (!(net.Present && net.Type == utf8_string)) net.Present = false;
  // The ICCCM name is read only when the _NET name does not do.
  if (net.Present && ClientNameFrom(net, icccm, utf8)) return true;
  icccm.Present =
      GetPropertyText(w, icon ? XA_WM_ICON_NAME : XA_WM_NAME, icccm.Bytes, &icccm.Type);
  return ClientNameFrom(net, icccm, utf8);
}

Atom NetNameAtom(bool icon) { return icon ? net_wm_icon_name : net_wm_name; }

bool IsNameProperty(Atom atom, bool *icon) {
  if (atom == XA_WM_NAME || (atom == net_wm_name && atom != None)) {
    *icon = false;
    return true;
  }
  if (atom == XA_WM_ICON_NAME || (atom == net_wm_icon_name && atom != None)) {
    *icon = true;
    return true;
  }
  return false;
}

char *CopyName(const std::string &name) {
  char *s = static_cast<char *>(safemalloc(static_cast<int>(name.size() + 1)));
  memcpy(s, name.c_str(), name.size() + 1);
  return s;
}

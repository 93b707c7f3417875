// properties.cpp: checked reads of X properties into plain values.
#include "core/properties.h"

#include <X11/Xatom.h>

#include "core/globals.h"

// A property longer than max_items is cut there and the read still succeeds. The server then keeps
// it even with del, because it deletes only when nothing is left unread.
bool GetProperty32(Window w, Atom prop, Atom req_type, long max_items, bool del,
                   std::vector<long> &values) {
  values.clear();
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long nitems = 0, bytes_after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(dpy, w, prop, 0, max_items, del ? True : False, req_type, &actual_type,
                         &actual_format, &nitems, &bytes_after, &data) != Success)
    return false;
  // Success alone does not mean the property is there: a missing one or one of another type also
  // returns it, so the type and format decide. A property with no items passes and leaves values
  // empty.
  bool ok = data != nullptr && actual_type == req_type && actual_format == 32;
  if (ok) {
    // Xlib hands 32-bit items back as longs.
    const long *items = reinterpret_cast<const long *>(data);
    values.assign(items, items + nitems);
  }
  // Outside the check above, because a reply that was turned down can still carry a buffer.
  if (data) XFree(data);
  return ok;
}

bool GetProperty32AnyType(Window w, Atom prop, long max_items, Atom *type,
                          std::vector<long> &values) {
  values.clear();
  *type = None;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long nitems = 0, bytes_after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(dpy, w, prop, 0, max_items, False, AnyPropertyType, &actual_type,
                         &actual_format, &nitems, &bytes_after, &data) != Success)
    return false;
  // With no type asked for there is none to compare; None is how the reply marks a missing
  // property.
  bool ok = data != nullptr && actual_type != None && actual_format == 32;
  if (ok) {
    const long *items = reinterpret_cast<const long *>(data);
    values.assign(items, items + nitems);
    *type = actual_type;
  }
  if (data) XFree(data);
  return ok;
}

bool GetPropertyString(Window w, Atom prop, std::string &value) {
  Atom type = None;
  return GetPropertyText(w, prop, value, &type);
}

bool GetPropertyText(Window w, Atom prop, std::string &value, Atom *type) {
  value.clear();
  *type = None;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long nitems = 0, bytes_after = 0;
  unsigned char *data = nullptr;
  // The length counts 32-bit units, so up to 262144 bytes are read and the rest is dropped.
  if (XGetWindowProperty(dpy, w, prop, 0, 65536, False, AnyPropertyType, &actual_type,
                         &actual_format, &nitems, &bytes_after, &data) != Success)
    return false;
  bool ok = data != nullptr && actual_format == 8;
  if (ok) {
    // Taken by length, so zero bytes inside the value are kept.
    value.assign(reinterpret_cast<const char *>(data), nitems);
    *type = actual_type;
  }
  if (data) XFree(data);
  return ok;
}

bool WindowExists(Window w) {
  Window root;
  int x, y;
  unsigned int width, height, bw, depth;
  // A failed request also reaches the X error handler, which must return for the 0 to arrive here.
  return XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &bw, &depth) != 0;
}

bool HasClientState(Window w) {
  std::vector<long> state;
  // The property's type is the same atom as its name. The empty test protects state[0], since a
  // read of no items succeeds.
  if (!GetProperty32(w, _XA_WM_STATE, _XA_WM_STATE, 1, false, state) || state.empty())
    return false;
  return state[0] == NormalState || state[0] == IconicState;
}

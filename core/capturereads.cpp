// capturereads.cpp: the capture batch (see capturereads.h): the table of the
// properties read, sending every request of a window before waiting for the
// first reply, and the decoders that turn the replies into what Xlib's
// readers give.
#include "core/capturereads.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "core/ewmh.h"
#include "core/globals.h"
#include "core/names.h"
#include "core/neticon.h"

namespace {

// One property read: its atom, the type asked for (AnyPropertyType: any)
// and the most 32-bit units wanted.
struct PropertyRead {
  Atom Property;
  Atom Type;
  uint32_t Length;
};

// The rows in CaptureProp order. The lengths are those of the Xlib readers
// each property used to be read with.
void FillTable(PropertyRead (&table)[CP_COUNT]) {
  table[CP_WM_NAME] = {XA_WM_NAME, AnyPropertyType, 65536};
  table[CP_WM_ICON_NAME] = {XA_WM_ICON_NAME, AnyPropertyType, 65536};
  table[CP_NET_WM_NAME] = {NetNameAtom(false), AnyPropertyType, 65536};
  table[CP_NET_WM_ICON_NAME] = {NetNameAtom(true), AnyPropertyType, 65536};
  table[CP_WM_CLASS] = {XA_WM_CLASS, XA_STRING, 8192};
  table[CP_WM_HINTS] = {XA_WM_HINTS, XA_WM_HINTS, 9};
  table[CP_WM_NORMAL_HINTS] = {XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 18};
  table[CP_WM_TRANSIENT_FOR] = {XA_WM_TRANSIENT_FOR, XA_WINDOW, 1};
  table[CP_WM_PROTOCOLS] = {_XA_WM_PROTOCOLS, AnyPropertyType, 1000000};
  table[CP_WM_COLORMAP_WINDOWS] = {_XA_WM_COLORMAP_WINDOWS, XA_WINDOW, 1000000};
  table[CP_WM_COMMAND] = {XA_WM_COMMAND, AnyPropertyType, 1000000};
  table[CP_WM_DESKTOP] = {_XA_WM_DESKTOP, _XA_WM_DESKTOP, 1};
  table[CP_MOTIF_WM_HINTS] = {_XA_MwmAtom, _XA_MwmAtom, 20};
  table[CP_OL_WIN_ATTR] = {_XA_OL_WIN_ATTR, _XA_OL_WIN_ATTR, 20};
  table[CP_OL_DECOR_ADD] = {_XA_OL_DECOR_ADD, XA_ATOM, 20};
  table[CP_OL_DECOR_DEL] = {_XA_OL_DECOR_DEL, XA_ATOM, 20};
  // The desktop hints; the state list is cut short, so a huge one costs nothing.
  const EwmhCaptureAtoms net = EwmhAtomsForCapture();
  table[CP_NET_WM_WINDOW_TYPE] = {net.WindowType, XA_ATOM, 32};
  table[CP_NET_WM_STATE] = {net.State, XA_ATOM, 64};
  table[CP_NET_WM_DESKTOP] = {net.Desktop, XA_CARDINAL, 1};
  table[CP_NET_WM_STRUT_PARTIAL] = {net.StrutPartial, XA_CARDINAL, 12};
  table[CP_NET_WM_STRUT] = {net.Strut, XA_CARDINAL, 4};
  table[CP_TRESK_RESTORE] = {net.Restore, XA_CARDINAL, 8};
  table[CP_NET_WM_ICON] = {net.Icon, XA_CARDINAL, kNetIconReadItems};
}

void TakeProperty(xcb_get_property_reply_t *r, Atom asked_type, CapturedProperty *p) {
  if (!r || r->type == XCB_ATOM_NONE) return;
  p->Type = r->type;
  p->Format = r->format;
  // A property of another type than asked for comes without its value.
  if (asked_type != AnyPropertyType && r->type != asked_type) return;
  p->Present = true;
  p->Items = r->value_len;
  const int bytes = xcb_get_property_value_length(r);
  const auto *v = static_cast<const uint8_t *>(xcb_get_property_value(r));
  if (bytes > 0 && v) p->Bytes.assign(v, v + bytes);
}

Visual *VisualOf(xcb_visualid_t id) {
  for (int s = 0; s < ScreenCount(dpy); s++) {
    Screen *screen = ScreenOfDisplay(dpy, s);
    for (int d = 0; d < screen->ndepths; d++)
      for (int v = 0; v < screen->depths[d].nvisuals; v++)
        if (screen->depths[d].visuals[v].visualid == id) return &screen->depths[d].visuals[v];
  }
  return nullptr;
}

Screen *ScreenOfRoot(Window root) {
  for (int s = 0; s < ScreenCount(dpy); s++)
    if (RootWindow(dpy, s) == root) return ScreenOfDisplay(dpy, s);
  return nullptr;
}

// XGetWindowAttributes from the two replies it is made of.
void FillAttributes(const xcb_get_window_attributes_reply_t *a, const xcb_get_geometry_reply_t *g,
                    XWindowAttributes *out) {
  out->x = g->x;
  out->y = g->y;
  out->width = g->width;
  out->height = g->height;
  out->border_width = g->border_width;
  out->depth = g->depth;
  out->root = g->root;
  out->screen = ScreenOfRoot(g->root);
  out->visual = VisualOf(a->visual);
  out->c_class = a->_class;
  out->bit_gravity = a->bit_gravity;
  out->win_gravity = a->win_gravity;
  out->backing_store = a->backing_store;
  out->backing_planes = a->backing_planes;
  out->backing_pixel = a->backing_pixel;
  out->save_under = a->save_under;
  out->colormap = a->colormap;
  out->map_installed = a->map_is_installed;
  out->map_state = a->map_state;
  out->all_event_masks = a->all_event_masks;
  out->your_event_mask = a->your_event_mask;
  out->do_not_propagate_mask = a->do_not_propagate_mask;
  out->override_redirect = a->override_redirect;
}

}  // namespace

std::vector<RootChildFacts> ReadRootChildren(const Window *windows, unsigned n) {
  std::vector<RootChildFacts> out(n);
  xcb_connection_t *c = XGetXCBConnection(dpy);
  std::vector<xcb_get_window_attributes_cookie_t> attrs(n);
  std::vector<xcb_get_geometry_cookie_t> geoms(n);
  std::vector<xcb_get_property_cookie_t> hints(n), states(n);
  for (unsigned i = 0; i < n; i++) {
    const xcb_window_t w = static_cast<xcb_window_t>(windows[i]);
    attrs[i] = xcb_get_window_attributes(c, w);
    geoms[i] = xcb_get_geometry(c, w);
    hints[i] = xcb_get_property(c, 0, w, XA_WM_HINTS, XA_WM_HINTS, 0, 9);
    states[i] = xcb_get_property(c, 0, w, static_cast<xcb_atom_t>(_XA_WM_STATE),
                                 static_cast<xcb_atom_t>(_XA_WM_STATE), 0, 3);
  }
  for (unsigned i = 0; i < n; i++) {
    xcb_generic_error_t *error = nullptr;
    xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, attrs[i], &error);
    free(error);
    if (a) {
      out[i].Exists = true;
      out[i].OverrideRedirect = a->override_redirect != 0;
      out[i].MapState = a->map_state;
    }
    free(a);
    error = nullptr;
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, geoms[i], &error);
    free(error);
    if (g) {
      out[i].X = g->x;
      out[i].Y = g->y;
    }
    free(g);
    error = nullptr;
    xcb_get_property_reply_t *h = xcb_get_property_reply(c, hints[i], &error);
    free(error);
    TakeProperty(h, XA_WM_HINTS, &out[i].WmHints);
    free(h);
    error = nullptr;
    xcb_get_property_reply_t *s = xcb_get_property_reply(c, states[i], &error);
    free(error);
    TakeProperty(s, _XA_WM_STATE, &out[i].WmState);
    free(s);
  }
  return out;
}

std::vector<long> CapturedProperty::Longs() const {
  std::vector<long> out;
  if (Format != 32) return out;
  const size_t n = Bytes.size() / 4;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) {
    int32_t v;
    memcpy(&v, Bytes.data() + 4 * i, 4);
    out.push_back(static_cast<long>(v));  // Xlib sign-extends 32-bit items
  }
  return out;
}

bool CapturedProperty::Is32(Atom type) const {
  return Present && Format == 32 && (type == AnyPropertyType || Type == type);
}

CaptureCookies SendCaptureReads(Window w) {
  CaptureCookies sent;
  xcb_connection_t *c = XGetXCBConnection(dpy);
  PropertyRead table[CP_COUNT];
  FillTable(table);
  const xcb_window_t win = static_cast<xcb_window_t>(w);
  sent.Attributes = xcb_get_window_attributes(c, win).sequence;
  sent.Geometry = xcb_get_geometry(c, win).sequence;
  sent.Tree = xcb_query_tree(c, win).sequence;
  if (ShapesSupported) sent.Shape = xcb_shape_query_extents(c, win).sequence;
  for (int i = 0; i < CP_COUNT; i++)
    sent.Props[i] = xcb_get_property(c, 0, win, static_cast<xcb_atom_t>(table[i].Property),
                                     static_cast<xcb_atom_t>(table[i].Type), 0, table[i].Length)
                        .sequence;
  return sent;
}

CaptureReplies CollectCaptureReplies(const CaptureCookies &sent) {
  CaptureReplies out;
  xcb_connection_t *c = XGetXCBConnection(dpy);
  PropertyRead table[CP_COUNT];
  FillTable(table);
  // The errors of a gone window come back with the replies, not to the
  // error handler.
  xcb_generic_error_t *error = nullptr;
  xcb_get_window_attributes_reply_t *a =
      xcb_get_window_attributes_reply(c, {sent.Attributes}, &error);
  free(error);
  error = nullptr;
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, {sent.Geometry}, &error);
  free(error);
  error = nullptr;
  if (a && g) {
    out.Exists = true;
    FillAttributes(a, g, &out.Attributes);
  }
  free(a);
  free(g);
  xcb_query_tree_reply_t *t = xcb_query_tree_reply(c, {sent.Tree}, &error);
  free(error);
  error = nullptr;
  if (t) out.Parent = t->parent;
  free(t);
  if (ShapesSupported) {
    xcb_shape_query_extents_reply_t *s = xcb_shape_query_extents_reply(c, {sent.Shape}, &error);
    free(error);
    error = nullptr;
    if (s) out.Shaped = s->bounding_shaped != 0;
    free(s);
  }
  for (int i = 0; i < CP_COUNT; i++) {
    xcb_get_property_reply_t *r = xcb_get_property_reply(c, {sent.Props[i]}, &error);
    free(error);
    error = nullptr;
    TakeProperty(r, table[i].Type, &out.Props[i]);
    free(r);
  }
  return out;
}

CaptureReplies ReadForCapture(Window w) { return CollectCaptureReplies(SendCaptureReads(w)); }

XWMHints *CapturedWmHints(const CapturedProperty &p) {
  // Xlib takes an old record without the window group (8 items) too.
  if (!p.Is32(XA_WM_HINTS) || p.Items < 8) return nullptr;
  const std::vector<long> v = p.Longs();
  auto *h = static_cast<XWMHints *>(calloc(1, sizeof(XWMHints)));
  if (!h) return nullptr;
  h->flags = v[0];
  h->input = v[1] ? True : False;
  h->initial_state = static_cast<int>(v[2]);
  h->icon_pixmap = static_cast<Pixmap>(v[3]);
  h->icon_window = static_cast<Window>(v[4]);
  h->icon_x = static_cast<int>(v[5]);
  h->icon_y = static_cast<int>(v[6]);
  h->icon_mask = static_cast<Pixmap>(v[7]);
  h->window_group = v.size() >= 9 ? static_cast<XID>(v[8]) : 0;
  return h;
}

bool CapturedSizeHints(const CapturedProperty &p, XSizeHints *hints, long *supplied) {
  // Pre-ICCCM records have 15 items: no base size and gravity.
  if (!p.Is32(XA_WM_SIZE_HINTS) || p.Items < 15) return false;
  const std::vector<long> v = p.Longs();
  hints->flags = v[0];
  hints->x = static_cast<int>(v[1]);
  hints->y = static_cast<int>(v[2]);
  hints->width = static_cast<int>(v[3]);
  hints->height = static_cast<int>(v[4]);
  hints->min_width = static_cast<int>(v[5]);
  hints->min_height = static_cast<int>(v[6]);
  hints->max_width = static_cast<int>(v[7]);
  hints->max_height = static_cast<int>(v[8]);
  hints->width_inc = static_cast<int>(v[9]);
  hints->height_inc = static_cast<int>(v[10]);
  hints->min_aspect.x = static_cast<int>(v[11]);
  hints->min_aspect.y = static_cast<int>(v[12]);
  hints->max_aspect.x = static_cast<int>(v[13]);
  hints->max_aspect.y = static_cast<int>(v[14]);
  *supplied = USPosition | USSize | PAllHints;
  if (v.size() >= 18) {
    hints->base_width = static_cast<int>(v[15]);
    hints->base_height = static_cast<int>(v[16]);
    hints->win_gravity = static_cast<int>(v[17]);
    *supplied |= PBaseSize | PWinGravity;
  }
  hints->flags &= *supplied;
  return true;
}

bool CapturedClassHint(const CapturedProperty &p, XClassHint *hint) {
  if (!p.Present || p.Format != 8 || p.Type != XA_STRING) return false;
  // The value as Xlib hands it over: with a NUL after the last byte.
  std::string data(reinterpret_cast<const char *>(p.Bytes.data()), p.Bytes.size());
  const char *s = data.c_str();
  size_t len_name = strlen(s);
  size_t class_at = len_name + 1;
  if (len_name == data.size()) class_at = len_name;  // no NUL: the class is empty
  const char *res_class = s + class_at;
  hint->res_name = static_cast<char *>(malloc(len_name + 1));
  hint->res_class = static_cast<char *>(malloc(strlen(res_class) + 1));
  if (!hint->res_name || !hint->res_class) {
    free(hint->res_name);
    free(hint->res_class);
    hint->res_name = hint->res_class = nullptr;
    return false;
  }
  strcpy(hint->res_name, s);
  strcpy(hint->res_class, res_class);
  return true;
}

bool CapturedTransientFor(const CapturedProperty &p, Window *for_window) {
  *for_window = None;
  if (!p.Is32(XA_WINDOW) || p.Items == 0) return false;
  *for_window = static_cast<Window>(p.Longs()[0]);
  return true;
}

bool CapturedCommand(const CapturedProperty &p, std::vector<std::string> *argv) {
  argv->clear();
  if (!p.Present || p.Type != XA_STRING || p.Format != 8) return false;
  size_t n = p.Bytes.size();
  // The final NUL of a NUL-terminated list ends the last argument only.
  if (n > 0 && p.Bytes[n - 1] == 0) n--;
  if (n == 0) return true;
  std::string current;
  for (size_t i = 0; i < n; i++) {
    if (p.Bytes[i] == 0) {
      argv->push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(p.Bytes[i]));
    }
  }
  argv->push_back(current);
  return true;
}

bool CapturedWindowList(const CapturedProperty &p, Window **windows, int *count) {
  *windows = nullptr;
  *count = 0;
  if (!p.Is32(XA_WINDOW)) return false;
  const std::vector<long> v = p.Longs();
  if (!v.empty()) {
    *windows = static_cast<Window *>(malloc(v.size() * sizeof(Window)));
    if (!*windows) return false;
    for (size_t i = 0; i < v.size(); i++) (*windows)[i] = static_cast<Window>(v[i]);
  }
  *count = static_cast<int>(v.size());
  return true;
}

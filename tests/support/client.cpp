// client.cpp: the in-test X client (see client.h). Property reads go through
// one helper that checks type and format and frees what Xlib returned.
#include "tests/support/client.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>

#include "tests/support/wait.h"
#include "tests/support/xserver.h"

namespace {

// Windows made and not yet destroyed, keyed by display name and shared by the Client objects of
// this process. Create adds to it, Destroy and the destructor take away, and LiveClientWindows
// reads it. The key is the string given to Connect, so two spellings of one display would count as
// two.
std::map<std::string, std::set<Window>>& Registry() {
  static std::map<std::string, std::set<Window>> live;
  return live;
}

// Reads a whole property; false when absent, of another type or format.
bool ReadProperty(Display* dpy, Window w, Atom prop, Atom type, int format, std::vector<unsigned char>* bytes,
                  unsigned long* count, Atom* actual_type = nullptr) {
  XErrorTrap trap(dpy);
  Atom got_type = None;
  int got_format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB in one request.
  int r = XGetWindowProperty(dpy, w, prop, 0, 1 << 20, False, type, &got_type, &got_format, &n, &after, &data);
  // Success alone proves little: Xlib also returns it for an absent property (type None) and for
  // one of another type (its real type, no items). Hence the checks on type and format before the
  // bytes are used.
  bool ok = r == Success && !trap.Failed() && got_type != None && got_format == format &&
            (type == AnyPropertyType || got_type == type);
  if (ok) {
    // Xlib hands over format 16 as shorts and format 32 as longs, whatever their size here. With
    // 8-byte longs, the two items of a WM_STATE take 16 bytes, not 8.
    size_t item = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    bytes->assign(data, data + n * item);
    *count = n;
    if (actual_type) *actual_type = got_type;
  }
  // Xlib can return a buffer even when the checks above refuse the property, so it is freed on
  // both paths.
  if (data) XFree(data);
  return ok;
}

}  // namespace

// A 200 by 150 window at (10, 20) without a border prints as "200x150+10+20 border 0"; a negative
// x of -5 prints as "+-5".
std::ostream& operator<<(std::ostream& out, const RootRect& r) {
  return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y << " border " << r.border;
}

Client::Client(const std::string& display) { Connect(display); }
Client::Client(const XServer& server) { Connect(server.Display()); }

void Client::Connect(const std::string& display) {
  InstallTestXErrorHandler();
  display_ = display;
  dpy_ = XOpenDisplay(display.c_str());
  if (!dpy_) {
    ADD_FAILURE() << "client cannot connect to " << display;
    // Only the constructors call this, so the throw means no Client object comes to exist, and the
    // other methods can rely on an open dpy_.
    throw std::runtime_error("client cannot connect to " + display);
  }
  root_ = DefaultRootWindow(dpy_);
}

Client::~Client() {
  if (!dpy_) return;
  {
    XErrorTrap trap(dpy_);  // a window may have been destroyed by the manager
    // The inner block ends the trap while the connection it was given is still open; XCloseDisplay
    // below frees dpy_.
    for (Window w : windows_) XDestroyWindow(dpy_, w);
  }
  for (Window w : windows_) Registry()[display_].erase(w);
  XCloseDisplay(dpy_);
}

// False makes the server create a missing atom, so a query for a name nobody has used yet still
// gets a valid atom and simply finds no property.
Atom Client::Intern(const std::string& name) const { return XInternAtom(dpy_, name.c_str(), False); }

void Client::Sync() const { GuardedSync(dpy_); }

// Leaves the window unmapped, because a window manager reads the properties when it handles the
// map request; whatever the case needs must be set before Map.
Window Client::Create(const WindowSpec& wspec) {
  XSetWindowAttributes attrs{};
  attrs.background_pixel = wspec.background;
  attrs.override_redirect = wspec.override_redirect;
  attrs.event_mask = wspec.event_mask;
  // The server takes only the attributes named in the mask, so a new field set in attrs also needs
  // its CW bit here.
  Window w = XCreateWindow(dpy_, root_, wspec.x, wspec.y, wspec.width, wspec.height, wspec.border_width, CopyFromParent,
                           InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect | CWEventMask, &attrs);
  if (wspec.name) SetStringProperty(w, "WM_NAME", *wspec.name);
  if (wspec.icon_name) SetStringProperty(w, "WM_ICON_NAME", *wspec.icon_name);
  if (wspec.wm_class) {
    // WM_CLASS is two strings, each ended by a null byte: "xterm" and "XTerm" make 12 bytes. The
    // length must come from size(), since counting up to the first null would lose the class.
    std::string both = wspec.wm_class->first + '\0' + wspec.wm_class->second + '\0';
    SetProperty(w, "WM_CLASS", "STRING", 8, both.data(), static_cast<int>(both.size()));
  }
  if (wspec.hints) {
    // Xlib takes a non-const pointer, so it gets a copy and the caller's spec stays untouched.
    XWMHints h = *wspec.hints;
    XSetWMHints(dpy_, w, &h);
  }
  if (wspec.normal_hints) {
    // Explicit hints win over user_position and are sent as they are; a case that sets them must
    // include the position flags itself if it wants them.
    XSizeHints h = *wspec.normal_hints;
    XSetWMNormalHints(dpy_, w, &h);
  } else if (wspec.user_position) {
    XSizeHints h{};
    h.flags = USPosition | USSize;
    h.x = wspec.x;
    h.y = wspec.y;
    h.width = static_cast<int>(wspec.width);
    h.height = static_cast<int>(wspec.height);
    XSetWMNormalHints(dpy_, w, &h);
  }
  if (!wspec.protocols.empty()) {
    std::vector<Atom> atoms;
    for (const std::string& p : wspec.protocols) atoms.push_back(Intern(p));
    XSetWMProtocols(dpy_, w, atoms.data(), static_cast<int>(atoms.size()));
  }
  if (wspec.transient_for != None) XSetTransientForHint(dpy_, w, wspec.transient_for);
  if (!wspec.command.empty()) {
    std::vector<char*> argv;
    // The pointers borrow the strings of wspec.command, which outlive the call; XSetCommand only
    // reads them.
    for (const std::string& a : wspec.command) argv.push_back(const_cast<char*>(a.c_str()));
    XSetCommand(dpy_, w, argv.data(), static_cast<int>(argv.size()));
  }
  if (wspec.motif_hints) {
    Atom a = Intern("_MOTIF_WM_HINTS");
    // This property's type is the atom of its own name. The count of 5 must match the size of the
    // motif_hints array.
    XChangeProperty(dpy_, w, a, a, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(wspec.motif_hints->data()),
                    5);
  }
  GuardedSync(dpy_);
  // The two records change together: windows_ decides what the destructor destroys, the registry
  // what LiveClientWindows reports.
  windows_.push_back(w);
  Registry()[display_].insert(w);
  return w;
}

Window Client::CreateMapped(const WindowSpec& wspec) {
  Window w = Create(wspec);
  Map(w);
  return w;
}

void Client::Map(Window w) const {
  XMapWindow(dpy_, w);
  GuardedSync(dpy_);
}

void Client::Unmap(Window w) const {
  XUnmapWindow(dpy_, w);
  GuardedSync(dpy_);
}

void Client::Destroy(Window w) {
  {
    // The window may already be gone, for instance along with a frame it was inside; it is
    // forgotten below either way.
    XErrorTrap trap(dpy_);
    XDestroyWindow(dpy_, w);
  }
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  Registry()[display_].erase(w);
}

void Client::SetProperty(Window w, const std::string& name, const std::string& type, int format, const void* data,
                         int count) const {
  XChangeProperty(dpy_, w, Intern(name), Intern(type), format, PropModeReplace,
                  static_cast<const unsigned char*>(data), count);
  GuardedSync(dpy_);
}

void Client::SetStringProperty(Window w, const std::string& name, const std::string& value) const {
  SetProperty(w, name, "STRING", 8, value.data(), static_cast<int>(value.size()));
}

void Client::SetCardinalProperty(Window w, const std::string& name, const std::vector<long>& values) const {
  // Format-32 data goes to Xlib as an array of long.
  SetProperty(w, name, "CARDINAL", 32, values.data(), static_cast<int>(values.size()));
}

void Client::DeleteProperty(Window w, const std::string& name) const {
  XDeleteProperty(dpy_, w, Intern(name));
  GuardedSync(dpy_);
}

bool Client::Exists(Window w) const { return Attributes(w).has_value(); }

// Exists and Viewable rest on this, so for a window that has gone they answer false instead of
// raising a stray X error.
std::optional<XWindowAttributes> Client::Attributes(Window w) const {
  XErrorTrap trap(dpy_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy_, w, &a) || trap.Failed()) return std::nullopt;
  return a;
}

bool Client::Viewable(Window w) const {
  auto a = Attributes(w);
  // IsViewable requires the ancestors to be mapped too, so a mapped client inside an unmapped
  // frame counts as not viewable.
  return a && a->map_state == IsViewable;
}

// None means the window has gone, or that w is the root, which has no parent.
Window Client::Parent(Window w) const {
  XErrorTrap trap(dpy_);
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n) || trap.Failed()) parent = None;
  if (kids) XFree(kids);
  return parent;
}

std::vector<Window> Client::Children(Window w) const {
  XErrorTrap trap(dpy_);
  Window root = None, parent = None, *kids = nullptr;
  unsigned n = 0;
  std::vector<Window> out;
  // XQueryTree lists children bottom to top, the order StackingOrder promises. A window that has
  // gone and one without children both give an empty vector.
  if (XQueryTree(dpy_, w, &root, &parent, &kids, &n) && !trap.Failed()) out.assign(kids, kids + n);
  if (kids) XFree(kids);
  return out;
}

std::optional<RootRect> Client::RootGeometry(Window w) const {
  XErrorTrap trap(dpy_);
  Window root = None, child = None;
  int x = 0, y = 0, rx = 0, ry = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // x and y are relative to the parent, which is the frame once the window is reparented, so only
  // the size and border are used from this reply.
  if (!XGetGeometry(dpy_, w, &root, &x, &y, &width, &height, &border, &depth) || trap.Failed()) return std::nullopt;
  // (0, 0) of the window is inside its border; the outer corner is border
  // pixels further up and left.
  if (!XTranslateCoordinates(dpy_, w, root_, 0, 0, &rx, &ry, &child) || trap.Failed()) return std::nullopt;
  RootRect r;
  // With a border of 2 and the inside starting at (12, 22), the outer corner is (10, 20).
  r.x = rx - static_cast<int>(border);
  r.y = ry - static_cast<int>(border);
  r.width = width;
  r.height = height;
  r.border = border;
  return r;
}

std::optional<long> Client::WmState(Window w) const {
  // WM_STATE has a type of the same name, hence the argument given twice.
  auto v = CardinalProperty(w, "WM_STATE", "WM_STATE");
  if (!v || v->empty()) return std::nullopt;
  return (*v)[0];
}

// The answer may also be None or PointerRoot, which are not window ids.
Window Client::Focus() const {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  return focus;
}

std::optional<std::vector<long>> Client::CardinalProperty(Window w, const std::string& name,
                                                          const std::string& type) const {
  std::vector<unsigned char> bytes;
  unsigned long n = 0;
  Atom t = type.empty() ? static_cast<Atom>(AnyPropertyType) : Intern(type);
  if (!ReadProperty(dpy_, w, Intern(name), t, 32, &bytes, &n)) return std::nullopt;
  const long* items = reinterpret_cast<const long*>(bytes.data());
  return std::vector<long>(items, items + n);
}

std::optional<std::string> Client::StringProperty(Window w, const std::string& name) const {
  std::vector<unsigned char> bytes;
  unsigned long n = 0;
  // Accepting any type lets STRING and UTF8_STRING both be read. The bytes are not converted, and
  // null bytes inside, as in WM_CLASS, are kept.
  if (!ReadProperty(dpy_, w, Intern(name), AnyPropertyType, 8, &bytes, &n)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::vector<Atom>> Client::AtomProperty(Window w, const std::string& name) const {
  std::vector<unsigned char> bytes;
  unsigned long n = 0;
  if (!ReadProperty(dpy_, w, Intern(name), XA_ATOM, 32, &bytes, &n)) return std::nullopt;
  const long* items = reinterpret_cast<const long*>(bytes.data());
  return std::vector<Atom>(items, items + n);
}

std::string Client::AtomName(Atom a) const {
  XErrorTrap trap(dpy_);
  char* name = XGetAtomName(dpy_, a);
  // An atom the server does not know gives an empty string.
  std::string out = name && !trap.Failed() ? name : "";
  if (name) XFree(name);
  return out;
}

bool Client::HasNetState(Window w, const std::string& state) const {
  auto atoms = AtomProperty(w, "_NET_WM_STATE");
  if (!atoms) return false;
  for (Atom a : *atoms)
    if (AtomName(a) == "_NET_WM_STATE_" + state) return true;
  return false;
}

std::set<Window> LiveClientWindows(const std::string& display) {
  // find, unlike operator[], adds no entry for a display that was merely asked about. The caller
  // gets a copy, which later changes do not affect.
  auto it = Registry().find(display);
  return it == Registry().end() ? std::set<Window>{} : it->second;
}

unsigned long Client::NamedPixel(const std::string& name) const {
  // c receives the colour the screen can really show, with its pixel; exact receives the colour
  // database's own values, which are not needed here.
  XColor c, exact;
  EXPECT_TRUE(XAllocNamedColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), name.c_str(), &c, &exact))
      << "colour " << name;
  return c.pixel;
}

int Client::CountPixels(Window w, int x, int y, int width, int height, unsigned long value) const {
  // X refuses an empty image, and a negative size would become huge in the unsigned casts below,
  // so such a rectangle counts as holding no pixels.
  if (width <= 0 || height <= 0) return 0;
  XImage* img = XGetImage(dpy_, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
  if (!img) return -1;
  int n = 0;
  for (int j = 0; j < height; j++)
    for (int i = 0; i < width; i++)
      if (XGetPixel(img, i, j) == value) n++;
  XDestroyImage(img);
  return n;
}

std::vector<unsigned long> Client::ScreenPixels(const RootRect& r) const {
  std::vector<unsigned long> out;
  if (r.width == 0 || r.height == 0) return out;
  XImage* img = XGetImage(dpy_, root_, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
  if (!img) return out;
  for (unsigned y = 0; y < r.height; y++)
    for (unsigned x = 0; x < r.width; x++)
      out.push_back(XGetPixel(img, static_cast<int>(x), static_cast<int>(y)));
  XDestroyImage(img);
  return out;
}

void Client::SendRootMessage(Window w, const std::string& type, const std::vector<long>& data) const {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = Intern(type);
  ev.xclient.format = 32;
  // Items past the fifth are dropped, and missing ones stay zero from the initialisation of ev.
  for (size_t i = 0; i < data.size() && i < 5; i++) ev.xclient.data.l[i] = data[i];
  // The event goes to the root while its window field names w. The substructure mask delivers it
  // to the window manager, which selects redirection on the root.
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  Sync();
}

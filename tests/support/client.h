// client.h: the in-test X client. It owns one Display connection, makes
// top-level windows with exactly the properties a case needs, tracks and
// destroys them, and answers questions about the X state a user would see:
// window tree, geometry in root coordinates, WM_STATE, focus, stacking order.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <optional>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

class XServer;

// What a new top-level window carries. Unset optionals set no property.
struct WindowSpec {
  int x = 10, y = 10;
  unsigned width = 200, height = 150;
  unsigned border_width = 0;
  unsigned long background = 0xffffff;  // pixel of the window's background
  // Without normal_hints, WM_NORMAL_HINTS says USPosition and USSize (as
  // "-geometry" does), so the manager keeps x and y instead of asking the
  // user to place the window by hand (which grabs the server until a click).
  // Set false to get a window without any position hint.
  bool user_position = true;
  bool override_redirect = false;
  long event_mask = StructureNotifyMask | PropertyChangeMask;
  std::optional<std::string> name;       // WM_NAME (STRING)
  std::optional<std::string> icon_name;  // WM_ICON_NAME (STRING)
  std::optional<std::pair<std::string, std::string>> wm_class;  // (res_name, res_class)
  std::optional<XWMHints> hints;                 // WM_HINTS
  std::optional<XSizeHints> normal_hints;        // WM_NORMAL_HINTS
  std::vector<std::string> protocols;            // WM_PROTOCOLS atom names
  Window transient_for = None;                   // WM_TRANSIENT_FOR when not None
  std::vector<std::string> command;              // WM_COMMAND when not empty
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
  std::optional<std::array<long, 5>> motif_hints;
};

// Window geometry in root coordinates; x, y are the outer top-left corner
// (border included), width and height the inside size.
struct RootRect {
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0;
  bool operator==(const RootRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RootRect& r);


// An X id as the command language and the probe's "!window" directive write
// it: "0x" and lower-case hex digits.
inline std::string Hex(unsigned long id) {
  char buf[32];
  snprintf(buf, sizeof(buf), "0x%lx", id);
  return buf;
}

class Client {
 public:
  // Connects to the display; fails the test and throws when it cannot.
  explicit Client(const std::string& display);
  explicit Client(const XServer& server);
  // Destroys every window still tracked and closes the connection.
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  ::Display* Dpy() const { return dpy_; }
  Window Root() const { return root_; }
  Atom Intern(const std::string& name) const;
  // XSync: every request sent so far has been processed.
  void Sync() const;

  // Makes a top-level window (unmapped) with the properties of wspec.
  Window Create(const WindowSpec& wspec = {});
  // Create and map.
  Window CreateMapped(const WindowSpec& wspec = {});
  void Map(Window w) const;
  void Unmap(Window w) const;
  // Destroys a tracked window and forgets it.
  void Destroy(Window w);
  // The windows made by this client that it has not destroyed.
  const std::vector<Window>& Windows() const { return windows_; }

  // Property setters. format is 8, 16 or 32; count is in items of format.
  void SetProperty(Window w, const std::string& name, const std::string& type, int format, const void* data,
                   int count) const;
  void SetStringProperty(Window w, const std::string& name, const std::string& value) const;
  void SetCardinalProperty(Window w, const std::string& name, const std::vector<long>& values) const;
  void DeleteProperty(Window w, const std::string& name) const;
  // A client message of type about window w, sent to the root as pagers and
  // toolkits send their requests to the window manager (format 32, at most
  // five items), and synced.
  void SendRootMessage(Window w, const std::string& type, const std::vector<long>& data) const;

  // Queries. They return nothing (or None) when the window has gone. (Some
  // names differ from the obvious ones because Xlib defines those as macros:
  // IsViewable, InputFocus.)
  bool Exists(Window w) const;
  Window Parent(Window w) const;
  std::vector<Window> Children(Window w) const;
  // Children of the root, bottom to top.
  std::vector<Window> StackingOrder() const { return Children(root_); }
  std::optional<RootRect> RootGeometry(Window w) const;
  std::optional<XWindowAttributes> Attributes(Window w) const;
  bool Viewable(Window w) const;
  // First word of WM_STATE (WithdrawnState 0, NormalState 1, IconicState 3).
  std::optional<long> WmState(Window w) const;
  // The window that has the input focus (XGetInputFocus).
  Window Focus() const;
  // 32-bit items of a property of the given type (AnyPropertyType when "").
  std::optional<std::vector<long>> CardinalProperty(Window w, const std::string& name,
                                                    const std::string& type = "") const;
  // Text of an 8-bit property.
  std::optional<std::string> StringProperty(Window w, const std::string& name) const;
  std::optional<std::vector<Atom>> AtomProperty(Window w, const std::string& name) const;
  std::string AtomName(Atom a) const;
  // Whether w's _NET_WM_STATE holds _NET_WM_STATE_<state> ("FULLSCREEN", "ABOVE" ...).
  bool HasNetState(Window w, const std::string& state) const;

  // Pixels. The pixel value of a colour name in the default colormap (the
  // test fails when the name is unknown); how many pixels of the rectangle of
  // w have the value (-1 when it cannot be read); what the screen shows over
  // root rectangle r, row by row (empty when it cannot be read).
  unsigned long NamedPixel(const std::string& name) const;
  int CountPixels(Window w, int x, int y, int width, int height, unsigned long value) const;
  std::vector<unsigned long> ScreenPixels(const RootRect& r) const;

 private:
  void Connect(const std::string& display);
  ::Display* dpy_ = nullptr;
  Window root_ = None;
  std::string display_;
  std::vector<Window> windows_;
};

// The windows that the Client objects connected to display have made and not
// destroyed; the manager fixture checks at teardown that each is back
// directly under the root.
std::set<Window> LiveClientWindows(const std::string& display);

// frame_pieces.h: what the input tests need to know about a framed window
// to click where a user would: the frame of a client, and the title bar,
// title buttons, corner and side handles found by their geometry in the
// frame; a bounded wait until a window is framed and shown, or until its
// frame has a given rectangle; and whether a
// passive grab of the manager covers a button or key on a window.
#pragma once

#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/client.h"
#include "tests/support/wait.h"

struct Point {
  int x, y;
};

// A window wspec with a user-given position and size, so that the manager
// places it where it asks (no placement by hand).
inline WindowSpec Placed(int x = 100, int y = 100, unsigned width = 240, unsigned height = 160) {
  WindowSpec wspec;
  wspec.x = x;
  wspec.y = y;
  wspec.width = width;
  wspec.height = height;
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  wspec.normal_hints = hints;
  return wspec;
}

// The child of the root that holds w (w itself when it is one), or None.
inline Window FrameOf(const Client& c, Window w) {
  Window cur = w;
  for (int depth = 0; depth < 16 && cur != None; ++depth) {
    Window parent = c.Parent(cur);
    if (parent == c.Root()) return cur;
    cur = parent;
  }
  return None;
}

// Waits until the client window w is reparented into a frame that is viewable.
inline bool WaitFramed(const Client& c, Window w, const std::string& what = "window") {
  return WaitFor(
      c.Dpy(),
      [&] {
        Window f = FrameOf(c, w);
        return f != None && f != w && c.Viewable(f) && c.Viewable(w);
      },
      kWaitTimeout, what + " framed and viewable");
}

// The rectangle of the frame around client window w (all 0 when it has none).
inline RootRect FrameRectOf(const Client& c, Window w) {
  Window f = FrameOf(c, w);
  return f == None ? RootRect{} : c.RootGeometry(f).value_or(RootRect{});
}

// Waits until the frame of w has the rectangle want; the failure names both.
inline bool WaitFrameRect(const Client& c, Window w, const RootRect& want, const std::string& what) {
  bool ok = WaitFor(c.Dpy(), [&] { return FrameRectOf(c, w) == want; }, kWaitTimeout, what);
  if (!ok) ADD_FAILURE() << what << ": the frame is " << FrameRectOf(c, w) << ", expected " << want;
  return ok;
}

inline Point Middle(const RootRect& r) {
  return {r.x + static_cast<int>(r.border + r.width / 2), r.y + static_cast<int>(r.border + r.height / 2)};
}

// The pieces of a frame, in root coordinates.
struct FramePieces {
  Window frame = None, parent = None, title = None;
  RootRect frame_rect, parent_rect, title_rect;
  std::vector<Window> left, right;        // title buttons, outer first
  std::vector<RootRect> left_rect, right_rect;

  Point TitleMiddle() const { return Middle(title_rect); }
  Point ClientMiddle() const { return Middle(parent_rect); }
  // Inside the top-left corner handle.
  Point Corner() const { return {frame_rect.x + 2, frame_rect.y + 2}; }
  // Inside the left side handle, half-way down.
  Point Side() const { return {frame_rect.x + 2, frame_rect.y + static_cast<int>(frame_rect.height / 2)}; }
};

// Finds the pieces of the frame around client window w: the title is the
// widest child of the frame between its top edge handle and the parent; the
// other children of that row are title buttons, left or right of the middle.
inline FramePieces PiecesOf(const Client& c, Window w) {
  FramePieces p;
  p.frame = FrameOf(c, w);
  p.parent = c.Parent(w);
  if (p.frame == None || p.parent == None) return p;
  p.frame_rect = c.RootGeometry(p.frame).value_or(RootRect{});
  p.parent_rect = c.RootGeometry(p.parent).value_or(RootRect{});
  struct Piece {
    Window w;
    RootRect r;
  };
  std::vector<Piece> row;
  for (Window child : c.Children(p.frame)) {
    if (child == p.parent) continue;
    auto r = c.RootGeometry(child);
    if (!r) continue;
    bool below_top = r->y > p.frame_rect.y;
    bool above_parent = r->y + static_cast<int>(r->height) <= p.parent_rect.y;
    if (below_top && above_parent && r->height > 2) row.push_back({child, *r});
  }
  auto widest = std::max_element(row.begin(), row.end(),
                                 [](const Piece& a, const Piece& b) { return a.r.width < b.r.width; });
  if (widest == row.end()) return p;
  p.title = widest->w;
  p.title_rect = widest->r;
  int middle = p.frame_rect.x + static_cast<int>(p.frame_rect.width / 2);
  std::vector<Piece> left, right;
  for (const Piece& piece : row) {
    if (piece.w == p.title || piece.r.x < p.frame_rect.x) continue;  // hidden buttons sit off the frame
    (piece.r.x < middle ? left : right).push_back(piece);
  }
  std::sort(left.begin(), left.end(), [](const Piece& a, const Piece& b) { return a.r.x < b.r.x; });
  std::sort(right.begin(), right.end(), [](const Piece& a, const Piece& b) { return a.r.x > b.r.x; });
  for (const Piece& piece : left) {
    p.left.push_back(piece.w);
    p.left_rect.push_back(piece.r);
  }
  for (const Piece& piece : right) {
    p.right.push_back(piece.w);
    p.right_rect.push_back(piece.r);
  }
  return p;
}

// A real X program started on a display, ended with SIGTERM when destroyed.
class SpawnedProgram {
 public:
  SpawnedProgram(const std::string& display, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << args[0];
    }
  }
  ~SpawnedProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

// The first window at most depth levels below w whose WM_CLASS class is
// res_class, or None, without catching errors (FindByClass catches them).
inline Window FindByClassBelow(Display* d, Window w, const std::string& res_class, int depth) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint)) {
    bool match = hint.res_class && res_class == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (match) return w;
  }
  if (depth == 0) return None;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = None;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && found == None; i++)
      found = FindByClassBelow(d, children[i], res_class, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

// The first window at most depth levels below w whose WM_CLASS class is
// res_class, or None. Windows that go away during the walk are passed over.
inline Window FindByClass(Display* d, Window w, const std::string& res_class, int depth = 3) {
  XErrorTrap trap(d);
  return FindByClassBelow(d, w, res_class, depth);
}

// Whether some other client holds a passive grab of button with exactly
// these modifiers on w: the X server refuses a second grab of the same
// combination with BadAccess. A grab that succeeds is released again.
inline bool ButtonGrabbedByOther(Display* dpy, Window w, unsigned button, unsigned mods) {
  XErrorTrap trap(dpy);
  XGrabButton(dpy, button, mods, w, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None);
  bool failed = trap.Failed();
  if (!failed) {
    XUngrabButton(dpy, button, mods, w);
    XSync(dpy, False);
  }
  return failed;
}

inline bool KeyGrabbedByOther(Display* dpy, Window w, KeyCode code, unsigned mods) {
  XErrorTrap trap(dpy);
  XGrabKey(dpy, code, mods, w, False, GrabModeAsync, GrabModeAsync);
  bool failed = trap.Failed();
  if (!failed) {
    XUngrabKey(dpy, code, mods, w);
    XSync(dpy, False);
  }
  return failed;
}

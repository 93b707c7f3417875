// frames_test.cpp: clients in decorated frames as a user sees them: real
// programs and test clients framed with title, buttons and handles where the
// layout puts them, WM_STATE and the synthetic ConfigureNotify, the relief and
// button images on screen, capture of windows that existed before the
// manager, giving clients back at exit and restart, withdrawal, destruction,
// configure requests, renaming, Motif/OpenLook/shape decorations, the title
// font and button images, and clients with bad properties.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

extern char **environ;

namespace {

// The title font "fixed" is 13 pixels high: titles are 16, handles 7, corners
// 23, the built-in buttons 16 x 14.
constexpr int kBorder = 7;
constexpr int kTitle = 16;
constexpr int kCorner = 23;

// Every title-button slot the built-in images use: system menu (1), close (2),
// maximize (4), minimize (6).
const char kButtons[] =
    "Mouse 1 1 A Nop\n"
    "Mouse 1 2 A Nop\n"
    "Mouse 1 4 A Nop\n"
    "Mouse 1 6 A Nop\n";

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect &) const = default;
  bool operator<(const Rect &o) const {
    return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h);
  }
};
std::ostream &operator<<(std::ostream &out, const Rect &r) {
  return out << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

// A window the user placed (USPosition): placement keeps it where it asks.
WindowSpec At(int x, int y) {
  WindowSpec s;
  s.x = x;
  s.y = y;
  XSizeHints h{};
  h.flags = USPosition | USSize;
  h.x = x;
  h.y = y;
  h.width = static_cast<int>(s.width);
  h.height = static_cast<int>(s.height);
  s.normal_hints = h;
  return s;
}

class FramesTest : public WmTest {
 protected:
  Display *D() { return client().Dpy(); }

  // The geometry of w inside its parent (no border), or nothing.
  std::optional<Rect> Local(Window w) {
    XErrorTrap trap(D());
    Window root;
    int x, y;
    unsigned width, height, bw, depth;
    if (!XGetGeometry(D(), w, &root, &x, &y, &width, &height, &bw, &depth) || trap.Failed())
      return std::nullopt;
    return Rect{x, y, static_cast<int>(width), static_cast<int>(height)};
  }

  // The frame of client window w: the parent of its parent, a child of the
  // root. None when w is not framed.
  Window FrameOf(Window w) {
    Window parent = client().Parent(w);
    if (parent == None || parent == client().Root()) return None;
    Window frame = client().Parent(parent);
    if (frame == None || client().Parent(frame) != client().Root()) return None;
    return frame;
  }

  // Restarts the manager with SIGUSR1 and waits until the new instance has
  // framed every one of windows again.
  void RestartAndWaitFramed(const std::vector<Window> &windows) {
    // The old instance leaves the current desk on the root for the new one,
    // which takes it away at its start; frames seen after that are new. The
    // property may live for less than a look takes: its two changes are
    // watched as events on a connection of their own.
    Display *watch = XOpenDisplay(server().Display().c_str());
    ASSERT_NE(watch, nullptr);
    const Atom desk = XInternAtom(watch, "WM_DESKTOP", False);
    XSelectInput(watch, DefaultRootWindow(watch), PropertyChangeMask);
    XSync(watch, False);
    auto change = [&](int state) {
      return [desk, state](const XEvent &e) {
        return e.type == PropertyNotify && e.xproperty.atom == desk && e.xproperty.state == state;
      };
    };
    wm().Signal(SIGUSR1);
    const bool saved =
        WaitForEvent(watch, change(PropertyNewValue), std::chrono::milliseconds(10000), "the saved desk on the root");
    const bool read = saved && WaitForEvent(watch, change(PropertyDelete), std::chrono::milliseconds(10000),
                                            "the new instance reading the saved desk");
    XCloseDisplay(watch);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(read);
    ASSERT_TRUE(WaitFor(
        D(),
        [&] {
          for (Window w : windows)
            if (FrameOf(w) == None || !client().Viewable(w)) return false;
          return true;
        },
        std::chrono::milliseconds(10000), "every window framed again"));
  }

  // The clients of windows in the stacking order of their frames, bottom first.
  std::vector<Window> ClientsBottomUp(const std::vector<Window> &windows) {
    std::vector<Window> order;
    for (Window top : client().StackingOrder())
      for (Window w : windows)
        if (FrameOf(w) == top) order.push_back(w);
    return order;
  }

  Window WaitFramed(Window w, const std::string &what) {
    Window frame = None;
    WaitFor(
        D(),
        [&] {
          frame = FrameOf(w);
          return frame != None && client().Viewable(w);
        },
        kWaitTimeout, "the frame of " + what);
    return frame;
  }

  // The rectangles of the frame's children except the parent.
  std::multiset<Rect> Decorations(Window frame, Window parent) {
    std::multiset<Rect> out;
    for (Window c : client().Children(frame))
      if (c != parent)
        if (auto r = Local(c)) out.insert(*r);
    return out;
  }

  // The client window with this WM_CLASS class anywhere in the tree.
  Window FindByClass(const std::string &res_class) {
    std::function<Window(Window)> walk = [&](Window w) -> Window {
      XClassHint hint{nullptr, nullptr};
      Window found = None;
      {
        XErrorTrap trap(D());
        if (XGetClassHint(D(), w, &hint)) {
          if (hint.res_class && res_class == hint.res_class) found = w;
          if (hint.res_name) XFree(hint.res_name);
          if (hint.res_class) XFree(hint.res_class);
        }
        trap.Failed();
      }
      if (found != None) return found;
      for (Window c : client().Children(w))
        if (Window f = walk(c)) return f;
      return None;
    };
    return walk(client().Root());
  }

  Window WaitForClass(const std::string &res_class) {
    Window w = None;
    WaitFor(D(), [&] { return (w = FindByClass(res_class)) != None; }, kWaitTimeout,
            "a window of class " + res_class);
    return w;
  }

  // Pixel at root coordinates (x, y).
  unsigned long PixelAt(int x, int y) {
    XImage *img = XGetImage(D(), client().Root(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
  }

  // The pixel of a colour name, or of a colour derived from it channel by
  // channel, in the default colormap.
  unsigned long ColorPixel(const std::string &name,
                           const std::function<unsigned(unsigned)> &f = nullptr) {
    Colormap cmap = DefaultColormap(D(), DefaultScreen(D()));
    XColor c;
    EXPECT_TRUE(XParseColor(D(), cmap, name.c_str(), &c)) << name;
    if (f) {
      c.red = static_cast<unsigned short>(f(c.red));
      c.green = static_cast<unsigned short>(f(c.green));
      c.blue = static_cast<unsigned short>(f(c.blue));
    }
    EXPECT_TRUE(XAllocColor(D(), cmap, &c)) << name;
    return c.pixel;
  }

  std::string Config(const std::string &extra = "") { return std::string(kButtons) + extra; }
};

// The decoration of a 200 x 150 client with title, four buttons and handles.
std::multiset<Rect> FullDecoration() {
  return {
      {kBorder, kBorder, 200, kTitle},  // title
      {10, 9, 16, 14},                  // system menu
      {189, 9, 16, 14},                 // close
      {171, 9, 16, 14},                 // maximize
      {155, 9, 16, 14},                 // minimize
      {kCorner, 0, 168, kBorder},       // top
      {207, kCorner, kBorder, 134},     // right
      {kCorner, 173, 168, kBorder},     // bottom
      {0, kCorner, kBorder, 134},       // left
      {0, 0, kCorner, kCorner},
      {191, 0, kCorner, kCorner},
      {0, 157, kCorner, kCorner},
      {191, 157, kCorner, kCorner},
  };
}

}  // namespace

TEST_F(FramesTest, TestClientGetsTitleButtonsAndHandlesAsLaidOut) {
  StartManager(Config());
  WindowSpec wspec = At(100, 80);
  wspec.name = "framed";
  Window w = client().CreateMapped(wspec);
  Window frame = WaitFramed(w, "the test client");
  ASSERT_NE(None, frame);
  Window parent = client().Parent(w);

  EXPECT_EQ((RootRect{100, 80, 214, 180, 0}), *client().RootGeometry(frame))
      << "frame at the requested place, client size plus handles and title";
  EXPECT_EQ((Rect{kBorder, kBorder + kTitle, 200, 150}), *Local(parent));
  EXPECT_EQ((Rect{0, 0, 200, 150}), *Local(w));
  EXPECT_EQ(FullDecoration(), Decorations(frame, parent));
  EXPECT_EQ(NormalState, client().WmState(w).value_or(-1));
  auto attrs = client().Attributes(w);
  ASSERT_TRUE(attrs);
  EXPECT_EQ(0, attrs->border_width) << "the client has no border inside the frame";
}

TEST_F(FramesTest, RealProgramsAreFramed) {
  StartManager(Config());
  const std::string d = server().Display();
  Program xterm(d, {"xterm", "-geometry", "40x10+300+100"});
  Program xclock(d, {"xclock", "-geometry", "120x120+50+400"});
  Program xlogo(d, {"xlogo", "-geometry", "150x150+500+400"});
  Program xmessage(d, {"xmessage", "-geometry", "+700+50", "hello from the frames test"});
  struct Case {
    const char *res_class;
    int x, y;
  } cases[] = {{"XTerm", 300, 100}, {"XClock", 50, 400}, {"XLogo", 500, 400}, {"Xmessage", 700, 50}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.res_class);
    Window w = WaitForClass(c.res_class);
    ASSERT_NE(None, w);
    Window frame = WaitFramed(w, c.res_class);
    ASSERT_NE(None, frame);
    auto client_rect = Local(w);
    auto frame_rect = client().RootGeometry(frame);
    ASSERT_TRUE(client_rect && frame_rect);
    EXPECT_EQ(c.x, frame_rect->x);
    EXPECT_EQ(c.y, frame_rect->y);
    EXPECT_EQ(static_cast<unsigned>(client_rect->w + 2 * kBorder), frame_rect->width);
    EXPECT_EQ(static_cast<unsigned>(client_rect->h + 2 * kBorder + kTitle), frame_rect->height);
    EXPECT_EQ((Rect{kBorder, kBorder + kTitle, client_rect->w, client_rect->h}),
              *Local(client().Parent(w)));
    EXPECT_EQ(14u, client().Children(frame).size()) << "parent, title, 4 buttons, 8 handles";
    EXPECT_EQ(NormalState, client().WmState(w).value_or(-1));
  }
}

TEST_F(FramesTest, ClientIsToldItsRootPositionAndSize) {
  StartManager(Config());
  WindowSpec wspec = At(40, 30);
  wspec.event_mask = StructureNotifyMask;
  Window w = client().CreateMapped(wspec);
  XEvent ev;
  ASSERT_TRUE(WaitForEvent(
      D(), [&](const XEvent &e) { return e.type == ConfigureNotify && e.xconfigure.send_event && e.xconfigure.window == w; },
      kWaitTimeout, "the synthetic ConfigureNotify", &ev));
  EXPECT_EQ(40 + kBorder, ev.xconfigure.x);
  EXPECT_EQ(30 + kBorder + kTitle, ev.xconfigure.y);
  EXPECT_EQ(200, ev.xconfigure.width);
  EXPECT_EQ(150, ev.xconfigure.height);
  EXPECT_EQ(0, ev.xconfigure.border_width);
  EXPECT_EQ(FrameOf(w), ev.xconfigure.above);
}

TEST_F(FramesTest, ReliefTitleAndButtonPixels) {
  StartManager(Config());
  WindowSpec wspec = At(100, 100);
  wspec.name = "MMMMMMMM";
  Window w = client().CreateMapped(wspec);
  ASSERT_NE(None, WaitFramed(w, "the client"));
  // A second click-to-focus window takes the focus from the first.
  WindowSpec other = At(500, 400);
  other.name = "MMMMMMMM";
  Window focused = client().CreateMapped(other);
  ASSERT_NE(None, WaitFramed(focused, "the second client"));
  // Defaults: face "grey", title "grey" on "white" unfocused, "white" on
  // "black" focused.
  const unsigned long face = ColorPixel("grey");
  const unsigned long hilite = ColorPixel("grey", [](unsigned c) {
    return std::min(65535u, std::max(c, 65535u / 5) * 140 / 100);
  });
  const unsigned long shadow = ColorPixel("grey", [](unsigned c) { return c * 60 / 100; });
  const unsigned long black = ColorPixel("black"), white = ColorPixel("white");
  const unsigned long image_grey = ColorPixel("#c0c0c0");
  ASSERT_NE(hilite, shadow);

  const int fx = 100, fy = 100;
  auto expect_pixel = [&](int x, int y, unsigned long expected, const char *what) {
    EXPECT_TRUE(WaitFor(D(), [&] { return PixelAt(x, y) == expected; }, kWaitTimeout, what))
        << what << " at " << x << "," << y << ": pixel " << std::hex << PixelAt(x, y)
        << " expected " << expected;
  };
  expect_pixel(fx + 100, fy + 0, face, "top side row 0 keeps the face colour");
  expect_pixel(fx + 100, fy + 1, hilite, "top side light line");
  expect_pixel(fx + 207 + 6, fy + 80, black, "right side outer black line");
  expect_pixel(fx + 207 + 5, fy + 80, shadow, "right side shadow line");
  expect_pixel(fx + 100, fy + 173 + 6, black, "bottom side black line");
  expect_pixel(fx + 100, fy + 173 + 5, shadow, "bottom side shadow line");
  expect_pixel(fx + 1, fy + 80, hilite, "left side light line");
  expect_pixel(fx + 1, fy + 1, hilite, "top-left corner light line");
  expect_pixel(fx + 213, fy + 179, black, "bottom-right corner black");
  // The close button (frame 189, 9): raised relief, the cross at (1, 1).
  const int bx = fx + 189, by = fy + 9;
  expect_pixel(bx + 0, by + 0, hilite, "close button light edge");
  expect_pixel(bx + 15, by + 5, black, "close button black right edge");
  expect_pixel(bx + 14, by + 5, shadow, "close button shadow");
  expect_pixel(bx + 1 + 3, by + 1 + 2, black, "close cross pixel");
  expect_pixel(bx + 1 + 0, by + 1 + 0, image_grey, "close image background");
  expect_pixel(bx + 1 + 6, by + 1 + 5, black, "cross centre");
  // Maximize outline and minimize bar.
  expect_pixel(fx + 171 + 1 + 2, fy + 9 + 1 + 5, black, "maximize outline left edge");
  expect_pixel(fx + 171 + 1 + 5, fy + 9 + 1 + 5, image_grey, "maximize outline inside");
  expect_pixel(fx + 155 + 1 + 4, fy + 9 + 1 + 8, black, "minimize bar");
  expect_pixel(fx + 10 + 1 + 6, fy + 9 + 1 + 5, black, "system-menu bar");

  // The titles: background, and the name after the left buttons in the text
  // colour.
  auto text_in = [&](int x0, int y0, unsigned long colour) {
    XImage *img = XGetImage(D(), client().Root(), x0, y0, 60, kTitle, AllPlanes, ZPixmap);
    if (!img) return 0;
    int n = 0;
    for (int y = 0; y < kTitle; y++)
      for (int x = 0; x < 60; x++)
        if (XGetPixel(img, x, y) == colour) n++;
    XDestroyImage(img);
    return n;
  };
  expect_pixel(fx + 150, fy + kBorder + 2, white, "unfocused title background");
  EXPECT_TRUE(WaitFor(D(), [&] { return text_in(fx + kBorder + 16 + 6, fy + kBorder, face) > 20; },
                      kWaitTimeout, "the unfocused title text in grey"));
  expect_pixel(500 + 150, 400 + kBorder + 2, black, "focused title background");
  EXPECT_TRUE(WaitFor(D(), [&] { return text_in(500 + kBorder + 16 + 6, 400 + kBorder, white) > 20; },
                      kWaitTimeout, "the focused title text in white"));
  expect_pixel(500 + 100, 400 + 1, hilite, "the focused frame keeps the face relief");
}

// A colour command with fewer words than colours changes only the colours
// it names; the others keep what they were.
TEST_F(FramesTest, ColourWordsNotGivenKeepTheirColours) {
  StartManager(Config("HilightColors white #0000ff\n"
                      "HilightColors red\n"
                      "DefaultColors black #b4b4b4\n"
                      "StickyColors white\n"
                      "Style \"pinned\" Sticky\n"));
  WindowSpec plain = At(100, 100);
  plain.name = "MMMMMMMM";
  WindowSpec pinned = At(100, 400);
  pinned.name = "pinned";
  WindowSpec focused = At(500, 400);
  focused.name = "MMMMMMMM";
  for (const WindowSpec &s : {plain, pinned, focused})
    ASSERT_NE(None, WaitFramed(client().CreateMapped(s), s.name.value_or("")));
  auto expect_pixel = [&](int x, int y, unsigned long expected, const char *what) {
    EXPECT_TRUE(WaitFor(D(), [&] { return PixelAt(x, y) == expected; }, kWaitTimeout, what))
        << what << ": pixel " << std::hex << PixelAt(x, y) << " expected " << expected;
  };
  auto count_in_title = [&](int fx, int fy, unsigned long colour) {
    XImage *img = XGetImage(D(), client().Root(), fx + kBorder + 16 + 6, fy + kBorder, 60,
                            kTitle, AllPlanes, ZPixmap);
    if (!img) return 0;
    int n = 0;
    for (int y = 0; y < kTitle; y++)
      for (int x = 0; x < 60; x++)
        if (XGetPixel(img, x, y) == colour) n++;
    XDestroyImage(img);
    return n;
  };
  expect_pixel(500 + 150, 400 + kBorder + 2, ColorPixel("#0000ff"),
               "the focused title keeps its blue background");
  EXPECT_TRUE(WaitFor(D(), [&] { return count_in_title(500, 400, ColorPixel("red")) > 20; },
                      kWaitTimeout, "the focused title text in red"));
  expect_pixel(100 + 150, 100 + kBorder + 2, ColorPixel("white"),
               "the unfocused title keeps its white background");
  EXPECT_TRUE(WaitFor(D(), [&] { return count_in_title(100, 100, ColorPixel("grey")) > 20; },
                      kWaitTimeout, "the unfocused title text in grey"));
  expect_pixel(100 + 150, 400 + kBorder + 2, ColorPixel("grey"),
               "the unfocused sticky title keeps its grey background");
  EXPECT_EQ(wm().CountInStderr("can't parse"), 0) << wm().Stderr();
}

// With more left title buttons the name starts further in, never under one.
struct LeftButtonsCase {
  const char *name;
  int count;  // left buttons: 1, 3, 5, ...
};

class LeftButtons : public FramesTest, public ::testing::WithParamInterface<LeftButtonsCase> {};

TEST_P(LeftButtons, TheWholeTitleShowsAfterTheLastOfThem) {
  const LeftButtonsCase &c = GetParam();
  std::string config = kButtons;
  for (int i = 1; i < c.count; i++) config += "Mouse 1 " + std::to_string(2 * i + 1) + " A Nop\n";
  StartManager(config);
  const std::string name = "MMMM";
  WindowSpec wspec = At(100, 100);
  wspec.name = name;
  Window w = client().CreateMapped(wspec);
  ASSERT_NE(None, WaitFramed(w, "the client"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == w; }, kWaitTimeout, "the focus on the client"));

  // The ink of the name in the title font, drawn alone.
  XFontStruct *font = XLoadQueryFont(D(), "fixed");
  ASSERT_NE(nullptr, font);
  const unsigned long white = WhitePixel(D(), DefaultScreen(D())), black = BlackPixel(D(), DefaultScreen(D()));
  Pixmap pm = XCreatePixmap(D(), client().Root(), 60, kTitle, DefaultDepth(D(), DefaultScreen(D())));
  GC gc = XCreateGC(D(), pm, 0, nullptr);
  XSetForeground(D(), gc, white);
  XFillRectangle(D(), pm, gc, 0, 0, 60, kTitle);
  XSetForeground(D(), gc, black);
  XSetFont(D(), gc, font->fid);
  XDrawString(D(), pm, gc, 2, font->ascent + 1, name.c_str(), static_cast<int>(name.size()));
  const int ink = client().CountPixels(pm, 0, 0, 60, kTitle, black);
  ASSERT_GT(ink, 0);
  XFreeGC(D(), gc);
  XFreePixmap(D(), pm);
  XFreeFont(D(), font);

  // On the screen: the focused name in white, between the last left button
  // (frame x 10 + 18 i, 16 wide) and the minimize button (frame x 155).
  const int from = 100 + 10 + 18 * (c.count - 1) + 16, to = 100 + 155;
  auto shown = [&] { return client().CountPixels(client().Root(), from, 100 + kBorder, to - from, kTitle, white); };
  int seen = 0;
  EXPECT_TRUE(WaitFor(D(), [&] { return (seen = shown()) == ink; }, kWaitTimeout, "the whole name shown"))
      << seen << " of the " << ink << " pixels of \"" << name << "\" are shown after " << c.count
      << " left buttons";
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftButtons,
                         ::testing::Values(LeftButtonsCase{"One", 1}, LeftButtonsCase{"Two", 2},
                                           LeftButtonsCase{"Three", 3}, LeftButtonsCase{"Five", 5}),
                         tresk_test::CaseName());

TEST_F(FramesTest, WindowsThatExistBeforeTheManagerAreCaptured) {
  WindowSpec a = At(60, 70), b = At(400, 300), hidden;
  b.border_width = 4;
  Window wa = client().CreateMapped(a);
  Window wb = client().CreateMapped(b);
  Window wh = client().Create(hidden);
  client().Sync();
  StartManager(Config());
  Window fa = WaitFramed(wa, "window a"), fb = WaitFramed(wb, "window b");
  ASSERT_NE(None, fa);
  ASSERT_NE(None, fb);
  EXPECT_EQ(60, client().RootGeometry(fa)->x);
  EXPECT_EQ(70, client().RootGeometry(fa)->y);
  EXPECT_EQ(400, client().RootGeometry(fb)->x);
  EXPECT_EQ(300, client().RootGeometry(fb)->y);
  EXPECT_EQ(client().Root(), client().Parent(wh)) << "an unmapped window is not captured";
}

TEST_F(FramesTest, CaptureAtStartUpFocusesTheTopWindowOnly) {
  // Windows found at start-up are framed one after another; the top one
  // ends up with the focus, however their notifications come in.
  std::vector<Window> windows;
  for (int i = 0; i < 4; i++) windows.push_back(client().CreateMapped(At(100 + 40 * i, 100 + 30 * i)));
  client().Sync();
  StartManager(Config());
  for (Window w : windows) ASSERT_NE(None, WaitFramed(w, "a window found at start-up"));
  ASSERT_TRUE(SettleRequests());
  const Window focus = client().Focus();
  for (size_t i = 0; i + 1 < windows.size(); i++)
    EXPECT_NE(windows[i], focus) << "window " << i << " of " << windows.size() << " (bottom first) has the focus";
  EXPECT_EQ(windows.back(), focus) << "the top window found at start-up has no focus";
}

TEST_F(FramesTest, ExitGivesEveryClientBackWhereItWasWithItsBorder) {
  StartManager(Config());
  struct Case {
    int x, y;
    unsigned border;
  } cases[] = {{10, 10, 0}, {300, 200, 3}, {700, 500, 1}};
  std::vector<Window> windows;
  for (const Case &c : cases) {
    WindowSpec s = At(c.x, c.y);
    s.border_width = c.border;
    windows.push_back(client().CreateMapped(s));
  }
  for (Window w : windows) ASSERT_NE(None, WaitFramed(w, "a client"));
  wm().Stop();
  for (size_t i = 0; i < windows.size(); i++) {
    auto g = client().RootGeometry(windows[i]);
    ASSERT_TRUE(g);
    EXPECT_EQ(client().Root(), client().Parent(windows[i]));
    EXPECT_EQ((RootRect{cases[i].x, cases[i].y, 200, 150, cases[i].border}), *g);
    EXPECT_TRUE(client().Viewable(windows[i])) << "still mapped after the manager ended";
  }
}

TEST_F(FramesTest, RestartsKeepEveryWindowInPlace) {
  StartManager(Config());
  std::vector<Window> windows;
  std::map<Window, RootRect> shown;
  for (int i = 0; i < 10; i++) {
    WindowSpec s = At(20 + 90 * i, 30 + 60 * i);
    s.width = 80 + 5 * i;
    s.height = 60;
    s.border_width = i % 3;
    windows.push_back(client().CreateMapped(s));
  }
  for (Window w : windows) {
    ASSERT_NE(None, WaitFramed(w, "a client"));
    shown[w] = *client().RootGeometry(w);
  }
  for (int round = 1; round <= 5; round++) {
    SCOPED_TRACE("restart " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(RestartAndWaitFramed(windows));
    for (Window w : windows) EXPECT_EQ(shown[w], *client().RootGeometry(w)) << "window " << w;
  }
}

TEST_F(FramesTest, RestartsKeepTheStackingOrderOfTheWindows) {
  StartManager(Config());
  // Overlapping windows, the first raised over the others by its client, so
  // that the stacking order is neither the order they came in nor its reverse.
  std::vector<Window> windows;
  for (int i = 0; i < 4; i++) windows.push_back(client().CreateMapped(At(100 + 40 * i, 100 + 30 * i)));
  for (Window w : windows) ASSERT_NE(None, WaitFramed(w, "a client"));
  XRaiseWindow(D(), windows[0]);
  client().Sync();
  const std::vector<Window> raised = {windows[1], windows[2], windows[3], windows[0]};
  ASSERT_TRUE(WaitFor(D(), [&] { return ClientsBottomUp(windows) == raised; }, kWaitTimeout,
                      "the first window raised over the others"));
  for (int round = 1; round <= 2; round++) {
    SCOPED_TRACE("restart " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(RestartAndWaitFramed(windows));
    EXPECT_EQ(raised, ClientsBottomUp(windows));
  }
}

TEST_F(FramesTest, WithdrawnWindowGoesBackToTheRootAtItsPlace) {
  StartManager(Config());
  WindowSpec s = At(250, 150);
  s.border_width = 2;
  Window w = client().CreateMapped(s);
  Window frame = WaitFramed(w, "the client");
  ASSERT_NE(None, frame);
  client().Unmap(w);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Parent(w) == client().Root(); }, kWaitTimeout,
                      "the withdrawn client back under the root"));
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(frame); }, kWaitTimeout, "the frame gone"));
  EXPECT_EQ((RootRect{250, 150, 200, 150, 2}), *client().RootGeometry(w));
  EXPECT_EQ(WithdrawnState, client().WmState(w).value_or(-1));
  // Mapping it again frames it again.
  client().Map(w);
  EXPECT_NE(None, WaitFramed(w, "the client mapped again"));
}

TEST_F(FramesTest, DestroyedClientLeavesNoFrame) {
  StartManager(Config());
  Window w = client().CreateMapped(At(10, 10));
  Window frame = WaitFramed(w, "the client");
  ASSERT_NE(None, frame);
  const size_t before = client().Children(client().Root()).size();
  client().Destroy(w);
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Exists(frame); }, kWaitTimeout, "the frame gone"));
  EXPECT_EQ(before - 1, client().Children(client().Root()).size());
}

// A client with many windows stacked over another client's window closes
// its connection: every one of its frames goes, the other window keeps its
// frame, and the manager goes on framing new windows.
TEST_F(FramesTest, ClientThatGoesTakesAllItsFramesAlong) {
  StartManager(Config());
  Window survivor = client().CreateMapped(At(40, 40));
  Window survivor_frame = WaitFramed(survivor, "the window that stays");
  ASSERT_NE(None, survivor_frame);
  const size_t before = client().Children(client().Root()).size();
  {
    Client other(server());
    std::vector<Window> frames;
    for (int i = 0; i < 30; i++) {
      WindowSpec s = At(50 + 7 * i, 50 + 5 * i);
      s.width = 120;
      s.height = 90;
      other.CreateMapped(s);
    }
    for (Window w : other.Windows()) {
      ASSERT_TRUE(WaitFor(D(), [&] { return FrameOf(w) != None && client().Viewable(w); },
                          kWaitTimeout, "a window of the client that goes framed"));
      frames.push_back(FrameOf(w));
    }
    ASSERT_EQ(before + frames.size(), client().Children(client().Root()).size());
  }  // the connection closes
  EXPECT_TRUE(WaitFor(D(), [&] { return client().Children(client().Root()).size() == before; },
                      kWaitTimeout, "every frame of the client that went gone"));
  EXPECT_EQ(survivor_frame, FrameOf(survivor));
  EXPECT_TRUE(client().Viewable(survivor_frame));
  Window later = client().CreateMapped(At(300, 300));
  EXPECT_NE(None, WaitFramed(later, "a window mapped afterwards"));
}

TEST_F(FramesTest, ConfigureRequestsMoveAndResize) {
  StartManager(Config());
  WindowSpec s = At(10, 10);
  s.event_mask = StructureNotifyMask;
  Window w = client().CreateMapped(s);
  Window frame = WaitFramed(w, "the client");
  ASSERT_NE(None, frame);
  XMoveResizeWindow(D(), w, 300, 200, 250, 120);
  client().Sync();
  ASSERT_TRUE(WaitFor(
      D(),
      [&] {
        auto g = client().RootGeometry(w);
        return g && g->x == 300 && g->y == 200 && g->width == 250 && g->height == 120;
      },
      kWaitTimeout, "the client at 300,200 250x120"));
  EXPECT_EQ((RootRect{300 - kBorder, 200 - kBorder - kTitle, 264, 150, 0}),
            *client().RootGeometry(frame));
  // The title and handles follow the new size.
  std::multiset<Rect> deco = Decorations(frame, client().Parent(w));
  EXPECT_TRUE(deco.count(Rect{kBorder, kBorder, 250, kTitle})) << "title as wide as the client";
  EXPECT_TRUE(deco.count(Rect{264 - kBorder, kCorner, kBorder, 150 - 2 * kCorner})) << "right side";

  // A pure move: the client hears where it is now from a synthetic event.
  XMoveWindow(D(), w, 120, 90);
  client().Sync();
  XEvent ev;
  EXPECT_TRUE(WaitForEvent(
      D(),
      [&](const XEvent &e) {
        return e.type == ConfigureNotify && e.xconfigure.send_event && e.xconfigure.window == w &&
               e.xconfigure.x == 120 && e.xconfigure.y == 90;
      },
      kWaitTimeout, "the synthetic ConfigureNotify at 120,90", &ev));
  EXPECT_EQ(250, ev.xconfigure.width);
  EXPECT_EQ(120, ev.xconfigure.height);
  EXPECT_EQ((RootRect{120 - kBorder, 90 - kBorder - kTitle, 264, 150, 0}),
            *client().RootGeometry(frame));
}

TEST_F(FramesTest, RenamedClientGetsItsTitleRedrawnAndAnnounced) {
  ProbeModule probe;
  StartManager(Config(), probe);
  WindowSpec s = At(100, 100);
  s.name = "i";
  Window w = client().CreateMapped(s);
  ASSERT_NE(None, WaitFramed(w, "the client"));
  auto text_pixels = [&] {
    // The title background shows at the title's left end, beside the system-menu button.
    const unsigned long back = PixelAt(100 + kBorder + 1, 100 + kBorder + 1);
    XImage *img = XGetImage(D(), client().Root(), 100 + kBorder + 16 + 6, 100 + kBorder, 120,
                            kTitle, AllPlanes, ZPixmap);
    int n = 0;
    if (!img) return -1;
    for (int y = 0; y < kTitle; y++)
      for (int x = 0; x < 120; x++)
        if (XGetPixel(img, x, y) != back) n++;
    XDestroyImage(img);
    return n;
  };
  ASSERT_TRUE(WaitFor(D(), [&] { return text_pixels() > 0; }, kWaitTimeout, "the short title"));
  // Counted once the manager has painted all it had to (the focus colours
  // come after the first paint): a count taken between two paints compares
  // the new title with a background that has changed since.
  ASSERT_TRUE(probe.RoundTrip());
  const int before = text_pixels();
  ASSERT_GT(before, 0);
  size_t mark = probe.Mark();
  client().SetStringProperty(w, "WM_NAME", "a much longer title WWWWWW");
  EXPECT_TRUE(WaitFor(D(), [&] { return text_pixels() > 4 * before; }, kWaitTimeout,
                      "the longer title drawn"));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == "a much longer title WWWWWW"; },
                "PKT_WINDOW_NAME with the new name"),
            0);
}

TEST_F(FramesTest, MotifHintsWithoutTitleGiveNoTitle) {
  StartManager(Config("Style \"*\" MWMDecor, MWMFunctions\n"));
  WindowSpec bare = At(100, 100);
  bare.motif_hints = std::array<long, 5>{0x2, 0, 0x2, 0, 0};  // border only
  Window w = client().CreateMapped(bare);
  Window frame = WaitFramed(w, "the Motif client");
  ASSERT_NE(None, frame);
  EXPECT_TRUE(Decorations(frame, client().Parent(w)).empty()) << "no title, buttons or handles";
  EXPECT_EQ((RootRect{100, 100, 202, 152, 0}), *client().RootGeometry(frame));

  WindowSpec noclose = At(500, 100);
  noclose.motif_hints = std::array<long, 5>{0x1, 0x21, 0, 0, 0};  // everything but close
  Window w2 = client().CreateMapped(noclose);
  Window frame2 = WaitFramed(w2, "the client that cannot be closed");
  ASSERT_NE(None, frame2);
  std::multiset<Rect> deco = Decorations(frame2, client().Parent(w2));
  // Without the close button maximize and minimize move to the edge.
  EXPECT_TRUE(deco.count(Rect{189, 9, 16, 14})) << "maximize at the edge";
  EXPECT_TRUE(deco.count(Rect{173, 9, 16, 14})) << "minimize beside it";
  EXPECT_FALSE(deco.count(Rect{155, 9, 16, 14})) << "no third right button";
  EXPECT_EQ(12u, deco.size()) << "title, system menu, two buttons, eight handles";
}

TEST_F(FramesTest, OpenLookNoticeHasNoHandlesAndTwoButtons) {
  StartManager(Config("Style \"*\" OLDecor\n"));
  WindowSpec s = At(100, 100);
  Window w = client().Create(s);
  long attr[5] = {0x7, static_cast<long>(client().Intern("_OL_WT_NOTICE")), 0, 0, 0};
  client().SetProperty(w, "_OL_WIN_ATTR", "_OL_WIN_ATTR", 32, attr, 5);
  client().Map(w);
  Window frame = WaitFramed(w, "the notice");
  ASSERT_NE(None, frame);
  // No handles: a thin border of 1; title, system menu and close only.
  std::multiset<Rect> expected = {{1, 1, 200, kTitle}, {4, 3, 16, 14}, {183, 3, 16, 14}};
  EXPECT_EQ(expected, Decorations(frame, client().Parent(w)));
}

TEST_F(FramesTest, ShapedClientGetsShapedFrameWithoutHandles) {
  StartManager(Config());
  WindowSpec s = At(100, 100);
  Window w = client().Create(s);
  XRectangle rect{0, 0, 50, 50};
  XShapeCombineRectangles(D(), w, ShapeBounding, 0, 0, &rect, 1, ShapeSet, Unsorted);
  client().Map(w);
  Window frame = WaitFramed(w, "the shaped client");
  ASSERT_NE(None, frame);
  for (const Rect &r : Decorations(frame, client().Parent(w)))
    EXPECT_GE(r.y, 0) << "no handle should be left, found " << r;
  EXPECT_EQ(5u, Decorations(frame, client().Parent(w)).size()) << "title and four buttons";
  int count = 0, ordering = 0;
  XRectangle *rects = XShapeGetRectangles(D(), frame, ShapeBounding, &count, &ordering);
  ASSERT_NE(nullptr, rects);
  std::set<Rect> shape;
  for (int i = 0; i < count; i++) shape.insert({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  XFree(rects);
  EXPECT_TRUE(shape.count(Rect{1, 1 + kTitle, 50, 50})) << "the client's shape under the title";
  EXPECT_TRUE(shape.count(Rect{1, 1, 200, kTitle})) << "the whole title bar";

  Program xlogo(server().Display(), {"xlogo", "-shape", "-geometry", "120x120+500+300"});
  Window logo = WaitForClass("XLogo");
  Window logo_frame = WaitFramed(logo, "xlogo -shape");
  ASSERT_NE(None, logo_frame);
  EXPECT_TRUE(WaitFor(
      D(),
      [&] {
        int bounding = 0, clip = 0, xb, yb, xc, yc;
        unsigned wb, hb, wc, hc;
        XShapeQueryExtents(D(), logo_frame, &bounding, &xb, &yb, &wb, &hb, &clip, &xc, &yc, &wc, &hc);
        return bounding != 0;
      },
      kWaitTimeout, "the frame of xlogo -shape shaped"));
}

// A client that takes its shape after it was framed: a test client shaping its
// window, and xlogo -shape, which sets its shape just after it maps.
struct LateShapeCase {
  const char *name;
  bool xlogo;
  int gravity;     // the test client's win_gravity
  int cx, cy;      // where the client is framed at 500, 300 with handles
};

class ShapedAfterCapture : public FramesTest, public ::testing::WithParamInterface<LateShapeCase> {};

TEST_P(ShapedAfterCapture, LosesItsHandlesInPlaceAndARestartChangesNothing) {
  const LateShapeCase &c = GetParam();
  StartManager(Config());
  std::optional<Program> xlogo;
  Window w = None;
  if (c.xlogo) {
    xlogo.emplace(server().Display(), std::vector<std::string>{"xlogo", "-shape", "-geometry", "120x120+500+300"});
    w = WaitForClass("XLogo");
  } else {
    WindowSpec s = At(500, 300);
    s.width = s.height = 120;
    s.normal_hints->width = s.normal_hints->height = 120;
    s.normal_hints->flags |= PWinGravity;
    s.normal_hints->win_gravity = c.gravity;
    w = client().CreateMapped(s);
  }
  ASSERT_NE(None, w);
  Window frame = WaitFramed(w, c.name);
  ASSERT_NE(None, frame);
  if (!c.xlogo) {
    XRectangle rect{0, 0, 50, 50};
    XShapeCombineRectangles(D(), w, ShapeBounding, 0, 0, &rect, 1, ShapeSet, Unsorted);
    client().Sync();
  }
  const int cx = c.cx, cy = c.cy;
  auto no_handles = [&] {
    Window f = FrameOf(w);
    return f != None && Decorations(f, client().Parent(w)).size() == 5;
  };
  ASSERT_TRUE(WaitFor(D(), no_handles, kWaitTimeout, "the frame with a title and four buttons only"));
  const RootRect client_at = *client().RootGeometry(w);
  EXPECT_EQ(cx, client_at.x) << "the client keeps its place";
  EXPECT_EQ(cy, client_at.y);
  EXPECT_EQ(120u, client_at.width) << "and its size";
  const RootRect frame_at = *client().RootGeometry(frame);
  EXPECT_EQ((RootRect{cx - 1, cy - 1 - kTitle, 122, 122 + kTitle, 0}), frame_at)
      << "a border of 1 and the title around the client";
  const std::multiset<Rect> decorations = Decorations(frame, client().Parent(w));
  for (const Rect &r : decorations) EXPECT_GE(r.y, 0) << "a handle is left: " << r;

  const Window park = wm().FocusPark();
  wm().Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor(D(), [&] { return !client().Exists(park); }, kWaitTimeout, "the instance before the restart to go"));
  ASSERT_TRUE(wm().WaitReady());
  ASSERT_TRUE(WaitFor(D(), [&] { return FrameOf(w) != None && client().Viewable(w); }, kWaitTimeout,
                      "the client framed again after the restart"));
  ASSERT_TRUE(WaitFor(D(), no_handles, kWaitTimeout, "the new frame without handles"));
  EXPECT_EQ(client_at, *client().RootGeometry(w)) << "the restart leaves the client where it was";
  EXPECT_EQ(frame_at, *client().RootGeometry(FrameOf(w))) << "and its frame";
  EXPECT_EQ(decorations, Decorations(FrameOf(w), client().Parent(w)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapedAfterCapture,
                         ::testing::Values(
                             // The client 7 pixels and the title in from 500, 300.
                             LateShapeCase{"TestClient", false, NorthWestGravity, 500 + kBorder, 300 + kBorder + kTitle},
                             LateShapeCase{"Xlogo", true, NorthWestGravity, 500 + kBorder, 300 + kBorder + kTitle},
                             // A gravity on the far side: the frame goes up and left by its decoration.
                             LateShapeCase{"SouthEastGravity", false, SouthEastGravity, 500 - kBorder,
                                           300 - kBorder}),
                         tresk_test::CaseName());

TEST_F(FramesTest, TransientGetsTitleAndHandles) {
  StartManager(Config());
  WindowSpec main_spec = At(10, 10);
  Window main_window = client().CreateMapped(main_spec);
  ASSERT_NE(None, WaitFramed(main_window, "the main window"));
  WindowSpec t = At(300, 300);
  t.transient_for = main_window;
  Window dialog = client().CreateMapped(t);
  Window frame = WaitFramed(dialog, "the transient");
  ASSERT_NE(None, frame);
  EXPECT_EQ(FullDecoration(), Decorations(frame, client().Parent(dialog)));
}

TEST_F(FramesTest, TallerWindowFontMakesFramesTallerAndKeepsClients) {
  ProbeModule probe;
  StartManager(Config(), probe);
  WindowSpec s = At(100, 100);
  Window w = client().CreateMapped(s);
  Window frame = WaitFramed(w, "the client");
  ASSERT_NE(None, frame);
  ASSERT_TRUE(probe.Run("WindowFont 9x15"));  // 15 pixels high: 2 more than fixed
  EXPECT_TRUE(WaitFor(D(), [&] { return client().RootGeometry(frame)->height == 182; }, kWaitTimeout,
                      "the frame 2 pixels taller"));
  EXPECT_EQ((Rect{0, 0, 200, 150}), *Local(w)) << "the client keeps its size";
  EXPECT_EQ((Rect{kBorder, kBorder + kTitle + 2, 200, 150}), *Local(client().Parent(w)));
  EXPECT_EQ(100, client().RootGeometry(frame)->y) << "the frame keeps its place";
}

TEST_F(FramesTest, ButtonStyleChangesTheCloseButtonAtItsNextRepaint) {
  ProbeModule probe;
  StartManager(Config(), probe);
  const std::string dir = MakeTempDir("buttonstyle");
  const std::string xpm = dir + "/red.xpm";
  std::string text = "/* XPM */\nstatic char *red[] = {\n\"13 11 2 1\",\n\". c #ff0000\",\n\"  c #0000ff\",\n";
  for (int r = 0; r < 11; r++) text += std::string("\"") + (r == 5 ? "......       " : "             ") + "\",\n";
  text += "};\n";
  WriteFile(xpm, text);
  ASSERT_TRUE(probe.Run("ButtonStyle 2 " + xpm));
  WindowSpec s = At(100, 100);
  Window w = client().CreateMapped(s);
  ASSERT_NE(None, WaitFramed(w, "a new client"));
  const unsigned long red = ColorPixel("#ff0000"), blue = ColorPixel("#0000ff");
  const int bx = 100 + 189 + 1, by = 100 + 9 + 1;
  EXPECT_TRUE(WaitFor(D(), [&] { return PixelAt(bx + 2, by + 5) == red; }, kWaitTimeout, "red row"));
  EXPECT_EQ(blue, PixelAt(bx + 10, by + 2));
  wm().AllowStderr("findIconfile");
}

TEST_F(FramesTest, BadClientsDoNotHurtTheOthers) {
  StartManager(Config());
  WindowSpec good = At(600, 400);
  Window keeper = client().CreateMapped(good);
  Window keeper_frame = WaitFramed(keeper, "the well-behaved client");
  ASSERT_NE(None, keeper_frame);

  // A huge name, absurd size hints, a truncated Motif hint and odd WM_COMMANDs.
  WindowSpec huge = At(20, 20);
  huge.name = std::string(100000, 'x');
  XSizeHints hints{};
  hints.flags = USPosition | PMinSize | PMaxSize | PResizeInc | PBaseSize;
  hints.min_width = -5;
  hints.min_height = 0;
  hints.max_width = 0x7fffffff;
  hints.max_height = -1;
  hints.width_inc = 0;
  hints.height_inc = -3;
  hints.base_width = -100;
  huge.normal_hints = hints;
  huge.command = {"prog", "-workspace"};
  Window w1 = client().Create(huge);
  long truncated[2] = {0x2, 0};
  client().SetProperty(w1, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", 32, truncated, 2);
  client().Map(w1);
  WindowSpec odd = At(30, 30);
  odd.command = {"prog", "-xrm", "*desk:", "-workspace", "notanumber", "-xrm"};
  Window w2 = client().CreateMapped(odd);
  EXPECT_NE(None, WaitFramed(w1, "the client with bad properties"));
  EXPECT_NE(None, WaitFramed(w2, "the client with an odd WM_COMMAND"));

  // Clients that vanish right after asking to be mapped.
  const size_t before = client().Children(client().Root()).size();
  for (int i = 0; i < 20; i++) {
    Window v = client().CreateMapped(At(10, 10));
    if (i % 2) client().Sync();
    client().Destroy(v);
  }
  WindowSpec last = At(40, 40);
  Window sentinel = client().CreateMapped(last);
  ASSERT_NE(None, WaitFramed(sentinel, "a client after the vanished ones"));
  EXPECT_EQ(before + 1, client().Children(client().Root()).size()) << "no frame left behind";
  EXPECT_EQ(keeper_frame, FrameOf(keeper));
  EXPECT_EQ((RootRect{600, 400, 214, 180, 0}), *client().RootGeometry(keeper_frame));
}

// A client asks for its window to be mapped and is gone before the manager
// comes to the request; the next client that connects gets the same ids, so
// its own first window has the id the request names. That window, which its
// client never mapped, is left alone: on the root, unmapped, no frame.
TEST_F(FramesTest, AMapRequestOfAWindowGoneIsNotTakenForANewWindowOfTheSameId) {
  StartManager(Config());
  // A first window framed: the manager is past its start-up, its own
  // windows are all there.
  ASSERT_NE(None, WaitFramed(client().CreateMapped(At(700, 100)), "a first window"));
  const size_t before = client().Children(client().Root()).size();
  ASSERT_TRUE(wm().Pause());
  Window asked = None;
  {
    Client gone(server());
    asked = gone.CreateMapped(At(100, 100));
  }
  ASSERT_TRUE(WaitFor(client().Dpy(), [&] { return !client().Exists(asked); }, 5000ms,
                      "the first client's window destroyed"));
  Client next(server());
  WindowSpec quiet = At(300, 200);
  quiet.name = "never mapped";
  Window newer = next.Create(quiet);
  next.Sync();
  ASSERT_EQ(asked, newer) << "the server gave the second client other ids";
  wm().Resume();

  // The manager has come past the old request once it frames a later window.
  Window sentinel = client().CreateMapped(At(500, 300));
  ASSERT_NE(None, WaitFramed(sentinel, "a window mapped after the request"));
  EXPECT_EQ(client().Root(), client().Parent(newer)) << "the newer window put in a frame";
  EXPECT_FALSE(client().Viewable(newer)) << "the newer window mapped without asking";
  std::optional<long> state = client().WmState(newer);
  EXPECT_TRUE(!state || *state == WithdrawnState) << "WM_STATE " << *state;
  EXPECT_EQ(before + 2, client().Children(client().Root()).size())
      << "only the newer window and the sentinel's frame are new on the root";

  // Its own map later is served as any other.
  next.Map(newer);
  EXPECT_NE(None, WaitFramed(newer, "the newer window once its client maps it"));
}

TEST_F(FramesTest, ModulesHearOfCaptureMovesAndDestruction) {
  ProbeModule probe;
  StartManager(Config(), probe);
  size_t mark = probe.Mark();
  WindowSpec s = At(100, 100);
  s.name = "told";
  s.wm_class = std::make_pair(std::string("toldname"), std::string("ToldClass"));
  Window w = client().CreateMapped(s);
  Window frame = WaitFramed(w, "the client");
  ASSERT_NE(None, frame);
  ASSERT_TRUE(probe.RoundTrip());
  // In this order, each for the client and its frame.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"PKT_ADD_WINDOW", ""},        {"PKT_WINDOW_NAME", "told"}, {"PKT_ICON_NAME", "toldname"},
      {"PKT_RES_CLASS", "ToldClass"}, {"PKT_RES_NAME", "toldname"}, {"PKT_MAP", ""}};
  uint32_t id = 0;
  size_t at = mark;
  for (const auto &[type, text] : expected) {
    long i = probe.WaitForLine(
        at,
        [&](const ProbeLine &l) {
          return l.type == type && l.words.size() >= 3 && l.words[0] == w && l.words[1] == frame &&
                 (text.empty() || l.text == text);
        },
        type + " for the new window");
    ASSERT_GE(i, 0);
    if (type == "PKT_ADD_WINDOW") id = probe.Lines()[i].words[2];
    EXPECT_EQ(id, probe.Lines()[i].words[2]) << type << " names the same record";
    at = static_cast<size_t>(i) + 1;
  }
  EXPECT_NE(0u, id);

  mark = probe.Mark();
  XMoveWindow(D(), w, 300, 250);
  client().Sync();
  EXPECT_GE(probe.WaitForLine(
                mark,
                [&](const ProbeLine &l) {
                  return l.type == "PKT_CONFIGURE_WINDOW" && l.words.size() >= 7 && l.words[0] == w &&
                         static_cast<int>(l.words[3]) == 300 - kBorder &&
                         static_cast<int>(l.words[4]) == 250 - kBorder - kTitle;
                },
                "PKT_CONFIGURE_WINDOW with the new frame position"),
            0);

  mark = probe.Mark();
  client().Destroy(w);
  EXPECT_GE(probe.WaitForLine(
                mark,
                [&](const ProbeLine &l) {
                  return l.type == "PKT_DESTROY_WINDOW" && l.words.size() == 3 && l.words[0] == w &&
                         l.words[1] == frame && l.words[2] == id;
                },
                "PKT_DESTROY_WINDOW for the client"),
            0);
}

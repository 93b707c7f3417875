// wallset_test.cpp: the wallset program against a private Xvfb: the root shows
// the image after it exits, the _XSETROOT_ID hand-over between setters, the
// published _XROOTPMAP_ID and ESETROOT_PMAP_ID and their hand-over, the
// usage and display errors, and image files that must leave the root alone.
// Each test holds its own connection open for its whole run, so the server
// never resets between two runs of the program.
// gtest comes before Xlib, whose None and Bool macros clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/shell.h"
#include "tests/support/tempdir.h"
#include "tests/support/xserver.h"
#include "tests/support/run.h"

namespace {

constexpr int kRunTimeoutMs = 20000;
constexpr Pixmap kNoPixmap = None;

// Runs TRESK_BIN_DIR/wallset with args, DISPLAY=display (unset when display is
// empty) and the NAME=VALUE entries of env, collecting its output. Waits at
// most kRunTimeoutMs.
RunResult RunWallset(const std::vector<std::string>& args, const std::string& display,
                     const std::vector<std::string>& env = {}) {
  RunOptions options;
  options.env = env;
  if (display.empty())
    options.unset.push_back("DISPLAY");
  else
    options.env.push_back("DISPLAY=" + display);
  options.timeout = std::chrono::milliseconds(kRunTimeoutMs);
  return RunProgram(TRESK_BIN_DIR "/wallset", args, options);
}

// Counts the X errors of one connection from its construction to Failed().
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* dpy) : dpy_(dpy) {
    XSync(dpy_, False);
    errors_ = 0;
    previous_ = XSetErrorHandler(Handler);
  }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  bool Failed() {
    XSync(dpy_, False);
    return errors_ != 0;
  }

 private:
  static int Handler(Display*, XErrorEvent*) {
    ++errors_;
    return 0;
  }
  static inline int errors_ = 0;
  Display* dpy_;
  int (*previous_)(Display*, XErrorEvent*);
};

// True when pixmap still exists on the server; its size goes to w and h.
bool PixmapExists(Display* dpy, Pixmap pixmap, unsigned* w = nullptr, unsigned* h = nullptr) {
  ErrorTrap trap(dpy);
  Window root;
  int x, y;
  unsigned width = 0, height = 0, border, depth;
  Status ok = XGetGeometry(dpy, pixmap, &root, &x, &y, &width, &height, &border, &depth);
  if (trap.Failed() || !ok) return false;
  if (w) *w = width;
  if (h) *h = height;
  return true;
}

// An XPM image with one character per pixel and colours given as "#rrggbb".
struct XpmImage {
  std::vector<std::pair<char, std::string>> palette;
  std::vector<std::string> rows;

  int Width() const { return static_cast<int>(rows.at(0).size()); }
  int Height() const { return static_cast<int>(rows.size()); }

  std::string Text() const {
    std::string t = "/* XPM */\nstatic char *image[] = {\n";
    t += "\"" + std::to_string(Width()) + " " + std::to_string(Height()) + " " +
         std::to_string(palette.size()) + " 1\",\n";
    for (const auto& [ch, colour] : palette) t += "\"" + std::string(1, ch) + " c " + colour + "\",\n";
    for (size_t i = 0; i < rows.size(); ++i)
      t += "\"" + rows[i] + "\"" + (i + 1 < rows.size() ? ",\n" : "\n");
    return t + "};\n";
  }
};

// 5 x 3 and 3 x 4: sizes that do not divide the sampled area, so a wrong tile
// origin or a stretched image shows.
const XpmImage kImageA{{{'r', "#ff0000"}, {'g', "#00ff00"}, {'b', "#0000ff"}, {'w', "#ffffff"}},
                       {"rgbwr", "bbrgw", "wgrrb"}};
const XpmImage kImageB{{{'y', "#ffff00"}, {'m', "#ff00ff"}, {'c', "#00ffff"}, {'k', "#000000"}},
                       {"ymc", "kyk", "ccm", "mky"}};

constexpr int kSampleW = 37;
constexpr int kSampleH = 23;

class WallsetTest : public ::testing::Test {
 protected:
  explicit WallsetTest(int depth = 24) : server_(depth) {}

  void SetUp() override {
    dpy_ = XOpenDisplay(server_.Display().c_str());
    ASSERT_NE(dpy_, nullptr) << "cannot open " << server_.Display();
    root_ = DefaultRootWindow(dpy_);
    setroot_id_ = XInternAtom(dpy_, "_XSETROOT_ID", False);
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
  }

  std::string WriteImage(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    WriteFile(path, text);
    return path;
  }

  RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunWallset(args, server_.Display(), env);
  }

  // Runs wallset on image, expecting success; returns the pixmap it recorded.
  Pixmap SetImage(const XpmImage& image, const std::string& name) {
    RunResult r = Run({WriteImage(name, image.Text())});
    EXPECT_EQ(r.status, 0) << "wallset " << name << " stderr: " << r.err;
    EXPECT_EQ(r.err, "") << "wallset " << name;
    return RootIdPixmap();
  }

  // The single pixmap id in _XSETROOT_ID, or None when the property is not
  // exactly one PIXMAP of format 32 (a failure is added then).
  Pixmap RootIdPixmap() {
    Atom type = None;
    int format = 0;
    unsigned long nitems = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap id = None;
    if (XGetWindowProperty(dpy_, root_, setroot_id_, 0, 8, False, AnyPropertyType, &type, &format,
                           &nitems, &after, &data) != Success) {
      ADD_FAILURE() << "cannot read _XSETROOT_ID";
      return None;
    }
    if (type == XA_PIXMAP && format == 32 && nitems == 1 && after == 0)
      id = reinterpret_cast<unsigned long*>(data)[0];
    else
      ADD_FAILURE() << "_XSETROOT_ID is not one PIXMAP of format 32: type " << type << " format "
                    << format << " items " << nitems;
    if (data) XFree(data);
    return id;
  }

  bool HasRootIdProperty() {
    int n = 0;
    Atom* props = XListProperties(dpy_, root_, &n);
    bool found = false;
    for (int i = 0; i < n; ++i) found = found || props[i] == setroot_id_;
    if (props) XFree(props);
    return found;
  }

  // The pixels of the top left kSampleW x kSampleH of the root, row by row.
  std::vector<unsigned long> RootPixels() {
    XImage* img = XGetImage(dpy_, root_, 0, 0, kSampleW, kSampleH, AllPlanes, ZPixmap);
    std::vector<unsigned long> px;
    if (!img) {
      ADD_FAILURE() << "XGetImage of the root failed";
      return px;
    }
    for (int y = 0; y < kSampleH; ++y)
      for (int x = 0; x < kSampleW; ++x) px.push_back(XGetPixel(img, x, y));
    XDestroyImage(img);
    return px;
  }

  // Asserts that the root's sample shows image tiled from the root's origin.
  void ExpectRootShows(const XpmImage& image) {
    std::map<char, unsigned long> pixel;
    Colormap cmap = DefaultColormap(dpy_, DefaultScreen(dpy_));
    for (const auto& [ch, colour] : image.palette) {
      XColor c;
      ASSERT_TRUE(XParseColor(dpy_, cmap, colour.c_str(), &c) && XAllocColor(dpy_, cmap, &c))
          << "colour " << colour;
      pixel[ch] = c.pixel;
    }
    std::vector<unsigned long> px = RootPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kSampleW * kSampleH));
    int wrong = 0;
    for (int y = 0; y < kSampleH; ++y)
      for (int x = 0; x < kSampleW; ++x) {
        char ch = image.rows[y % image.Height()][x % image.Width()];
        unsigned long got = px[y * kSampleW + x];
        if (got != pixel[ch] && wrong++ < 5)
          ADD_FAILURE() << "root pixel (" << x << "," << y << ") is 0x" << std::hex << got
                        << ", the image has 0x" << pixel[ch] << " ('" << ch << "') there";
      }
    EXPECT_EQ(wrong, 0) << "root pixels that differ from the image";
  }

  // The root pixmap properties as xprop prints them: property name to the
  // pixmap id it names (absent when xprop names none).
  std::map<std::string, Pixmap> XpropRootPixmaps() {
    ShellResult r = RunShell("DISPLAY='" + server_.Display() +
                             "' xprop -root _XROOTPMAP_ID ESETROOT_PMAP_ID");
    EXPECT_EQ(r.status, 0) << "xprop: " << r.err;
    std::map<std::string, Pixmap> ids;
    std::regex line("([A-Z_]+)\\(PIXMAP\\): pixmap id # (0x[0-9a-f]+)");
    for (std::sregex_iterator m(r.out.begin(), r.out.end(), line), end; m != end; ++m)
      ids[(*m)[1]] = std::stoul((*m)[2], nullptr, 16);
    return ids;
  }

  // Asserts that pixmap holds exactly the pixels of image.
  void ExpectPixmapHolds(Pixmap pixmap, const XpmImage& image) {
    XImage* img = XGetImage(dpy_, pixmap, 0, 0, image.Width(), image.Height(), AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr) << "XGetImage of pixmap 0x" << std::hex << pixmap;
    Colormap cmap = DefaultColormap(dpy_, DefaultScreen(dpy_));
    int wrong = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        char ch = image.rows[y][x];
        XColor c;
        for (const auto& [pch, colour] : image.palette)
          if (pch == ch) XParseColor(dpy_, cmap, colour.c_str(), &c);
        XAllocColor(dpy_, cmap, &c);
        if (XGetPixel(img, x, y) != c.pixel) ++wrong;
      }
    XDestroyImage(img);
    EXPECT_EQ(wrong, 0) << "pixels of pixmap 0x" << std::hex << pixmap << " that differ from the image";
  }

  XServer server_;  // first: the members below need the running server
  std::string dir_ = MakeTempDir("wallset");
  Display* dpy_ = nullptr;
  Window root_ = None;
  Atom setroot_id_ = None;
};

TEST_F(WallsetTest, RootShowsTheImageAfterItExitsAndKeepsItsPixmap) {
  ASSERT_FALSE(HasRootIdProperty());
  Pixmap p = SetImage(kImageA, "a.xpm");
  ASSERT_NE(p, kNoPixmap);
  ExpectRootShows(kImageA);

  unsigned w = 0, h = 0;
  EXPECT_TRUE(PixmapExists(dpy_, p, &w, &h)) << "the recorded pixmap 0x" << std::hex << p
                                              << " is gone after wallset exited";
  EXPECT_EQ(w, static_cast<unsigned>(kImageA.Width()));
  EXPECT_EQ(h, static_cast<unsigned>(kImageA.Height()));

  // The picture is the root's background, not bits drawn once: an exposure
  // repaints it.
  XClearWindow(dpy_, root_);
  ExpectRootShows(kImageA);
}

TEST_F(WallsetTest, SecondRunFreesTheFirstRunsPixmap) {
  Pixmap first = SetImage(kImageA, "a.xpm");
  ASSERT_NE(first, kNoPixmap);
  ASSERT_TRUE(PixmapExists(dpy_, first));

  Pixmap second = SetImage(kImageB, "b.xpm");
  ASSERT_NE(second, kNoPixmap);
  EXPECT_NE(second, first);
  EXPECT_FALSE(PixmapExists(dpy_, first))
      << "the first run's pixmap 0x" << std::hex << first << " is still on the server";
  unsigned w = 0, h = 0;
  EXPECT_TRUE(PixmapExists(dpy_, second, &w, &h))
      << "the second run's pixmap 0x" << std::hex << second << " is gone";
  EXPECT_EQ(w, static_cast<unsigned>(kImageB.Width()));
  EXPECT_EQ(h, static_cast<unsigned>(kImageB.Height()));
  ExpectRootShows(kImageB);
}

TEST_F(WallsetTest, PublishesItsPixmapForProgramsThatShowTheBackground) {
  Pixmap first = SetImage(kImageA, "a.xpm");
  ASSERT_NE(first, kNoPixmap);
  std::map<std::string, Pixmap> ids = XpropRootPixmaps();
  EXPECT_EQ(ids["_XROOTPMAP_ID"], first);
  EXPECT_EQ(ids["ESETROOT_PMAP_ID"], first);
  ExpectPixmapHolds(first, kImageA);

  Pixmap second = SetImage(kImageB, "b.xpm");
  ids = XpropRootPixmaps();
  EXPECT_EQ(ids["_XROOTPMAP_ID"], second);
  EXPECT_EQ(ids["ESETROOT_PMAP_ID"], second);
  ExpectPixmapHolds(second, kImageB);
  EXPECT_FALSE(PixmapExists(dpy_, first)) << "the first run's pixmap 0x" << std::hex << first
                                          << " is still on the server";
}

// --- the hand-over when _XSETROOT_ID holds something else ------------------

// What the test writes to _XSETROOT_ID before the run. kVictim stands for a
// pixmap of another client that keeps its resources after closing; kStale for
// an id of that client that has been freed.
constexpr long kVictim = -1;
constexpr long kStale = -2;

struct HandOverCase {
  const char* name;
  bool set_property;
  Atom type;
  int format;
  std::vector<long> items;
  bool victim_killed;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class WallsetHandOverTest : public WallsetTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(WallsetHandOverTest, ReplacesThePropertyAndKillsOnlyTheOwnerOfOnePixmap) {
  const HandOverCase& c = GetParam();

  // The other client: a pixmap it keeps (RetainTemporary, which KillClient of
  // id 0 would also destroy) and one it freed again.
  Display* other = XOpenDisplay(server_.Display().c_str());
  ASSERT_NE(other, nullptr);
  Pixmap victim = XCreatePixmap(other, DefaultRootWindow(other), 2, 2, DefaultDepth(other, 0));
  Pixmap stale = XCreatePixmap(other, DefaultRootWindow(other), 2, 2, DefaultDepth(other, 0));
  XFreePixmap(other, stale);
  XSetCloseDownMode(other, RetainTemporary);
  XCloseDisplay(other);
  ASSERT_TRUE(PixmapExists(dpy_, victim));

  if (c.set_property) {
    std::vector<unsigned long> words;
    for (long v : c.items) words.push_back(v == kVictim ? victim : v == kStale ? stale : v);
    std::vector<unsigned char> bytes;
    std::vector<short> shorts;
    unsigned char* data = reinterpret_cast<unsigned char*>(words.data());
    if (c.format == 16) {
      for (unsigned long w : words) shorts.push_back(static_cast<short>(w));
      data = reinterpret_cast<unsigned char*>(shorts.data());
    } else if (c.format == 8) {
      for (unsigned long w : words) bytes.push_back(static_cast<unsigned char>(w));
      data = bytes.data();
    }
    XChangeProperty(dpy_, root_, setroot_id_, c.type, c.format, PropModeReplace, data,
                    static_cast<int>(words.size()));
    XSync(dpy_, False);
  }

  RunResult r = Run({WriteImage("a.xpm", kImageA.Text())});
  EXPECT_EQ(r.status, 0) << "stderr: " << r.err;
  EXPECT_EQ(r.err, "");
  ExpectRootShows(kImageA);

  Pixmap now = RootIdPixmap();
  EXPECT_NE(now, kNoPixmap);
  EXPECT_NE(now, victim);
  EXPECT_TRUE(PixmapExists(dpy_, now)) << "the new pixmap 0x" << std::hex << now << " is gone";
  if (c.victim_killed)
    EXPECT_FALSE(PixmapExists(dpy_, victim)) << "the previous setter's pixmap was not freed";
  else
    EXPECT_TRUE(PixmapExists(dpy_, victim)) << "another client's resources were killed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallsetHandOverTest,
    ::testing::Values(
        HandOverCase{"OnePixmap", true, XA_PIXMAP, 32, {kVictim}, true},
        HandOverCase{"NoProperty", false, XA_PIXMAP, 32, {}, false},
        HandOverCase{"TwoPixmaps", true, XA_PIXMAP, 32, {kVictim, kVictim}, false},
        HandOverCase{"CardinalType", true, XA_CARDINAL, 32, {kVictim}, false},
        HandOverCase{"WindowType", true, XA_WINDOW, 32, {kVictim}, false},
        HandOverCase{"Format16", true, XA_PIXMAP, 16, {kVictim, kVictim}, false},
        HandOverCase{"Format8", true, XA_PIXMAP, 8, {1, 2, 3, 4}, false},
        HandOverCase{"NoPixmapItems", true, XA_PIXMAP, 32, {}, false},
        // A stale id names nobody: nothing to kill, and no failure either.
        HandOverCase{"StalePixmap", true, XA_PIXMAP, 32, {kStale}, false},
        // Id 0 means "all temporarily retained resources" to KillClient.
        HandOverCase{"PixmapZero", true, XA_PIXMAP, 32, {0}, false}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

// --- the hand-over of the root pixmap properties ------------------------------

// What the test writes to the root pixmap properties before the run: kVictim
// (a pixmap kept by a client that has gone), kStale (a freed id of it), 0, or
// kUnset for no property at all.
constexpr long kUnset = -3;

struct RootPmapCase {
  const char* name;
  long xrootpmap;
  long esetroot;
  bool other_setroot_id;  // _XSETROOT_ID names a pixmap of a third client
  bool victim_killed;
};

void PrintTo(const RootPmapCase& c, std::ostream* os) { *os << c.name; }

class WallsetRootPmapTest : public WallsetTest, public ::testing::WithParamInterface<RootPmapCase> {
 protected:
  // A pixmap of a client that has closed its connection and left it on the
  // server; stale, when given, gets an id of that client that is freed.
  Pixmap RetainedPixmap(Pixmap* stale = nullptr) {
    Display* other = XOpenDisplay(server_.Display().c_str());
    EXPECT_NE(other, nullptr);
    if (!other) return None;
    Pixmap p = XCreatePixmap(other, DefaultRootWindow(other), 2, 2, DefaultDepth(other, 0));
    if (stale) {
      *stale = XCreatePixmap(other, DefaultRootWindow(other), 2, 2, DefaultDepth(other, 0));
      XFreePixmap(other, *stale);
    }
    XSetCloseDownMode(other, RetainTemporary);
    XCloseDisplay(other);
    return p;
  }
  void SetPixmapProperty(const char* name, long value) {
    Atom a = XInternAtom(dpy_, name, False);
    unsigned long v = static_cast<unsigned long>(value);
    XChangeProperty(dpy_, root_, a, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&v), 1);
  }
};

TEST_P(WallsetRootPmapTest, PublishesItsPixmapAndKillsOnlyAConsistentPair) {
  const RootPmapCase& c = GetParam();
  Pixmap stale = None;
  Pixmap victim = RetainedPixmap(&stale);
  ASSERT_TRUE(PixmapExists(dpy_, victim));
  auto value = [&](long v) {
    return v == kVictim ? static_cast<long>(victim) : v == kStale ? static_cast<long>(stale) : v;
  };
  if (c.xrootpmap != kUnset) SetPixmapProperty("_XROOTPMAP_ID", value(c.xrootpmap));
  if (c.esetroot != kUnset) SetPixmapProperty("ESETROOT_PMAP_ID", value(c.esetroot));
  Pixmap third = None;
  if (c.other_setroot_id) {
    third = RetainedPixmap();
    SetPixmapProperty("_XSETROOT_ID", static_cast<long>(third));
  }
  XSync(dpy_, False);

  RunResult r = Run({WriteImage("a.xpm", kImageA.Text())});
  EXPECT_EQ(r.status, 0) << "stderr: " << r.err;
  EXPECT_EQ(r.err, "");
  Pixmap now = RootIdPixmap();
  std::map<std::string, Pixmap> ids = XpropRootPixmaps();
  EXPECT_EQ(ids["_XROOTPMAP_ID"], now);
  EXPECT_EQ(ids["ESETROOT_PMAP_ID"], now);
  ExpectPixmapHolds(now, kImageA);
  if (c.victim_killed)
    EXPECT_FALSE(PixmapExists(dpy_, victim)) << "the previous setter's pixmap was not freed";
  else
    EXPECT_TRUE(PixmapExists(dpy_, victim)) << "another client's resources were killed";
  if (c.other_setroot_id) {
    EXPECT_FALSE(PixmapExists(dpy_, third)) << "the _XSETROOT_ID owner lives on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WallsetRootPmapTest,
    ::testing::Values(
        // What Esetroot-style setters leave: the same pixmap in both.
        RootPmapCase{"BothNameOnePixmap", kVictim, kVictim, false, true},
        // The background of a program that draws the desktop and still runs.
        RootPmapCase{"OnlyXrootpmap", kVictim, kUnset, false, false},
        RootPmapCase{"OnlyEsetroot", kUnset, kVictim, false, false},
        RootPmapCase{"PairDisagrees", kVictim, 1, false, false},
        // A setter of _XSETROOT_ID ran after the pair was written: the pair may
        // name a freed id that a newer client now owns.
        RootPmapCase{"PairBesideAnotherSetrootId", kVictim, kVictim, true, false},
        RootPmapCase{"StalePair", kStale, kStale, false, false},
        // Id 0 means "all temporarily retained resources" to KillClient.
        RootPmapCase{"PairOfZero", 0, 0, false, false}),
    [](const ::testing::TestParamInfo<RootPmapCase>& info) { return std::string(info.param.name); });

// --- command line and display ------------------------------------------------

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class WallsetUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(WallsetUsageTest, PrintsTheUsageLinesAndExits1) {
  RunResult r = RunWallset(GetParam().args, ":0");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_match(r.err, std::regex("Wallset Version [0-9][^\n]*\n"
                                                 "Usage: wallset xpmfile\n"
                                                 "Try Again\n")))
      << "stderr: " << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WallsetUsageTest,
                         ::testing::Values(UsageCase{"NoArgument", {}},
                                           UsageCase{"TwoArguments", {"a.xpm", "b.xpm"}}),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(WallsetDisplayTest, UnreachableDisplayPrintsItsNameAndExits2) {
  // A display number with no server socket and no lock file: nobody listens.
  int n = 4711;
  for (; n < 5711; ++n) {
    struct stat st;
    std::string num = std::to_string(n);
    if (stat(("/tmp/.X11-unix/X" + num).c_str(), &st) != 0 &&
        stat(("/tmp/.X" + num + "-lock").c_str(), &st) != 0)
      break;
  }
  std::string display = ":" + std::to_string(n);
  std::string dir = MakeTempDir("wallset");
  std::string path = dir + "/a.xpm";
  WriteFile(path, kImageA.Text());
  RunResult r = RunWallset({path}, display);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Wallset:  unable to open display '" + display + "'\n");
}

// --- image files that must leave the root as it was --------------------------

struct BadFileCase {
  const char* name;
  bool exists;
  std::string content;
  // When set, libXpm's status for the file is replaced by this one (through
  // the preloaded wallset_xpm_shim), for statuses no file provokes.
  const char* forced_status;
  const char* message;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class WallsetBadFileTest : public WallsetTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(WallsetBadFileTest, PrintsItsMessageExits1AndLeavesTheRootAlone) {
  const BadFileCase& c = GetParam();
  Pixmap before = SetImage(kImageA, "a.xpm");
  ASSERT_NE(before, kNoPixmap);
  std::vector<unsigned long> pixels_before = RootPixels();

  std::string path = c.exists ? WriteImage("bad.xpm", c.content) : dir_ + "/missing.xpm";
  std::vector<std::string> env;
  if (c.forced_status) {
    env = {"LD_PRELOAD=" TRESK_BIN_DIR "/wallset_xpm_shim.so",
           std::string("WALLSET_XPM_STATUS=") + c.forced_status,
           // A sanitized build must not refuse the preload ahead of its runtime.
           "ASAN_OPTIONS=verify_asan_link_order=0"};
  }
  RunResult r = Run({path}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, c.message);

  EXPECT_EQ(RootIdPixmap(), before) << "_XSETROOT_ID changed";
  EXPECT_TRUE(PixmapExists(dpy_, before)) << "the previous setter's pixmap was freed";
  EXPECT_TRUE(RootPixels() == pixels_before) << "the root's picture changed";
  XClearWindow(dpy_, root_);
  ExpectRootShows(kImageA);
}

// libXpm reports a colour name that the server does not know as a failed
// colour allocation.
const char kUnknownColour[] =
    "/* XPM */\nstatic char *x[] = {\n\"2 1 2 1\",\n\"a c #ff0000\",\n\"b c nosuchcolourname\",\n"
    "\"ab\"\n};\n";
const char kTruncated[] =
    "/* XPM */\nstatic char *x[] = {\n\"4 2 2 1\",\n\"a c #ff0000\",\n\"b c #00ff00\",\n"
    "\"abab\"\n};\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, WallsetBadFileTest,
    ::testing::Values(
        BadFileCase{"MissingFile", false, "", nullptr, "Couldn't open pixmap file\n"},
        BadFileCase{"NotAnXpmFile", true, "this is not an image\n", nullptr,
                    "Invalid Format for an Xpm File\n"},
        BadFileCase{"EmptyFile", true, "", nullptr, "Invalid Format for an Xpm File\n"},
        BadFileCase{"TruncatedFile", true, kTruncated, nullptr, "Invalid Format for an Xpm File\n"},
        BadFileCase{"UnknownColour", true, kUnknownColour, nullptr,
                    "Couldn't allocate required colors\n"},
        // libXpm made a pixmap of this good image, but warned about a colour.
        BadFileCase{"ColourWarning", true, kImageB.Text(), "1",
                    "Invalid Color specified in Xpm FIle\n"},
        BadFileCase{"NoMemory", true, kImageB.Text(), "-3", "Insufficient Memory\n"},
        BadFileCase{"ColourAllocationFailed", true, kImageB.Text(), "-4",
                    "Couldn't allocate required colors\n"},
        BadFileCase{"UnknownStatus", true, kImageB.Text(), "-9", ""}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// --- a colour-poor screen ------------------------------------------------------

class WallsetDepth8Test : public WallsetTest {
 protected:
  WallsetDepth8Test() : WallsetTest(8) {}
};

TEST_F(WallsetDepth8Test, UsesTheRootColormapAndFailsCleanlyWhenItIsFull) {
  ASSERT_EQ(DefaultVisual(dpy_, DefaultScreen(dpy_))->c_class, PseudoColor);
  Pixmap before = SetImage(kImageA, "a.xpm");
  ASSERT_NE(before, kNoPixmap);
  ExpectRootShows(kImageA);
  std::vector<unsigned long> pixels_before = RootPixels();

  // Another client takes every free cell of the root's colormap.
  Display* hog = XOpenDisplay(server_.Display().c_str());
  ASSERT_NE(hog, nullptr);
  Colormap cmap = DefaultColormap(hog, DefaultScreen(hog));
  unsigned long cell;
  int taken = 0;
  while (taken < 256 && XAllocColorCells(hog, cmap, False, nullptr, 0, &cell, 1)) ++taken;
  XSync(hog, False);

  XpmImage odd{{{'a', "#123456"}, {'b', "#654321"}}, {"ab", "ba"}};
  RunResult r = Run({WriteImage("odd.xpm", odd.Text())});
  XCloseDisplay(hog);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Couldn't allocate required colors\n");
  EXPECT_EQ(RootIdPixmap(), before) << "_XSETROOT_ID changed";
  EXPECT_TRUE(PixmapExists(dpy_, before)) << "the previous setter's pixmap was freed";
  EXPECT_TRUE(RootPixels() == pixels_before) << "the root's picture changed";
}

}  // namespace

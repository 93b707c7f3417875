// text_test.cpp: text in every language as a user meets it on a private
// Xvfb: _NET_WM_NAME before WM_NAME, WM_NAME decoded by its type (Latin-1
// STRING, UTF8_STRING, COMPOUND_TEXT from a real xterm), invalid UTF-8
// repaired, a huge name kept whole; modules get the UTF-8 name; titles and
// the window list show the glyphs the text unit draws, in core and Xft
// fonts; Xft titles are anti-aliased and follow Xft.dpi; Style matches UTF-8
// names; a missing Xft font falls back to "fixed".
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib/text.h"
#include "lib/utf8logic.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/probe.h"
#include "tests/support/program.h"
#include "tests/support/wm_fixture.h"

namespace {

// Checks names and drawn text by starting the manager with a probe module and comparing what comes
// out with an expected value. Names are checked in the packets the probe records: a mark is taken
// before the change, and the wait looks at lines after it. Drawn text is checked by pixels: Ink
// draws the text with the same text unit into a pixmap and crops it, and Contains looks for that
// pattern in a grabbed window. This works only while the test and the manager share locale, font
// and colours. The manager draws in its own time, so the pixel checks run inside WaitFor.
const char kCzech[] = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88";  // Žluťoučký kůň
const char kGreek[] = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";  // Καλημέρα
const char kCyrillic[] = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

// The manager runs in a UTF-8 locale, as a user's session does.
ManagerOptions Utf8Manager(ProbeModule *probe, const std::string &config = "") {
  ManagerOptions o;
  o.config = config;
  o.probe = probe;
  // LC_ALL outranks LANG and the other LC_ variables, so the manager's locale does not depend on
  // the one the test is run in.
  o.env["LC_ALL"] = "C.UTF-8";
  return o;
}

// A property set in format 8, so bytes is raw data of any content, including invalid UTF-8; type
// is the name of an atom.
struct Property {
  std::string name;   // property name
  std::string type;   // its type
  std::string bytes;  // its value
};

struct NameCase {
  std::string name;
  std::vector<Property> props;  // set before the window is mapped
  std::string want;             // the UTF-8 name modules get
};

// gtest finds this overload by the argument's type and prints the case name in its messages
// instead of a dump of the struct.
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class ClientNames : public WmTest, public ::testing::WithParamInterface<NameCase> {};

// The properties go onto the window while it is still unmapped, so the manager finds all of them
// when it first frames it. The name it then announces must be the final one, because only a single
// packet is looked at.
TEST_P(ClientNames, ModulesGetTheUtf8Name) {
  const NameCase &c = GetParam();
  ProbeModule probe;
  StartManager(Utf8Manager(&probe));
  Window w = client().Create(Placed(100, 100, 200, 100));
  for (const Property &p : c.props)
    client().SetProperty(w, p.name, p.type, 8, p.bytes.data(), static_cast<int>(p.bytes.size()));
  // Marked before the map request: the packet may arrive while the window is still being framed,
  // before WaitFramed returns.
  const size_t mark = probe.Mark();
  client().Map(w);
  ASSERT_TRUE(WaitFramed(client(), w, c.name));
  const long line = probe.WaitForType(mark, "PKT_WINDOW_NAME");
  ASSERT_GE(line, 0);
  // The wait gives an index into the probe's lines, negative when nothing came, so the check above
  // has to stand before this cast.
  const std::string got = probe.Lines()[static_cast<size_t>(line)].text;
  // Size and content are compared apart, and the message is cut to 80 bytes, so a mismatch in the
  // 100000-byte name does not flood the log.
  EXPECT_EQ(got.size(), c.want.size());
  EXPECT_TRUE(got == c.want) << "got \"" << got.substr(0, 80) << "\"";
}

// U+FFFD, the replacement character, in UTF-8. The repair case expects one for each bad byte: C5
// is a lead byte without its continuation, FF never occurs in UTF-8, and 80 is a continuation
// without a lead, which makes three.
const std::string kFffd = "\xEF\xBF\xBD";

// Where a case sets both properties, their values differ, so reading the wrong one shows. In the
// Czech case WM_NAME has question marks for the letters Latin-1 lacks. In the Latin-1 case the
// single byte E9 must become the two bytes C3 A9, so the wanted text is longer than the property.
INSTANTIATE_TEST_SUITE_P(
    Table, ClientNames,
    ::testing::Values(
        NameCase{"Ascii", {{"WM_NAME", "STRING", "xterm"}}, "xterm"},
        NameCase{"Latin1String", {{"WM_NAME", "STRING", "caf\xE9"}}, "caf\xC3\xA9"},
        NameCase{"CzechNetNameBeforeFallback",
                 {{"WM_NAME", "STRING", "Zlu?ou?k\xFD k??"}, {"_NET_WM_NAME", "UTF8_STRING", kCzech}},
                 kCzech},
        NameCase{"Greek", {{"_NET_WM_NAME", "UTF8_STRING", kGreek}}, kGreek},
        NameCase{"Cyrillic", {{"WM_NAME", "UTF8_STRING", kCyrillic}}, kCyrillic},
        NameCase{"OnlyNetNameWithEmptyWmName",
                 {{"WM_NAME", "STRING", ""}, {"_NET_WM_NAME", "UTF8_STRING", "KCalc"}},
                 "KCalc"},
        NameCase{"InvalidUtf8Repaired",
                 {{"_NET_WM_NAME", "UTF8_STRING", "ok\xC5\xFF\x80!"}},
                 "ok" + kFffd + kFffd + kFffd + "!"},
        NameCase{"HundredThousandBytes",
                 {{"_NET_WM_NAME", "UTF8_STRING", std::string(100000, 'n')}},
                 std::string(100000, 'n')}),
    [](const auto &info) { return info.param.name; });

// Pixels of a drawable, row by row.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned long> px;
  // No bounds check: x must be below w and y below h. In an image 3 wide, At(1, 2) reads px[7].
  unsigned long At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// Copies the pixels out so that the XImage can be freed at once. A failed XGetImage gives a 0 by 0
// image, in which Contains finds nothing. A window must be viewable and on the screen, or the
// server answers with an error.
Image Grab(Display *dpy, Drawable d, int w, int h) {
  Image img;
  XImage *x = XGetImage(dpy, d, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!x) return img;
  img.w = w;
  img.h = h;
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) img.px.push_back(XGetPixel(x, i, j));
  XDestroyImage(x);
  return img;
}

// The ink of text drawn by the text unit in fore on back: the smallest box
// holding every pixel that is not back.
Image Ink(Display *dpy, const TextFont *font, const std::string &text, unsigned long fore, unsigned long back) {
  // Four pixels of margin on each side keep ink that reaches beyond the text's nominal width or
  // height; the crop below removes whatever stays empty.
  const int w = TextWidth(dpy, font, text.data(), static_cast<int>(text.size())) + 8;
  const int h = TextHeight(font) + 8;
  Window root = DefaultRootWindow(dpy);
  // The pixmap has the root's depth, so its pixel values can be compared directly with those
  // grabbed from windows of that depth.
  Pixmap pm = XCreatePixmap(dpy, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            static_cast<unsigned>(DefaultDepth(dpy, DefaultScreen(dpy))));
  GC gc = XCreateGC(dpy, pm, 0, nullptr);
  // A new pixmap has undefined contents. Without this fill, leftovers would count as ink in the
  // search for the box.
  XSetForeground(dpy, gc, back);
  XFillRectangle(dpy, pm, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
  XSetForeground(dpy, gc, fore);
  XSetBackground(dpy, gc, back);
  // The y coordinate is the baseline, hence the ascent added to the margin.
  DrawText(dpy, pm, gc, font, 4, 4 + font->Ascent, text.data(), static_cast<int>(text.size()));
  Image all = Grab(dpy, pm, w, h);
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pm);
  // The box starts inside out, so the first ink pixel sets all four edges; x1 still at -1
  // afterwards means that no ink was found.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      if (all.At(i, j) != back) {
        x0 = std::min(x0, i);
        y0 = std::min(y0, j);
        x1 = std::max(x1, i);
        y1 = std::max(y1, j);
      }
  Image ink;
  // Text that leaves no mark, such as blanks or fore equal to back, gives the empty image, which
  // Contains rejects.
  if (x1 < 0) return ink;
  ink.w = x1 - x0 + 1;
  ink.h = y1 - y0 + 1;
  // Background pixels inside the box are copied too, so a match also needs the right gaps within
  // and between the glyphs.
  for (int j = y0; j <= y1; j++)
    for (int i = x0; i <= x1; i++) ink.px.push_back(all.At(i, j));
  return ink;
}

// Whether pattern appears somewhere in big, pixel for pixel.
bool Contains(const Image &big, const Image &pattern) {
  // An empty pattern would otherwise match at the first offset and let a text that draws nothing
  // pass.
  if (pattern.w == 0 || pattern.w > big.w || pattern.h > big.h) return false;
  for (int y = 0; y + pattern.h <= big.h; y++)
    for (int x = 0; x + pattern.w <= big.w; x++) {
      // The flag ends both inner loops at the first differing pixel, which keeps trying every
      // offset affordable.
      bool same = true;
      for (int j = 0; j < pattern.h && same; j++)
        for (int i = 0; i < pattern.w && same; i++) same = big.At(x + i, y + j) == pattern.At(i, j);
      if (same) return true;
    }
  return false;
}

// Titles and menus in black on grey; no title buttons, so the title is one
// plain window.
constexpr unsigned long kFore = 0x000000, kBack = 0xc0c0c0;
// All three lines use the pair in kFore and kBack, and the comparison is exact, so the constants
// and these strings must change together. The constants serve as pixel values directly, which
// holds on a visual that packs red, green and blue in eight bits each.
const char kColours[] =
    "HilightColors #000000 #c0c0c0\n"
    "Style \"*\" ForeColor #000000, BackColor #c0c0c0\n"
    "MenuColors #000000 #c0c0c0 #000000 #c0c0c0\n";

class TextTest : public WmTest {
 protected:
  // The test draws its own copy of the text in the locale the manager has.
  void SetUp() override {
    WmTest::SetUp();
    setlocale(LC_ALL, "C.UTF-8");
  }
  void TearDown() override {
    // The fonts are freed before the base teardown because freeing them needs the client's
    // display. The locale goes back to "C", the one a program starts in, so that later tests in
    // this process do not inherit UTF-8.
    for (TextFont *f : fonts_) FreeTextFont(D(), f);
    WmTest::TearDown();
    FreeTextCaches();
    setlocale(LC_ALL, "C");
  }
  Display *D() { return client().Dpy(); }

  // The fixture keeps each font it opens and frees it in TearDown, so callers must not. Null means
  // that the font could not be opened.
  TextFont *Font(const std::string &name) {
    TextFont *f = OpenTextFont(D(), name.c_str());
    if (f) fonts_.push_back(f);
    return f;
  }

  // A managed window called name (_NET_WM_NAME) with a WM_NAME fallback.
  Window Named(const std::string &name, int x = 100, int y = 100) {
    WindowSpec s = Placed(x, y, 240, 100);
    s.name = "fallback";
    Window w = client().Create(s);
    // Set before the map request, so both names are there when the manager first reads them; a
    // title showing "fallback" would then be a wrong choice and not a late update.
    client().SetProperty(w, "_NET_WM_NAME", "UTF8_STRING", 8, name.data(), static_cast<int>(name.size()));
    client().Map(w);
    // EXPECT and not ASSERT, since gtest's fatal checks return without a value and this method
    // returns the window. A window that was not framed is still handed back.
    EXPECT_TRUE(WaitFramed(client(), w, "the window"));
    return w;
  }

  // Waits until the title of w shows the first characters of text as the
  // text unit draws them in font.
  bool TitleShows(Window w, const TextFont *font, const std::string &text) {
    // Only the start of the name is drawn: Contains refuses a pattern wider than the title, and
    // 100000 letters could never fit in a window 240 pixels wide.
    const std::string shown = RepairUtf8(text).substr(0, Utf8Prefix(text.data(), text.size(), 12));
    const Image want = Ink(D(), font, shown, kFore, kBack);
    // Without this check an empty pattern would show up only as a timeout, which would point at
    // the manager instead of the font.
    EXPECT_GT(want.w, 0) << "the text unit draws something";
    return WaitFor(D(), [&] {
      // Looked up afresh on each try, so the grab uses the title's current window and size. No
      // title yet means try again, as there is no window to grab.
      FramePieces p = PiecesOf(client(), w);
      if (p.title == None) return false;
      return Contains(Grab(D(), p.title, static_cast<int>(p.title_rect.width), static_cast<int>(p.title_rect.height)),
                      want);
    }, kWaitTimeout, "the title to show the glyphs of the name");
  }

  std::vector<TextFont *> fonts_;
};

struct TitleCase {
  std::string name;
  // Used twice: in the manager's WindowFont line and to open the test's own copy of the font.
  std::string font;   // WindowFont
  std::string title;  // _NET_WM_NAME
};

void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }

class TitleGlyphs : public TextTest, public ::testing::WithParamInterface<TitleCase> {};

// Manager and test open the same font by the same name and draw in the same colours, so the start
// of the title must match the pattern pixel for pixel.
TEST_P(TitleGlyphs, TitleShowsWhatTheTextUnitDraws) {
  const TitleCase &c = GetParam();
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "WindowFont \"" + c.font + "\"\n"));
  TextFont *font = Font(c.font);
  ASSERT_NE(font, nullptr) << c.font;
  Window w = Named(c.title);
  EXPECT_TRUE(TitleShows(w, font, c.title));
}

const char kXftFont[] = "xft:DejaVu Sans:size=10";

// The invalid UTF-8 literal is written in two pieces because a hex escape takes every hex digit
// that follows: joined, the c and d would become part of the escape after \x.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleGlyphs,
    ::testing::Values(TitleCase{"CoreAscii", "fixed", "Terminal 1"},
                      TitleCase{"CoreCzech", "fixed", kCzech},
                      TitleCase{"CoreGreek", "fixed", kGreek},
                      TitleCase{"CoreCyrillic", "fixed", kCyrillic},
                      TitleCase{"CoreInvalidUtf8", "fixed", "ab\xFF\xC5" "cd"},
                      TitleCase{"XftAscii", kXftFont, "Terminal 1"},
                      TitleCase{"XftCzech", kXftFont, kCzech},
                      TitleCase{"XftGreek", kXftFont, kGreek},
                      TitleCase{"XftCyrillic", kXftFont, kCyrillic},
                      TitleCase{"XftHugeName", kXftFont, std::string(100000, 'w')}),
    [](const auto &info) { return info.param.name; });

// The number of different pixel values in the title of w.
int TitleColours(Client &c, Window w) {
  FramePieces p = PiecesOf(c, w);
  if (p.title == None) return 0;
  Image img = Grab(c.Dpy(), p.title, static_cast<int>(p.title_rect.width), static_cast<int>(p.title_rect.height));
  // Anti-aliased edges blend text and background, and each distinct blend adds one value to the
  // set, so the count tells smooth text from plain two-colour drawing.
  return static_cast<int>(std::set<unsigned long>(img.px.begin(), img.px.end()).size());
}

TEST_F(TextTest, XftTitleIsAntiAliasedAndACoreOneIsNot) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "WindowFont \"" + kXftFont + "\"\n"));
  Window w = Named("Anti-aliased text");
  EXPECT_TRUE(WaitFor(D(), [&] { return TitleColours(client(), w) > 4; }, kWaitTimeout,
                      "grey levels between the text and the title colour"));
  // The font changes on the running manager and the window stays the same, so the font is what
  // differs between the two counts.
  ASSERT_TRUE(probe.Run("WindowFont fixed"));
  ASSERT_TRUE(probe.RoundTrip());
  client().Sync();
  // The core font draws in the two colours only (plus the title's relief).
  EXPECT_TRUE(WaitFor(D(), [&] { return TitleColours(client(), w) <= 4; }, kWaitTimeout,
                      "the core font's title without grey levels"));
}

TEST_F(TextTest, XftTitleFollowsXftDpi) {
  // Each call runs a manager of its own, started after the resource is set, and returns the title
  // height at that dpi.
  auto title_height = [&](int dpi) {
    Window root = client().Root();
    const std::string res = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(D(), root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(res.data()), static_cast<int>(res.size()));
    // The property has to be at the server before the manager starts and reads its resources.
    XSync(D(), False);
    ProbeModule probe;
    StartManager(Utf8Manager(&probe, std::string(kColours) + "WindowFont \"" + kXftFont + "\"\n"));
    Window w = Named("Dots per inch");
    const int h = static_cast<int>(PiecesOf(client(), w).title_rect.height);
    client().Destroy(w);
    // The manager ends before the local probe it was started with goes out of scope, and the next
    // call can start a new one.
    wm_->Stop();
    wm_.reset();
    return h;
  };
  const int at96 = title_height(96);
  const int at192 = title_height(192);
  ASSERT_GT(at96, 10);
  // Twice the dpi should double the text but not the fixed padding, so the ratio is only near 2.
  // With text 17 pixels high and 3 of padding, the title grows from 20 to 37, inside the bounds of
  // 34 and 46.
  EXPECT_GE(at192, at96 * 17 / 10) << at96 << " px at 96 dpi, " << at192 << " at 192";
  EXPECT_LE(at192, at96 * 23 / 10) << at96 << " px at 96 dpi, " << at192 << " at 192";
}

TEST_F(TextTest, MissingXftFontWarnsAndFallsBackToFixed) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "WindowFont \"xft:No Such Family:size=10\"\n"));
  wm().AllowStderr("can't get font xft:No Such Family:size=10");
  Window w = Named("still titled");
  // Counted after a window has been framed, when the configuration has been read. Exactly one
  // warning is wanted for the one font line.
  EXPECT_EQ(wm().CountInStderr("[GetFontOrFixed]: WARNING -- can't get font xft:No Such Family:size=10, "
                               "trying 'fixed'"),
            1);
  TextFont *fixed = Font("fixed");
  ASSERT_NE(fixed, nullptr);
  // The title is the font's height plus 3 pixels, so this ties the title to the metrics of "fixed"
  // before the glyphs are compared.
  EXPECT_EQ(PiecesOf(client(), w).title_rect.height, static_cast<unsigned>(TextHeight(fixed) + 3));
  EXPECT_TRUE(TitleShows(w, fixed, "still titled"));
  EXPECT_TRUE(wm().Alive());
}

TEST_F(TextTest, StyleMatchesAUtf8Name) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "Style \"\xC5\xBDlu\xC5\xA5*\" NoTitle\n"));
  Window plain = Named("Plain", 100, 100);
  Window czech = Named(kCzech, 400, 100);
  // The control: a window the pattern does not match keeps its title, so the missing one below is
  // the work of the Style line and not of the other settings.
  EXPECT_NE(PiecesOf(client(), plain).title, static_cast<Window>(None));
  EXPECT_EQ(PiecesOf(client(), czech).title, static_cast<Window>(None)) << "Style \"Žluť*\" NoTitle";
}

// Whether top is a mapped InputOutput child of the root wholly on the
// screen (GetImage refuses any other).
bool OnScreen(Client &c, Window top) {
  auto a = c.Attributes(top);
  auto r = c.RootGeometry(top);
  if (!a || !r || a->map_state != IsViewable || a->c_class != InputOutput) return false;
  Screen *s = DefaultScreenOfDisplay(c.Dpy());
  // X leaves the border out of width and height, so it is added once for each side.
  return r->x >= 0 && r->y >= 0 && r->x + a->width + 2 * a->border_width <= WidthOfScreen(s) &&
         r->y + a->height + 2 * a->border_width <= HeightOfScreen(s);
}

// Whether a mapped child of the root (a menu, an icon label) shows want.
bool ScreenShows(Client &c, const Image &want, bool override_redirect) {
  for (Window top : c.StackingOrder()) {
    auto a = c.Attributes(top);
    if (!a || !OnScreen(c, top)) continue;
    // The windows carry the same names in their titles. Asking for override-redirect windows
    // limits the search to menus, so a title cannot pass for a menu entry.
    if (override_redirect != static_cast<bool>(a->override_redirect)) continue;
    if (Contains(Grab(c.Dpy(), top, a->width, a->height), want)) return true;
  }
  return false;
}

TEST_F(TextTest, WindowListShowsUtf8Names) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "MenuFont \"" + kXftFont +
                                       "\"\nKey F3 A A WindowList\n"));
  TextFont *font = Font(kXftFont);
  ASSERT_NE(font, nullptr);
  Named(kGreek, 100, 100);
  Named(kCzech, 400, 100);
  Named(kCyrillic, 100, 300);
  RequireXTest(D());
  // The three windows are 240 by 100 and lie up and to the left, so this puts the pointer over
  // none of them.
  MovePointer(D(), 900, 700);
  TypeKey(D(), XK_F3);
  // The menu stays open through the loop: one key press serves all three names.
  for (const char *name : {kGreek, kCzech, kCyrillic}) {
    const Image want = Ink(D(), font, name, kFore, kBack);
    EXPECT_TRUE(WaitFor(D(), [&] { return ScreenShows(client(), want, true); }, kWaitTimeout,
                        std::string("the window list to show ") + name));
  }
  TypeKey(D(), XK_Escape);
}

// Whether an icon label on the screen shows text drawn in font. The label
// has colours of its own: the text is looked for in the label's most common
// colour (its background) and the one farthest from it.
bool IconLabelShows(Client &c, const TextFont *font, const std::string &text) {
  for (Window top : c.StackingOrder()) {
    auto a = c.Attributes(top);
    // Leaves out menus, which are override-redirect, and anything taller than 40 pixels, such as
    // the frames of the test's windows with their 100-pixel clients.
    if (!a || !OnScreen(c, top) || a->override_redirect || a->height > 40) continue;
    Image label = Grab(c.Dpy(), top, a->width, a->height);
    if (label.px.empty()) continue;
    std::map<unsigned long, int> count;
    for (unsigned long px : label.px) count[px]++;
    // The most frequent pixel value counts as the background, which holds as long as the text
    // covers less of the label than any one background colour does.
    const unsigned long back =
        std::max_element(count.begin(), count.end(), [](auto &x, auto &y) { return x.second < y.second; })->first;
    // The text colour: the one farthest from the background (stems are
    // covered fully).
    auto distance = [&](unsigned long px) {
      // Sums the differences of the three 8-bit channels. From a background of c0c0c0, black is 3
      // * 192 = 576 away and the blend 606060 only 288, so a fully covered stem wins over its
      // smoothed edges.
      int d = 0;
      for (int shift : {0, 8, 16}) d += std::abs(static_cast<int>((px >> shift) & 255) - static_cast<int>((back >> shift) & 255));
      return d;
    };
    // Starting from the background means a label of a single colour leaves fore equal to back; Ink
    // then returns nothing and the label does not match.
    unsigned long fore = back;
    for (const auto &[px, n] : count)
      if (distance(px) > distance(fore)) fore = px;
    if (Contains(label, Ink(c.Dpy(), font, text, fore, back))) return true;
  }
  return false;
}

TEST_F(TextTest, IconLabelShowsTheUtf8IconName) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "IconFont \"" + kXftFont + "\"\n"));
  TextFont *font = Font(kXftFont);
  ASSERT_NE(font, nullptr);
  Window w = Named("window");
  // The icon name differs from the window name, so a label showing "window" would fail the search.
  client().SetProperty(w, "_NET_WM_ICON_NAME", "UTF8_STRING", 8, kCyrillic, static_cast<int>(strlen(kCyrillic)));
  // The condition picks the window by its name, so it has to agree with the name given to Named
  // above.
  ASSERT_TRUE(probe.Run("Next [window] Iconify 1"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(w) == IconicState; }, kWaitTimeout, "iconified"));
  EXPECT_TRUE(WaitFor(D(), [&] { return IconLabelShows(client(), font, kCyrillic); }, kWaitTimeout,
                      "the icon label to show the Cyrillic icon name"));
}

TEST_F(TextTest, AnIconsLabelFollowsANewLongerIconName) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "IconFont \"" + kXftFont + "\"\n"));
  TextFont *font = Font(kXftFont);
  ASSERT_NE(font, nullptr);
  Window w = Named("window");
  const char kShort[] = "i";
  client().SetProperty(w, "_NET_WM_ICON_NAME", "UTF8_STRING", 8, kShort, 1);
  ASSERT_TRUE(probe.Run("Next [window] Iconify 1"));
  ASSERT_TRUE(WaitFor(D(), [&] { return client().WmState(w) == IconicState; }, kWaitTimeout, "iconified"));
  // The short label must be seen before the name changes. This makes sure the icon was already
  // drawn at its small size, so the second check really tests an update.
  ASSERT_TRUE(WaitFor(D(), [&] { return IconLabelShows(client(), font, kShort); }, kWaitTimeout,
                      "the icon label to show the short icon name"));
  client().SetProperty(w, "_NET_WM_ICON_NAME", "UTF8_STRING", 8, kCzech, static_cast<int>(strlen(kCzech)));
  // The whole name has to be found, so a label that kept the width of "i" and cut the new text off
  // would fail.
  EXPECT_TRUE(WaitFor(D(), [&] { return IconLabelShows(client(), font, kCzech); }, kWaitTimeout,
                      "the icon label to widen to the new Czech icon name"));
}

TEST_F(TextTest, ANewNetNameIsAnnouncedAndRemovingItFallsBackToWmName) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe));
  WindowSpec s = Placed(100, 100, 200, 100);
  s.name = "plain";
  Window w = client().CreateMapped(s);
  ASSERT_TRUE(WaitFramed(client(), w));
  // Each of the three steps takes a new mark, so a packet from an earlier step cannot satisfy a
  // later wait. The last one needs it most: the window was mapped as "plain", and that old
  // announcement must not count as the return to WM_NAME.
  size_t mark = probe.Mark();
  client().SetProperty(w, "_NET_WM_NAME", "UTF8_STRING", 8, kGreek, static_cast<int>(strlen(kGreek)));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == kGreek; },
                "PKT_WINDOW_NAME with the Greek _NET_WM_NAME"),
            0);
  mark = probe.Mark();
  client().SetProperty(w, "_NET_WM_ICON_NAME", "UTF8_STRING", 8, kCyrillic, static_cast<int>(strlen(kCyrillic)));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_ICON_NAME" && l.text == kCyrillic; },
                "PKT_ICON_NAME with the Cyrillic _NET_WM_ICON_NAME"),
            0);
  mark = probe.Mark();
  client().DeleteProperty(w, "_NET_WM_NAME");
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == "plain"; },
                "PKT_WINDOW_NAME back to WM_NAME"),
            0);
}

// xterm -T in a UTF-8 locale sets WM_NAME as COMPOUND_TEXT, and no
// _NET_WM_NAME.
TEST_F(TextTest, CompoundTextFromXtermIsDecoded) {
  ProbeModule probe;
  StartManager(Utf8Manager(&probe, std::string(kColours) + "WindowFont \"" + kXftFont + "\"\n"));
  // Taken before xterm starts, so its first name packet lies after the mark whenever the window
  // appears.
  const size_t mark = probe.Mark();
  // The sleep keeps xterm's window open while the checks run; xterm would close as soon as its
  // command ended.
  Program xterm(server().Display(), {"xterm", "-geometry", "40x5+50+50", "-T", kCzech, "-e", "sleep", "60"}, {{"LC_ALL", "C.UTF-8"}});
  Window w = None;
  Atom ct = client().Intern("COMPOUND_TEXT");
  ASSERT_TRUE(WaitFor(D(), [&] {
    // Searches exactly three levels below the root, where a framed client sits: frame, parent
    // window, client. An xterm not yet framed is a child of the root and is not found, so success
    // also means that it has been framed.
    for (Window top : client().StackingOrder()) {
      for (Window c : client().Children(top)) {
        for (Window cc : client().Children(c)) {
          Atom type = None;
          int format = 0;
          unsigned long n = 0, after = 0;
          unsigned char *data = nullptr;
          // Only the type matters here. The call also succeeds when the property is missing,
          // leaving data null, so both are tested, and the data is freed once the type is known.
          if (XGetWindowProperty(D(), cc, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &n,
                                 &after, &data) == Success && data) {
            XFree(data);
            if (type == ct) w = cc;
          }
        }
      }
    }
    return w != None;
  }, kWaitTimeout, "the framed xterm with a COMPOUND_TEXT WM_NAME"));
  EXPECT_GE(probe.WaitForLine(
                mark, [](const ProbeLine &l) { return l.type == "PKT_WINDOW_NAME" && l.text == kCzech; },
                "PKT_WINDOW_NAME with the Czech title decoded from COMPOUND_TEXT"),
            0);
  TextFont *font = Font(kXftFont);
  ASSERT_NE(font, nullptr);
  // The packet shows that the name was decoded; this shows that the decoded name also reached the
  // title.
  EXPECT_TRUE(TitleShows(w, font, kCzech));
}

}  // namespace

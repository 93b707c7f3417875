// icons_test.cpp: iconification as a user sees it on a private Xvfb: Iconify
// hides the frame, sets WM_STATE and shows a labelled icon where the packets
// say; a second Iconify brings the window back where it was; transients go
// and come with their window; clients asking for the iconic state start as
// icons; pictures from the client's icon window and icon pixmap, from XPM and
// bitmap files along the paths and from a real xterm; icon boxes packed left
// to right, then down; the label's pixels and its widening under focus; the
// icon font; a bad client icon window.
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

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/program.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"
#include "tests/support/casename.h"

extern char **environ;

namespace {

// The font "fixed" of the test server is 6 x 13: a label is 13 + 6 high and
// a name of n characters 6n + 6 wide when there is no picture.
constexpr int kCharW = 6;
// 19 is the 13 pixels of ascent and descent plus 6. SetUp compares this number and kCharW with the
// font the server really loads, so a different "fixed" stops a test there instead of failing it
// later on puzzling geometry.
constexpr int kLabelH = 19;


// What a PKT_ICONIFY says: client, frame, record, icon x, y, width, height.
struct IconPacket {
  uint32_t client = 0, frame = 0, id = 0;
  // Signed, because an icon can be placed at a negative position: a transient that goes with its
  // window is reported at -10000, -10000.
  int x = 0, y = 0, width = 0, height = 0;
};

// Fixture for the icon cases. A test calls Start, maps its windows, takes a probe_.Mark(), runs
// Iconify and reads the icon's place and size with WaitIconify; the windows on the server are then
// compared with that packet. The mark has to come before the command, or the packet could be
// logged ahead of it and the wait would miss it.
class IconsTest : public WmTest {
 protected:
  // The manager is not started here: a test picks its own configuration and may first have to
  // write the files that configuration names. A failed ASSERT in here keeps the test body from
  // running.
  void SetUp() override {
    WmTest::SetUp();
    dir_ = MakeTempDir("icons");
    RequireXTest(D());
    XFontStruct *f = XLoadQueryFont(D(), "fixed");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->ascent + f->descent + 6, kLabelH) << "the label numbers assume 'fixed' is 6x13";
    ASSERT_EQ(XTextWidth(f, "abcd", 4), 4 * kCharW);
    XFreeFont(D(), f);
    // Out of the way, so that no icon gets the focus by being under the pointer.
    MovePointer(D(), 1020, 760);
  }

  Display *D() { return client().Dpy(); }

  // Passing probe_ along ties the module to this manager, so Run and WaitIconify are of use only
  // after this call.
  void Start(const std::string &config = "") {
    StartManager(config, probe_);
  }

  // Returns the client's window, not its frame; use FrameOf for that. Without an icon_name the
  // icon takes the window's name, and the expected label width then follows from the length of
  // name. wspec is a copy, so the caller's own is left as it was.
  Window Mapped(const std::string &name, WindowSpec wspec, const std::string &icon_name = "") {
    wspec = WithName(wspec, name);
    wspec.icon_name = icon_name.empty() ? name : icon_name;
    return MapFramed(wspec, name);
  }

  // Iconify is a toggle, so the same command hides a window and brings it back. Tests follow it
  // with a wait for WM_STATE, a packet or a window.
  bool Run(const std::string &cmd, Window w) { return probe_.RunOn(w, cmd); }


  // The PKT_ICONIFY about client w logged at or after mark.
  std::optional<IconPacket> WaitIconify(size_t mark, Window w) {
    // Seven words are required because indices 0 to 6 are read below. Matching on the client keeps
    // the packet of another window, such as a transient iconified along with this one, from being
    // taken for it.
    long at = probe_.WaitForLine(
        mark,
        [&](const ProbeLine &l) { return l.type == "PKT_ICONIFY" && l.words.size() >= 7 && l.words[0] == w; },
        "PKT_ICONIFY of " + Hex(w));
    // A negative index means no such line came in time. Callers do ASSERT_TRUE on the result
    // before they dereference it.
    if (at < 0) return std::nullopt;
    const auto &words = probe_.Lines()[static_cast<size_t>(at)].words;
    IconPacket p;
    p.client = words[0];
    p.frame = words[1];
    p.id = words[2];
    // The cast reads the low 32 bits as a signed number: 0xffffd8f0 becomes -10000. Without it a
    // position left of or above the screen would come out as a huge positive value.
    p.x = static_cast<int32_t>(words[3]);
    p.y = static_cast<int32_t>(words[4]);
    p.width = static_cast<int32_t>(words[5]);
    p.height = static_cast<int32_t>(words[6]);
    return p;
  }

  // The viewable child of the root other than except with its top-left
  // corner at (x, y): the icon picture window.
  Window WindowAt(int x, int y, Window except = None) {
    // An icon without a picture has its label at this very corner, so callers that look for the
    // picture pass the label as except. With except None nothing is left out.
    for (Window c : client().StackingOrder()) {
      if (c == except || !client().Viewable(c)) continue;
      // The geometry is optional, and r is tested before use: a window may go away between the
      // listing and this query.
      auto r = client().RootGeometry(c);
      if (r && r->x == x && r->y == y) return c;
    }
    // None lets callers poll this from WaitFor until the window turns up.
    return None;
  }

  unsigned long Pixel(Window w, int x, int y) {
    XImage *img = XGetImage(D(), w, x, y, 1, 1, AllPlanes, ZPixmap);
    // ~0ul marks a failed read. It equals no 24-bit pixel value, so a wait for a given colour goes
    // on instead of ending on it.
    if (!img) return ~0ul;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
  }

  // How many pixels of the rectangle of w have the value.
  int Count(Window w, int x, int y, int width, int height, unsigned long value) {
    return client().CountPixels(w, x, y, width, height, value);
  }

  unsigned long Named(const char* name) { return client().NamedPixel(name); }

  std::string dir_;
  ProbeModule probe_{"icons"};
};

// Runs Iconify three times on one window: out, back, and out again. The frame's rectangle taken at
// the start serves twice, for working out where the icon belongs and for checking that the window
// returns unchanged.
TEST_F(IconsTest, IconifyShowsALabelledIconAndASecondIconifyBringsTheWindowBack) {
  Start();
  Window w = Mapped("plain", Placed(200, 150, 240, 160), "plainicon");
  const Window frame = FrameOf(client(), w);
  const RootRect before = client().RootGeometry(frame).value();

  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, IconicState, "after Iconify"));
  EXPECT_FALSE(client().Viewable(frame)) << "the frame is hidden";
  EXPECT_FALSE(client().Viewable(w));

  // A module command's pointer position is the frame's corner: the icon goes
  // 5 pixels up and left of it.
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->frame, frame);
  EXPECT_EQ(p->x, before.x - 5);
  EXPECT_EQ(p->y, before.y - 5);
  // "plainicon" has 9 characters: 9 * 6 + 6 = 60 pixels. The width comes from the icon name; the
  // window's name "plain" would give 36.
  EXPECT_EQ(p->width, 9 * kCharW + 6) << "label only: the name plus 6";
  EXPECT_EQ(p->height, kLabelH);
  // WaitForLine gives the index of the line found or a negative number, hence the comparison with
  // 0 here and in the other tests.
  EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine &l) {
    return l.type == "PKT_CONFIGURE_WINDOW" && !l.words.empty() && l.words[0] == w;
  }, "PKT_CONFIGURE_WINDOW after the iconify"), 0);

  const Window label = LabelOf(w);
  ASSERT_NE(label, None) << "WM_STATE names the icon label window";
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "the icon label mapped"));
  EXPECT_EQ(client().RootGeometry(label).value(),
            (RootRect{before.x - 5, before.y - 5, 9 * kCharW + 6, kLabelH, 0}));
  EXPECT_EQ(client().Parent(label), client().Root());

  // A fresh mark, so that lines logged during the first Iconify cannot satisfy the wait for
  // PKT_DEICONIFY.
  mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, NormalState, "after the second Iconify"));
  ASSERT_TRUE(WaitFramed(client(), w, "the window back"));
  EXPECT_EQ(client().RootGeometry(frame).value(), before) << "back at its old place with its old size";
  EXPECT_FALSE(client().Viewable(label)) << "the icon is hidden again";
  EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine &l) {
    return l.type == "PKT_DEICONIFY" && l.words.size() >= 3 && l.words[0] == w && l.words[1] == frame;
  }, "PKT_DEICONIFY"), 0);

  // The icon windows are kept: the next time the same label comes back in place.
  mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, IconicState, "after the third Iconify"));
  EXPECT_EQ(LabelOf(w), label);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "the label again"));
  EXPECT_EQ(client().RootGeometry(label)->x, before.x - 5);
}

// Iconify is run on the main window alone, both times; the dialog has to follow in each direction
// without a command of its own.
TEST_F(IconsTest, ATransientGoesAndComesWithItsWindow) {
  Start();
  Window main = Mapped("main", Placed(100, 100, 240, 160));
  WindowSpec ts = Placed(160, 160, 120, 80);
  ts.transient_for = main;
  Window dialog = Mapped("dialog", ts);
  const Window dialog_frame = FrameOf(client(), dialog);

  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", main));
  ASSERT_TRUE(WaitState(main, IconicState, "main"));
  ASSERT_TRUE(WaitState(dialog, IconicState, "its transient"));
  EXPECT_FALSE(client().Viewable(dialog_frame));
  auto p = WaitIconify(mark, dialog);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, -10000) << "the transient has no icon of its own";
  EXPECT_EQ(p->y, -10000);
  // Searches from the same mark as the wait for the dialog, so the two packets may arrive in
  // either order.
  ASSERT_TRUE(WaitIconify(mark, main));

  ASSERT_TRUE(Run("Iconify", main));
  ASSERT_TRUE(WaitState(main, NormalState, "main back"));
  ASSERT_TRUE(WaitState(dialog, NormalState, "the transient back"));
  EXPECT_TRUE(WaitFramed(client(), dialog, "the transient"));
}

// Two ways to the same result: a style in the manager's configuration, or the client's own
// WM_HINTS. The test body expects exactly the same icon from both.
struct StartCase {
  const char *what;
  const char *style;
  bool iconic_hint;
};

class StartsIconic : public IconsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartsIconic, TheWindowIsAnIconFromTheStart) {
  const StartCase &c = GetParam();
  Start(c.style);
  WindowSpec wspec = Placed(300, 300, 200, 100);
  wspec.name = "starter";
  wspec.icon_name = "starter";
  wspec.wm_class = std::make_pair("starter", "Starter");
  if (c.iconic_hint) {
    XWMHints h{};
    // The flag declares initial_state valid; without it the manager has no reason to look at the
    // field.
    h.flags = StateHint;
    h.initial_state = IconicState;
    wspec.hints = h;
  }
  // Created directly and followed by a wait for IconicState, in place of Mapped, because this
  // window is expected to stay out of sight from the moment it is mapped.
  Window w = client().CreateMapped(wspec);
  ASSERT_TRUE(WaitState(w, IconicState, c.what));
  Window label = LabelOf(w);
  ASSERT_NE(label, None);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "its icon label"));
  // "starter" has 7 characters, so the label is 7 * 6 + 6 = 48 wide. There is no earlier frame
  // position or module command to place the icon by, unlike in the tests that run Iconify.
  EXPECT_EQ(client().RootGeometry(label).value(), (RootRect{0, 0, 7 * kCharW + 6, kLabelH, 0}))
      << "an icon made at map time starts at the top-left corner";
  EXPECT_FALSE(client().Viewable(w));
  const Window frame = FrameOf(client(), w);
  EXPECT_TRUE(frame != None && frame != w) << "framed all the same";
  EXPECT_FALSE(client().Viewable(frame));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartsIconic,
                         ::testing::Values(StartCase{"StartIconic style", "Style \"starter\" StartIconic\n", false},
                                           StartCase{"IconicState hint", "", true}),
                         [](const auto &info) { return info.param.iconic_hint ? "Hint" : "Style"; });

TEST_F(IconsTest, AClientAskingForTheIconicStateIsIconified) {
  Start();
  Window w = Mapped("asker", Placed(200, 200, 200, 100));
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = client().Intern("WM_CHANGE_STATE");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = IconicState;
  // This is the ICCCM form of the request: sent to the root with both substructure masks, so it
  // reaches the manager, which holds SubstructureRedirect there. Sent to w itself it would go to
  // the client.
  XSendEvent(D(), client().Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  // XSendEvent merely queues the request in Xlib's buffer; the flush puts it on its way before the
  // wait begins.
  XFlush(D());
  ASSERT_TRUE(WaitState(w, IconicState, "after WM_CHANGE_STATE"));
  // WM_STATE may say iconic before it names the label: read it again each time.
  Window label = None;
  EXPECT_TRUE(WaitFor(D(), [&] {
    label = LabelOf(w);
    return label != None && client().Viewable(label);
  }, kWaitTimeout, "its icon label named in WM_STATE and shown"));
}

TEST_F(IconsTest, IconsInAnIconBoxArePackedLeftToRightThenDown) {
  // Labels of 4 characters are 30 x 19; the box takes two rows of two.
  Start("Style \"*\" IconBox 0 0 70 45\n");
  std::vector<Window> windows;
  for (int i = 0; i < 5; i++)
    windows.push_back(Mapped("win" + std::to_string(i + 1), Placed(200 + 40 * i, 200 + 30 * i, 150, 100)));
  // Read while the window is still shown in its place: the fifth icon is expected relative to this
  // frame, not to the box.
  const RootRect fifth = client().RootGeometry(FrameOf(client(), windows[4])).value();

  struct Want {
    int x, y;
  };
  // Two icons across end at 33 + 30 = 63, inside 70; a third would begin at 66 and end at 96. Two
  // rows end at 24 + 19 = 43, inside 45; a third would not fit. The fifth icon therefore finds the
  // box full and goes where it would without one, 5 pixels up and left of its frame's corner.
  const Want want[5] = {{0, 0}, {33, 0}, {0, 24}, {33, 24}, {fifth.x - 5, fifth.y - 5}};
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE("icon " + std::to_string(i + 1));
    // Taken anew for each icon, and the icon's packet is awaited before the next Iconify, so the
    // places are handed out in the order of want.
    size_t mark = probe_.Mark();
    ASSERT_TRUE(Run("Iconify", windows[i]));
    auto p = WaitIconify(mark, windows[i]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, want[i].x);
    EXPECT_EQ(p->y, want[i].y);
    Window label = LabelOf(windows[i]);
    ASSERT_TRUE(WaitFor(D(), [&] { return label != None && client().Viewable(label); }, kWaitTimeout, "the label"));
    auto r = client().RootGeometry(label);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, want[i].x);
    EXPECT_EQ(r->y, want[i].y);
  }
  // A placed icon announces its place.
  EXPECT_FALSE(probe_.LinesOfType(0, "PKT_ICON_LOCATION").empty());
}

TEST_F(IconsTest, TheClientsIconWindowIsThePicture) {
  Start();
  // The client creates this window on the root and leaves it unmapped; mapping and moving it is
  // the manager's part.
  Window icon = XCreateSimpleWindow(D(), client().Root(), 0, 0, 32, 32, 0, 0, 0x00ff00);
  WindowSpec wspec = Placed(300, 200, 200, 100);
  XWMHints h{};
  h.flags = IconWindowHint;
  h.icon_window = icon;
  wspec.hints = h;
  Window w = Mapped("iconwin", wspec);

  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 32) << "a client icon window gets no frame of ours";
  EXPECT_EQ(p->height, 32 + kLabelH);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(icon); }, kWaitTimeout, "the client's icon window mapped"));
  // The manager moves and maps the window but does not reparent it, so it stays the client's own
  // child of the root.
  EXPECT_EQ(client().Parent(icon), client().Root());
  EXPECT_EQ(client().RootGeometry(icon).value(), (RootRect{p->x, p->y, 32, 32, 0}));
  Window label = LabelOf(w);
  ASSERT_NE(label, None);
  // The label sits directly below the picture and takes its width, 32, although "iconwin" would
  // need 7 * 6 + 6 = 48.
  EXPECT_EQ(client().RootGeometry(label).value(), (RootRect{p->x, p->y + 32, 32, kLabelH, 0}));

  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, NormalState, "back"));
  // Polled, because the icon window may be unmapped a little after WM_STATE says Normal.
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Viewable(icon); }, kWaitTimeout, "the icon window unmapped"));
  XDestroyWindow(D(), icon);
}

TEST_F(IconsTest, ABadClientIconWindowIsReportedAndTheLabelShown) {
  Start();
  probe_.Mark();
  // Set before the window is mapped, so the message is already expected whenever the manager
  // writes it.
  wm().AllowStderr("Help! Bad Icon Window!");
  Window gone = XCreateSimpleWindow(D(), client().Root(), 0, 0, 10, 10, 0, 0, 0);
  // Both requests go out on the connection that later maps the client, and the server runs them in
  // order: the id is already dead by the time the manager can read the hint.
  XDestroyWindow(D(), gone);
  WindowSpec wspec = Placed(300, 200, 200, 100);
  XWMHints h{};
  h.flags = IconWindowHint;
  h.icon_window = gone;
  wspec.hints = h;
  Window w = Mapped("badicon", wspec);
  // Marked after the mapping, so the error packet looked for below has to come from the Iconify.
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 7 * kCharW + 6) << "the label alone";
  EXPECT_EQ(p->height, kLabelH);
  EXPECT_GE(probe_.WaitForLine(mark, [](const ProbeLine &l) {
    return l.type == "PKT_ERROR" && l.text.find("Help! Bad Icon Window!") != std::string::npos;
  }, "the error about the icon window"), 0);
  // The count is exactly one: the failed icon window is reported a single time, not again for each
  // step of making the icon.
  EXPECT_EQ(wm().CountInStderr("in function GetIconWindow: <<ERROR>> Help! Bad Icon Window!"), 1);
}

// A 16 x 16 icon pixmap of the client, drawn inside a 2-pixel frame.
struct PixmapCase {
  const char *what;
  int depth;       // 1: a bitmap drawn in the label colours; 24: drawn as it is
  bool ones;       // for the bitmap: all bits set (foreground) or clear (background)
  const char *want;  // the colour expected inside the frame
};

class IconPixmap : public IconsTest, public ::testing::WithParamInterface<PixmapCase> {};

TEST_P(IconPixmap, IsDrawnInsideTheFrame) {
  const PixmapCase &c = GetParam();
  Start("Style \"*\" Color red/yellow\n");
  Pixmap pm = XCreatePixmap(D(), client().Root(), 16, 16, static_cast<unsigned>(c.depth));
  GC gc = XCreateGC(D(), pm, 0, nullptr);
  // In a one-plane pixmap the pixel is a bit, 1 or 0; at depth 24 the number is the colour itself,
  // blue.
  XSetForeground(D(), gc, c.depth == 1 ? (c.ones ? 1 : 0) : 0x0000ff);
  XFillRectangle(D(), pm, gc, 0, 0, 16, 16);
  XFreeGC(D(), gc);
  WindowSpec wspec = Placed(300, 200, 200, 100);
  XWMHints h{};
  h.flags = IconPixmapHint;
  h.icon_pixmap = pm;
  wspec.hints = h;
  Window w = Mapped("pixmap", wspec);

  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  // 16 pixels of image and a 2-pixel frame on both sides: 16 + 2 * 2 = 20. The label adds its 19
  // below, for 39 in all.
  EXPECT_EQ(p->width, 20) << "16 plus the frame";
  EXPECT_EQ(p->height, 20 + kLabelH);
  Window label = LabelOf(w);
  Window picture = None;
  ASSERT_TRUE(WaitFor(D(), [&] { return (picture = WindowAt(p->x, p->y, label)) != None; }, kWaitTimeout,
                      "the icon picture window at the icon's place"));
  EXPECT_EQ(client().RootGeometry(picture)->width, 20u);
  // The full-colour pixmap must arrive with the value it was filled with. A bitmap is coloured by
  // the manager instead: set bits take the first colour of "red/yellow", clear bits the second.
  const unsigned long want = c.depth == 24 ? 0x0000ff : Named(c.want);
  // All 256 pixels inside the frame must match, counted from (2, 2). The wait is needed because a
  // window can be viewable before its contents are drawn.
  EXPECT_TRUE(WaitFor(D(), [&] { return Count(picture, 2, 2, 16, 16, want) == 16 * 16; }, kWaitTimeout,
                      std::string("the picture drawn in ") + c.want))
      << "pixel (2,2) is 0x" << std::hex << Pixel(picture, 2, 2);
  EXPECT_EQ(Pixel(picture, 1, 1), Named("red")) << "unfocused, the frame is drawn flat in the text colour";
  // Freed only after the checks, since the pixmap stays the client's and the manager takes the
  // picture from it.
  XFreePixmap(D(), pm);
}

INSTANTIATE_TEST_SUITE_P(Cases, IconPixmap,
                         ::testing::Values(PixmapCase{"full colour", 24, false, "blue"},
                                           PixmapCase{"bitmap, bits set", 1, true, "red"},
                                           PixmapCase{"bitmap, bits clear", 1, false, "yellow"}),
                         tresk_test::CaseNameBy(&PixmapCase::what));

// The style's icon file, found along the path its kind is searched on.
struct FileCase {
  const char *what;
  const char *path_command;  // "PixmapPath" or "IconPath"
  const char *file;
  const char *text;
  const char *want;  // colour inside the frame
};

class IconFile : public IconsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(IconFile, IsFoundAlongItsPathAndShown) {
  const FileCase &c = GetParam();
  // Written before Start, so the file is there when the manager reads a configuration that names
  // it.
  WriteFile(dir_ + "/" + c.file, c.text);
  Start(std::string(c.path_command) + " " + dir_ + "\nStyle \"*\" Color red/yellow\nStyle \"filed\" Icon " +
        c.file + "\n");
  Window w = Mapped("filed", Placed(300, 200, 200, 100));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  // 8 + 2 * 2 = 12, by the same frame as around a client's pixmap.
  EXPECT_EQ(p->width, 12) << "8 plus the frame";
  EXPECT_EQ(p->height, 12 + kLabelH);
  Window picture = None;
  ASSERT_TRUE(WaitFor(D(), [&] { return (picture = WindowAt(p->x, p->y, LabelOf(w))) != None; }, kWaitTimeout,
                      "the icon picture window"));
  const unsigned long want = Named(c.want);
  EXPECT_TRUE(WaitFor(D(), [&] { return Count(picture, 2, 2, 8, 8, want) == 64; }, kWaitTimeout,
                      std::string(c.what) + " drawn in " + c.want))
      << "pixel (2,2) is 0x" << std::hex << Pixel(picture, 2, 2);
}

// The header "8 8 1 1" gives width, height, number of colours and characters per pixel. The single
// colour is green, which is neither of the style's colours, so a picture drawn in label colours
// would be noticed.
const char kGreenXpm[] =
    "/* XPM */\nstatic char *green[] = {\n\"8 8 1 1\",\n\"r c #00ff00\",\n"
    "\"rrrrrrrr\",\n\"rrrrrrrr\",\n\"rrrrrrrr\",\n\"rrrrrrrr\",\n"
    "\"rrrrrrrr\",\n\"rrrrrrrr\",\n\"rrrrrrrr\",\n\"rrrrrrrr\"};\n";
// A bitmap carries no colour of its own. With its bits set it is drawn in the style's text colour,
// which is why its case expects red.
const char kOnesXbm[] =
    "#define ones_width 8\n#define ones_height 8\nstatic unsigned char ones_bits[] = {\n"
    "0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};\n";

// The names go by index, so a third case would also be called "Bitmap", and GoogleTest refuses
// duplicate names. Extend the function along with the list.
INSTANTIATE_TEST_SUITE_P(Cases, IconFile,
                         ::testing::Values(FileCase{"an XPM file", "PixmapPath", "green.xpm", kGreenXpm, "green"},
                                           FileCase{"a bitmap file", "IconPath", "ones.xbm", kOnesXbm, "red"}),
                         [](const auto &info) { return info.index == 0 ? "Xpm" : "Bitmap"; });

TEST_F(IconsTest, XtermsOwnIconPixmapIsShown) {
  Start();
  size_t mark = probe_.Mark();
  // -iconic makes xterm ask for the iconic start, and -n gives the icon name "xt", whose label
  // alone would be 2 * 6 + 6 = 18 wide.
  Program xterm(server().Display(), {"xterm", "-iconic", "-n", "xt", "-geometry", "40x10+300+100"});
  // The window id is not known in advance, so the first PKT_ICONIFY after the mark is taken for
  // xterm's; it is the one client this test starts.
  long at = probe_.WaitForLine(mark, [](const ProbeLine &l) { return l.type == "PKT_ICONIFY" && l.words.size() >= 7; },
                               "xterm starting as an icon", 10000ms);
  ASSERT_GE(at, 0);
  const auto words = probe_.Lines()[static_cast<size_t>(at)].words;
  const Window w = words[0];
  const int x = static_cast<int32_t>(words[3]), y = static_cast<int32_t>(words[4]);
  const int width = static_cast<int32_t>(words[5]), height = static_cast<int32_t>(words[6]);
  EXPECT_GT(width, 2 * kCharW + 6) << "wider than the label alone: a picture";
  EXPECT_GT(height, kLabelH + 4);
  Window picture = None;
  ASSERT_TRUE(WaitFor(D(), [&] { return (picture = WindowAt(x, y, LabelOf(w))) != None; }, kWaitTimeout,
                      "xterm's icon picture window"));
  auto r = client().RootGeometry(picture);
  ASSERT_TRUE(r);
  EXPECT_EQ(static_cast<int>(r->width), width);
  EXPECT_EQ(static_cast<int>(r->height), height - kLabelH);
  // The picture has more than one colour inside its frame.
  const unsigned long corner = Pixel(picture, 2, 2);
  // The area inside the frame: 2 pixels off each side, and the label's height off the whole
  // icon's. If fewer pixels than this match the sampled one, at least one differs, which proves a
  // drawing without knowing what xterm's picture looks like.
  const int inner = (width - 4) * (height - kLabelH - 4);
  EXPECT_TRUE(WaitFor(D(), [&] { return Count(picture, 2, 2, width - 4, height - kLabelH - 4, corner) < inner; },
                      kWaitTimeout, "xterm's picture drawn"));
}

// How the icon gets the focus: pointing at it, or clicking it.
struct FocusCase {
  const char *style;
  bool click;
};

class IconLabel : public IconsTest, public ::testing::WithParamInterface<FocusCase> {};

// The label has two sizes: as wide as the picture while unfocused, wide enough for the whole name
// once focused. The style decides whether the pointer alone gives the focus or a click is needed;
// the rest is common to both cases.
TEST_P(IconLabel, ShowsTheNameAndWidensUnderFocus) {
  const FocusCase &c = GetParam();
  // A 16 x 16 picture (20 wide with its frame) under a long name.
  Start(std::string("Style \"*\" Color red/yellow\n") + c.style);
  Pixmap pm = XCreatePixmap(D(), client().Root(), 16, 16, 1);
  GC gc = XCreateGC(D(), pm, 0, nullptr);
  XSetForeground(D(), gc, 1);
  XFillRectangle(D(), pm, gc, 0, 0, 16, 16);
  XFreeGC(D(), gc);
  WindowSpec wspec = Placed(400, 300, 200, 100);
  XWMHints h{};
  h.flags = IconPixmapHint;
  h.icon_pixmap = pm;
  wspec.hints = h;
  const std::string name = "a rather long name";  // 18 characters, 108 pixels
  Window w = Mapped("longname", wspec, name);

  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  Window label = LabelOf(w);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "the label"));
  EXPECT_EQ(client().RootGeometry(label).value(), (RootRect{p->x, p->y + 20, 20, kLabelH, 0}))
      << "unfocused, the label is as wide as the picture";

  // Unfocused: yellow background, the name in red; row and column 0 are never drawn on.
  const unsigned long red = Named("red"), yellow = Named("yellow");
  ASSERT_TRUE(WaitFor(D(), [&] { return Pixel(label, 0, 0) == yellow; }, kWaitTimeout, "the label background"));
  // The area lies inside the 20 x 19 label. A few red pixels are enough to show that text was
  // drawn, without depending on which part of the name fits or on the shape of the letters.
  EXPECT_GT(Count(label, 3, 3, 14, 13, red), 5) << "text pixels in the label";

  // Focused, the label widens to the whole name, centred under the picture.
  MovePointer(D(), p->x + 10, p->y + 10);
  if (c.click) ClickButton(D(), 1);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == label; }, kWaitTimeout, "the focus on the icon label"));
  const int wide = static_cast<int>(name.size()) * kCharW + 6;
  // 18 * 6 + 6 = 114 wide, 94 more than the picture, so the label starts 94 / 2 = 47 pixels to its
  // left. The window is placed far enough from the left edge for that to stay on the screen.
  const RootRect want{p->x - (wide - 20) / 2, p->y + 20, static_cast<unsigned>(wide), kLabelH, 0};
  EXPECT_TRUE(WaitFor(D(), [&] { return client().RootGeometry(label).value_or(RootRect{}) == want; }, kWaitTimeout,
                      "the focused label widened"))
      << "label " << client().RootGeometry(label).value_or(RootRect{});
  EXPECT_TRUE(WaitFor(D(), [&] { return Pixel(label, 0, 0) != yellow; }, kWaitTimeout,
                      "the focused label in the focus colours"));

  MovePointer(D(), 1020, 760);
  XFreePixmap(D(), pm);
}

INSTANTIATE_TEST_SUITE_P(Cases, IconLabel,
                         ::testing::Values(FocusCase{"Style \"*\" MouseFocus\n", false}, FocusCase{"", true}),
                         [](const auto &info) { return info.param.click ? "Click" : "Pointer"; });

TEST_F(IconsTest, AFocusedLabelAtTheLeftEdgeWidensOntoTheScreen) {
  // The icon box puts the 20-pixel picture at the screen's top-left corner.
  Start("Style \"*\" IconBox 0 0 300 300\n");
  // Left unfilled: this test looks at positions and sizes, and the 16 x 16 size is what makes the
  // picture 20 wide.
  Pixmap pm = XCreatePixmap(D(), client().Root(), 16, 16, 1);
  WindowSpec wspec = Placed(400, 300, 200, 100);
  XWMHints h{};
  h.flags = IconPixmapHint;
  h.icon_pixmap = pm;
  wspec.hints = h;
  const std::string name = "a rather long name";
  Window w = Mapped("leftedge", wspec, name);
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  // The case depends on this. With the icon further right, centring the label might not cross the
  // screen's edge and nothing would be tested.
  ASSERT_EQ(p->x, 0);
  Window label = LabelOf(w);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "the label"));

  MovePointer(D(), 10, 10);
  ClickButton(D(), 1);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == label; }, kWaitTimeout, "the focus on the icon label"));
  const int wide = static_cast<int>(name.size()) * kCharW + 6;
  // Centred, the 114-pixel label would start at 0 - 47 = -47. It is expected at 0 instead, with
  // its full width kept.
  const RootRect want{0, 20, static_cast<unsigned>(wide), kLabelH, 0};
  EXPECT_TRUE(WaitFor(D(), [&] { return client().RootGeometry(label).value_or(RootRect{}) == want; }, kWaitTimeout,
                      "the focused label widened to the right of the screen edge"))
      << "label " << client().RootGeometry(label).value_or(RootRect{});
  MovePointer(D(), 1020, 760);
  XFreePixmap(D(), pm);
}

TEST_F(IconsTest, IconFontSetsTheLabelHeight) {
  XFontStruct *f = XLoadQueryFont(D(), "10x20");
  ASSERT_NE(f, nullptr) << "the test server needs the font 10x20";
  // Worked out from the loaded font by the same rule as for "fixed", plus 6 both ways, so no
  // metrics of 10x20 are written into the test.
  const int height = f->ascent + f->descent + 6;
  const int width = XTextWidth(f, "fonty", 5) + 6;
  XFreeFont(D(), f);
  Start("IconFont 10x20\n");
  Window w = Mapped("fonty", Placed(300, 300, 200, 100));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->height, height);
  EXPECT_EQ(p->width, width);

  // A font that does not exist: "fixed" instead, and the iconified label follows.
  wm().AllowStderr("can't get font");
  ASSERT_TRUE(probe_.Run("IconFont no-such-font-anywhere"));
  Window label = LabelOf(w);
  // No second Iconify is run: the label already on the screen must shrink to the height for
  // "fixed" by the command alone.
  EXPECT_TRUE(WaitFor(D(), [&] { return client().RootGeometry(label).value_or(RootRect{}).height == kLabelH; },
                      kWaitTimeout, "the label redrawn in 'fixed'"));
}

// The 16 x 16 one-plane icon pixmap the label cases use; the caller frees it.
Pixmap OnesBitmap(Display *d, Window root) {
  Pixmap pm = XCreatePixmap(d, root, 16, 16, 1);
  GC gc = XCreateGC(d, pm, 0, nullptr);
  // A new GC draws with foreground 0, which would leave the bits clear; 1 sets them.
  XSetForeground(d, gc, 1);
  XFillRectangle(d, pm, gc, 0, 0, 16, 16);
  XFreeGC(d, gc);
  return pm;
}

struct TitleCase {
  const char *what;
  const char *style;
  // picture is an input, whether the client offers a pixmap; label is the result expected, whether
  // the icon has a label window.
  bool picture;
  bool label;
  int width, height;  // of the whole icon, as PKT_ICONIFY gives it
};

class IconTitle : public IconsTest, public ::testing::WithParamInterface<TitleCase> {};

// NoIconTitle is obeyed only when there is a picture. Without one the label is shown all the same,
// as the icon would otherwise have nothing to show; "titled" then gives 6 * 6 + 6 = 42 by 19.
TEST_P(IconTitle, TheLabelIsLeftOutOnlyBesideAPicture) {
  const TitleCase &c = GetParam();
  Start(c.style);
  Pixmap pm = OnesBitmap(D(), client().Root());
  WindowSpec wspec = Placed(300, 200, 200, 100);
  if (c.picture) {
    XWMHints h{};
    h.flags = IconPixmapHint;
    h.icon_pixmap = pm;
    wspec.hints = h;
  }
  Window w = Mapped("titled", wspec);
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, c.width) << c.what;
  EXPECT_EQ(p->height, c.height) << c.what;
  ASSERT_TRUE(WaitState(w, IconicState, c.what));
  const Window label = LabelOf(w);
  EXPECT_EQ(label != None, c.label) << c.what;
  if (c.picture) {
    // When the label is left out it is None here, and WindowAt then excludes no window.
    EXPECT_TRUE(WaitFor(D(), [&] { return WindowAt(p->x, p->y, label) != None; }, kWaitTimeout, "the picture"));
  }
  if (c.label) {
    EXPECT_TRUE(WaitFor(D(), [&] { return client().Viewable(label); }, kWaitTimeout, "the label"));
  }
  XFreePixmap(D(), pm);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconTitle,
    ::testing::Values(TitleCase{"a picture and a label", "", true, true, 20, 20 + kLabelH},
                      TitleCase{"NoIconTitle beside a picture", "Style \"titled\" NoIconTitle\n", true, false, 20, 20},
                      TitleCase{"NoIconTitle without a picture", "Style \"titled\" NoIconTitle\n", false, true,
                                6 * kCharW + 6, kLabelH}),
    tresk_test::CaseNameBy(&TitleCase::what));

TEST_F(IconsTest, NoIconHidesTheWindowWithoutAnIcon) {
  Start("Style \"iconless\" NoIcon\n");
  Window w = Mapped("iconless", Placed(300, 200, 200, 100));
  const Window frame = FrameOf(client(), w);
  // Lists the viewable children of the root in stacking order, so comparing two lists also notices
  // a change in the order.
  auto viewable = [&] {
    std::vector<Window> out;
    for (Window c : client().StackingOrder())
      if (client().Viewable(c)) out.push_back(c);
    return out;
  };
  std::vector<Window> before = viewable();
  // The frame is the one window that should disappear. With it taken out, the list is what must be
  // left after the Iconify.
  before.erase(std::remove(before.begin(), before.end(), frame), before.end());
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, IconicState, "NoIcon"));
  EXPECT_FALSE(client().Viewable(frame));
  // Gives the manager time to finish with the command: an icon mapped just after WM_STATE changed
  // would otherwise be missed by the checks below.
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(LabelOf(w), None);
  EXPECT_EQ(viewable(), before) << "nothing new on the screen";
  // With no icon to click, the command is still a way back to the normal state.
  ASSERT_TRUE(Run("Iconify", w));
  EXPECT_TRUE(WaitState(w, NormalState, "back"));
}

TEST_F(IconsTest, AnXpmWithTransparentPixelsMakesAShapedIcon) {
  // Opaque corners keep the shape's extents at the full 8 x 8.
  WriteFile(dir_ + "/holes.xpm",
            "/* XPM */\nstatic char *holes[] = {\n\"8 8 2 1\",\n\"g c #00ff00\",\n\". c None\",\n"
            "\"g......g\",\n\"........\",\n\"..gggg..\",\n\"..gggg..\",\n"
            "\"..gggg..\",\n\"..gggg..\",\n\"........\",\n\"g......g\"};\n");
  Start("PixmapPath " + dir_ + "\nStyle \"holey\" Icon holes.xpm\n");
  Window w = Mapped("holey", Placed(300, 200, 200, 100));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Iconify", w));
  auto p = WaitIconify(mark, w);
  ASSERT_TRUE(p);
  Window picture = None;
  ASSERT_TRUE(WaitFor(D(), [&] { return (picture = WindowAt(p->x, p->y, LabelOf(w))) != None; }, kWaitTimeout,
                      "the icon picture window"));
  Bool bounding = False, clip = False;
  int xb, yb, xc, yc;
  unsigned wb, hb, wc, hc;
  ASSERT_TRUE(XShapeQueryExtents(D(), picture, &bounding, &xb, &yb, &wb, &hb, &clip, &xc, &yc, &wc, &hc));
  EXPECT_TRUE(bounding) << "the picture window takes the image's shape";
  // The extents count from the window's own corner. The image begins at 2, after the frame's
  // width, and is 8 wide, so it covers 2 to 9 and the frame strip is outside the shape.
  EXPECT_EQ(xb, 2);
  EXPECT_EQ(yb, 2);
  EXPECT_EQ(wb, 8u);
  EXPECT_EQ(hb, 8u);
}

TEST_F(IconsTest, AClientMappingItsIconifiedWindowBringsItBack) {
  Start();
  Window w = Mapped("remap", Placed(300, 200, 200, 100));
  ASSERT_TRUE(Run("Iconify", w));
  ASSERT_TRUE(WaitState(w, IconicState, "iconified"));
  // Read while the window is iconic, since it is then that WM_STATE names the label; it is needed
  // afterwards to see the icon go.
  const Window label = LabelOf(w);
  // In ICCCM a client leaves the iconic state by mapping its window. The manager has to take that
  // as a request to bring it back, with no command from the module.
  client().Map(w);
  ASSERT_TRUE(WaitState(w, NormalState, "after the client mapped it"));
  EXPECT_TRUE(WaitFramed(client(), w, "remap"));
  EXPECT_TRUE(WaitFor(D(), [&] { return !client().Viewable(label); }, kWaitTimeout, "the icon hidden"));
}

}  // namespace

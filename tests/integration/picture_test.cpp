// picture_test.cpp: pictures, the picture cache and fonts against a private
// Xvfb: XPM and X bitmap files load with their sizes, depths and masks; two
// holders share one cached picture and the second DestroyPicture frees its
// pixmaps; PixmapPath wins over IconPath; files that are no image (an XPM
// with an unknown colour, text, an absent name) give none; LoadTextFont
// falls back to "fixed" with its warning, for core and xft: names.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <string>

#include "lib/picture.h"
#include "lib/text.h"
#include "tests/support/tempdir.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

namespace {

// Runs the picture and font code against a fresh X server for each test. SetUp opens a display on
// that server and writes two good images, one broken XPM and a text file into a new directory,
// which the tests pass as the pixmap path. Tests load by name, then check the returned record, the
// global PictureList and, through PixmapExists, the server itself. PictureList outlives a single
// test, so TearDown empties it. The helper here only borrows the string's buffer: for a literal
// argument the temporary string lives until the end of the full expression, so the pointer is good
// for that one call.
const char *C(const std::string &s) { return s.c_str(); }

// 3 x 2 pixels, two colours, one character per pixel. Each row mixes red with None, so the image
// has transparent pixels and must come with a mask.
const char kXpm[] =
    "/* XPM */\n"
    "static char *t[] = {\n"
    "\"3 2 2 1\",\n"
    "\". c #ff0000\",\n"
    "\"  c None\",\n"
    "\". .\",\n"
    "\" . \"};\n";

// Well formed apart from the colour name: the header's 2 x 1 pixels and single colour match the
// rows, so only the colour lookup can make it fail.
const char kUnknownColourXpm[] =
    "/* XPM */\n"
    "static char *t[] = {\n"
    "\"2 1 1 1\",\n"
    "\". c no-such-colour-anywhere\",\n"
    "\"..\"};\n";

// Rows of an X bitmap are padded to whole bytes, so a width of 5 takes one byte a row and the
// height of 3 gives three bytes.
const char kBitmap[] =
    "#define t_width 5\n"
    "#define t_height 3\n"
    "static unsigned char t_bits[] = {\n"
    "   0x15, 0x0a, 0x15};\n";

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestXErrorHandler();
    server_ = std::make_unique<XServer>();
    dpy_ = XOpenDisplay(server_->Display().c_str());
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks dpy_
    // before closing it.
    ASSERT_NE(dpy_, nullptr) << "cannot open " << server_->Display();
    root_ = DefaultRootWindow(dpy_);
    InitPictureCMap(dpy_, root_);
    dir_ = MakeTempDir("pictures");
    WriteFile(dir_ + "/a.xpm", kXpm);
    WriteFile(dir_ + "/unknown.xpm", kUnknownColourXpm);
    WriteFile(dir_ + "/b.xbm", kBitmap);
    WriteFile(dir_ + "/text.xpm", "this is no image\n");
  }
  void TearDown() override {
    // Pictures a failed test left behind must not outlive its display.
    PictureList = nullptr;
    if (dpy_) XCloseDisplay(dpy_);
    FreeTextCaches();
    // The server goes last: closing a display whose server is already gone raises an Xlib I/O
    // error, which by default ends the process.
    server_.reset();
  }
  // Whether pixmap p still exists on the server.
  bool PixmapExists(Pixmap p) {
    // Asking for the geometry of a freed pixmap is an X error, caught by the trap. The request
    // waits for its reply and follows earlier requests on the same connection, so a free sent just
    // before is already done.
    XErrorTrap trap(dpy_);
    Window root;
    int x, y;
    unsigned w, h, bw, depth;
    XGetGeometry(dpy_, p, &root, &x, &y, &w, &h, &bw, &depth);
    return !trap.Failed();
  }
  // Compares addresses only and never reads through p.
  bool Listed(const Picture *p) {
    for (Picture *q = PictureList; q; q = q->Next)
      if (q == p) return true;
    return false;
  }
  std::unique_ptr<XServer> server_;
  Display *dpy_ = nullptr;
  Window root_ = None;
  std::string dir_;
};

TEST_F(PictureTest, XpmAndBitmapLoadWithSizeDepthAndMask) {
  testing::internal::CaptureStderr();
  Picture *xpm = GetPicture(dpy_, root_, C(""), C(dir_), "a.xpm");
  Picture *xbm = GetPicture(dpy_, root_, C(""), C(dir_), "b.xbm");
  std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("findIconfile: " + dir_ + "/a.xpm\n"), std::string::npos) << trace;

  ASSERT_NE(xpm, nullptr);
  EXPECT_EQ(std::string(xpm->Name), dir_ + "/a.xpm");
  EXPECT_EQ(xpm->Width, 3u);
  EXPECT_EQ(xpm->Height, 2u);
  EXPECT_EQ(xpm->Depth, DefaultDepth(dpy_, DefaultScreen(dpy_)));
  EXPECT_NE(xpm->Mask, None) << "the transparent pixels give a mask";
  EXPECT_EQ(xpm->UseCount, 1);
  EXPECT_FALSE(Listed(xpm)) << "GetPicture does not cache";

  ASSERT_NE(xbm, nullptr);
  EXPECT_EQ(xbm->Width, 5u);
  EXPECT_EQ(xbm->Height, 3u);
  EXPECT_EQ(xbm->Depth, 0) << "an X bitmap is drawn as one plane";
  EXPECT_EQ(xbm->Mask, None);
  EXPECT_TRUE(PixmapExists(xbm->Pixmap));

  // The id is copied because the record may not be read after DestroyPicture.
  Pixmap pixmap = xpm->Pixmap;
  DestroyPicture(dpy_, xpm);
  DestroyPicture(dpy_, xbm);
  EXPECT_FALSE(PixmapExists(pixmap));
}

TEST_F(PictureTest, TwoHoldersShareOnePictureAndTheSecondReleaseFreesIt) {
  std::string other = MakeTempDir("pictures-other");
  Picture *first = CachePicture(dpy_, root_, C(""), C(dir_), "a.xpm");
  ASSERT_NE(first, nullptr);
  Picture *second = CachePicture(dpy_, root_, C(""), C(dir_), "a.xpm");
  EXPECT_EQ(second, first) << "the same resolved path is one picture";
  EXPECT_EQ(first->UseCount, 2);
  EXPECT_EQ(PictureList, first);
  // The same name under another path is another picture, put at the head.
  WriteFile(other + "/a.xpm", kXpm);
  Picture *third = CachePicture(dpy_, root_, C(""), C(other), "a.xpm");
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, first);
  EXPECT_EQ(PictureList, third);
  EXPECT_EQ(third->Next, first);

  // Both ids are needed after the last release, when first and second point to a record that is
  // gone.
  Pixmap pixmap = first->Pixmap, mask = first->Mask;
  DestroyPicture(dpy_, first);
  EXPECT_EQ(first->UseCount, 1);
  EXPECT_TRUE(Listed(first));
  EXPECT_TRUE(PixmapExists(pixmap)) << "the first release keeps the pixmaps for the other holder";
  // second is the same pointer as first, so this takes the count from 1 to 0.
  DestroyPicture(dpy_, second);
  EXPECT_FALSE(PixmapExists(pixmap)) << "the last release frees the pixmap";
  EXPECT_FALSE(PixmapExists(mask)) << "the last release frees the mask";
  EXPECT_EQ(PictureList, third) << "the record left the cache";
  // The freed record was the tail of the list, so its predecessor must now end it; releasing third
  // next covers removal of the head.
  EXPECT_EQ(third->Next, nullptr);
  DestroyPicture(dpy_, third);
  EXPECT_EQ(PictureList, nullptr);
}

TEST_F(PictureTest, PixmapPathWinsOverIconPath) {
  std::string icons = MakeTempDir("icons");
  WriteFile(icons + "/a.xpm", kXpm);
  // Both directories hold an a.xpm, so only the search order decides which one the record names.
  Picture *p = CachePicture(dpy_, root_, C(icons), C(dir_), "a.xpm");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p->Name), dir_ + "/a.xpm");
  // Released before the next lookup, so that one cannot be answered by a record still held here.
  DestroyPicture(dpy_, p);
  // Found only under the icon path, it comes from there.
  p = CachePicture(dpy_, root_, C(icons), C("/nonexistent-dir"), "a.xpm");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(p->Name), icons + "/a.xpm");
  DestroyPicture(dpy_, p);
}

TEST_F(PictureTest, FilesThatAreNoImageGiveNone) {
  struct Case {
    const char *name;
    const char *why;
  };
  const Case cases[] = {
      {"unknown.xpm", "an XPM with an unknown colour, which is no X bitmap either"},
      {"text.xpm", "a text file"},
      {"missing.xpm", "no such file on either path"},
      {"/no/such/absolute.xpm", "an absolute name is taken unchecked, then fails to load"},
      {"", "an empty name"},
  };
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    // Both paths are the same directory, so a bad file is found whichever path is searched.
    Picture *p = CachePicture(dpy_, root_, C(dir_), C(dir_), c.name);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(p, nullptr) << c.name << ": " << c.why;
    // A failed load must not leave a record in the cache.
    EXPECT_EQ(PictureList, nullptr) << c.name;
  }
  EXPECT_EQ(CachePicture(dpy_, root_, C(dir_), C(dir_), nullptr), nullptr);
  DestroyPicture(dpy_, nullptr);  // ignored
}

TEST_F(PictureTest, FontFallsBackToFixed) {
  testing::internal::CaptureStderr();
  // The reference for the fallbacks below: asking for "fixed" itself gives no warning, and its
  // ascent and descent are what each fallback must match.
  TextFont *fixed = LoadTextFont(dpy_, "fixed");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(fixed, nullptr) << "the font 'fixed' (xfonts-base) is missing";

  for (const char *missing : {"-no-such-font-*", "xft:No Such Family:size=12"}) {
    testing::internal::CaptureStderr();
    TextFont *fallback = LoadTextFont(dpy_, missing);
    std::string err = testing::internal::GetCapturedStderr();
    // Compares the whole of stderr, so a second message would fail too; the name is quoted as
    // requested, with its xft: prefix.
    EXPECT_EQ(err, std::string("[GetFontOrFixed]: WARNING -- can't get font ") + missing + ", trying 'fixed'\n");
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(fallback->Core, nullptr) << missing << ": the core font 'fixed'";
    EXPECT_EQ(fallback->Ascent, fixed->Ascent);
    EXPECT_EQ(fallback->Descent, fixed->Descent);
    FreeTextFont(dpy_, fallback);
  }
  // Freed only after the loop, since each pass reads its metrics.
  FreeTextFont(dpy_, fixed);
}

}  // namespace

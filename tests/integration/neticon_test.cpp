// neticon_test.cpp: the picture a client gives in _NET_WM_ICON as the mini
// icon, as a user sees it: on the system-menu title button and in the left
// column of the window list, the closest size scaled to the button, a new
// picture when the client changes it, the style's MiniIcon first, and
// malformed properties ignored.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "tests/support/casename.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/input.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

constexpr long kOpaqueRed = 0xFFFF0000L, kOpaqueBlue = 0xFF0000FFL, kOpaqueGreen = 0xFF00FF00L;

// An image of side x side: colour inside, clear in a frame of border pixels.
std::vector<long> Square(int side, long colour, int border = 0) {
  std::vector<long> v{side, side};
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      const bool inside = x >= border && y >= border && x < side - border && y < side - border;
      v.push_back(inside ? colour : 0);
    }
  return v;
}

std::vector<long> Joined(std::vector<long> a, const std::vector<long>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class NetIconTest : public WmTest {
 protected:
  void Start(const std::string& config = "") {
    // One left title button: the system-menu button that shows the mini icon.
    StartManager("Mouse 1 1 A Nop\nKey F3 A A WindowList\n" + config, probe_);
  }
  Display* D() { return client().Dpy(); }

  Window WithIcon(const std::string& name, const std::vector<long>& icon, int x = 100) {
    WindowSpec wspec = Placed(x, 100, 240, 160);
    wspec.name = name;
    wspec.wm_class = std::make_pair(name, name);
    Window w = client().Create(wspec);
    if (!icon.empty()) SetIcon(w, icon);
    client().Map(w);
    EXPECT_TRUE(WaitFramed(client(), w, name));
    return w;
  }
  void SetIcon(Window w, const std::vector<long>& icon) {
    client().SetProperty(w, "_NET_WM_ICON", "CARDINAL", 32, icon.data(),
                         static_cast<int>(icon.size()));
  }
  // The system-menu button of w's frame and its size.
  Window Button(Window w, RootRect* r) {
    FramePieces p = PiecesOf(client(), w);
    if (p.left.empty()) {
      ADD_FAILURE() << "no left title button";
      return None;
    }
    *r = p.left_rect[0];
    return p.left[0];
  }
  int InButton(Window w, const std::string& colour) {
    RootRect r;
    Window b = Button(w, &r);
    if (b == None) return -1;
    return client().CountPixels(b, 0, 0, static_cast<int>(r.width), static_cast<int>(r.height),
                                client().NamedPixel(colour));
  }
  bool WaitInButton(Window w, const std::string& colour, const std::function<bool(int)>& ok,
                    const std::string& what) {
    int seen = -1;
    const bool done =
        WaitFor(D(), [&] { return ok(seen = InButton(w, colour)); }, kWaitTimeout, what);
    if (!done) ADD_FAILURE() << what << ": " << seen << " " << colour << " pixels";
    return done;
  }

  ProbeModule probe_{"probe"};
};

TEST_F(NetIconTest, TheClosestSizeFillsTheSystemMenuButtonAndTheWindowList) {
  Start();
  // A small blue picture and a large red one with a clear frame: the large
  // one is scaled down, the frame lets the button show through.
  Window w = WithIcon("app", Joined(Square(8, kOpaqueBlue), Square(64, kOpaqueRed, 8)));
  RootRect r;
  ASSERT_NE(Button(w, &r), None);
  const int area = static_cast<int>(r.width * r.height);
  ASSERT_TRUE(WaitInButton(w, "red", [&](int n) { return n >= area / 3; },
                           "the red picture on the button"));
  EXPECT_LT(InButton(w, "red"), area) << "its clear frame shows the button";
  EXPECT_EQ(InButton(w, "blue"), 0) << "the small picture is not the closest";

  MovePointer(D(), 500, 400);
  RequireXTest(D());
  TypeKey(D(), XK_F3);
  Window menu = None;
  RootRect m;
  ASSERT_TRUE(WaitFor(D(),
                      [&] {
                        for (Window c : client().StackingOrder()) {
                          auto a = client().Attributes(c);
                          if (a && a->override_redirect && a->map_state == IsViewable &&
                              a->c_class == InputOutput) {
                            menu = c;
                            m = *client().RootGeometry(c);
                            return true;
                          }
                        }
                        return false;
                      },
                      kWaitTimeout, "the window list"));
  EXPECT_TRUE(WaitFor(D(),
                      [&] {
                        return client().CountPixels(menu, 0, 0, 30, static_cast<int>(m.height),
                                                    client().NamedPixel("red")) >= area / 3;
                      },
                      kWaitTimeout, "the picture in the window list's left column"));
  TypeKey(D(), XK_Escape);
}

TEST_F(NetIconTest, ANewPictureReplacesTheOldAndABrokenOneGoes) {
  Start();
  Window w = WithIcon("app", Square(16, kOpaqueRed));
  ASSERT_TRUE(WaitInButton(w, "red", [](int n) { return n > 0; }, "the red picture"));

  SetIcon(w, Square(16, kOpaqueGreen));
  ASSERT_TRUE(WaitInButton(w, "green", [](int n) { return n > 0; }, "the new green picture"));
  EXPECT_EQ(InButton(w, "red"), 0) << "nothing of the old one";

  // It claims 64 x 64 and holds 10 pixels: no picture at all.
  std::vector<long> broken{64, 64};
  broken.resize(12, kOpaqueBlue);
  SetIcon(w, broken);
  ASSERT_TRUE(WaitInButton(w, "green", [](int n) { return n == 0; }, "the picture gone"));
  EXPECT_EQ(InButton(w, "blue"), 0);
  ASSERT_TRUE(probe_.RoundTrip()) << "the manager carries on";
}

// Properties that hold no usable picture, set before the window is mapped.
struct BrokenCase {
  const char* name;
  std::vector<long> icon;
};

class NetIconBrokenTest : public NetIconTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(NetIconBrokenTest, IsIgnored) {
  Start();
  Window w = WithIcon("broken", GetParam().icon);
  ASSERT_TRUE(probe_.RoundTrip());
  // The button as a window without a picture has it.
  Window plain = WithIcon("plain", {}, 500);
  ASSERT_TRUE(probe_.RoundTrip());
  RootRect r, rp;
  Window b = Button(w, &r), bp = Button(plain, &rp);
  ASSERT_NE(b, None);
  ASSERT_NE(bp, None);
  EXPECT_EQ(r.width, rp.width);
  EXPECT_EQ(InButton(w, "blue"), 0) << GetParam().name;
  EXPECT_EQ(InButton(w, "black"), InButton(plain, "black")) << "drawn as the plain button";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetIconBrokenTest,
    ::testing::Values(BrokenCase{"shorter than it claims", {32, 32, kOpaqueBlue, kOpaqueBlue}},
                      BrokenCase{"huge", {100000, 100000, kOpaqueBlue, kOpaqueBlue}},
                      BrokenCase{"negative", {-4, -4, kOpaqueBlue}},
                      BrokenCase{"only a size", {16}}),
    tresk_test::CaseName());

TEST_F(NetIconTest, TheStylesMiniIconComesFirst) {
  const std::string dir = MakeTempDir("neticon");
  std::string xpm = "/* XPM */\nstatic char *mini[] = {\n\"8 8 1 1\",\n\"g c #00ff00\",\n";
  for (int i = 0; i < 8; i++) xpm += std::string("\"gggggggg\"") + (i < 7 ? ",\n" : "};\n");
  WriteFile(dir + "/mini.xpm", xpm);
  Start("PixmapPath " + dir + "\nStyle \"styled\" MiniIcon mini.xpm\n");
  Window w = WithIcon("styled", Square(16, kOpaqueRed));
  ASSERT_TRUE(WaitInButton(w, "green", [](int n) { return n == 64; }, "the style's picture"));
  EXPECT_EQ(InButton(w, "red"), 0);
  SetIcon(w, Square(16, kOpaqueBlue));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_EQ(InButton(w, "green"), 64) << "a new client picture changes nothing";
}

}  // namespace

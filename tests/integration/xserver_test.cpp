// xserver_test.cpp: the XServer fixture itself: every depth the suite uses
// comes up with the asked geometry, and parallel servers get distinct displays.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <sys/wait.h>

#include <string>
#include <tuple>

#include "tests/support/xserver.h"

namespace {

class XServerGeometry : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(XServerGeometry, ScreenHasAskedDepthAndSize) {
  auto [depth, width, height] = GetParam();
  XServer server(depth, width, height);
  Display* dpy = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(dpy, nullptr) << "cannot connect to " << server.Display();
  int scr = DefaultScreen(dpy);
  EXPECT_EQ(DefaultDepth(dpy, scr), depth) << server.Display();
  EXPECT_EQ(DisplayWidth(dpy, scr), width) << server.Display();
  EXPECT_EQ(DisplayHeight(dpy, scr), height) << server.Display();
  EXPECT_EQ(ScreenCount(dpy), 1);
  XCloseDisplay(dpy);
}

// Debian's Xvfb cannot add a screen of depth 1 or 4 ("Couldn't add screen 0"),
// so monochrome paths cannot be tried on a real server here.
INSTANTIATE_TEST_SUITE_P(Depths, XServerGeometry,
                         ::testing::Values(std::make_tuple(24, 1024, 768), std::make_tuple(8, 640, 480),
                                           std::make_tuple(16, 800, 600)),
                         [](const auto& info) {
                           return "depth" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "x" +
                                  std::to_string(std::get<2>(info.param));
                         });

TEST(XServerFixture, TwoServersHaveDistinctDisplaysAndStopCleanly) {
  pid_t first = -1;
  {
    XServer a;
    XServer b;
    first = a.Pid();
    EXPECT_NE(a.Display(), b.Display());
    EXPECT_EQ(a.Display()[0], ':');
  }
  // The destructor reaped the server: its pid is no child of ours any more.
  // (Connecting to the old display would race servers of parallel tests.)
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1) << "Xvfb pid " << first << " was not reaped";
}

}  // namespace

// capture_wm_test.cpp: the parts of capture that need no display: the
// normalisation of WM_NORMAL_HINTS and the start desk in a client's
// WM_COMMAND.
// gtest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>

#include "core/capture.h"

#include <string>
#include <vector>

// The hint tests fill an XSizeHints, let NormaliseSizeHints rewrite it in place and read the
// fields back; each block starts from a zeroed struct, so results of an earlier block cannot leak
// in. The desk test passes word lists through the Desk helper, which builds the argument vector
// for DeskFromCommand and hands back its verdict and desk number.
TEST(NormaliseSizeHints, DefaultsAndBadValues) {
  XSizeHints h{};
  NormaliseSizeHints(&h, false);
  EXPECT_EQ(1, h.width_inc);
  EXPECT_EQ(1, h.height_inc);
  EXPECT_EQ(1, h.min_width) << "a minimum below 1 becomes 1";
  EXPECT_EQ(32767, h.max_width);
  EXPECT_EQ(NorthWestGravity, h.win_gravity);
  EXPECT_TRUE(h.flags & PWinGravity);

  // Width has its maximum 100 below its minimum 200, so the maximum is replaced; height is
  // consistent at 50 and 80 and keeps its own. PBaseSize is not set, which is why the base width
  // becomes 200.
  XSizeHints m{};
  m.flags = PMinSize | PMaxSize;
  m.min_width = 200;
  m.max_width = 100;
  m.min_height = 50;
  m.max_height = 80;
  NormaliseSizeHints(&m, true);
  EXPECT_EQ(32767, m.max_width) << "a maximum below the minimum";
  EXPECT_EQ(80, m.max_height);
  EXPECT_EQ(200, m.base_width) << "base from the minimum";

  XSizeHints z{};
  z.flags = PResizeInc | PBaseSize | PMinSize | PMaxSize | PWinGravity;
  z.width_inc = 0;
  z.height_inc = -5;
  z.base_width = -10;
  z.min_width = -3;
  z.min_height = 2000000000;
  z.max_width = 2000000000;
  z.win_gravity = SouthEastGravity;
  NormaliseSizeHints(&z, true);
  EXPECT_EQ(1, z.width_inc);
  EXPECT_EQ(1, z.height_inc);
  EXPECT_EQ(0, z.base_width);
  EXPECT_EQ(1, z.min_width);
  EXPECT_EQ(32767, z.min_height);
  EXPECT_EQ(32767, z.max_width);
  EXPECT_EQ(SouthEastGravity, z.win_gravity);
}

namespace {
bool Desk(std::vector<std::string> args, int *desk) {
  std::vector<char *> argv;
  // The pointers lead into the by-value strings of args, which live until the call has returned.
  for (auto &a : args) argv.push_back(a.data());
  return DeskFromCommand(static_cast<int>(argv.size()), argv.data(), desk);
}
}  // namespace

TEST(DeskFromCommand, WorkspaceAndResources) {
  int desk = -1;
  EXPECT_TRUE(Desk({"xterm", "-workspace", "3"}, &desk));
  EXPECT_EQ(3, desk);
  desk = -1;
  EXPECT_FALSE(Desk({"xterm", "-workspac", "3"}, &desk)) << "a shortened option is ambiguous";
  EXPECT_TRUE(Desk({"xterm", "-xrm", "*desk: 2"}, &desk));
  EXPECT_EQ(2, desk);
  EXPECT_FALSE(Desk({"xterm", "-geometry", "80x24"}, &desk));
  EXPECT_FALSE(Desk({"xterm", "-workspace"}, &desk)) << "option without a value";
  EXPECT_FALSE(Desk({"xterm", "-xrm"}, &desk));
  EXPECT_FALSE(Desk({}, &desk));
}

// ewmhlogic_test.cpp: the pure parts of the desktop hints (core/ewmhlogic.cpp):
// the states reported for window flags, state requests, the desktop count and
// names, desk requests, frame extents, allowed actions, move/resize requests
// and struts.
// GoogleTest first: Xlib.h defines None as a macro, which gtest's own None would clash with.
#include <gtest/gtest.h>

#include "core/ewmhlogic.h"

#include <X11/X.h>

#include <string>
#include <vector>

#include "commands/decorhints.h"
#include "core/screen.h"
#include "tests/support/casename.h"

namespace {

// Checks the rules that turn window flags, hint masks and the raw numbers of client requests into
// desktop hint values. The functions take plain values, so no display or window record is needed.
// The larger rule sets pair a row struct with a TEST_P body that runs once for each row, and the
// smaller ones call their functions in a plain TEST. In the rows, WF_ bits are the manager's
// window flags, NS_ bits the desktop states held beside them, and a type of 0 is a window that
// names none.
struct ReportCase {
  const char *name;
  uint32_t flags, kept, want;
  uint32_t net_type = 0;
};

class ReportTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTable, StatesFollowTheFlags) {
  const ReportCase &c = GetParam();
  // Sticky, hidden, above and the skips are worked out from the flags, so a kept copy of them is
  // dropped when the flags disagree. Fullscreen, attention and below have no flag here and come
  // from the kept bits. Maximized needs both: the flag says whether, the kept bits say in which
  // direction.
  EXPECT_EQ(ReportedNetState(c.flags, c.kept, c.net_type), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTable,
    ::testing::Values(
        ReportCase{"nothing", 0, 0, 0},
        ReportCase{"sticky iconified on top", WF_STICKY | WF_ICONIFIED | WF_ON_TOP, 0,
                   NS_STICKY | NS_HIDDEN | NS_ABOVE},
        ReportCase{"skips", WF_LIST_SKIP | WF_CIRCULATE_SKIP, 0, NS_SKIP_TASKBAR | NS_SKIP_PAGER},
        ReportCase{"kept bits the flags deny go", 0, NS_STICKY | NS_ABOVE | NS_HIDDEN, 0},
        ReportCase{"maximized without directions is both", WF_MAXIMIZED, 0, NS_MAXIMIZED},
        ReportCase{"maximized vertically", WF_MAXIMIZED, NS_MAXIMIZED_VERT, NS_MAXIMIZED_VERT},
        ReportCase{"directions without the flag go", 0, NS_MAXIMIZED | NS_BELOW, NS_BELOW},
        ReportCase{"fullscreen and attention are kept", 0, NS_FULLSCREEN | NS_DEMANDS_ATTENTION,
                   NS_FULLSCREEN | NS_DEMANDS_ATTENTION},
        // Above and below say the layer the window stands in.
        ReportCase{"on top asking to be below is below only", WF_ON_TOP, NS_BELOW, NS_BELOW},
        ReportCase{"a dock asking to be below is below only", WF_ON_TOP, NS_BELOW, NS_BELOW,
                   NT_DOCK},
        ReportCase{"fullscreen on top is above, not below", WF_ON_TOP, NS_FULLSCREEN | NS_BELOW,
                   NS_FULLSCREEN | NS_ABOVE},
        ReportCase{"fullscreen is not below", 0, NS_FULLSCREEN | NS_BELOW, NS_FULLSCREEN},
        ReportCase{"a desktop window on top is not above", WF_ON_TOP, 0, 0, NT_DESKTOP}),
    tresk_test::CaseName());

TEST(NetStateAction, RemoveAddToggleAndGarbage) {
  const uint32_t s = NS_STICKY | NS_ABOVE;
  // The actions are 0 to remove, 1 to add and 2 to toggle; other numbers leave the state as it
  // was.
  EXPECT_EQ(ApplyNetStateAction(s, NS_ABOVE, 0), NS_STICKY);
  EXPECT_EQ(ApplyNetStateAction(s, NS_BELOW, 1), s | NS_BELOW);
  EXPECT_EQ(ApplyNetStateAction(s, NS_ABOVE | NS_BELOW, 2), NS_STICKY | NS_BELOW)
      << "each bit toggles on its own";
  EXPECT_EQ(ApplyNetStateAction(s, NS_ABOVE, 3), s);
  EXPECT_EQ(ApplyNetStateAction(s, NS_ABOVE, -1), s);
}

TEST(NetDesktops, CountNamesAndRequests) {
  EXPECT_EQ(NetDesktopCount(4, 0, {}), 4);
  // The count is one more than the highest desk in use, as desks start at 0: desk 6 makes it 7,
  // unless the configured count is larger.
  EXPECT_EQ(NetDesktopCount(4, 6, {1}), 7) << "the desk shown counts";
  EXPECT_EQ(NetDesktopCount(2, 0, {-3, 5}), 6) << "a window's desk counts, negative ones do not";
  EXPECT_EQ(NetDesktopCount(0, -2, {}), 1) << "always one";
  EXPECT_EQ(NetDesktopCount(1, 2000000000, {}), kMaxNetDesktops) << "capped";

  // A name that is empty or not given becomes the desktop's number, and each ends in a NUL. In the
  // literal, \000 is one octal escape followed by the digit 2. The length 8 is passed because the
  // string would otherwise stop at its first NUL.
  EXPECT_EQ(NetDesktopNames({"", "Web"}, 3), std::string("0\0Web\0002\0", 8));

  int desk = -1;
  bool sticky = false;
  EXPECT_TRUE(NetDeskRequest(2, 3, &desk, &sticky));
  EXPECT_EQ(desk, 2);
  EXPECT_FALSE(sticky);
  // With three desktops the valid numbers are 0 to 2.
  EXPECT_FALSE(NetDeskRequest(3, 3, &desk, &sticky));
  EXPECT_FALSE(NetDeskRequest(-5, 3, &desk, &sticky));
  EXPECT_TRUE(NetDeskRequest(-1, 3, &desk, &sticky)) << "a sign-extended 0xFFFFFFFF";
  EXPECT_TRUE(sticky);
  // Where long has 64 bits this is a large positive number, not -1, so both spellings of "all
  // desktops" must be accepted.
  EXPECT_TRUE(NetDeskRequest(0xFFFFFFFFL, 3, &desk, &sticky));
  EXPECT_TRUE(sticky);

  uint32_t v = 0;
  EXPECT_TRUE(NetWmDesktop(3, false, &v));
  EXPECT_EQ(v, 3u);
  // Sticky is looked at before the desk, so a negative desk does no harm here.
  EXPECT_TRUE(NetWmDesktop(-1, true, &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_FALSE(NetWmDesktop(-1, false, &v)) << "a negative desk has no desktop";
}

TEST(NetFrame, ExtentsAndActions) {
  // The order is left, right, top, bottom; the top adds the title: 7 + 16 = 23.
  EXPECT_EQ(FrameExtents(7, 16, 0), (NetExtents{7, 7, 23, 7}));
  // The third argument, the X border, widens all four sides.
  EXPECT_EQ(FrameExtents(0, 0, 1), (NetExtents{1, 1, 1, 1}));

  const uint32_t every = MWM_FUNC_RESIZE | MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE |
                         MWM_FUNC_MAXIMIZE | MWM_FUNC_CLOSE;
  // With every function allowed and no state in the way, each of the NA_COUNT bits is set.
  EXPECT_EQ(AllowedNetActions(0, every, 0), (1u << NA_COUNT) - 1);
  const uint32_t fixed = AllowedNetActions(0, every & ~MWM_FUNC_RESIZE, 0);
  EXPECT_FALSE(fixed & (1u << 1)) << "no resize";
  EXPECT_TRUE(fixed & (1u << 0)) << "move";
}

// What fullscreen refuses, for the window and for its icon, and what
// _NET_WM_ALLOWED_ACTIONS then says.
struct RefusalCase {
  const char *name;
  uint32_t flags, state;
  bool move, resize, maximize;  // the commands refused
  uint32_t actions_missing;     // of the actions a window with every hint has
};

class RefusalTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTable, FullscreenKeepsTheMonitorsRectangle) {
  const RefusalCase &c = GetParam();
  EXPECT_EQ(CommandRefusedByState(F_MOVE, c.flags, c.state), c.move);
  EXPECT_EQ(CommandRefusedByState(F_RESIZE_CODE, c.flags, c.state), c.resize);
  EXPECT_EQ(CommandRefusedByState(F_MAXIMIZE, c.flags, c.state), c.maximize);
  // Fullscreen fixes the geometry only; iconifying and closing must stay possible.
  for (int code : {F_ICONIFY, F_CLOSE, F_DELETE, F_DESTROY})
    EXPECT_FALSE(CommandRefusedByState(code, c.flags, c.state)) << code;
  const uint32_t every = MWM_FUNC_RESIZE | MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE |
                         MWM_FUNC_MAXIMIZE | MWM_FUNC_CLOSE;
  // The hints allow everything here, so a missing action can come only from the state.
  EXPECT_EQ(AllowedNetActions(c.flags, every, c.state),
            ((1u << NA_COUNT) - 1) & ~c.actions_missing);
  // The same refusals as a function mask must agree with the answers given command by command.
  EXPECT_EQ(FunctionsRefusedByState(c.flags, c.state),
            (c.move ? MWM_FUNC_MOVE : 0u) | (c.resize ? MWM_FUNC_RESIZE : 0u) |
                (c.maximize ? MWM_FUNC_MAXIMIZE : 0u));
}

// Actions: move 0, resize 1, maximize horizontally 4 and vertically 5.
constexpr uint32_t kGeometryActions = (1u << 0) | (1u << 1) | (1u << 4) | (1u << 5);

// Iconified is the row where the two views part: F_MOVE is let through because it moves the icon,
// yet the move action stays off the list. Overridden hints do not lift the refusal, which comes
// from the state and not from the hints.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTable,
    ::testing::Values(
        RefusalCase{"normal", 0, 0, false, false, false, 0},
        RefusalCase{"maximized", WF_MAXIMIZED, NS_MAXIMIZED, false, false, false, 0},
        RefusalCase{"fullscreen", 0, NS_FULLSCREEN, true, true, true, kGeometryActions},
        RefusalCase{"fullscreen over maximized", WF_MAXIMIZED, NS_FULLSCREEN | NS_MAXIMIZED,
                    true, true, true, kGeometryActions},
        RefusalCase{"fullscreen iconified moves its icon", WF_ICONIFIED, NS_FULLSCREEN, false,
                    true, true, kGeometryActions},
        RefusalCase{"fullscreen with overridden hints", WF_HINT_OVERRIDE, NS_FULLSCREEN, true,
                    true, true, kGeometryActions}),
    tresk_test::CaseName());

struct ShowDesktopCase {
  const char *name;
  uint32_t type, flags, functions;
  int desk;  // the current desk is 2
  bool hides;
};

class ShowDesktopTable : public ::testing::TestWithParam<ShowDesktopCase> {};

TEST_P(ShowDesktopTable, FramedShownWindowsOfTheDeskGo) {
  const ShowDesktopCase &c = GetParam();
  EXPECT_EQ(ShowDesktopHides(c.type, c.flags, c.functions, c.desk, 2), c.hides);
}

constexpr uint32_t kEvery = MWM_FUNC_RESIZE | MWM_FUNC_MOVE | MWM_FUNC_MINIMIZE |
                            MWM_FUNC_MAXIMIZE | MWM_FUNC_CLOSE;

// A window goes if its type is an ordinary one, it is not iconified, it is on the current desk or
// sticky, and minimizing is allowed or the hints are overridden. Each row that stays breaks one of
// these conditions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDesktopTable,
    ::testing::Values(
        ShowDesktopCase{"normal window", 0, 0, kEvery, 2, true},
        ShowDesktopCase{"typed normal", NT_NORMAL, 0, kEvery, 2, true},
        ShowDesktopCase{"dialog", NT_DIALOG, WF_TRANSIENT, kEvery, 2, true},
        ShowDesktopCase{"utility", NT_UTILITY, 0, kEvery, 2, true},
        ShowDesktopCase{"dock", NT_DOCK, WF_STICKY, kEvery, 2, false},
        ShowDesktopCase{"desktop", NT_DESKTOP, WF_STICKY, kEvery, 2, false},
        ShowDesktopCase{"notification", NT_NOTIFICATION, 0, kEvery, 2, false},
        ShowDesktopCase{"splash", NT_SPLASH, 0, kEvery, 2, false},
        ShowDesktopCase{"already iconified", 0, WF_ICONIFIED, kEvery, 2, false},
        ShowDesktopCase{"on another desk", 0, 0, kEvery, 1, false},
        ShowDesktopCase{"sticky on another desk", 0, WF_STICKY, kEvery, 1, true},
        ShowDesktopCase{"hints refuse minimize", 0, 0, kEvery & ~MWM_FUNC_MINIMIZE, 2, false},
        ShowDesktopCase{"overridden hints", 0, WF_HINT_OVERRIDE, 0, 2, true}),
    tresk_test::CaseName());

TEST(NetMoveResize, DecodesTheFlags) {
  // The low byte is the gravity, and bits 8 to 11 say which of x, y, width and height are given.
  // Bits 8 and 11 therefore select x and height, and the 20 and 30 are left out of the mask.
  NetMoveResize r = DecodeNetMoveResize((1 << 8) | (1 << 11) | NorthWestGravity, 10, 20, 30, 40);
  EXPECT_EQ(r.Mask, static_cast<unsigned>(CWX | CWHeight));
  EXPECT_EQ(r.Gravity, NorthWestGravity);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Height, 40);
  r = DecodeNetMoveResize((1 << 10) | (1 << 11) | 200, 0, 0, 0, -7);
  EXPECT_EQ(r.Mask, 0u) << "sizes below 1 are dropped";
  EXPECT_EQ(r.Gravity, 0) << "an unknown gravity is the window's own";
  r = DecodeNetMoveResize(1 << 8, 1L << 40, 0, 0, 0);
  EXPECT_EQ(r.X, 32767) << "clamped to X's range";

  int x = 0, y = 0;
  // Direction 4 is the bottom right corner, whose last pixel is 100 + 200 - 1 = 299 and 50 + 100 -
  // 1 = 149. Direction 7 is the left edge at half height, 50 + 100 / 2 = 100.
  ASSERT_TRUE(MoveResizeGrabPoint(4, 100, 50, 200, 100, &x, &y));
  EXPECT_EQ(x, 299);
  EXPECT_EQ(y, 149);
  ASSERT_TRUE(MoveResizeGrabPoint(7, 100, 50, 200, 100, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  // Direction 8 asks for a move, which has no edge or corner to grab.
  EXPECT_FALSE(MoveResizeGrabPoint(8, 0, 0, 10, 10, &x, &y));
}

TEST(NetStrut, FromTheProperties) {
  Strut s;
  // Four items reserve the whole length of an edge; twelve add a start and an end for each edge,
  // with the bottom's in the last two.
  ASSERT_TRUE(StrutFromProperty({0, 0, 0, 30}, 1024, 768, &s));
  EXPECT_EQ(s, FullEdgeStrut(0, 0, 0, 30, 1024, 768));
  ASSERT_TRUE(StrutFromProperty({0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 100, 400}, 1024, 768, &s));
  EXPECT_EQ(s.Bottom, 30);
  EXPECT_EQ(s.BottomStartX, 100);
  EXPECT_EQ(s.BottomEndX, 400);
  ASSERT_TRUE(StrutFromProperty({-5, 99999, 0, 0}, 1024, 768, &s));
  EXPECT_EQ(s.Left, 0) << "negative is nothing";
  EXPECT_EQ(s.Right, 1024) << "clamped to the screen";
  // Fewer than four items do not make a strut.
  EXPECT_FALSE(StrutFromProperty({1, 2, 3}, 1024, 768, &s));
}

}  // namespace

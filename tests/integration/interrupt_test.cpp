// interrupt_test.cpp: signals that arrive while the user is in the middle of
// something: TERM, INT, HUP and QUIT end the manager at once during a move,
// a resize, a placement by hand, the choice of a window and while a button
// is held, and the screen is left as it was; USR1 restarts it at once; and a
// TERM during a restart still ends the manager.
#include "tests/integration/moveresize_fixture.h"

#include <csignal>
#include <unistd.h>

#include "tests/support/casename.h"
#include "tests/support/tempdir.h"

namespace moveresize {
namespace {

enum class Interaction { Move, Resize, Placement, Selection, ButtonHeld };

struct InterruptCase {
  const char* name;
  Interaction what;
  int sig;
};

class InterruptTest : public InteractiveTest,
                      public ::testing::WithParamInterface<InterruptCase> {
 protected:
  std::vector<unsigned long> Row(int x, int y, int width) {
    return moveresize::Row(D(), client().Root(), x, y, width);
  }
};

// The large window (above 5 % of the screen) moves and resizes as an outline,
// with the server grabbed: the manager serves nobody else meanwhile.
TEST_P(InterruptTest, SignalEndsTheManagerAtOnce) {
  const InterruptCase& c = GetParam();
  const std::string dir = MakeTempDir("interrupt");
  const std::string pressed = dir + "/pressed";
  Start("Mouse 1 R A Exec touch " + pressed + "\n");
  Window w = MapFramed(At(200, 150, 400, 300), "the large client");
  const FramePieces p = PiecesOf(client(), w);
  const RootRect start = p.frame_rect;
  // The bottom edge of a moved outline runs over bare root here.
  const int row_x = start.x + 70, row_y = start.y + 30 + static_cast<int>(start.height);
  const std::vector<unsigned long> bare_root = Row(row_x, row_y, 80);
  Window placed = None;
  bool button_down = true;

  switch (c.what) {
    case Interaction::Move: {
      const Point grab = p.TitleMiddle();
      MovePointer(D(), grab.x, grab.y);
      PressButton(D(), 1);
      ASSERT_TRUE(WaitInteractive("the move"));
      MovePointer(D(), grab.x + 50, grab.y + 30);
      ASSERT_TRUE(WaitFor(D(), [&] { return Row(row_x, row_y, 80) != bare_root; }, kWaitTimeout,
                          "the outline drawn at the pointer"));
      break;
    }
    case Interaction::Resize: {
      const int px = start.x + static_cast<int>(start.width) - 3;
      const int py = start.y + static_cast<int>(start.height) - 3;
      MovePointer(D(), px, py);
      PressButton(D(), 1);
      ASSERT_TRUE(WaitInteractive("the resize"));
      MovePointer(D(), px + 40, py + 40);
      break;
    }
    case Interaction::Placement:
      button_down = false;
      MovePointer(D(), 50, 50);
      placed = client().CreateMapped(Unplaced());
      ASSERT_TRUE(WaitInteractive("the placement"));
      break;
    case Interaction::Selection:
      // A window command without a window: the manager waits for a click.
      button_down = false;
      probe_.Send("Iconify");
      ASSERT_TRUE(WaitFor([&] { return PointerGrabbedByOther(D()); }, kWaitTimeout,
                          "the pointer grabbed for the choice of a window"));
      break;
    case Interaction::ButtonHeld:
      // The command of the press has run; the manager waits for the button up.
      MovePointer(D(), 900, 700);
      PressButton(D(), 1);
      ASSERT_TRUE(WaitFor([&] { return access(pressed.c_str(), F_OK) == 0; }, kWaitTimeout,
                          "the command of the press on the root"));
      break;
  }

  wm().Signal(c.sig);
  std::optional<ExitStatus> status = wm().WaitExit();
  if (button_down) ReleaseButton(D(), 1);
  ASSERT_TRUE(status.has_value()) << "the manager did not end during the " << c.name;
  EXPECT_EQ(*status, ExitedWith(0));
  // Every client is back on the screen, the window moved or resized where it was.
  EXPECT_EQ(client().Parent(w), client().Root());
  EXPECT_TRUE(client().Viewable(w));
  if (placed != None) {
    EXPECT_EQ(client().Parent(placed), client().Root());
  }
  if (c.what == Interaction::Move) {
    EXPECT_EQ(Row(row_x, row_y, 80), bare_root) << "the outline is erased";
  }
  auto g = client().RootGeometry(w);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->width, 400u);
  EXPECT_EQ(g->height, 300u);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest,
    ::testing::Values(InterruptCase{"TERM during a move", Interaction::Move, SIGTERM},
                      InterruptCase{"INT during a move", Interaction::Move, SIGINT},
                      InterruptCase{"HUP during a move", Interaction::Move, SIGHUP},
                      InterruptCase{"QUIT during a move", Interaction::Move, SIGQUIT},
                      InterruptCase{"TERM during a resize", Interaction::Resize, SIGTERM},
                      InterruptCase{"TERM during a placement", Interaction::Placement, SIGTERM},
                      InterruptCase{"TERM during a window choice", Interaction::Selection, SIGTERM},
                      InterruptCase{"TERM with a button held", Interaction::ButtonHeld, SIGTERM}),
    tresk_test::CaseName());

class RestartSignalTest : public InteractiveTest {};

// USR1 during a move: the move ends as Escape would, and the manager restarts
// with the window where it was before the move.
TEST_F(RestartSignalTest, UsrOneDuringAMoveRestartsAtOnce) {
  Start("");
  Window w = MapFramed(At(200, 150, 400, 300), "the large client");
  const FramePieces p = PiecesOf(client(), w);
  const Point grab = p.TitleMiddle();
  MovePointer(D(), grab.x, grab.y);
  PressButton(D(), 1);
  ASSERT_TRUE(WaitInteractive("the move"));
  MovePointer(D(), grab.x + 50, grab.y + 30);
  const pid_t pid = wm().Pid();
  wm().Signal(SIGUSR1);
  // The old instance gives the window back, the new one frames it again.
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Parent(w) == client().Root(); }, kWaitTimeout,
                      "the window given back for the restart"));
  ReleaseButton(D(), 1);
  ASSERT_TRUE(WaitFramed(client(), w, "the window framed by the new instance"));
  EXPECT_TRUE(WaitFrameAt(w, p.frame_rect.x, p.frame_rect.y, "the frame where it was"));
  EXPECT_EQ(wm().Pid(), pid);
  EXPECT_TRUE(wm().Alive());
}

// A TERM that comes while the restart is under way (the windows given back,
// the program not yet replaced) is not lost: the manager ends.
TEST_F(RestartSignalTest, TermDuringARestartEndsTheManager) {
  Start("");
  Window w = MapFramed(At(200, 150), "the client");
  wm().Signal(SIGUSR1);
  ASSERT_TRUE(WaitFor(D(), [&] { return client().Parent(w) == client().Root(); }, kWaitTimeout,
                      "the window given back for the restart"));
  wm().Signal(SIGTERM);
  std::optional<ExitStatus> status = wm().WaitExit();
  ASSERT_TRUE(status.has_value()) << "the TERM sent during the restart was lost";
  EXPECT_EQ(*status, ExitedWith(0));
  EXPECT_EQ(client().Parent(w), client().Root());
}

}  // namespace
}  // namespace moveresize

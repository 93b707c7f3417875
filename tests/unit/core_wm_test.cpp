// core_wm_test.cpp: the core helpers that need manager code but no display:
// time-stamp bookkeeping, binding contexts of events, the window list, the
// X11ROOT prefix of paths, and allocation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/events.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "lib/safemalloc.h"

namespace {

// Exercises the core helpers on hand-built events, window records and strings, writing the globals
// lastTimestamp and Scr directly so that no X server is needed. StashEventTime and GetContext get
// an event filled in for one type at a time and are judged by their result and by what they leave
// behind. The globals and the environment outlive a test, so the tests set the values they depend
// on before the calls.
XEvent KeyEventAt(Time t) {
  XEvent e{};
  e.type = KeyPress;
  e.xkey.time = t;
  return e;
}

TEST(StashEventTime, KeepsNewestAndAcceptsClockGoingBack) {
  struct Case {
    Time last, stamp, expected;
  };
  const Case cases[] = {
      {100000, 100500, 100500},  // newer
      {100000, 80000, 100000},   // 20 s older: a late event, ignored
      {100000, 60000, 60000},    // 40 s older: the server clock went back
      {100000, 100000, 100000},
  };
  for (const Case &c : cases) {
    // Set again for each row, since the call before may have moved it.
    lastTimestamp = c.last;
    XEvent e = KeyEventAt(c.stamp);
    // The result says that this event type carries a time, not that the time was taken: it is 1
    // for the ignored stamp 80000 too.
    EXPECT_EQ(StashEventTime(&e), 1);
    EXPECT_EQ(lastTimestamp, c.expected) << "last " << c.last << " stamp " << c.stamp;
  }
}

TEST(StashEventTime, EventsWithoutTimeStampChangeNothing) {
  // Older than the 9999 planted below, so a wrongly read time would count as newer and show up.
  lastTimestamp = 5000;
  for (int type : {Expose, MapRequest, ConfigureNotify, ClientMessage}) {
    XEvent e{};
    e.type = type;
    e.xkey.time = 9999;  // whatever lies at that offset must not be read as a time
    EXPECT_EQ(StashEventTime(&e), 0) << "type " << type;
    EXPECT_EQ(lastTimestamp, 5000u) << "type " << type;
  }
}

class GetContextTest : public ::testing::Test {
 protected:
  // The window ids all differ, so a context can come from one window only. Five buttons a side
  // have ids but only two and three are in use, which makes 42 and 53 ids of unused buttons.
  void SetUp() override {
    Scr.RootWindow = 1;
    Scr.FocusParkWindow = 2;
    Scr.LeftButtonCount = 2;
    Scr.RightButtonCount = 3;
    t = ManagedWindow{};
    t.ClientWindow = 10;
    t.ParentWindow = 11;
    t.FrameWindow = 12;
    t.TitleWindow = 13;
    t.IconLabelWindow = 14;
    t.IconImageWindow = 15;
    for (int i = 0; i < 4; i++) {
      t.SideWindows[i] = 20 + i;
      t.CornerWindows[i] = 30 + i;
    }
    for (int i = 0; i < 5; i++) {
      t.LeftButtons[i] = 40 + i;
      t.RightButtons[i] = 50 + i;
    }
  }
  ManagedWindow t;
};

TEST_F(GetContextTest, EachPartOfTheFrameGivesItsContext) {
  struct Case {
    Window w;
    unsigned long context;
  };
  // Button contexts are single bits shifted by the index: left button 1 gives 0x40 << 1 = 0x80,
  // right button 2 gives 0x800 << 2 = 0x2000.
  const Case cases[] = {
      {1, C_ROOT},        {13, C_TITLE},      {10, C_WINDOW},     {11, C_WINDOW},
      {14, C_ICON},       {15, C_ICON},       {12, C_SIDEBAR},    {20, C_SIDEBAR},
      {23, C_SIDEBAR},    {30, C_FRAME},      {33, C_FRAME},      {40, 0x40},
      {41, 0x80},         {42, C_NO_CONTEXT},  // only two buttons at the left
      {50, 0x800},        {52, 0x2000},       {53, C_NO_CONTEXT}, {999, C_NO_CONTEXT},
  };
  for (const Case &c : cases) {
    XEvent e{};
    e.type = ButtonPress;
    e.xbutton.window = c.w;
    Window w = None;
    EXPECT_EQ(GetContext(&t, &e, &w), c.context) << "window " << c.w;
    EXPECT_EQ(w, c.w);
  }
}

TEST_F(GetContextTest, NoRecordOrParkWindowGivesRoot) {
  XEvent e{};
  e.type = KeyPress;
  e.xkey.window = 13;
  Window w = 777;
  EXPECT_EQ(GetContext(nullptr, &e, &w), C_ROOT);
  EXPECT_EQ(w, 777u) << "the window is left unset without a record";
  e.xkey.window = Scr.FocusParkWindow;
  EXPECT_EQ(GetContext(&t, &e, &w), C_ROOT);
}

TEST_F(GetContextTest, SubwindowsOfKeysAndOfButtonsOnTheClient) {
  XEvent e{};
  e.type = KeyPress;
  e.xkey.window = 12;
  // For a key the sub-window replaces the frame window, in the context and in the window handed
  // back.
  e.xkey.subwindow = 13;
  Window w = None;
  EXPECT_EQ(GetContext(&t, &e, &w), C_TITLE);
  EXPECT_EQ(w, 13u);

  e = XEvent{};
  e.type = ButtonPress;
  e.xbutton.window = 12;
  e.xbutton.subwindow = 11;  // the parent: the press was over the client
  EXPECT_EQ(GetContext(&t, &e, &w), C_WINDOW);
  e.xbutton.subwindow = 13;  // other sub-windows of a button press are not taken
  EXPECT_EQ(GetContext(&t, &e, &w), C_SIDEBAR);
}

TEST(WindowList, UnlinkFirstAndOnly) {
  ManagedWindow head{}, a{}, b{};
  // Each link goes in at the front, so linking b and then a gives head, a, b.
  LinkWindowFirst(&head, &b);
  LinkWindowFirst(&head, &a);
  ASSERT_EQ(head.Next, &a);
  ASSERT_EQ(a.Next, &b);
  ASSERT_EQ(b.Prev, &a);
  UnlinkWindow(&a);
  EXPECT_EQ(head.Next, &b);
  EXPECT_EQ(b.Prev, &head);
  // The last record has no Next, so unlinking must cope with a null neighbour.
  UnlinkWindow(&b);
  EXPECT_EQ(head.Next, nullptr);
}

TEST(OS2RedirRoot, PrefixesAbsolutePathsOnly) {
  unsetenv("X11ROOT");
  EXPECT_STREQ(__OS2RedirRoot("/etc/rc"), "/etc/rc");
  setenv("X11ROOT", "d:", 1);
  EXPECT_STREQ(__OS2RedirRoot("/etc/rc"), "d:/etc/rc");
  EXPECT_STREQ(__OS2RedirRoot("\\etc\\rc"), "d:\\etc\\rc");
  EXPECT_STREQ(__OS2RedirRoot("etc/rc"), "etc/rc");
  EXPECT_STREQ(__OS2RedirRoot("c:/etc/rc"), "c:/etc/rc");
  // Both strings with their terminators: 3 + 298 = 301 bytes, one too many.
  std::string longpath = "/" + std::string(296, 'x');
  // Compares pointers, not text: a path that does not fit comes back as the argument itself.
  EXPECT_EQ(__OS2RedirRoot(longpath.c_str()), longpath.c_str());
  std::string fits = "/" + std::string(295, 'x');  // 3 + 297 = 300 bytes
  EXPECT_EQ(std::string(__OS2RedirRoot(fits.c_str())), "d:" + fits);
  unsetenv("X11ROOT");
}

TEST(Helpers, SafemallocNeverReturnsEmptyAndFdWidthIsCapped) {
  // Sizes of zero and below must still give at least one writable byte.
  for (int size : {0, -5, 1, 4096}) {
    void *p = safemalloc(size);
    ASSERT_NE(p, nullptr) << size;
    static_cast<char *>(p)[0] = 1;
    free(p);
  }
  EXPECT_GT(GetFdWidth(), 0);
  EXPECT_LE(GetFdWidth(), 2048);
}

}  // namespace

// expose_test.cpp: repainting frames as a user sees it: a frame uncovered by
// a window that jumps over it many times is painted again exactly as it was,
// and the frames of a desk that is left are not painted at all (the
// manager's drawing requests are watched with the RECORD extension).
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {

// The drawables that any client drew into (ClearArea, CopyArea, lines,
// rectangles, text) since the recorder started, from the RECORD extension.
class DrawRecorder {
 public:
  explicit DrawRecorder(const std::string& display) {
    ctl_ = XOpenDisplay(display.c_str());
    data_ = XOpenDisplay(display.c_str());
    if (!ctl_ || !data_) return;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(ctl_, &major, &minor)) return;
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_ClearArea;
    range->core_requests.last = X_ImageText16;
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(ctl_, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(ctl_, False);
    if (context_ && XRecordEnableContextAsync(data_, context_, Callback,
                                              reinterpret_cast<XPointer>(this)))
      ok_ = true;
  }
  ~DrawRecorder() {
    if (ctl_ && context_) {
      XRecordDisableContext(ctl_, context_);
      XSync(ctl_, False);
      XRecordFreeContext(ctl_, context_);
    }
    if (data_) XCloseDisplay(data_);
    if (ctl_) XCloseDisplay(ctl_);
  }
  bool Ok() const { return ok_; }

  // Reads what the server recorded so far and gives the drawables drawn into.
  std::set<Window> Drawn() {
    if (data_) XRecordProcessReplies(data_);
    return drawn_;
  }

 private:
  static void Callback(XPointer self, XRecordInterceptData* d) {
    auto* r = reinterpret_cast<DrawRecorder*>(self);
    if (d->category == XRecordFromClient && d->data_len >= 3) {
      const unsigned char* req = d->data;
      uint32_t drawable = 0;
      // CopyArea and CopyPlane name the source first, the destination second.
      const size_t at = (req[0] == X_CopyArea || req[0] == X_CopyPlane) ? 8 : 4;
      if (d->data_len * 4 >= at + 4) {
        memcpy(&drawable, req + at, 4);
        r->drawn_.insert(drawable);
      }
    }
    XRecordFreeData(d);
  }

  Display* ctl_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  bool ok_ = false;
  std::set<Window> drawn_;
};

class ExposeTest : public WmTest {
 protected:
  Display* D() { return client().Dpy(); }

  void Start() {
    StartManager("Style \"sticky\" Sticky\n", probe_);
  }

  Window Mapped(const std::string& name, int x, int y) {
    WindowSpec wspec = Placed(x, y, 200, 150);
    wspec.name = name;
    wspec.wm_class = std::make_pair(name, name);
    Window w = client().CreateMapped(wspec);
    EXPECT_TRUE(WaitFramed(client(), w, name));
    return w;
  }

  // The pixels of the screen over the outer rectangle of w.
  std::vector<unsigned long> ScreenOver(Window w) {
    auto r = client().RootGeometry(w);
    return r ? client().ScreenPixels(*r) : std::vector<unsigned long>{};
  }

  // The frame of w and every window inside it.
  std::set<Window> FrameTree(Window w) {
    std::set<Window> out;
    std::vector<Window> todo{FrameOf(client(), w)};
    while (!todo.empty()) {
      Window cur = todo.back();
      todo.pop_back();
      if (cur == None || !out.insert(cur).second) continue;
      for (Window c : client().Children(cur)) todo.push_back(c);
    }
    return out;
  }

  void MoveClient(Window w, int x, int y) { XMoveWindow(D(), w, x, y); }

  ProbeModule probe_{"probe"};
};

TEST_F(ExposeTest, AFrameUncoveredByAJumpingWindowIsPaintedAsBefore) {
  Start();
  Window below = Mapped("below", 100, 100);
  // Mapped last, the other window has the focus: the frame below keeps its
  // unfocused colours throughout.
  Window top = Mapped("top", 600, 450);
  const Window frame = FrameOf(client(), below);
  const Window top_frame = FrameOf(client(), top);
  std::vector<unsigned long> before;
  ASSERT_TRUE(WaitFor(
      D(),
      [&] {
        auto now = ScreenOver(frame);
        const bool steady = !now.empty() && now == before;
        before = now;
        return steady;
      },
      kWaitTimeout, "the frame below painted"));

  // The top window jumps between covering the frame's title, buttons and
  // handles and a place far away, without waiting for the manager, and ends
  // far away.
  for (int i = 0; i < 100; i++) {
    if (i % 2 == 0)
      MoveClient(top, 150 + i % 7, 110 + i % 5);
    else
      MoveClient(top, 600, 450);
  }
  MoveClient(top, 610, 460);
  client().Sync();
  ASSERT_TRUE(WaitFor(
      D(), [&] { return client().RootGeometry(top_frame)->x > 600; }, kWaitTimeout,
      "the top window far away again"));
  EXPECT_TRUE(WaitFor(D(), [&] { return ScreenOver(frame) == before; }, kWaitTimeout,
                      "the uncovered frame painted as before"));
}

TEST_F(ExposeTest, FramesOfADeskThatIsLeftAreNotPainted) {
  Start();
  // Three overlapping frames on desk 0: hiding the upper ones uncovers the
  // lower ones while the desk is being left.
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 140, 120);
  Window c = Mapped("c", 180, 140);
  Window sticky = Mapped("sticky", 600, 450);
  ASSERT_TRUE(probe_.RoundTrip());
  std::set<Window> hidden;
  for (Window w : {a, b, c})
    for (Window piece : FrameTree(w)) hidden.insert(piece);
  const std::set<Window> shown = FrameTree(sticky);

  DrawRecorder recorder(server().Display());
  ASSERT_TRUE(recorder.Ok()) << "the X server records requests";
  ASSERT_TRUE(probe_.Run("Desk 0 1"));
  ASSERT_TRUE(WaitFor(D(), [&] { return !client().Viewable(FrameOf(client(), a)); },
                      kWaitTimeout, "desk 0 hidden"));

  // An exposure of the sticky frame, made after the desk was left: once the
  // manager painted it, it has handled every exposure the desk switch made.
  XSetWindowAttributes attr;
  attr.override_redirect = True;
  attr.background_pixel = 0;
  Window cover = XCreateWindow(D(), client().Root(), 590, 440, 240, 200, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                               &attr);
  XMapWindow(D(), cover);
  client().Sync();
  XDestroyWindow(D(), cover);
  client().Sync();
  EXPECT_TRUE(WaitFor(
      D(),
      [&] {
        for (Window w : recorder.Drawn())
          if (shown.count(w)) return true;
        return false;
      },
      kWaitTimeout, "the sticky frame painted again"));
  for (Window w : recorder.Drawn())
    EXPECT_EQ(0u, hidden.count(w)) << "a piece of a hidden frame was painted: 0x" << std::hex
                                   << w;
}

}  // namespace

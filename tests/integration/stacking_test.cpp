// stacking_test.cpp: the stacking order of frames as XQueryTree shows it:
// on-top windows stay above a raised window, a raised window carries its
// transients directly above it, Lower makes an on-top window ordinary until
// the next Raise, RaiseLower toggles, Raise_it finds a window by its record
// id, the modules hear of every raise and lower, and the layers (desktop
// windows, windows kept below, normal, on-top) hold through commands and
// client restack requests.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <unistd.h>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/casename.h"
#include "tests/support/frame_pieces.h"
#include "tests/support/probe.h"
#include "tests/support/wm_fixture.h"

namespace {


class StackingTest : public WmTest {
 protected:
  void Start(const std::string& config = "") {
    StartManager("Mouse 1 R N -\nStyle \"ontop*\" StaysOnTop\n" + config, probe_);
  }

  Window Mapped(const std::string& name, int x, int y, Window transient_for = None) {
    WindowSpec wspec = WithName(Placed(x, y, 200, 150), name);
    wspec.transient_for = transient_for;
    Window w = MapFramed(wspec, name);
    names_[w] = name;
    return w;
  }

  // A window that says of itself, before it is mapped, the atom prop_value
  // in its property prop (its type or its state).
  Window MappedWith(const std::string& name, int x, int y, unsigned width, unsigned height,
                    const std::string& prop, const std::string& prop_value) {
    Window w = client().Create(WithName(Placed(x, y, width, height), name));
    const long atom = static_cast<long>(client().Intern(prop_value));
    client().SetProperty(w, prop, "ATOM", 32, &atom, 1);
    client().Map(w);
    EXPECT_TRUE(WaitFramed(client(), w, name));
    names_[w] = name;
    return w;
  }

  // n windows made, not mapped, down a diagonal and named burst0, burst1 ...
  // but the one at on_top (if any), named ontop2, which the style keeps on top.
  std::vector<Window> CreateBurst(int n, int on_top = -1) {
    std::vector<Window> burst;
    for (int i = 0; i < n; ++i) {
      const std::string name = i == on_top ? "ontop2" : "burst" + std::to_string(i);
      burst.push_back(client().Create(WithName(Placed(20 + 11 * i, 30 + 7 * i, 120, 90), name)));
      names_[burst.back()] = name;
    }
    return burst;
  }

  Window Named(const std::string& name) {
    for (const auto& [w, n] : names_)
      if (n == name) return w;
    return None;
  }

  // The named windows from bottom to top as _NET_CLIENT_LIST_STACKING has them.
  std::vector<std::string> ListedOrder() {
    std::vector<std::string> out;
    auto v = client().CardinalProperty(client().Root(), "_NET_CLIENT_LIST_STACKING", "WINDOW");
    if (!v) return out;
    for (long w : *v) {
      auto it = names_.find(static_cast<Window>(w));
      if (it != names_.end()) out.push_back(it->second);
    }
    return out;
  }

  // The named windows from bottom to top, as their frames are stacked.
  std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (Window child : client().StackingOrder())
      for (const auto& [w, name] : names_)
        if (FrameOf(client(), w) == child) out.push_back(name);
    return out;
  }

  bool WaitOrder(const std::vector<std::string>& want, const std::string& what) {
    bool ok = WaitFor(client().Dpy(), [&] { return Order() == want; }, kWaitTimeout, what);
    if (!ok) {
      std::string got;
      for (const std::string& n : Order()) got += n + " ";
      ADD_FAILURE() << "stacking, bottom to top: " << got;
    }
    return ok;
  }

  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  // The record id of w from its PKT_ADD_WINDOW.
  uint32_t RecordId(Window w) {
    long at = probe_.WaitForLine(
        0, [&](const ProbeLine& l) { return l.type == "PKT_ADD_WINDOW" && !l.words.empty() && l.words[0] == w; },
        "PKT_ADD_WINDOW of " + Hex(w));
    return at < 0 ? 0 : probe_.Lines()[static_cast<size_t>(at)].words[2];
  }

  // The windows named by the packets of type since mark, in order.
  std::vector<std::string> Announced(size_t mark, const std::string& type) {
    std::vector<std::string> out;
    for (const ProbeLine& l : probe_.LinesOfType(mark, type)) {
      if (l.words.size() != 3) continue;
      auto it = names_.find(l.words[0]);
      std::string name = it == names_.end() ? Hex(l.words[0]) : it->second;
      if (it != names_.end() && (l.words[1] != FrameOf(client(), it->first) || l.words[2] != RecordId(it->first)))
        name += "(bad frame or id)";
      out.push_back(name);
    }
    return out;
  }

  ProbeModule probe_{"probe"};
  std::map<Window, std::string> names_;
};

TEST_F(StackingTest, OnTopWindowStaysAboveARaisedWindow) {
  Start();
  Window o = Mapped("ontop", 50, 50);
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 150);
  ASSERT_TRUE(WaitOrder({"a", "b", "ontop"}, "the on-top window above the later ones"));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Raise", a));
  EXPECT_TRUE(WaitOrder({"b", "a", "ontop"}, "a raised, still below the on-top window"));
  std::vector<std::string> raised = Announced(mark, "PKT_RAISE_WINDOW");
  EXPECT_EQ(raised.front(), "a") << "the raised window is announced first";
  EXPECT_NE(std::find(raised.begin(), raised.end(), "ontop"), raised.end())
      << "the on-top window restacked is announced too";
  (void)o;
  (void)b;
}

// Windows mapped at once come out stacked as they were mapped, each on top
// of its layer, above the windows already there and under an on-top window;
// every frame is shown, the stacking list says the same, and with click to
// focus the last one has the focus.
TEST_F(StackingTest, ABurstOfWindowsIsStackedAsItWasMapped) {
  Start("Style \"*\" ClickToFocus");
  Mapped("first", 10, 10);
  Mapped("ontop", 300, 300);
  const std::vector<Window> burst = CreateBurst(40, 17);
  std::vector<std::string> want = {"first"};
  for (Window w : burst)
    if (names_[w] != "ontop2") want.push_back(names_[w]);
  want.push_back("ontop");
  want.push_back("ontop2");
  for (Window w : burst) XMapWindow(client().Dpy(), w);
  client().Sync();
  for (Window w : burst) ASSERT_TRUE(WaitFramed(client(), w, names_[w]));
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(WaitOrder(want, "the burst in the order it was mapped"));
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return ListedOrder() == want; }, kWaitTimeout,
                      "_NET_CLIENT_LIST_STACKING as the server has it"));
  const Window last = burst.back();
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == last; }, kWaitTimeout,
                      "the focus on the last window mapped"));
  auto active = client().CardinalProperty(client().Root(), "_NET_ACTIVE_WINDOW", "WINDOW");
  ASSERT_TRUE(active && !active->empty());
  EXPECT_EQ(static_cast<Window>((*active)[0]), last);
}

// A client told by MapNotify that its window is mapped finds it viewable, in
// the frame on the screen, even while the manager still works through a
// burst: a client that then sets the focus on it or grabs the keyboard would
// otherwise get an error.
TEST_F(StackingTest, EachWindowOfABurstIsViewableWhenItsMapIsNotified) {
  Start("Style \"*\" ClickToFocus");
  const std::vector<Window> burst = CreateBurst(40);
  for (Window w : burst) XMapWindow(client().Dpy(), w);
  XFlush(client().Dpy());
  std::set<Window> notified;
  std::vector<std::string> not_viewable;
  const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
  while (notified.size() < burst.size() && std::chrono::steady_clock::now() < deadline) {
    XEvent ev;
    if (!XCheckTypedEvent(client().Dpy(), MapNotify, &ev)) {
      usleep(1000);
      continue;
    }
    const Window w = ev.xmap.window;
    if (!names_.count(w) || !notified.insert(w).second) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(client().Dpy(), w, &attributes) ||
        attributes.map_state != IsViewable)
      not_viewable.push_back(names_[w]);
  }
  EXPECT_EQ(notified.size(), burst.size()) << "a MapNotify for every window";
  std::string list;
  for (const std::string& n : not_viewable) list += n + " ";
  EXPECT_TRUE(not_viewable.empty()) << "not viewable when their map was notified: " << list;
}

// An on-top window that asks to be below stands below and says so alone in
// _NET_WM_STATE; asking for above brings it back on top.
TEST_F(StackingTest, AnOnTopWindowAskingToBeBelowIsBelowOnly) {
  Start();
  Window o = MappedWith("ontop", 50, 50, 200, 150, "_NET_WM_STATE", "_NET_WM_STATE_BELOW");
  Mapped("a", 100, 100);
  ASSERT_TRUE(WaitOrder({"ontop", "a"}, "the window kept below under a normal one"));
  auto states = [&] {
    std::vector<std::string> out;
    if (auto atoms = client().AtomProperty(o, "_NET_WM_STATE"))
      for (Atom a : *atoms) out.push_back(client().AtomName(a));
    return out;
  };
  EXPECT_EQ(states(), std::vector<std::string>{"_NET_WM_STATE_BELOW"});

  client().SendRootMessage(
      o, "_NET_WM_STATE", {1, static_cast<long>(client().Intern("_NET_WM_STATE_ABOVE")), 0, 2});
  EXPECT_TRUE(WaitOrder({"a", "ontop"}, "asked for above, on top again"));
  EXPECT_TRUE(WaitFor(client().Dpy(),
                      [&] { return states() == std::vector<std::string>{"_NET_WM_STATE_ABOVE"}; },
                      kWaitTimeout, "_NET_WM_STATE says above only"));
}

TEST_F(StackingTest, RaisedWindowCarriesItsTransientAboveIt) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window t = Mapped("t", 130, 130, a);
  Window b = Mapped("b", 160, 160);
  ASSERT_TRUE(WaitOrder({"a", "t", "b"}, "mapping order"));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Raise", a));
  EXPECT_TRUE(WaitOrder({"b", "a", "t"}, "a raised with its transient directly above it"));
  std::vector<std::string> raised = Announced(mark, "PKT_RAISE_WINDOW");
  EXPECT_EQ(raised, (std::vector<std::string>{"a", "t"}));
  (void)t;
  (void)b;
}

TEST_F(StackingTest, TransientThatIsOnTopStaysInTheOnTopGroup) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window t = Mapped("ontop", 130, 130, a);
  Window b = Mapped("b", 160, 160);
  ASSERT_TRUE(WaitOrder({"a", "b", "ontop"}, "mapping order with the on-top transient above"));
  ASSERT_TRUE(Run("Raise", b));
  ASSERT_TRUE(Run("Raise", a));
  EXPECT_TRUE(WaitOrder({"b", "a", "ontop"}, "the on-top transient above everything"));
  (void)t;
}

TEST_F(StackingTest, LowerMakesAnOnTopWindowOrdinaryUntilRaised) {
  Start();
  Window o = Mapped("ontop", 50, 50);
  Window a = Mapped("a", 100, 100);
  ASSERT_TRUE(WaitOrder({"a", "ontop"}, "on-top above"));
  size_t mark = probe_.Mark();
  ASSERT_TRUE(Run("Lower", o));
  EXPECT_TRUE(WaitOrder({"ontop", "a"}, "the on-top window lowered"));
  EXPECT_EQ(Announced(mark, "PKT_LOWER_WINDOW"), std::vector<std::string>{"ontop"});
  ASSERT_TRUE(Run("Raise", a));
  EXPECT_TRUE(WaitOrder({"ontop", "a"}, "a lowered on-top window no longer kept above"));
  ASSERT_TRUE(Run("Raise", o));
  EXPECT_TRUE(WaitOrder({"a", "ontop"}, "Raise restores the on-top window"));
  ASSERT_TRUE(Run("Raise", a));
  EXPECT_TRUE(WaitOrder({"a", "ontop"}, "and it stays above again"));
}

TEST_F(StackingTest, RaiseLowerToggles) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 150);
  Window c = Mapped("c", 200, 200);
  ASSERT_TRUE(WaitOrder({"a", "b", "c"}, "mapping order"));
  ASSERT_TRUE(Run("RaiseLower", a));
  EXPECT_TRUE(WaitOrder({"b", "c", "a"}, "RaiseLower raising a covered window"));
  ASSERT_TRUE(Run("RaiseLower", a));
  EXPECT_TRUE(WaitOrder({"a", "b", "c"}, "RaiseLower lowering the window raised last"));
  (void)b;
  (void)c;
}

TEST_F(StackingTest, RaiseItFindsTheWindowByItsRecordId) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 150);
  ASSERT_TRUE(WaitOrder({"a", "b"}, "mapping order"));
  ASSERT_TRUE(probe_.Run("Raise_it " + std::to_string(RecordId(a)) + " 0"));
  EXPECT_TRUE(WaitOrder({"b", "a"}, "Raise_it raising a"));
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return client().Focus() == a; }, kWaitTimeout,
                      "Raise_it focusing a"));
  ASSERT_TRUE(probe_.Run("Raise_it 999999 0"));
  ASSERT_TRUE(probe_.Run("Raise_it"));
  EXPECT_EQ(Order(), (std::vector<std::string>{"b", "a"})) << "an unknown number does nothing";
  (void)b;
}

TEST_F(StackingTest, PanFramesStayAboveEveryRaisedFrame) {
  Start();
  Window a = Mapped("a", 100, 100);
  Window b = Mapped("b", 150, 150);
  ASSERT_TRUE(Run("Raise", a));
  // The pan frames: mapped input-only children of the root along the edges.
  std::vector<Window> order = client().StackingOrder();
  Window frame_a = FrameOf(client(), a);
  auto pos = [&](Window w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  int pans = 0;
  for (Window w : order) {
    auto attr = client().Attributes(w);
    if (!attr || attr->c_class != InputOnly || attr->map_state != IsViewable) continue;
    if (w == wm().FocusPark()) continue;
    ++pans;
    EXPECT_GT(pos(w), pos(frame_a)) << "pan frame " << Hex(w) << " below the raised frame";
  }
  EXPECT_GT(pans, 0) << "the desktop is larger than the screen, so pan frames are mapped";
  (void)b;
}

// One change of the stacking order and the order it must leave, bottom to
// top, over a desktop window, two windows kept below, two normal windows and
// an on-top one.
struct LayerCase {
  const char* name;
  const char* action;   // a command run on target; "restack": _NET_RESTACK_WINDOW;
                        // "XRaise", "XLower": the client restacks its own window
  const char* target;
  const char* sibling;  // of the restack message, or null for none
  int detail;           // of the restack message: Above, Below
  std::vector<std::string> want;
};

class StackingLayerTest : public StackingTest, public ::testing::WithParamInterface<LayerCase> {};

const std::vector<std::string> kLayersAsMapped = {"desk", "below1", "below2", "a", "b", "ontop"};

TEST_P(StackingLayerTest, LayersHold) {
  const LayerCase& c = GetParam();
  Start();
  MappedWith("desk", 0, 0, 1024, 768, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP");
  MappedWith("below1", 60, 60, 200, 150, "_NET_WM_STATE", "_NET_WM_STATE_BELOW");
  MappedWith("below2", 80, 80, 200, 150, "_NET_WM_STATE", "_NET_WM_STATE_BELOW");
  Mapped("a", 100, 100);
  Mapped("b", 150, 150);
  Mapped("ontop", 200, 200);
  ASSERT_TRUE(WaitOrder(kLayersAsMapped, "each new window on top of its layer"));

  const Window target = Named(c.target);
  ASSERT_NE(target, None) << c.target;
  const std::string action = c.action;
  if (action == "restack") {
    const Window sibling = c.sibling ? Named(c.sibling) : None;
    client().SendRootMessage(target, "_NET_RESTACK_WINDOW",
                             {2, static_cast<long>(sibling), c.detail});
  } else if (action == "XRaise" || action == "XLower") {
    if (action == "XRaise")
      XRaiseWindow(client().Dpy(), target);
    else
      XLowerWindow(client().Dpy(), target);
    client().Sync();
  } else {
    ASSERT_TRUE(Run(action, target));
  }
  ASSERT_TRUE(probe_.RoundTrip());
  EXPECT_TRUE(WaitOrder(c.want, std::string(c.name) + ": the order the server has"));
  EXPECT_TRUE(WaitFor(client().Dpy(), [&] { return ListedOrder() == c.want; }, kWaitTimeout,
                      std::string(c.name) + ": _NET_CLIENT_LIST_STACKING as the server has it"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackingLayerTest,
    ::testing::Values(
        LayerCase{"Lower a normal window", "Lower", "b", nullptr, 0,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"Raise a normal window", "Raise", "a", nullptr, 0,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"RaiseLower a covered window", "RaiseLower", "a", nullptr, 0,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"Lower an on-top window", "Lower", "ontop", nullptr, 0,
                  {"desk", "below1", "below2", "ontop", "a", "b"}},
        LayerCase{"Raise a window kept below", "Raise", "below1", nullptr, 0,
                  {"desk", "below2", "below1", "a", "b", "ontop"}},
        LayerCase{"Lower a window kept below", "Lower", "below2", nullptr, 0,
                  {"desk", "below2", "below1", "a", "b", "ontop"}},
        LayerCase{"Raise the desktop", "Raise", "desk", nullptr, 0, kLayersAsMapped},
        LayerCase{"Lower the desktop", "Lower", "desk", nullptr, 0, kLayersAsMapped},
        LayerCase{"Restack a normal window to the bottom", "restack", "b", nullptr, Below,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"Restack a normal window below the desktop", "restack", "b", "desk", Below,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"Restack a normal window above the on-top one", "restack", "a", "ontop", Above,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"Restack a window kept below to the top", "restack", "below1", nullptr, Above,
                  {"desk", "below2", "below1", "a", "b", "ontop"}},
        LayerCase{"Restack the on-top window to the bottom", "restack", "ontop", nullptr, Below,
                  kLayersAsMapped},
        LayerCase{"The client raises a window kept below", "XRaise", "below1", nullptr, 0,
                  {"desk", "below2", "below1", "a", "b", "ontop"}},
        LayerCase{"The client lowers a normal window", "XLower", "b", nullptr, 0,
                  {"desk", "below1", "below2", "b", "a", "ontop"}},
        LayerCase{"The client raises the desktop", "XRaise", "desk", nullptr, 0,
                  kLayersAsMapped}),
    tresk_test::CaseName());

}  // namespace

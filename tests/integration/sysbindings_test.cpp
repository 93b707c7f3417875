// sysbindings_test.cpp: every Mouse and Key binding of the shipped
// system.treskvanerc, read from the file itself, pressed with XTest on a
// fresh Xvfb that runs the manager with that file. Each binding must run its
// command, seen in the X state (menus, the geometry window, stacking, focus,
// WM_STATE, frame size, WM_DELETE_WINDOW) or in the probe's packets (desks,
// pages). A binding whose command has no check here fails, so a new binding
// in the file gets a check.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <strings.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/frame_pieces.h"
#include "tests/support/casename.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

namespace {

const std::string kSystemFile = std::string(TRESK_SOURCE_DIR) + "/system.treskvanerc";

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The command lines of a configuration text: continuation lines joined,
// leading blanks, comments and empty lines dropped.
std::vector<std::string> CommandLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string line, pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    line = pending + line;
    pending.clear();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    out.push_back(line.substr(start));
  }
  return out;
}

// One binding line: "Mouse button context modifiers command" or "Key ...".
struct RcBinding {
  std::string line;
  bool key = false;
  std::string input;  // the button number or the keysym name
  std::string contexts, modifiers, command;
};

std::vector<RcBinding> BindingsOf(const std::vector<std::string>& lines) {
  std::vector<RcBinding> out;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    if (w.size() < 5 || !(Same(w[0], "Mouse") || Same(w[0], "Key"))) continue;
    RcBinding b{line, Same(w[0], "Key"), w[1], w[2], w[3], ""};
    // The command is the rest of the line after the fourth word.
    std::istringstream in(line);
    std::string skip;
    for (int i = 0; i < 4; ++i) in >> skip;
    std::getline(in, b.command);
    b.command = b.command.substr(b.command.find_first_not_of(" \t"));
    out.push_back(b);
  }
  return out;
}

// The items of the complex functions: name to (type letter, command) pairs.
using Functions = std::map<std::string, std::vector<std::pair<char, std::string>>>;

Functions FunctionsOf(const std::vector<std::string>& lines) {
  Functions out;
  std::string current;
  for (const std::string& line : lines) {
    std::vector<std::string> w = Words(line);
    std::string rest;
    if (Same(w[0], "AddToFunc") && w.size() >= 2) {
      current = w[1];
      rest = line.substr(line.find(w[1]) + w[1].size());
    } else if (w[0] == "+" && !current.empty()) {
      rest = line.substr(1);
    } else {
      if (Same(w[0], "AddToMenu")) current.clear();
      continue;
    }
    size_t q = rest.find('"');
    if (q == std::string::npos || q + 2 >= rest.size() || rest[q + 2] != '"') continue;
    std::string command = rest.substr(q + 3);
    command = command.substr(command.find_first_not_of(" \t"));
    out[current].push_back({static_cast<char>(toupper(rest[q + 1])), command});
  }
  return out;
}

// One case: a binding pressed in one of the contexts it names.
struct BindingCase {
  std::string name;
  RcBinding binding;
  char context;
};

void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.binding.line << " (context " << c.context << ")"; }

std::vector<BindingCase> SystemFileCases() {
  std::vector<BindingCase> out;
  for (const RcBinding& b : BindingsOf(CommandLines(ReadFile(kSystemFile)))) {
    std::string base = (b.key ? "Key " : "Mouse ") + b.input + " " + b.contexts + " " + b.modifiers;
    for (char c : b.contexts) {
      std::string name = b.contexts.size() > 1 ? base + " " + std::string(1, c) : base;
      out.push_back({tresk_test::TestNameOf(name), b, static_cast<char>(toupper(c))});
    }
  }
  return out;
}

// The keys held for the modifier letters of a binding.
std::vector<KeySym> ModifierKeys(const std::string& letters) {
  std::vector<KeySym> keys;
  for (char l : letters) {
    switch (toupper(l)) {
      case 'A': case 'N': break;
      case 'S': keys.push_back(XK_Shift_L); break;
      case 'C': keys.push_back(XK_Control_L); break;
      case 'M': case '1': keys.push_back(XK_Alt_L); break;
      case '4': keys.push_back(XK_Super_L); break;
      default: ADD_FAILURE() << "no key for the modifier letter " << l;
    }
  }
  return keys;
}

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
// The desk and page the desk and scroll checks start from, so that every
// direction leads somewhere.
constexpr int kStartDesk = 5;

class SystemBindingTest : public WmTest, public ::testing::WithParamInterface<BindingCase> {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    std::string text = ReadFile(kSystemFile);
    functions_ = FunctionsOf(CommandLines(text));
    StartManager(text, probe_);
    RequireXTest(D());
    // Input and queries go on while the manager grabs the server (an outline).
    XTestGrabControl(D(), True);
    watch_ = XOpenDisplay(server().Display().c_str());
    ASSERT_NE(watch_, nullptr);
    XTestGrabControl(watch_, True);
    XSelectInput(watch_, DefaultRootWindow(watch_), SubstructureNotifyMask);
    XSync(watch_, False);
    geometry_ = FindGeometryWindow();
    ASSERT_NE(geometry_, static_cast<Window>(None)) << "the manager's geometry window";

    // The target, partly under a second window (so that raising and lowering
    // show), focused.
    WindowSpec t = Placed(300, 250, 300, 200);
    t.name = "target";
    t.protocols = {"WM_DELETE_WINDOW"};
    target_ = client().CreateMapped(t);
    ASSERT_TRUE(WaitFramed(client(), target_, "the target"));
    WindowSpec o2 = Placed(450, 380, 300, 200);
    o2.name = "other";
    other_ = client().CreateMapped(o2);
    ASSERT_TRUE(WaitFramed(client(), other_, "the other window"));
    ASSERT_TRUE(Run("Focus", target_));
    ASSERT_TRUE(WaitFor(D(), [&] { return client().Focus() == target_; }, kWaitTimeout, "the target focused"));
  }

  void TearDown() override {
    if (watch_) XCloseDisplay(watch_);
    watch_ = nullptr;
    WmTest::TearDown();
  }

  Display* D() { return client().Dpy(); }
  bool Run(const std::string& cmd, Window w) { return probe_.RunOn(w, cmd); }

  // The override-redirect drawing window that start-up centres on the screen.
  Window FindGeometryWindow() {
    for (Window child : client().Children(client().Root())) {
      auto a = client().Attributes(child);
      if (!a || !a->override_redirect || a->c_class != InputOutput) continue;
      if (a->x == kScreenW / 2 - a->width / 2 && a->y == kScreenH / 2 - a->height / 2) return child;
    }
    return None;
  }

  // The position of frame a in the stacking order relative to frame b.
  bool FrameAbove(Window a, Window b) {
    Window fa = FrameOf(client(), a), fb = FrameOf(client(), b);
    int ia = -1, ib = -1, i = 0;
    for (Window w : client().StackingOrder()) {
      if (w == fa) ia = i;
      if (w == fb) ib = i;
      ++i;
    }
    return ia > ib && ib >= 0;
  }

  RootRect FrameRect(Window w) {
    return client().RootGeometry(FrameOf(client(), w)).value_or(RootRect{});
  }

  // What a command needs before the binding is pressed: the state from which
  // its effect shows.
  void Prepare(const std::string& command) {
    std::vector<std::string> w = Words(command);
    const std::string& verb = w.at(0);
    if (Same(verb, "Function")) {
      for (const auto& [type, item] : ClickItems(w.at(1))) Prepare(item);
    } else if (Same(verb, "Raise")) {
      ASSERT_TRUE(Run("Lower", target_));
      ASSERT_TRUE(WaitFor(D(), [&] { return FrameAbove(other_, target_); }, kWaitTimeout, "the target lowered"));
    } else if (Same(verb, "Lower")) {
      ASSERT_TRUE(Run("Raise", target_));
      ASSERT_TRUE(WaitFor(D(), [&] { return FrameAbove(target_, other_); }, kWaitTimeout, "the target raised"));
    } else if (Same(verb, "Desk")) {
      size_t mark = probe_.Mark();
      ASSERT_TRUE(probe_.Run("Desk 0 " + std::to_string(kStartDesk)));
      ASSERT_GE(probe_.WaitForType(mark, "PKT_NEW_DESK"), 0);
    } else if (Same(verb, "Scroll")) {
      size_t mark = probe_.Mark();
      ASSERT_TRUE(probe_.Run("GotoPage 1 1"));
      ASSERT_GE(probe_.WaitForType(mark, "PKT_NEW_PAGE"), 0);
    } else if (Same(verb, "Maximize")) {
      before_ = FrameRect(target_);
    }
  }

  // The items of a complex function that a click runs.
  std::vector<std::pair<char, std::string>> ClickItems(const std::string& name) {
    std::vector<std::pair<char, std::string>> items;
    auto f = functions_.find(name);
    EXPECT_NE(f, functions_.end()) << "the function " << name << " of the file";
    if (f == functions_.end()) return items;
    for (const auto& item : f->second)
      if (item.first == 'I' || item.first == 'C') items.push_back(item);
    return items;
  }

  // Waits for the effect of command after the press; what names the binding.
  void ExpectEffect(const std::string& command, size_t mark, const std::string& what) {
    std::vector<std::string> w = Words(command);
    const std::string& verb = w.at(0);
    if (Same(verb, "Function")) {
      for (const auto& [type, item] : ClickItems(w.at(1))) ExpectEffect(item, mark, what);
    } else if (Same(verb, "PopUp") || Same(verb, "WindowList")) {
      EXPECT_TRUE(WaitForEvent(
          watch_,
          [&](const XEvent& e) { return e.type == MapNotify && e.xmap.override_redirect && e.xmap.window != geometry_; },
          kWaitTimeout, "a menu popped up by " + what));
      TypeKey(D(), XK_Escape);
    } else if (Same(verb, "Move") || Same(verb, "Resize")) {
      EXPECT_TRUE(WaitForEvent(
          watch_, [&](const XEvent& e) { return e.type == MapNotify && e.xmap.window == geometry_; },
          kWaitTimeout, "the geometry window of the " + verb + " begun by " + what));
    } else if (Same(verb, "Raise")) {
      EXPECT_TRUE(WaitFor(D(), [&] { return FrameAbove(target_, other_); }, kWaitTimeout, "the target raised by " + what));
    } else if (Same(verb, "Lower")) {
      EXPECT_TRUE(WaitFor(D(), [&] { return FrameAbove(other_, target_); }, kWaitTimeout, "the target lowered by " + what));
    } else if (Same(verb, "Close")) {
      const Atom protocols = client().Intern("WM_PROTOCOLS");
      const Atom del = client().Intern("WM_DELETE_WINDOW");
      EXPECT_TRUE(WaitForEvent(
          D(),
          [&](const XEvent& e) {
            return e.type == ClientMessage && e.xclient.window == target_ && e.xclient.message_type == protocols &&
                   static_cast<Atom>(e.xclient.data.l[0]) == del;
          },
          kWaitTimeout, "WM_DELETE_WINDOW to the target after " + what));
    } else if (Same(verb, "Iconify")) {
      long want = iconic_ ? NormalState : IconicState;
      EXPECT_TRUE(WaitFor(D(), [&] { return client().WmState(target_) == want; }, kWaitTimeout,
                          std::string("the target ") + (iconic_ ? "deiconified" : "iconified") + " by " + what));
    } else if (Same(verb, "Maximize")) {
      EXPECT_TRUE(WaitFor(D(), [&] {
        RootRect r = FrameRect(target_);
        return r.width * r.height > before_.width * before_.height;
      }, kWaitTimeout, "the target maximized by " + what)) << FrameRect(target_);
    } else if (Same(verb, "Desk") && w.size() == 3) {
      int delta = std::stoi(w[1]);
      int want = delta != 0 ? kStartDesk + delta : std::stoi(w[2]);
      EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine& l) {
        return l.type == "PKT_NEW_DESK" && !l.words.empty() && static_cast<int>(l.words[0]) == want;
      }, "desk " + std::to_string(want) + " after " + what), 0)
          << "the desks since the press:\n" << Packets(mark, "PKT_NEW_DESK");
    } else if (Same(verb, "Scroll") && w.size() == 3) {
      int vx = kScreenW + std::stoi(w[1]) * kScreenW / 100;
      int vy = kScreenH + std::stoi(w[2]) * kScreenH / 100;
      EXPECT_GE(probe_.WaitForLine(mark, [&](const ProbeLine& l) {
        return l.type == "PKT_NEW_PAGE" && l.words.size() >= 2 && static_cast<int>(l.words[0]) == vx &&
               static_cast<int>(l.words[1]) == vy;
      }, "the view at " + std::to_string(vx) + "," + std::to_string(vy) + " after " + what), 0)
          << "the pages since the press:\n" << Packets(mark, "PKT_NEW_PAGE");
    } else if ((Same(verb, "Next") || Same(verb, "Prev")) && Same(w.back(), "Focus")) {
      EXPECT_TRUE(WaitFor(D(), [&] { return client().Focus() == other_; }, kWaitTimeout,
                          "the focus on the other window after " + what));
    } else {
      ADD_FAILURE() << "no check for the command \"" << command << "\" of " << what
                    << ": add one to sysbindings_test.cpp";
    }
  }

  // The probe's packets of a type since mark, a line each.
  std::string Packets(size_t mark, const std::string& type) {
    std::string out;
    for (const ProbeLine& l : probe_.LinesOfType(mark, type)) out += "  " + l.raw + "\n";
    return out;
  }

  // Where the pointer goes for a context letter.
  Point Spot(char context) {
    FramePieces p = PiecesOf(client(), target_);
    // Inside the client window, clear of the other window.
    Point in_client{p.parent_rect.x + 40, p.parent_rect.y + 40};
    switch (context) {
      case 'R': return {150, 150};
      case 'T': return {p.title_rect.x + 20, p.TitleMiddle().y};
      case 'F': return p.Corner();
      case 'S': return p.Side();
      case 'W': case 'A': return in_client;
      case 'I': return icon_;
      default: break;
    }
    if (context >= '0' && context <= '9') {
      int n = context == '0' ? 10 : context - '0';
      const std::vector<RootRect>& row = n % 2 ? p.left_rect : p.right_rect;
      size_t index = static_cast<size_t>((n - 1) / 2);
      EXPECT_LT(index, row.size()) << "title button " << context << " shown";
      if (index < row.size()) return Middle(row[index]);
    } else {
      ADD_FAILURE() << "no place for the context letter " << context;
    }
    return in_client;
  }

  // Iconifies the target; its icon's middle becomes the spot of context I.
  void IconifyTarget() {
    size_t mark = probe_.Mark();
    ASSERT_TRUE(Run("Iconify", target_));
    long i = probe_.WaitForLine(mark, [&](const ProbeLine& l) {
      return l.type == "PKT_ICONIFY" && l.words.size() >= 7 && l.words[0] == target_;
    }, "the target iconified");
    ASSERT_GE(i, 0);
    const ProbeLine& l = probe_.Lines()[static_cast<size_t>(i)];
    icon_ = {static_cast<int>(l.words[3] + l.words[5] / 2), static_cast<int>(l.words[4] + l.words[6] / 2)};
    iconic_ = true;
  }

  ProbeModule probe_{"sysrc-bindings"};
  Functions functions_;
  Display* watch_ = nullptr;  // sees menus and the geometry window being mapped
  Window geometry_ = None;
  Window target_ = None, other_ = None;
  RootRect before_;
  Point icon_{0, 0};
  bool iconic_ = false;
};

TEST_P(SystemBindingTest, RunsItsCommand) {
  const BindingCase& c = GetParam();
  const RcBinding& b = c.binding;
  std::string what = "\"" + b.line + "\" in context " + std::string(1, c.context);
  if (c.context == 'I') IconifyTarget();
  if (HasFatalFailure()) return;
  // The place is taken before the preparation, which may move the view away
  // from the target (the pointer then stays over the desktop).
  Point at = Spot(c.context);
  MovePointer(D(), at.x, at.y);
  Prepare(b.command);
  if (HasFatalFailure()) return;
  std::vector<KeySym> mods = ModifierKeys(b.modifiers);
  XSync(watch_, False);
  while (XPending(watch_) > 0) {
    XEvent e;
    XNextEvent(watch_, &e);
  }
  size_t mark = probe_.Mark();
  std::string verb = Words(b.command).at(0);
  bool interactive = Same(verb, "Move") || Same(verb, "Resize");
  // An interactive operation grabs the server as the press arrives. The X
  // server keeps a request of ours that is pending at that moment until the
  // grab ends, even on this connection that grabs cannot hold up otherwise:
  // nothing more is sent until the operation shows (on watch_, which sends
  // nothing).
  auto release_modifiers = [&] {
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) ReleaseKey(D(), *it);
  };
  if (b.key) {
    KeySym sym = XStringToKeysym(b.input.c_str());
    ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << "the keysym " << b.input;
    if (!interactive) {
      TypeKey(D(), sym, mods);
      ExpectEffect(b.command, mark, what);
      return;
    }
    for (KeySym m : mods) PressKey(D(), m);
    PressKey(D(), sym);
    ExpectEffect(b.command, mark, what);
    ReleaseKey(D(), sym);
    release_modifiers();
    TypeKey(D(), XK_Escape);
    return;
  }
  // The modifiers count at the press; they are let go before the rest.
  for (KeySym m : mods) PressKey(D(), m);
  unsigned button = static_cast<unsigned>(std::stoi(b.input));
  PressButton(D(), button);
  if (interactive) {
    // Held down: the operation runs until Escape ends it.
    ExpectEffect(b.command, mark, what);
    release_modifiers();
    TypeKey(D(), XK_Escape);
    ReleaseButton(D(), button);
  } else {
    release_modifiers();
    ReleaseButton(D(), button);
    ExpectEffect(b.command, mark, what);
  }
}

INSTANTIATE_TEST_SUITE_P(SystemFile, SystemBindingTest, ::testing::ValuesIn(SystemFileCases()),
                         [](const ::testing::TestParamInfo<BindingCase>& info) { return info.param.name; });

// The cases above come from the file: it has bindings of both kinds, and
// the reading of AddToFunc finds the functions they call.
TEST(SystemFileBindings, AreFoundInTheFile) {
  std::vector<std::string> lines = CommandLines(ReadFile(kSystemFile));
  std::vector<RcBinding> bindings = BindingsOf(lines);
  Functions functions = FunctionsOf(lines);
  int keys = 0, mice = 0;
  for (const RcBinding& b : bindings) {
    (b.key ? keys : mice)++;
    std::vector<std::string> w = Words(b.command);
    if (Same(w[0], "Function")) {
      EXPECT_EQ(functions.count(w.at(1)), 1u) << b.line;
    }
  }
  EXPECT_GT(keys, 0);
  EXPECT_GT(mice, 0);
}

}  // namespace

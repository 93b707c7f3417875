// chat_test.cpp: TreskChat as a user meets it. Most cases run the program
// directly against a stand-in manager end (a listening socket the test
// serves), so exit statuses, messages and every command message are seen
// exactly; the end-to-end cases start it with "Module TreskChat" in the
// manager's configuration. Drawing is checked against a rendering of the
// expected three lines; keys and buttons come from XTEST.
#include <gtest/gtest.h>
// Xlib after gtest: Xlib's None and Bool macros break gtest's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "lib/packets.h"
#include "lib/text.h"
#include "lib/transport.h"
#include "tests/support/probe.h"
#include "tests/support/tempdir.h"
#include "tests/support/wm_fixture.h"

// The ChatProcess constructor walks this list to hand the test's own environment on to the
// program, apart from the variables a test overrides.
extern char** environ;

namespace {

// Full path of the built program. ChatModule also expects this exact string as WM_NAME, so the
// manager has to find the module under the same path.
std::string ChatProgram() { return std::string(TRESK_BUILD_MODULE_DIR) + "/TreskChat"; }

// ---- the program run by hand --------------------------------------------

// One run of TreskChat (or a link to it) with its stderr in a file.
class ChatProcess {
 public:
  // Builds the argument and environment arrays completely before fork, so that the child has
  // nothing left to do but dup2, execve and _exit. Allocating between fork and exec could hang if
  // another thread held the allocator's lock at the fork.
  ChatProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env_overrides,
              const std::string& stderr_path)
      : stderr_path_(stderr_path) {
    std::vector<std::string> env;
    // Copies the inherited variables except those that env_overrides sets again. Names are
    // compared up to and including "=", so an override "DISPLAY=:5" drops the inherited
    // "DISPLAY=:0" but not a variable whose name merely starts with DISPLAY. Without the drop the
    // child would get two entries of one name and might read the old one.
    for (char** e = environ; *e; e++) {
      std::string kv = *e;
      bool replaced = false;
      for (const std::string& o : env_overrides)
        replaced = replaced || kv.substr(0, kv.find('=') + 1) == o.substr(0, o.find('=') + 1);
      if (!replaced) env.push_back(kv);
    }
    env.insert(env.end(), env_overrides.begin(), env_overrides.end());
    // These arrays hold pointers into the strings of argv and env, so neither vector may change
    // between here and execve. The const_cast serves the signature of execve, which does not write
    // to the strings.
    std::vector<char*> cargv, cenv;
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const std::string& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);
    // O_TRUNC gives each run an empty file, since tests that run the program several times use one
    // path. O_CLOEXEC closes this descriptor at the exec, while the copy that dup2 puts on
    // descriptor 2 lacks the flag and stays open as the program's stderr.
    int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err, 2);
      execve(cargv[0], cargv.data(), cenv.data());
      // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
      // from the test process, which plain exit would run and flush a second time; 127 then shows
      // up as the exit status.
      _exit(127);
    }
    close(err);
    if (pid_ < 0) ADD_FAILURE() << "fork failed";
  }
  ~ChatProcess() {
    // A process already reaped is left alone, because its pid may belong to another process by
    // now. The test for a positive pid matters after a failed fork: kill with -1 would signal
    // every process the user may signal. The waitpid after the kill leaves no zombie behind.
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Waits (bounded) for the end of the process.
  std::optional<ExitStatus> WaitExit(std::chrono::milliseconds timeout = kWaitTimeout) {
    // A process can be reaped once only, so the status is kept and later calls return it instead
    // of asking waitpid again. The result is empty when the process still runs at the end of the
    // timeout.
    if (status_) return status_;
    WaitFor(
        [&] {
          int st = 0;
          if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = ExitStatus::FromWait(st);
          return status_.has_value();
        },
        timeout, "TreskChat (pid " + std::to_string(pid_) + ") to end");
    return status_;
  }
  bool Alive() {
    if (status_) return false;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = ExitStatus::FromWait(st);
    return !status_;
  }
  // Reads the file afresh at each call. The text is complete only once the process has ended, so
  // the tests call WaitExit first.
  std::string Stderr() const { return ReadFile(stderr_path_); }

 private:
  std::string stderr_path_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// The manager's end of one module pipe, played by the test: it listens on the
// socket of pipe number 1 in its own directory, accepts TreskChat, sends it
// packets and reads its command messages.
class FakeManagerEnd {
 public:
  // Listens as soon as it is constructed. Run creates it before the program starts, so a
  // connection made before the test calls Accept waits in the listen queue.
  FakeManagerEnd() : dir_(MakeTempDir("chat-pipe")) {
    // Sized like sun_path, so that a path tresk_pipe_path can fit here also fits the socket
    // address below.
    char path[sizeof(sockaddr_un::sun_path)];
    if (tresk_pipe_path(path, sizeof(path), dir_.c_str(), 1) != 0) {
      ADD_FAILURE() << "no socket path in " << dir_;
      return;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listener_, 1) != 0)
      ADD_FAILURE() << "cannot listen on " << path << ": " << strerror(errno);
  }
  ~FakeManagerEnd() {
    Close();
    if (listener_ >= 0) close(listener_);
  }

  const std::string& Dir() const { return dir_; }

  // Waits for TreskChat to connect.
  bool Accept() {
    // Polls the listener first because accept4 alone would block without limit if the program
    // ended before connecting.
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kWaitTimeout.count())) != 1) {
      ADD_FAILURE() << "timed out waiting for TreskChat to connect to its pipe";
      return false;
    }
    conn_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return conn_ >= 0;
  }

  // Sends a PKT_ERROR packet carrying text.
  void SendError(const std::string& text) {
    // BuildTextPacket reports the packet's length in 32-bit words through words, hence the factor
    // 4 for the byte count. The packet is released here with free once it is written.
    int words = 0;
    uint32_t* packet = BuildTextPacket(PKT_ERROR, 0, 0, 0, 0, text.c_str(), &words);
    WriteAll(packet, static_cast<size_t>(words) * 4);
    free(packet);
  }
  // Sends a packet TreskChat has no use for.
  void SendNewDesk(uint32_t desk) {
    // Room for the header and the one data word, the desk number. BuildPacket returns the length
    // in words, as in SendError.
    uint32_t packet[HEADER_SIZE + 1];
    int n = BuildPacket(packet, PKT_NEW_DESK, 0, &desk, 1);
    WriteAll(packet, static_cast<size_t>(n) * 4);
  }

  // The next command message, waited for (bounded).
  std::optional<CommandMessage> ReadCommand(std::chrono::milliseconds timeout = kWaitTimeout) {
    // A fixed end time, so that a message arriving in several pieces shares one timeout instead of
    // starting a new one at each read.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      CommandMessage msg;
      // Decodes before it reads, because an earlier read may have brought more than one message.
      // With two commands in one read, the first call returns the first and leaves the second in
      // input_, and the next call returns that one without touching the socket.
      long used = DecodeCommandMessage(input_.data(), input_.size(), &msg);
      if (used > 0) {
        input_.erase(0, static_cast<size_t>(used));
        return msg;
      }
      // The stream has no point to resume from after a malformed message, so this ends the call
      // rather than waiting for more bytes.
      if (used == MESSAGE_BAD) {
        ADD_FAILURE() << "TreskChat sent a malformed command message";
        return std::nullopt;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{conn_, POLLIN, 0};
      // The remaining time is checked before poll, because poll takes a negative timeout as a wait
      // without end.
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) break;
      char buf[4096];
      ssize_t n = read(conn_, buf, sizeof(buf));
      // A read of 0 means that TreskChat closed its end, so no further bytes can complete the
      // message.
      if (n <= 0) break;
      input_.append(buf, static_cast<size_t>(n));
    }
    ADD_FAILURE() << "timed out waiting for a command message from TreskChat";
    return std::nullopt;
  }
  // The text of the next command message ("<none>" when none came).
  std::string NextText() {
    std::optional<CommandMessage> m = ReadCommand();
    if (!m) return "<none>";
    EXPECT_EQ(m->Window, 0u) << "commands are sent about window 0";
    EXPECT_EQ(m->Continue, MODULE_CONTINUE) << "TreskChat keeps its pipe";
    // The text is cut by Length and not by a terminator, with MAX_MODULE_COMMAND as the upper
    // limit on what is read from Text.
    return std::string(m->Text, static_cast<size_t>(std::min<int32_t>(m->Length, MAX_MODULE_COMMAND)));
  }

  // May be called again: conn_ goes back to -1, so the destructor does not close a descriptor
  // number that has been given out anew since. For TreskChat the close is the end of its pipe,
  // which the dead pipe test uses.
  void Close() {
    if (conn_ >= 0) close(conn_);
    conn_ = -1;
  }

 private:
  // A socket write may take only part of the data, so the loop goes on from where it stopped: if
  // 60 of 100 bytes are taken, p moves on by 60 and 40 remain.
  void WriteAll(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t n = write(conn_, p, size);
      if (n <= 0) {
        ADD_FAILURE() << "cannot write to TreskChat's pipe";
        return;
      }
      p += n;
      size -= static_cast<size_t>(n);
    }
  }

  std::string dir_;
  int listener_ = -1;
  int conn_ = -1;
  // Bytes read from TreskChat but not yet decoded; they carry over from one ReadCommand to the
  // next.
  std::string input_;
};

// ---- what the window shows ----------------------------------------------

// The font TreskChat ends up with and the geometry that follows from it.
struct ChatFont {
  XFontStruct* font = nullptr;
  // h is the height of one text line and w10 the width of ten capital Ms. The expected window
  // size, size hints and baselines are all worked out from these, so they hold for whichever font
  // was loaded.
  int ascent = 0, descent = 0, h = 0, w10 = 0;
  explicit ChatFont(Display* dpy) {
    font = XLoadQueryFont(dpy, "helvetica");
    if (!font) font = XLoadQueryFont(dpy, "fixed");
    if (!font) {
      ADD_FAILURE() << "neither helvetica nor fixed loads";
      return;
    }
    ascent = font->ascent;
    descent = font->descent;
    h = ascent + descent;
    w10 = XTextWidth(font, "MMMMMMMMMM", 10);
  }
  // Only the client-side record is freed: the display may be closed by now,
  // and the server drops the font with the connection.
  ~ChatFont() {
    if (font) XFreeFontInfo(nullptr, font, 1);
  }
  // Copying is ruled out because two copies would free the same font record twice.
  ChatFont(const ChatFont&) = delete;
  ChatFont& operator=(const ChatFont&) = delete;
  int Width() const { return 8 * w10; }
  int Height() const { return 3 * h + 8; }
  int Baseline(int line) const { return ascent + 2 + (line - 1) * (h + 2); }
};

// The color is allocated in the default colormap, so the pixel value fits windows that use that
// colormap. XAllocNamedColor wants two results, the nearest and the exact color; both go to c
// because just the pixel matters.
unsigned long Pixel(Display* dpy, const char* name) {
  XColor c;
  if (!XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), name, &c, &c)) ADD_FAILURE() << name;
  return c.pixel;
}

// The three lines as they must look: green on black, the top line, the error
// line, and the input line with the cursor after it.
struct Shown {
  std::string top, middle, input;
};
// Lets PrintToString put the wanted lines into the time-out messages of ExpectShows.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "top \"" << s.top << "\", middle \"" << s.middle << "\", input \"" << s.input << "\"";
}

// Compares the talk window with a rendering of want; *diff receives the
// number of differing pixels.
bool WindowShows(Display* dpy, Window w, const ChatFont& f, const Shown& want, long* diff) {
  // Draws the expected lines into a pixmap and compares it with the window pixel by pixel. A
  // window that is gone or not viewable gives false before anything is drawn, and *diff then keeps
  // its old value, which is why the callers start it at 0. A single call may catch the window half
  // drawn, so the tests poll this through WaitFor.
  XWindowAttributes wa;
  {
    XErrorTrap trap(dpy);
    if (!XGetWindowAttributes(dpy, w, &wa) || trap.Failed() || wa.map_state != IsViewable) return false;
  }
  int width = wa.width, height = wa.height;
  // The pixmap takes its size and depth from the window, so both images have the same layout and
  // their pixel values can be compared directly.
  Pixmap pm = XCreatePixmap(dpy, w, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            static_cast<unsigned>(wa.depth));
  XGCValues v;
  v.foreground = Pixel(dpy, "green");
  v.background = Pixel(dpy, "black");
  v.font = f.font->fid;
  GC gc = XCreateGC(dpy, pm, GCForeground | GCBackground | GCFont, &v);
  // A new pixmap has undefined contents, so it is painted black first. XFillRectangle paints with
  // the foreground color, hence the switch to black and back to green for the text.
  XSetForeground(dpy, gc, v.background);
  XFillRectangle(dpy, pm, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSetForeground(dpy, gc, v.foreground);
  const std::string* lines[3] = {&want.top, &want.middle, &want.input};
  for (int n = 1; n <= 3; n++)
    XDrawImageString(dpy, pm, gc, 2, f.Baseline(n), lines[n - 1]->c_str(), static_cast<int>(lines[n - 1]->size()));
  // The text starts at x = 2 and the cursor stands 2 pixels after its end, which makes 4 more than
  // the text width: a text 21 pixels wide puts the cursor at x = 25. With h = 13 the cursor runs
  // from y = 32, the top of the third line, to y = 43.
  int cx = XTextWidth(f.font, want.input.c_str(), static_cast<int>(want.input.size())) + 4;
  XDrawLine(dpy, pm, gc, cx, 2 * f.h + 6, cx, 3 * f.h + 4);
  XImage* expected = XGetImage(dpy, pm, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XImage* actual = nullptr;
  {
    // XGetImage raises a BadMatch error if the window is no longer viewable or reaches beyond the
    // screen, and by default an X error would end the test process.
    XErrorTrap trap(dpy);
    actual = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (trap.Failed()) actual = nullptr;
  }
  // -1 stands for a window whose image could not be read; it differs from 0, so it does not pass
  // as a match.
  long differ = actual ? 0 : -1;
  if (actual && expected)
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (XGetPixel(actual, x, y) != XGetPixel(expected, x, y)) differ++;
  if (expected) XDestroyImage(expected);
  if (actual) XDestroyImage(actual);
  // WaitFor may call this function many times, so the GC and pixmap are freed at each pass rather
  // than piling up in the server.
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pm);
  if (diff) *diff = differ;
  return differ == 0;
}

// Counts the bells rung on the display (XKB bell notifications).
class BellCounter {
 public:
  // Uses an X connection of its own, so that draining its events in Count takes none from the
  // queue the test's client waits on.
  explicit BellCounter(const std::string& display) {
    int major = XkbMajorVersion, minor = XkbMinorVersion, err = 0;
    dpy_ = XkbOpenDisplay(const_cast<char*>(display.c_str()), &event_base_, nullptr, &major, &minor, &err);
    if (!dpy_) {
      ADD_FAILURE() << "no XKB connection to " << display;
      return;
    }
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Makes sure the server has the selection before the test types through its other connection;
    // a bell rung earlier would not be reported.
    XSync(dpy_, False);
  }
  ~BellCounter() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  // The XSync brings in the notifications the server has already sent, and the loop takes them off
  // the queue. The total is kept in count_ across calls, so polling loses no bell. Without a
  // connection the result is -1, which satisfies no wait for a number of bells.
  int Count() {
    if (!dpy_) return -1;
    XSync(dpy_, False);
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      // XKB reports its events under one X event type, and the kind is in xkb_type, so both have
      // to be checked.
      if (ev.type == event_base_ + XkbEventCode &&
          reinterpret_cast<XkbAnyEvent*>(&ev)->xkb_type == XkbBellNotify)
        count_++;
    }
    return count_;
  }

 private:
  Display* dpy_ = nullptr;
  int event_base_ = 0;
  int count_ = 0;
};

// Types text with XTEST, with Shift for the characters that need it.
void TypeText(Display* dpy, const std::string& text) {
  // Keysyms of printable Latin-1 characters equal their character codes, so the character is used
  // as its own keysym. The unsigned type keeps codes above 127 from turning into negative numbers
  // and then huge keysyms.
  for (unsigned char c : text) {
    KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(c);
    KeyCode code = XKeysymToKeycode(dpy, sym);
    ASSERT_NE(code, 0) << "no key for '" << c << "'";
    // Level 0 holds what the key gives without Shift. For "E" the key's level 0 symbol is "e",
    // which differs, so Shift is held; for "e" on the same key it is not.
    bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    TypeKey(dpy, sym, shifted ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
  }
}

// Serves one request for the PRIMARY selection owned by owner with text as
// STRING; returns the property the requestor asked for (None on time-out).
Atom ServeSelection(Display* dpy, Window owner, const std::string& text, Window* requestor, Atom* target) {
  // Plays the selection owner's part for one request. On a time-out requestor and target keep
  // their old values.
  XEvent ev;
  if (!WaitForEvent(
          dpy, [&](const XEvent& e) { return e.type == SelectionRequest && e.xselectionrequest.owner == owner; },
          kWaitTimeout, "a SelectionRequest for PRIMARY", &ev))
    return None;
  const XSelectionRequestEvent& r = ev.xselectionrequest;
  *requestor = r.requestor;
  *target = r.target;
  // The data must be in place before the SelectionNotify below goes out, since that event tells
  // the requestor to read it. The property gets the requested target as its type, so a UTF8_STRING
  // request is answered as UTF8_STRING.
  XChangeProperty(dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XEvent notify{};
  notify.xselection.type = SelectionNotify;
  notify.xselection.requestor = r.requestor;
  notify.xselection.selection = r.selection;
  notify.xselection.target = r.target;
  notify.xselection.property = r.property;
  notify.xselection.time = r.time;
  // With an empty event mask the event goes to the client that created the window, here TreskChat,
  // whatever events it has selected.
  XSendEvent(dpy, r.requestor, False, 0, &notify);
  // Once this returns the server has stored the property. A test that afterwards finds it missing
  // can therefore conclude that it was read and deleted, not that it has yet to appear.
  XSync(dpy, False);
  return r.property;
}

// ---- TreskChat run directly ---------------------------------------------

class ChatDirect : public ::testing::Test {
 protected:
  // Each test gets its own X server, so the selections, cut buffers, font path and keyboard map
  // that tests change do not carry over to the next one.
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<Client>(*server_);
    dir_ = MakeTempDir("chat");
    RequireXTest(client_->Dpy());
  }
  void TearDown() override {
    // The program is stopped first, while its pipe and display still exist. The client goes before
    // the server because Xlib by default ends the process that loses its X connection, here the
    // test itself. font_ is destroyed later still, which is why ChatFont does not use the display
    // when it is freed.
    chat_.reset();
    pipe_.reset();
    client_.reset();
    server_.reset();
  }

  // Starts TreskChat (through program, a path or link) with args after the
  // program; with a pipe end listening unless no_pipe.
  ChatProcess& Run(std::vector<std::string> args, const std::string& program = ChatProgram(),
                   std::vector<std::string> env = {}, bool no_pipe = false) {
    // The listener has to exist before the program starts, or its connect would fail. A pipe_ from
    // an earlier Run in the same test stays in use when no_pipe is set, so a case without a socket
    // has to come before those with one.
    if (!no_pipe) pipe_ = std::make_unique<FakeManagerEnd>();
    args.insert(args.begin(), program);
    env.push_back("TRESKVANE_PIPE_DIR=" + (pipe_ ? pipe_->Dir() : dir_ + "/no-pipes"));
    // A test may pass its own DISPLAY, as the case with a display that cannot be opened does. The
    // default is added only when there is none, because ChatProcess passes on every override it is
    // given and two DISPLAY entries would be ambiguous.
    bool has_display = false;
    for (const std::string& e : env) has_display = has_display || e.rfind("DISPLAY=", 0) == 0;
    if (!has_display) env.push_back("DISPLAY=" + server_->Display());
    // The new process starts before the assignment destroys the previous ChatProcess, and both use
    // one stderr file. Tests that call Run in a loop therefore wait for the end of each run before
    // the next.
    chat_ = std::make_unique<ChatProcess>(args, env, dir_ + "/chat.stderr");
    return *chat_;
  }

  // Starts it as the manager would, waits for its window and gives it the
  // keyboard focus.
  void StartChat(const std::string& program = ChatProgram(), std::vector<std::string> env = {}) {
    // The first argument is the pipe number and must be the 1 with which FakeManagerEnd built its
    // socket path.
    Run({"1", "1", "none", "0", "8"}, program, std::move(env));
    ASSERT_TRUE(pipe_->Accept());
    Display* dpy = client_->Dpy();
    ASSERT_TRUE(WaitFor(
        dpy,
        [&] {
          win_ = FindByClass(dpy, client_->Root(), "TreskChat");
          return win_ != None && client_->Viewable(win_);
        },
        kWaitTimeout, "the TreskChat window to be mapped"));
    font_ = std::make_unique<ChatFont>(dpy);
    // Waiting for the three empty lines makes sure that the first drawing is finished before a
    // test sends any input.
    ExpectShows({"", "", ""});
    // No window manager runs in these tests, so the focus has to be set by hand for XTEST keys to
    // reach the window. The window must be viewable by now, as the server refuses the focus to one
    // that is not.
    XSetInputFocus(dpy, win_, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
  }

  // Waits until the window shows these lines.
  void ExpectShows(const Shown& want) {
    // Each poll overwrites this, so a failure message reports the difference found by the last
    // comparison.
    long diff = 0;
    EXPECT_TRUE(WaitFor(
        client_->Dpy(), [&] { return WindowShows(client_->Dpy(), win_, *font_, want, &diff); }, kWaitTimeout,
        "the TreskChat window to show " + ::testing::PrintToString(want)))
        << diff << " pixels differ";
  }

  // Presses button 2 over the window.
  void MiddleClick() {
    // XTEST buttons go to whatever lies under the pointer, so the pointer is first moved to a
    // point inside the window, given in root coordinates.
    auto g = client_->RootGeometry(win_);
    ASSERT_TRUE(g);
    MovePointer(client_->Dpy(), g->x + 20, g->y + 10);
    ClickButton(client_->Dpy(), 2);
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<FakeManagerEnd> pipe_;
  std::unique_ptr<ChatProcess> chat_;
  std::unique_ptr<ChatFont> font_;
  std::string dir_;
  Window win_ = None;
};

// The counts 0, 1, 4 and 7 lie around the 5 and 6 arguments that other tests start the program
// with. No pipe end listens here, yet the message is the refusal and not a pipe error, so the
// count has to be checked before the pipe is used.
TEST_F(ChatDirect, WrongArgumentCountIsRefused) {
  // Through a link: the message names the program by the name it was run as.
  std::string link = dir_ + "/talk";
  ASSERT_EQ(symlink(ChatProgram().c_str(), link.c_str()), 0);
  // regex_match must cover the whole of stderr, so any extra output fails the case. The name group
  // takes word characters only, so a message with the full path of the link instead of "talk"
  // would not match.
  const std::regex refusal(R"(\*(\w+) Version [0-9][^ ]* should only be executed by tresk!\n)");
  struct Case {
    std::vector<std::string> args;
    std::string program, name;
  };
  const Case cases[] = {
      {{}, ChatProgram(), "TreskChat"},
      {{"1", "1", "none", "0"}, ChatProgram(), "TreskChat"},
      {{"1", "1", "none", "0", "8", "x", "y"}, ChatProgram(), "TreskChat"},
      {{"1"}, link, "talk"},
  };
  for (const Case& c : cases) {
    ChatProcess& p = Run(c.args, c.program, {}, true);
    std::optional<ExitStatus> st = p.WaitExit();
    ASSERT_TRUE(st);
    EXPECT_EQ(*st, ExitedWith(1)) << c.args.size() + 1 << " arguments";
    std::smatch m;
    std::string err = p.Stderr();
    EXPECT_TRUE(std::regex_match(err, m, refusal)) << "stderr: " << err;
    // After a failed match m is empty, and there is no name to compare.
    if (m.size() > 1) {
      EXPECT_EQ(m[1], c.name);
    }
  }
}

TEST_F(ChatDirect, FailuresAtStartUp) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool listen;  // a pipe end is there to connect to
    std::string display;
    std::string message;
    ExitStatus status;
  };
  // The case without a listener stands first because Run would otherwise reuse the pipe end of an
  // earlier case. In the display case a listener is present, so the connect succeeds through the
  // listen queue even though nobody calls Accept, and the display is what fails. Pipe failures end
  // with status 0, a display failure with 1.
  const Case cases[] = {
      {"no socket for the pipe number", {"1", "1", "none", "0", "8"}, false, "", "Error calling module_pipe!\n",
       ExitedWith(0)},
      {"a pipe number that is no number", {"x1", "1", "none", "0", "8"}, true, "",
       "Error calling module_pipe!\n", ExitedWith(0)},
      {"a display that cannot be opened", {"1", "1", "none", "0", "8", "extra"}, true, ":9173",
       "*TreskChat: can't open display :9173", ExitedWith(1)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env;
    if (!c.display.empty()) env.push_back("DISPLAY=" + c.display);
    ChatProcess& p = Run(c.args, ChatProgram(), env, !c.listen);
    std::optional<ExitStatus> st = p.WaitExit();
    ASSERT_TRUE(st) << c.what;
    EXPECT_EQ(*st, c.status) << c.what;
    EXPECT_EQ(p.Stderr(), c.message) << c.what;
  }
}

TEST_F(ChatDirect, NoFontsAvailable) {
  // A font path with no fonts at all: neither helvetica nor fixed loads.
  std::string fonts = MakeTempDir("no-fonts");
  // A font directory needs a fonts.dir file, and its first line is the number of fonts; 0 makes
  // this a valid directory without any.
  WriteFile(fonts + "/fonts.dir", "0\n");
  // The X server opens the directory itself and may run as another user, so it must be readable by
  // everyone.
  chmod(fonts.c_str(), 0755);
  char* path[] = {fonts.data()};
  // The font path belongs to the server, not to this connection, so the change also applies to
  // TreskChat when it connects later.
  XSetFontPath(client_->Dpy(), path, 1);
  XSync(client_->Dpy(), False);
  ASSERT_EQ(XLoadQueryFont(client_->Dpy(), "fixed"), nullptr) << "fixed still loads";
  ChatProcess& p = Run({"1", "1", "none", "0", "8"});
  ASSERT_TRUE(pipe_->Accept());
  std::optional<ExitStatus> st = p.WaitExit();
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, ExitedWith(1));
  EXPECT_EQ(p.Stderr(), "*TreskChat: No fonts available\n");
}

TEST_F(ChatDirect, WindowPropertiesAndGeometry) {
  // Run through a link: names and command carry the path under TreskChat.
  std::string link = dir_ + "/talk";
  ASSERT_EQ(symlink(ChatProgram().c_str(), link.c_str()), 0);
  StartChat(link);
  std::string renamed = dir_ + "/TreskChat";
  EXPECT_EQ(client_->StringProperty(win_, "WM_NAME"), renamed);
  EXPECT_EQ(client_->StringProperty(win_, "WM_ICON_NAME"), renamed);
  // The length is given because the value contains NUL bytes: two names of 9 characters, each with
  // its terminator, make 20 bytes. Without it the string would end at the first NUL.
  EXPECT_EQ(client_->StringProperty(win_, "WM_CLASS"), std::string("TreskChat\0TreskChat\0", 20));
  // The pieces are separate literals so that a NUL followed by a digit is not read as one longer
  // octal escape. The 14 bytes are 1 for the end of the program name and 2 + 2 + 5 + 2 + 2 for the
  // five arguments.
  EXPECT_EQ(client_->StringProperty(win_, "WM_COMMAND"), renamed + std::string("\0" "1\0" "1\0" "none\0" "0\0" "8\0", 14));
  auto protocols = client_->AtomProperty(win_, "WM_PROTOCOLS");
  ASSERT_TRUE(protocols);
  EXPECT_EQ(*protocols, std::vector<Atom>{client_->Intern("WM_DELETE_WINDOW")});

  const ChatFont& f = *font_;
  int line = 3 * f.h + 8;
  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(client_->Dpy(), win_, &hints, &supplied));
  // An exact comparison: a further flag, such as one for a requested position, would fail the test
  // as well as a missing one.
  EXPECT_EQ(hints.flags, PMinSize | PMaxSize | PResizeInc | PBaseSize | PWinGravity);
  EXPECT_EQ(std::vector<int>({hints.min_width, hints.min_height, hints.max_width, hints.max_height}),
            std::vector<int>({1, line, 26 * f.w10, line}));
  // The width step is an integer division: with w10 = 72 the window grows by 7 pixels at a time.
  // Equal minimum and maximum heights above keep the height fixed.
  EXPECT_EQ(std::vector<int>({hints.width_inc, hints.height_inc, hints.base_width, hints.base_height}),
            std::vector<int>({f.w10 / 10, line, 1, line}));
  EXPECT_EQ(hints.win_gravity, NorthWestGravity);

  XWMHints* wm = XGetWMHints(client_->Dpy(), win_);
  ASSERT_NE(wm, nullptr);
  EXPECT_TRUE(wm->flags & InputHint);
  EXPECT_TRUE(wm->input);
  XFree(wm);

  auto g = client_->RootGeometry(win_);
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (RootRect{0, 0, static_cast<unsigned>(8 * f.w10), static_cast<unsigned>(line), 1}));
  auto attrs = client_->Attributes(win_);
  ASSERT_TRUE(attrs);
  // Nobody else selects events on it.
  EXPECT_EQ(attrs->all_event_masks, ExposureMask | ButtonPressMask | KeyPressMask);
}

TEST_F(ChatDirect, TypedLinesAreSentAndShown) {
  StartChat();
  Display* dpy = client_->Dpy();
  TypeText(dpy, "Exec touch /tmp/x");
  ExpectShows({"", "", "Exec touch /tmp/x"});
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Exec touch /tmp/x");
  ExpectShows({"Exec touch /tmp/x", "", ""});

  // BackSpace and Delete take the last character; on an empty line nothing.
  TypeText(dpy, "Raisex");
  // BackSpace turns "Raisex" into "Raise", the two typed letters make it "Raiseyz", and two
  // Deletes bring it back to "Raise".
  TypeKey(dpy, XK_BackSpace);
  TypeText(dpy, "yz");
  TypeKey(dpy, XK_Delete);
  TypeKey(dpy, XK_Delete);
  ExpectShows({"Exec touch /tmp/x", "", "Raise"});
  TypeKey(dpy, XK_KP_Enter);
  EXPECT_EQ(pipe_->NextText(), "Raise") << "keypad Enter sends too";

  // Return on an empty line (after a BackSpace that has nothing to take)
  // sends an empty command and leaves an empty top line.
  TypeKey(dpy, XK_BackSpace);
  TypeKey(dpy, XK_Return);
  std::optional<CommandMessage> empty = pipe_->ReadCommand();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Length, 0);
  ExpectShows({"", "", ""});
}

TEST_F(ChatDirect, LineStopsAt254TypedCharactersWithTheBell) {
  StartChat();
  // Has to exist before the typing starts, since bells rung earlier are not counted.
  BellCounter bells(server_->Display());
  Display* dpy = client_->Dpy();
  TypeText(dpy, std::string(250, 'm'));
  TypeText(dpy, "abcdefgh");
  TypeKey(dpy, XK_Return);
  // Of the 258 characters typed, the 250 and "abcd" make up the 254 that fit, while "efgh" is
  // refused with one bell each.
  EXPECT_EQ(pipe_->NextText(), std::string(250, 'm') + "abcd");
  EXPECT_TRUE(WaitFor([&] { return bells.Count() >= 4; }, kWaitTimeout, "4 bells for the 4 refused keys"));
  // The wait above ends as soon as there are 4 bells; this check catches a fifth that has arrived
  // by then.
  EXPECT_EQ(bells.Count(), 4);
}

TEST_F(ChatDirect, ErrorLineShownWithoutItsLineEndUntilTheNextCommand) {
  StartChat();
  std::string error = "Treskvane: in function ProcessNewStyle: <<ERROR>> bad style command: Foo";
  // Both packets travel over one stream, so the error line can appear only if TreskChat has read
  // past this one by exactly its length.
  pipe_->SendNewDesk(1);  // ignored
  pipe_->SendError(error + "\n");
  ExpectShows({"", error, ""});
  TypeText(client_->Dpy(), "Nop");
  ExpectShows({"", error, "Nop"});  // typing leaves the error line
  TypeKey(client_->Dpy(), XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Nop");
  ExpectShows({"Nop", "", ""});
}

TEST_F(ChatDirect, PasteFromPrimaryJoinsLinesWithCarriageReturn) {
  StartChat();
  Display* dpy = client_->Dpy();
  Window owner = client_->Create();
  Time now = CurrentTime;
  XSetSelectionOwner(dpy, XA_PRIMARY, owner, now);
  ASSERT_EQ(XGetSelectionOwner(dpy, XA_PRIMARY), owner);
  // Cut buffer 0 holds something else: it must not be used.
  XStoreBytes(dpy, "wrong", 5);
  TypeText(dpy, "Echo ");
  MiddleClick();
  Window requestor = None;
  Atom target = None;
  Atom property = ServeSelection(dpy, owner, "first\nsecond", &requestor, &target);
  ASSERT_NE(property, None);
  EXPECT_EQ(client_->AtomName(property), "VT_SELECTION");
  EXPECT_EQ(requestor, win_);
  EXPECT_EQ(client_->AtomName(target), "UTF8_STRING");
  // The test waits here so that Return is typed after the paste has been read.
  EXPECT_TRUE(WaitFor(dpy, [&] { return !client_->StringProperty(win_, "VT_SELECTION"); }, kWaitTimeout,
                      "TreskChat to delete VT_SELECTION after reading it"));
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Echo first\rsecond");
}

// An owner that has only Latin-1 STRING refuses UTF8_STRING: TreskChat asks
// again for STRING and turns the Latin-1 text into UTF-8; a UTF-8 selection
// arrives as it is.
TEST_F(ChatDirect, PasteOfLatin1AndUtf8SelectionsGivesUtf8) {
  StartChat();
  Display* dpy = client_->Dpy();
  Window owner = client_->Create();
  XSetSelectionOwner(dpy, XA_PRIMARY, owner, CurrentTime);
  TypeText(dpy, "Echo ");
  MiddleClick();
  XEvent ev;
  ASSERT_TRUE(WaitForEvent(
      dpy, [&](const XEvent& e) { return e.type == SelectionRequest && e.xselectionrequest.owner == owner; },
      kWaitTimeout, "the first SelectionRequest", &ev));
  ASSERT_EQ(client_->AtomName(ev.xselectionrequest.target), "UTF8_STRING");
  XEvent refuse{};
  // A SelectionNotify without a property is how an owner refuses a target.
  refuse.xselection.type = SelectionNotify;
  refuse.xselection.requestor = ev.xselectionrequest.requestor;
  refuse.xselection.selection = ev.xselectionrequest.selection;
  refuse.xselection.target = ev.xselectionrequest.target;
  refuse.xselection.property = None;
  refuse.xselection.time = ev.xselectionrequest.time;
  XSendEvent(dpy, refuse.xselection.requestor, False, 0, &refuse);
  XSync(dpy, False);
  Window requestor = None;
  Atom target = None;
  // The Latin-1 byte E9 has to come out as the two UTF-8 bytes C3 A9.
  ASSERT_NE(ServeSelection(dpy, owner, "caf\xE9 ", &requestor, &target), None);
  EXPECT_EQ(target, XA_STRING) << "asked again as STRING";
  MiddleClick();
  ASSERT_NE(ServeSelection(dpy, owner, "\xC5\xBDlu\xC5\xA5", &requestor, &target), None);
  // The second paste starts with UTF8_STRING again, so the earlier refusal was not remembered.
  // These bytes are UTF-8 already and must arrive without a second conversion.
  EXPECT_EQ(client_->AtomName(target), "UTF8_STRING");
  ASSERT_TRUE(WaitFor(dpy, [&] { return !client_->StringProperty(win_, "VT_SELECTION"); }, kWaitTimeout,
                      "TreskChat to read the second paste"));
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Echo caf\xC3\xA9 \xC5\xBDlu\xC5\xA5");
}

// A UTF-8 line is shown with the glyphs the text unit draws in TreskChat's
// font (through its font set, in a UTF-8 locale).
TEST_F(ChatDirect, Utf8LineIsShownInItsOwnScript) {
  StartChat(ChatProgram(), {"LC_ALL=C.UTF-8"});
  // The test process needs the UTF-8 locale too, because it draws the expected line with the same
  // text unit. The locale applies to the whole process, so it is set back to "C" at the end.
  setlocale(LC_ALL, "C.UTF-8");
  Display* dpy = client_->Dpy();
  Window owner = client_->Create();
  XSetSelectionOwner(dpy, XA_PRIMARY, owner, CurrentTime);
  const std::string text = "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xCE\xB1\xCE\xB2 \xD0\xB4\xD0\xB0";
  MiddleClick();
  Window requestor = None;
  Atom target = None;
  ASSERT_NE(ServeSelection(dpy, owner, text, &requestor, &target), None);
  TextFont* font = OpenTextFont(dpy, "helvetica");
  if (!font) font = OpenTextFont(dpy, "fixed");
  ASSERT_NE(font, nullptr);
  // The expected line: the text unit draws it in green on black.
  const int w = TextWidth(dpy, font, text.data(), static_cast<int>(text.size()));
  Pixmap pm = XCreatePixmap(dpy, client_->Root(), static_cast<unsigned>(w), static_cast<unsigned>(TextHeight(font)),
                            static_cast<unsigned>(DefaultDepth(dpy, DefaultScreen(dpy))));
  GC gc = XCreateGC(dpy, pm, 0, nullptr);
  // These are pixel values written directly, which stand for green and black on a visual with 8
  // bits each for red, green and blue.
  XSetForeground(dpy, gc, 0x00ff00);
  XSetBackground(dpy, gc, 0x000000);
  DrawImageText(dpy, pm, gc, font, 0, font->Ascent, text.data(), static_cast<int>(text.size()));
  XImage* want = XGetImage(dpy, pm, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(TextHeight(font)),
                           AllPlanes, ZPixmap);
  ASSERT_NE(want, nullptr);
  // The font set's ascent can differ from that of the plain font, so the strip to compare is
  // placed by the common baseline. With the baseline at 43 and an ascent of 12 it starts at y =
  // 31.
  const int top = font_->Baseline(3) - font->Ascent;
  EXPECT_TRUE(WaitFor(dpy, [&] {
    auto g = client_->Attributes(win_);
    // XGetImage fails for an area that reaches outside the window, so the window must be at least
    // as wide as the left margin and the text. The strip ends before the cursor, which stands 2
    // pixels after the text.
    if (!g || g->width < 2 + w) return false;
    // The text starts at x = 2 of the window, the line at its baseline.
    XImage* got = XGetImage(dpy, win_, 2, top, static_cast<unsigned>(w), static_cast<unsigned>(TextHeight(font)),
                            AllPlanes, ZPixmap);
    if (!got) return false;
    bool same = true;
    for (int y = 0; y < TextHeight(font) && same; y++)
      for (int x = 0; x < w && same; x++) same = XGetPixel(got, x, y) == XGetPixel(want, x, y);
    XDestroyImage(got);
    return same;
  }, kWaitTimeout, "the pasted Czech, Greek and Cyrillic line drawn by the text unit"));
  XDestroyImage(want);
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pm);
  FreeTextFont(dpy, font);
  setlocale(LC_ALL, "C");
}

// Keys of other scripts type UTF-8: two spare key codes made Greek alpha and
// Czech c-caron before TreskChat reads the keyboard map.
TEST_F(ChatDirect, TypedKeysOfOtherScriptsGiveUtf8) {
  Display* dpy = client_->Dpy();
  int min = 0, max = 0;
  XDisplayKeycodes(dpy, &min, &max);
  int per = 0;
  KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min), max - min + 1, &per);
  std::vector<int> spare;
  // Searches from the highest key code down for two codes without any symbol. The map holds per
  // entries for each code, counted from min: with per = 4, code min + 2 has entries 8 to 11.
  for (int code = max; code >= min && spare.size() < 2; code--) {
    bool empty = true;
    for (int i = 0; i < per; i++) empty = empty && map[(code - min) * per + i] == NoSymbol;
    if (empty) spare.push_back(code);
  }
  XFree(map);
  ASSERT_EQ(spare.size(), 2u) << "two unused key codes";
  KeySym alpha = XK_Greek_alpha, ccaron = XK_ccaron;
  XChangeKeyboardMapping(dpy, spare[0], 1, &alpha, 1);
  XChangeKeyboardMapping(dpy, spare[1], 1, &ccaron, 1);
  XSync(dpy, False);
  StartChat();
  TypeText(dpy, "Echo ");
  TypeKey(dpy, XK_Greek_alpha);
  TypeKey(dpy, XK_ccaron);
  // Takes back the first c-caron, which is the two bytes C4 8D. If just one byte went, a stray C4
  // would stay in front of the second c-caron and the sent text would differ.
  TypeKey(dpy, XK_BackSpace);
  TypeKey(dpy, XK_ccaron);
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Echo \xCE\xB1\xC4\x8D") << "BackSpace takes the whole c-caron";
}

TEST_F(ChatDirect, PasteFromCutBufferWhenNobodyOwnsPrimary) {
  StartChat();
  Display* dpy = client_->Dpy();
  // TreskChat is expected to fall back on cut buffer 0 only while PRIMARY has no owner, so this
  // must hold before the click.
  ASSERT_EQ(XGetSelectionOwner(dpy, XA_PRIMARY), None);
  XStoreBytes(dpy, "Exec a\nb", 8);
  XSync(dpy, False);
  MiddleClick();
  ExpectShows({"", "", "Exec a\rb"});
  ClickButton(dpy, 1);  // other buttons do nothing
  ClickButton(dpy, 3);
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), "Exec a\rb");
  EXPECT_EQ(client_->StringProperty(client_->Root(), "CUT_BUFFER0"), "Exec a\nb") << "the cut buffer stays";
}

TEST_F(ChatDirect, PasteFillsTheLineTo255Characters) {
  StartChat();
  Display* dpy = client_->Dpy();
  TypeText(dpy, std::string(250, 'w'));
  XStoreBytes(dpy, "abcdefgh", 8);
  XSync(dpy, False);
  MiddleClick();
  TypeKey(dpy, XK_Return);
  // A paste may fill the line to 255 characters, one more than typing allows: 250 typed and 5 of
  // the 8 pasted.
  EXPECT_EQ(pipe_->NextText(), std::string(250, 'w') + "abcde");
}

TEST_F(ChatDirect, LongSelectionArrivesInChunks) {
  StartChat();
  Display* dpy = client_->Dpy();
  // More than one 4096-byte chunk; only the first 255 characters fit.
  std::string big;
  // A repeating alphabet, unlike one repeated letter, also shows characters that are lost or out
  // of order.
  for (int i = 0; i < 5000; i++) big += static_cast<char>('a' + i % 26);
  Window owner = client_->Create();
  XSetSelectionOwner(dpy, XA_PRIMARY, owner, CurrentTime);
  MiddleClick();
  Window requestor = None;
  Atom target = None;
  ASSERT_NE(ServeSelection(dpy, owner, big, &requestor, &target), None);
  // The property must go away even though most of the text does not fit: the rest still has to be
  // read and thrown away.
  EXPECT_TRUE(WaitFor(dpy, [&] { return !client_->StringProperty(win_, "VT_SELECTION"); }, kWaitTimeout,
                      "TreskChat to read all of VT_SELECTION and delete it"));
  TypeKey(dpy, XK_Return);
  EXPECT_EQ(pipe_->NextText(), big.substr(0, 255));
}

TEST_F(ChatDirect, DeleteWindowEndsWithStatusZero) {
  StartChat();
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win_;
  ev.xclient.message_type = client_->Intern("WM_PROTOCOLS");
  ev.xclient.format = 32;
  // WM_DELETE_WINDOW travels as the first data item of a WM_PROTOCOLS message, the way a window
  // manager asks a client to close its window.
  ev.xclient.data.l[0] = static_cast<long>(client_->Intern("WM_DELETE_WINDOW"));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(client_->Dpy(), win_, False, 0, &ev);
  XSync(client_->Dpy(), False);
  std::optional<ExitStatus> st = chat_->WaitExit();
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, ExitedWith(0));
  EXPECT_EQ(chat_->Stderr(), "");
}

TEST_F(ChatDirect, DeadPipeWhenTheManagerEndGoes) {
  StartChat();
  // TreskChat now reads the end of its pipe while its X connection still works, so the pipe alone
  // causes the exit.
  pipe_->Close();
  std::optional<ExitStatus> st = chat_->WaitExit();
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, ExitedWith(0));
  EXPECT_EQ(chat_->Stderr(), "TreskChat: dead pipe\n");
}

TEST_F(ChatDirect, DeadPipeWhenTheXConnectionIsLost) {
  StartChat();
  // The test's own connection is closed first, since losing the server under it would by default
  // end the test process. The pipe end stays open, so the lost X connection alone makes TreskChat
  // stop. TearDown finds both pointers empty and does nothing more with them.
  client_.reset();
  server_.reset();  // the X server goes away
  std::optional<ExitStatus> st = chat_->WaitExit();
  ASSERT_TRUE(st);
  EXPECT_EQ(*st, ExitedWith(0));
  EXPECT_EQ(chat_->Stderr(), "TreskChat: dead pipe\n");
}

// ---- TreskChat started by the manager -----------------------------------

class ChatModule : public WmTest {
 protected:
  void Start() {
    RequireXTest(client().Dpy());
    // Smart placement: a window without a position would otherwise wait for
    // the user to place it by hand.
    StartManager("Style \"TreskChat\" SmartPlacement, Sticky\nModule TreskChat\n", probe_);
    Display* dpy = client().Dpy();
    ASSERT_TRUE(WaitFor(
        dpy,
        [&] {
          win_ = FindByClass(dpy, client().Root(), "TreskChat");
          return win_ != None && client().Viewable(win_);
        },
        kWaitTimeout, "the TreskChat window started by \"Module TreskChat\" to be mapped"));
    font_ = std::make_unique<ChatFont>(dpy);
    auto g = client().RootGeometry(win_);
    ASSERT_TRUE(g);
    MovePointer(dpy, g->x + 20, g->y + 10);
    XSetInputFocus(dpy, win_, RevertToPointerRoot, CurrentTime);
    // The focus passes through the server and the manager may act on it too, so typing waits until
    // the window really has it; keys sent earlier could go elsewhere.
    ASSERT_TRUE(WaitFor(dpy, [&] { return client().Focus() == win_; }, kWaitTimeout, "TreskChat to have the focus"));
  }

  void ExpectShows(const Shown& want) {
    long diff = 0;
    EXPECT_TRUE(WaitFor(
        client().Dpy(), [&] { return WindowShows(client().Dpy(), win_, *font_, want, &diff); }, kWaitTimeout,
        "the TreskChat window to show " + ::testing::PrintToString(want)))
        << diff << " pixels differ";
  }

  ProbeModule probe_{"chat-probe"};
  std::unique_ptr<ChatFont> font_;
  Window win_ = None;
};

TEST_F(ChatModule, StartedByNameWithItsWindowFramed) {
  Start();
  EXPECT_EQ(client().StringProperty(win_, "WM_NAME"), ChatProgram()) << "found in the build's module folder";
  EXPECT_EQ(client().StringProperty(win_, "WM_CLASS"), std::string("TreskChat\0TreskChat\0", 20));
  // A reparenting manager puts a client into a frame window, so the parent of a framed window is
  // no longer the root.
  EXPECT_NE(client().Parent(win_), client().Root()) << "the manager frames the talk window";
}

TEST_F(ChatModule, TypedCommandRuns) {
  Start();
  Display* dpy = client().Dpy();
  // The path is typed key by key, so together with "Exec touch " it must stay within the 254
  // characters a typed line can hold.
  std::string file = MakeTempDir("chat-exec") + "/made-by-chat";
  TypeText(dpy, "Exec touch " + file);
  TypeKey(dpy, XK_Return);
  EXPECT_TRUE(WaitFor([&] { return access(file.c_str(), F_OK) == 0; }, kWaitTimeout, "Exec to create " + file));
  ExpectShows({"Exec touch " + file, "", ""});
}

TEST_F(ChatModule, TypedDeskCommandSwitchesTheDesk) {
  Start();
  Display* dpy = client().Dpy();
  // Set before the command is typed, so that an earlier desk packet is not taken for its result.
  size_t mark = probe_.Mark();
  TypeText(dpy, "Desk 0 1");
  TypeKey(dpy, XK_Return);
  EXPECT_GE(probe_.WaitForLine(
                mark, [](const ProbeLine& l) { return l.type == "PKT_NEW_DESK" && l.words == std::vector<uint32_t>{1}; },
                "PKT_NEW_DESK 1"),
            0);
  // The talk window is sticky, so it is still there to show the line.
  ExpectShows({"Desk 0 1", "", ""});
}

TEST_F(ChatModule, ErrorOfATypedCommandShownUntilTheNextCommand) {
  Start();
  Display* dpy = client().Dpy();
  // These two messages are the expected result of the bad commands typed below, so they are
  // allowed on the manager's stderr.
  wm().AllowStderr("bad style command");
  wm().AllowStderr("No such module");
  for (const std::string command : {"Style x Foo", "NoSuchCommandAnywhere"}) {
    size_t mark = probe_.Mark();
    TypeText(dpy, command);
    TypeKey(dpy, XK_Return);
    long at = probe_.WaitForType(mark, "PKT_ERROR");
    ASSERT_GE(at, 0) << command;
    // The probe receives the error packet as well, so the expected line is taken from there
    // instead of repeating the manager's wording. The packet's text ends with a newline that the
    // window does not show, hence the pop_back.
    std::string error = probe_.Lines()[static_cast<size_t>(at)].text;
    ASSERT_FALSE(error.empty());
    ASSERT_EQ(error.back(), '\n') << error;
    error.pop_back();
    ExpectShows({command, error, ""});

    // A harmless command has to clear the error line, which also leaves the window ready for the
    // next bad command of the loop.
    TypeText(dpy, "Nop");
    TypeKey(dpy, XK_Return);
    ExpectShows({"Nop", "", ""});
  }
}

TEST_F(ChatModule, PastedLinesRunAsOneCommand) {
  Start();
  Display* dpy = client().Dpy();
  std::string dir = MakeTempDir("chat-paste");
  auto g = client().RootGeometry(win_);
  ASSERT_TRUE(g);

  // Nobody owns PRIMARY: cut buffer 0 is pasted.
  ASSERT_EQ(XGetSelectionOwner(dpy, XA_PRIMARY), None);
  std::string cut = "Exec touch " + dir + "/from-cut-buffer";
  XStoreBytes(dpy, cut.data(), static_cast<int>(cut.size()));
  XSync(dpy, False);
  MovePointer(dpy, g->x + 20, g->y + 10);
  ClickButton(dpy, 2);
  TypeKey(dpy, XK_Return);
  EXPECT_TRUE(WaitFor([&] { return access((dir + "/from-cut-buffer").c_str(), F_OK) == 0; }, kWaitTimeout,
                      "the pasted cut buffer to run"));

  // A two-line PRIMARY selection: the newline arrives as a carriage return,
  // so the shell gets one line and makes a file with a CR in its name.
  Window owner = client().Create();
  XSetSelectionOwner(dpy, XA_PRIMARY, owner, CurrentTime);
  // PRIMARY has an owner now, so the same click has to fetch the selection and not the cut buffer,
  // which still holds the first command.
  ClickButton(dpy, 2);
  Window requestor = None;
  Atom target = None;
  ASSERT_NE(ServeSelection(dpy, owner, "Exec touch " + dir + "/first\nsecond", &requestor, &target), None);
  ASSERT_TRUE(WaitFor(dpy, [&] { return !client().StringProperty(win_, "VT_SELECTION"); }, kWaitTimeout,
                      "TreskChat to take the selection"));
  TypeKey(dpy, XK_Return);
  EXPECT_TRUE(WaitFor([&] { return access((dir + "/first\rsecond").c_str(), F_OK) == 0; }, kWaitTimeout,
                      "the file \"first\\rsecond\" made by the pasted line"));
}

TEST_F(ChatModule, EndsWithDeadPipeWhenTheManagerIsKilled) {
  Start();
  // SIGKILL leaves the manager no chance to close its modules in order; the kernel closes its end
  // of the pipe, and TreskChat has to notice that by itself.
  wm().Signal(SIGKILL);
  ASSERT_TRUE(wm().WaitExit());
  // TreskChat may outlive the manager for a moment, so its message can reach the shared stderr
  // after the manager's exit and has to be waited for.
  EXPECT_TRUE(WaitFor([&] { return wm().CountInStderr("TreskChat: dead pipe\n") == 1; }, kWaitTimeout,
                      "\"TreskChat: dead pipe\" on stderr"))
      << wm().Stderr();
}

}  // namespace

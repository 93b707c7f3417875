// treskchat.cpp: TreskChat, the talk module: start-up (arguments, pipe,
// display, font, colours, window), the loop over X events and module packets
// (My_XNextEvent), the key and button handling and DeadPipe. The window and
// drawing are chat/window.*, the line editing chat/editing.*.
#include "chat/treskchat.h"

#include <X11/Xutil.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chat/editing.h"
#include "chat/window.h"
#include "lib/modlib.h"
#include "lib/packets.h"
#include "lib/text.h"
#include "lib/utf8logic.h"
#include "lib/transport.h"

#ifndef TRESKCHAT_VERSION
#define TRESKCHAT_VERSION "unknown"
#endif

const char *font_string = "helvetica";
const char *ForeColor = "green";
const char *BackColor = "black";
const char *display_name = nullptr;
std::string MyName;

char Text[CHAT_LINE_SIZE];
int pos = 0;
char previous_line[CHAT_LINE_SIZE];
char last_error[CHAT_LINE_SIZE];

int fd[2] = {-1, -1};
int miss_counter = 0;

Display *dpy = nullptr;
int screen = 0;
Window Root = None;
Window win = None;
GC gc = nullptr;
TextFont *font = nullptr;
Atom wm_del_win = None;
ChatLayout layout;

void DeadPipe(int) {
  // Also runs as a signal handler: only async-signal-safe calls here.
  static const char msg[] = "TreskChat: dead pipe\n";
  ssize_t ignored = write(2, msg, sizeof(msg) - 1);
  (void)ignored;
  _exit(0);
}

namespace {

// A lost X connection ends the module the way a lost pipe does.
int XConnectionLost(Display *) {
  DeadPipe(0);
  return 0;
}

// One packet from the manager; only PKT_ERROR is used.
void ReadModuleInput() {
  uint32_t header[HEADER_SIZE];
  uint32_t *body = nullptr;
  if (ReadTreskPacket(fd[1], header, &body) <= 0) return;
  if (header[1] == PKT_ERROR) {
    ErrorLineFromBody(body, header[2] - HEADER_SIZE, last_error);
    // The Expose events this makes redraw the whole window.
    XClearArea(dpy, win, 0, 0, 0, 0, True);
  }
  free(body);
}

// The next X event in *event, serving the pipe while the X connection is
// quiet. Returns false when it returned without an event.
bool My_XNextEvent(XEvent *event) {
  if (XPending(dpy)) {
    XNextEvent(dpy, event);
    return true;
  }
  int x_fd = ConnectionNumber(dpy);
  fd_set in;
  FD_ZERO(&in);
  FD_SET(x_fd, &in);
  FD_SET(fd[1], &in);
  // Only the two descriptors in the set: a wider count would make select read
  // past the end of the set.
  if (select(std::max(x_fd, fd[1]) + 1, &in, nullptr, nullptr, nullptr) < 0) return false;
  if (FD_ISSET(x_fd, &in)) {
    if (XPending(dpy)) {
      XNextEvent(dpy, event);
      miss_counter = 0;
      return true;
    }
    if (++miss_counter > 100) DeadPipe(0);
  }
  if (FD_ISSET(fd[1], &in)) ReadModuleInput();
  return false;
}

void HandleKey(XKeyEvent *key) {
  char buffer[CHAT_KEY_BYTES + 1];
  KeySym sym = NoSymbol;
  int n = LookupKey(key, buffer, CHAT_KEY_BYTES, &sym);
  switch (ClassifyKey(sym)) {
    case ChatKey::Erase:
      EraseLast(Text, &pos);
      break;
    case ChatKey::Send:
      SendText(fd, Text, 0);
      last_error[0] = '\0';
      memcpy(previous_line, Text, sizeof(previous_line));
      pos = 0;
      Text[0] = '\0';
      DrawWindow(true);
      break;
    case ChatKey::Insert:
      if (!InsertTyped(Text, &pos, buffer, n)) XBell(dpy, 0);
      break;
  }
  DrawWindow(false);
}

[[noreturn]] void Loop() {
  pos = 0;
  Text[0] = '\0';
  XEvent event;
  for (;;) {
    if (!My_XNextEvent(&event)) continue;
    // The input method sees every event first (compose sequences, pre-edit).
    if (XFilterEvent(&event, None)) continue;
    switch (event.type) {
      case KeyPress:
        HandleKey(&event.xkey);
        break;
      case ButtonPress:
        if (event.xbutton.button == Button2) request_selection(event.xbutton.time);
        break;
      case Expose:
        DrawWindow(true);
        break;
      case SelectionNotify:
        if (event.xselection.property == None)
          SelectionRefused(event.xselection);
        else
          paste_primary(event.xselection.requestor, event.xselection.property, true);
        break;
      case ClientMessage:
        if (event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == wm_del_win)
          exit(0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  MyName = "*" + BaseName(argv[0]);
  if (!ChatArgCountValid(argc)) {
    fprintf(stderr, "%s Version %s should only be executed by tresk!\n", MyName.c_str(),
            TRESKCHAT_VERSION);
    exit(1);
  }

  // The window's name and command carry the program path under its own name.
  static std::string path = RenamedProgramPath(argv[0], "TreskChat");
  argv[0] = path.data();
  MyName = "*TreskChat";

  signal(SIGPIPE, DeadPipe);
  InitTextLocale();

  int number = ParsePipeNumber(argv[1]);
  if (number < 0 || module_pipe(fd, number) != 0) {
    fprintf(stderr, "Error calling module_pipe!\n");
    exit(0);
  }

  dpy = XOpenDisplay(display_name);
  if (dpy == nullptr) {
    fprintf(stderr, "%s: can't open display %s", MyName.c_str(), XDisplayName(display_name));
    exit(1);
  }
  XSetIOErrorHandler(XConnectionLost);
  screen = DefaultScreen(dpy);
  Root = RootWindow(dpy, screen);
  if (Root == None) {
    fprintf(stderr, "%s: Screen %d is not valid ", MyName.c_str(), screen);
    exit(1);
  }

  wm_del_win = XInternAtom(dpy, "WM_DELETE_WINDOW", False);

  if (!LoadChatFont()) {
    fprintf(stderr, "%s: No fonts available\n", MyName.c_str());
    exit(1);
  }

  unsigned long fore = GetColor(ForeColor);
  unsigned long back = GetColor(BackColor);
  CreateChatWindow(path.c_str(), argv, argc, fore, back);

  previous_line[0] = '\0';
  last_error[0] = '\0';
  XMapWindow(dpy, win);
  Loop();
}

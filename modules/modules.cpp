// modules.cpp: the module slots. executeModule starts a program with its own
// socket; the main loop accepts its connection (ServeModules), and
// HandleModuleInput cuts command messages out of what the module sends and
// runs them. KillModule, KillModuleByName and ClosePipes close slots.
#include "modules/modules.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/config.h"
#include "core/check.h"
#include "commands/modconfig.h"
#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/ewmh.h"
#include "core/globals.h"
#include "core/guards.h"
#include "core/shutdown.h"
#include "core/spawn.h"
#include "lib/iconfile.h"
#include "lib/packets.h"
#include "lib/safemalloc.h"
#include "lib/transport.h"
#include "modules/broadcast.h"
#include "modules/control.h"
#include "winops/grab.h"

extern char **environ;

int npipes = 0;
int module_slots_end = 0;
int *readPipes = nullptr;
int *writePipes = nullptr;
int *pipeOn = nullptr;
uint32_t *PipeMask = nullptr;
char **pipeName = nullptr;
PacketQueueItem **pipeQueue = nullptr;

namespace {

// What a slot holds besides the arrays above.
struct SlotState {
  int Listener = -1;      // listening socket until the module connects
  int Number = 0;         // pipe number (names the socket)
  pid_t Pid = 0;          // the started program
  unsigned Generation = 0;  // raised by every KillModule
  std::string Input;      // bytes received that do not make a whole message yet
};

std::vector<SlotState> slots;

int temp_pipe_index = 0;

// Most bytes taken from one module per wake-up, so that a module that floods
// commands cannot keep the loop from the X connection and the other modules.
constexpr size_t kReadChunk = 4096;

bool ValidSlot(int i) { return i >= 0 && i < npipes; }

void Accept(int i) {
  SlotState &s = slots[i];
  int fd;
  uid_t uid;
  switch (tresk_accept(s.Listener, &fd, &uid)) {
    case ACCEPT_AGAIN:
      return;
    case ACCEPT_FOREIGN:
      // Someone else got to the socket: refuse them, keep waiting for ours.
      tresk_msg(ERR, "executeModule", "refused a connection from uid %ld to module %s",
                static_cast<long>(uid), pipeName[i] ? pipeName[i] : "");
      return;
    case ACCEPT_FAILED:
      tresk_msg(ERR, "executeModule", "module %s: accept failed: %s",
                pipeName[i] ? pipeName[i] : "", strerror(errno));
      KillModule(i);
      return;
    default:
      break;
  }
  close(s.Listener);
  s.Listener = -1;
  tresk_pipe_unlink(s.Number);
  if (fd >= MODULE_FD_LIMIT) {
    close(fd);
    tresk_msg(ERR, "executeModule", "Too many Accessories!");
    KillModule(i);
    return;
  }
  readPipes[i] = writePipes[i] = fd;
}

}  // namespace

void initModules() {
  npipes = std::min(GetFdWidth(), MODULE_FD_LIMIT);
  readPipes = static_cast<int *>(safemalloc(sizeof(int) * npipes));
  writePipes = static_cast<int *>(safemalloc(sizeof(int) * npipes));
  pipeOn = static_cast<int *>(safemalloc(sizeof(int) * npipes));
  PipeMask = static_cast<uint32_t *>(safemalloc(sizeof(uint32_t) * npipes));
  pipeName = static_cast<char **>(safemalloc(sizeof(char *) * npipes));
  pipeQueue = static_cast<PacketQueueItem **>(safemalloc(sizeof(PacketQueueItem *) * npipes));
  slots.assign(npipes, SlotState());
  module_slots_end = 0;
  for (int i = 0; i < npipes; i++) {
    readPipes[i] = writePipes[i] = -1;
    pipeOn[i] = -1;
    PipeMask[i] = PKT_ALL_TYPES;
    pipeName[i] = nullptr;
    pipeQueue[i] = nullptr;
  }
  if (tresk_pipe_dir_create() != 0)
    tresk_msg(ERR, "initModules", "cannot make the module socket directory: %s", strerror(errno));
}

bool ModuleSlotFree(int i) {
  return ValidSlot(i) && writePipes[i] < 0 && slots[i].Listener < 0;
}

int AdoptModuleConnection(int fd, const char *name) {
  int slot = -1;
  for (int i = 0; i < npipes && fd < MODULE_FD_LIMIT; i++) {
    if (ModuleSlotFree(i)) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    close(fd);
    tresk_msg(ERR, "executeModule", "Too many Accessories!");
    return -1;
  }
  SlotState &s = slots[slot];
  s.Listener = -1;
  s.Number = 0;
  s.Pid = 0;
  s.Input.clear();
  readPipes[slot] = writePipes[slot] = fd;
  pipeOn[slot] = -1;
  PipeMask[slot] = PKT_ALL_TYPES;
  pipeQueue[slot] = nullptr;
  pipeName[slot] = stripcpy(name);
  if (slot + 1 > module_slots_end) module_slots_end = slot + 1;
  return slot;
}

int AddModuleFds(fd_set *in_fdset, fd_set *out_fdset) {
  int width = AddControlFds(in_fdset);
  auto add = [&width](int fd, fd_set *set) {
    if (fd < 0 || fd >= MODULE_FD_LIMIT) return;
    FD_SET(fd, set);
    if (fd >= width) width = fd + 1;
  };
  for (int i = 0; i < npipes; i++) {
    add(slots[i].Listener, in_fdset);
    add(readPipes[i], in_fdset);
    if (pipeQueue[i] != nullptr && pipeOn[i] > 0) add(writePipes[i], out_fdset);
  }
  return width;
}

void ServeModules(const fd_set *in_fdset, const fd_set *out_fdset) {
  auto ready = [](int fd, const fd_set *set) {
    return fd >= 0 && fd < MODULE_FD_LIMIT && FD_ISSET(fd, set);
  };
  ServeControl(in_fdset);
  for (int i = 0; i < npipes; i++) {
    // Every descriptor here is non-blocking, so a descriptor number that was
    // closed and reused meanwhile costs one fruitless call at most.
    if (ready(slots[i].Listener, in_fdset)) Accept(i);
    if (ready(readPipes[i], in_fdset)) HandleModuleInput(i);
    if (ready(writePipes[i], out_fdset)) FlushQueue(i);
  }
}

void HandleModuleInput(int channel) {
  if (!ValidSlot(channel) || readPipes[channel] < 0) return;
  char chunk[kReadChunk];
  ssize_t n = read(readPipes[channel], chunk, sizeof(chunk));
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    KillModule(channel);
    return;
  }
  slots[channel].Input.append(chunk, static_cast<size_t>(n));

  const unsigned generation = slots[channel].Generation;
  for (;;) {
    // A command may kill this module or re-enter the loop (Wait), which
    // serves this slot again: take each message out of the buffer before it
    // runs and look at the slot afresh after it.
    if (slots[channel].Generation != generation) return;
    std::string &input = slots[channel].Input;
    CommandMessage msg;
    long used = DecodeCommandMessage(input.data(), input.size(), &msg);
    if (used == MESSAGE_BAD) {
      int32_t length;
      memcpy(&length, input.data() + 4, 4);
      tresk_msg(ERR, "HandleModuleInput", "module %s sent a command of length %d: closed",
                pipeName[channel] ? pipeName[channel] : "", length);
      KillModule(channel);
      return;
    }
    if (used == MESSAGE_INCOMPLETE) {
      // A module that has sent a valid length word has spoken.
      if (input.size() >= 8) pipeOn[channel] = 1;
      return;
    }
    input.erase(0, static_cast<size_t>(used));
    if (msg.Length > MAX_MODULE_COMMAND)
      tresk_msg(ERR, "HandleModuleInput", "1: Module command is too big (%d)", msg.Length);
    if (slots[channel].Generation != generation) return;
    pipeOn[channel] = 1;
    if (msg.Continue == MODULE_FINISHED) KillModule(channel);
    RunModuleMessage(static_cast<Window>(msg.Window), channel, msg.Text);
  }
}

void RunModuleMessage(Window w, int channel, char *text) {
  if (text[0] == '\0') return;
  if (text[0] == '*') {
    AddToModList(text);
    return;
  }
  if (strncasecmp(text, "KillMe", 6) == 0) {
    KillModule(channel);
    return;
  }

  const unsigned generation = slots[channel].Generation;
  ManagedWindow *tmp_win = nullptr;
  XPointer data;
  if (w != None && XFindContext(dpy, w, TreskContext, &data) != XCNOENT)
    tmp_win = reinterpret_cast<ManagedWindow *>(data);
  else
    w = None;

  memset(&Event, 0, sizeof(Event));
  Event.xbutton.type = strncasecmp(text, "popup", 5) == 0 ? ButtonPress : ButtonRelease;
  Event.xbutton.display = dpy;
  Event.xbutton.window = w;
  Event.xbutton.root = Scr.RootWindow;
  Event.xbutton.subwindow = None;
  Event.xbutton.time = lastTimestamp;
  Event.xbutton.x_root = tmp_win ? tmp_win->FrameX : 0;
  Event.xbutton.y_root = tmp_win ? tmp_win->FrameY : 0;
  Event.xbutton.button = 1;
  Event.xbutton.same_screen = True;
  Window context_window = w;
  Context = GetContext(tmp_win, &Event, &context_window);
  // A module's command may run in a nested loop while a file is read; its
  // problems are not that file's.
  const ConfigPlace *outer = SetConfigPlace(nullptr);
  ExecuteFunction(text, tmp_win, &Event, Context, channel);
  SetConfigPlace(outer);
  if (ValidSlot(channel) && slots[channel].Generation == generation && writePipes[channel] >= 0) {
    // The answer means the command's effects are there for whoever looks:
    // flushed requests are not enough, the server may serve the module's
    // next query before the requests it has not read yet.
    if (dpy != nullptr && !x_connection_lost) {
      EwmhFlush();
      XSync(dpy, False);
    }
    SendPacket(channel, PKT_COMMAND_DONE, 1, 0);
  }
}

void ModuleChildExited(pid_t pid) {
  if (pid <= 0) return;
  for (int i = 0; i < npipes; i++) {
    if (slots[i].Pid != pid) continue;
    slots[i].Pid = 0;
    if (slots[i].Listener >= 0) KillModule(i);  // it never connected
  }
}

void KillModule(int channel) {
  if (!ValidSlot(channel)) return;
  SlotState &s = slots[channel];
  if (readPipes[channel] >= 0) close(readPipes[channel]);
  if (writePipes[channel] >= 0 && writePipes[channel] != readPipes[channel])
    close(writePipes[channel]);
  if (s.Listener >= 0) {
    close(s.Listener);
    tresk_pipe_unlink(s.Number);
  }
  readPipes[channel] = writePipes[channel] = -1;
  pipeOn[channel] = -1;
  PipeMask[channel] = PKT_ALL_TYPES;
  while (pipeQueue[channel] != nullptr) DeleteQueueBuff(channel);
  free(pipeName[channel]);
  pipeName[channel] = nullptr;
  s.Listener = -1;
  s.Pid = 0;
  s.Input.clear();
  s.Generation++;
  while (module_slots_end > 0 && slots[module_slots_end - 1].Listener < 0 &&
         writePipes[module_slots_end - 1] < 0)
    module_slots_end--;
}

void KillModuleByName(const char *name) {
  if (name == nullptr) return;
  for (int i = 0; i < npipes; i++) {
    if (pipeName[i] != nullptr && matchWildcards(name, pipeName[i])) KillModule(i);
  }
}

std::vector<pid_t> ModulePids() {
  std::vector<pid_t> pids;
  for (int i = 0; i < npipes; i++)
    if (ValidSlot(i) && slots[i].Pid > 0) pids.push_back(slots[i].Pid);
  return pids;
}

void ClosePipes() {
  CloseControlSocket();
  for (int i = 0; i < npipes; i++) KillModule(i);
  tresk_pipe_dir_remove();
}

void DeadPipe(int) { signal(SIGPIPE, DeadPipe); }

TRESK_HANDLER(module_zapper) {
  char *pattern = nullptr;
  GetNextToken(action, &pattern);
  if (pattern == nullptr) return;
  KillModuleByName(pattern);
  free(pattern);
}

namespace {

// Says in words what was looked for, then gives the error modules know.
void ReportNoSuchModule(const char *name) {
  std::string where = ModuleSearchText(ModulePath);
  if (desperate)
    tresk_msg(INFO, "executeModule",
              "'%s' is not a command, a function or a module (modules are looked for in %s)",
              name, where.c_str());
  else
    tresk_msg(INFO, "executeModule", "module '%s' not found in %s", name, where.c_str());
  tresk_msg(ERR, "executeModule", "No such module %s%s", ModulePath ? ModulePath : "", name);
}

// Starts path with argv; 0 or the errno of the failed start.
int SpawnModule(const char *path, char *const argv[], pid_t *pid) {
  // Only the standard descriptors go to the module; it opens its own socket
  // by number.
  return SpawnProgram(path, argv, true, -1, pid);
}

}  // namespace

TRESK_HANDLER(executeModule) {
  if (eventp == nullptr || eventp->type != KeyPress) UngrabEm();
  if (action == nullptr) return;
  Window client = tmp_win ? tmp_win->ClientWindow : None;
  *Module = 0;  // no waiting for the buttons to come up after a module start

  char *name_text = nullptr;
  const char *rest = GetNextToken(action, &name_text);
  const MallocString name_owner(name_text);
  const char *name = name_text;
  if (!CheckOnly) fprintf(stderr, "*findIconFile: %s\n", name ? name : "");
  const MallocString path_owner(findIconFile(name, ModulePath, ICON_FILE_EXECUTABLE));
  char *path = path_owner.get();
  if (path == nullptr || name == nullptr || *name == '\0') {
    if (name != nullptr && *name != '\0') ReportNoSuchModule(name);
    return;
  }
  // The module exists; a check starts nothing.
  if (CheckOnly) return;

  int slot = -1;
  for (int i = 0; i < npipes; i++) {
    if (ModuleSlotFree(i)) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    tresk_msg(ERR, "executeModule", "Too many Accessories!");
    return;
  }

  temp_pipe_index++;
  int fds[2];
  if (tresk_pipe(fds, temp_pipe_index) != 0) {
    fputs("Failed to open pipe to module!", stderr);
    return;
  }
  if (fds[0] >= MODULE_FD_LIMIT) {
    // Its connection could never be watched.
    close(fds[0]);
    tresk_pipe_unlink(temp_pipe_index);
    tresk_msg(ERR, "executeModule", "Too many Accessories!");
    return;
  }

  pipeName[slot] = stripcpy(name);
  SlotState &s = slots[slot];
  s.Listener = fds[0];
  s.Number = temp_pipe_index;
  if (slot + 1 > module_slots_end) module_slots_end = slot + 1;
  s.Input.clear();
  readPipes[slot] = writePipes[slot] = -1;  // set when the module connects
  pipeOn[slot] = -1;
  PipeMask[slot] = PKT_ALL_TYPES;
  pipeQueue[slot] = nullptr;
  if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) == -1)
    tresk_msg(ERR, "executeModule", "module close-on-exec failed");

  char number[16], window_arg[24], context_arg[24];
  snprintf(number, sizeof(number), "%d", temp_pipe_index);
  snprintf(window_arg, sizeof(window_arg), "%lx", static_cast<unsigned long>(client));
  snprintf(context_arg, sizeof(context_arg), "%lx", context);
  std::vector<char *> args = {path, number, number,
                              const_cast<char *>(tresk_file ? tresk_file : "none"), window_arg,
                              context_arg};
  std::vector<char *> tokens;
  while (tokens.size() < 14) {
    char *token = nullptr;
    rest = GetNextToken(rest, &token);
    if (token == nullptr || *token == '\0') {
      free(token);
      break;
    }
    tokens.push_back(token);
    args.push_back(token);
  }
  args.push_back(nullptr);

  pid_t pid = 0;
  int rc = SpawnModule(path, args.data(), &pid);
  if (rc == 0) {
    s.Pid = pid;
    fprintf(stderr, "Spawned module %s\n", path);
  } else {
    // Nothing will ever connect: give the slot back now.
    tresk_msg(ERR, "executeModule", "cannot start module %s: %s", path, strerror(rc));
    KillModule(slot);
  }
  for (char *token : tokens) free(token);
}

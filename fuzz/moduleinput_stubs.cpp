// moduleinput_stubs.cpp: what modules/modules.cpp needs from the rest of the
// manager, for the module-input fuzz target: the globals it names, and
// stand-ins for running a command, starting a program, queueing packets and
// the X context look-up.
// No command really runs here: the stand-in of ExecuteFunction only checks
// the text it is handed and models the two things a real command can do to
// the slot (close it, as KillModule does, or re-enter the loop, as Wait does).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "commands/config.h"
#include "commands/functions.h"
#include "commands/modconfig.h"
#include "commands/settings.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/screen.h"
#include "core/spawn.h"
#include "lib/packets.h"
#include "modules/broadcast.h"
#include "modules/modules.h"
#include "winops/grab.h"

Display *dpy = nullptr;
XEvent Event;
XContext TreskContext = 0;
Time lastTimestamp = 0;
unsigned long Context = 0;
char *ModulePath = nullptr;
char *tresk_file = nullptr;
ScreenState Scr;

size_t fuzz_commands_run = 0;

int XFindContext(Display *, XID, XContext, XPointer *) { return XCNOENT; }

unsigned long GetContext(ManagedWindow *, XEvent *, Window *w) {
  if (w) *w = None;
  return C_ROOT;
}

void ExecuteFunction(char *Action, ManagedWindow *, XEvent *, unsigned long, int Module) {
  static int depth = 0;
  size_t len = strlen(Action);
  if (len > static_cast<size_t>(MAX_MODULE_COMMAND)) __builtin_trap();
  fuzz_commands_run++;
  if (strncmp(Action, "KillModule", 10) == 0) {
    KillModule(Module);
  } else if (strncmp(Action, "Wait", 4) == 0 && depth < 3) {
    depth++;
    HandleModuleInput(Module);
    depth--;
  }
}

void SendPacket(int module, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                uint32_t, uint32_t) {
  if (module < 0 || module >= npipes) __builtin_trap();
}
void FlushQueue(int) {}
void DeleteQueueBuff(int module) { pipeQueue[module] = nullptr; }
void AddToModList(const char *line) {
  if (line == nullptr || line[0] != '*') __builtin_trap();
}
void UngrabEm() {}

// No program is ever started from a harness.
int SpawnProgram(const char *, char *const[], bool, int, int *pid) {
  if (pid) *pid = 0;
  return EPERM;
}

void tresk_msg(int, const char *id, const char *msg, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, msg);
  vsnprintf(buf, sizeof buf, msg, ap);
  va_end(ap);
  (void)id;
}

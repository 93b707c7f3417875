// modules.h: the module slots (parallel arrays indexed by slot number), module
// start, the reading of command messages from modules, and closing slots; and
// the two calls through which the main loop serves every module descriptor.
// Packets and queues: modules/broadcast.h; the wire format: lib/packets.h.
#pragma once

#include <sys/types.h>

#include <vector>

#include <X11/Xlib.h>
#include <sys/select.h>
#include <sys/types.h>

#include <cstdint>

#include "commands/functions.h"

struct PacketQueueItem;

// Descriptors at or above this are never watched (the select sets hold 256):
// a module start that would need one is refused.
constexpr int MODULE_FD_LIMIT = 256;

// Number of module slots: the descriptor table size, but no more than
// MODULE_FD_LIMIT, since every slot in use holds a descriptor below it.
extern int npipes;
// One past the highest slot in use (started or connected): the slots from
// here to npipes are all free, so loops that serve modules stop here.
extern int module_slots_end;
extern int *readPipes;    // the module's connection, -1 when none (yet)
extern int *writePipes;   // the same descriptor; negative for a free slot once connected
extern int *pipeOn;       // 1 once the module has sent a message, else -1
extern uint32_t *PipeMask;  // the packet types the module wants (set_mask)
extern char **pipeName;   // owned; the name the module was started by
extern PacketQueueItem **pipeQueue;  // packets waiting until the module can take them

// Allocates the slot arrays, marks every slot free, and makes the private
// socket directory (exported to children as TRESKVANE_PIPE_DIR).
void initModules();

// True when slot i holds no module (neither connected nor waiting to connect).
bool ModuleSlotFree(int i);

// Adds the descriptors the main loop waits on for modules: listeners of
// started modules, connected modules for reading, and those with queued
// packets for writing. Returns 1 + the highest descriptor added, or 0.
int AddModuleFds(fd_set *in_fdset, fd_set *out_fdset);

// Serves the slots whose descriptors select reported ready, in slot order:
// accepts a waiting module's connection, reads and runs its commands
// (HandleModuleInput), writes its queue (FlushQueue).
void ServeModules(const fd_set *in_fdset, const fd_set *out_fdset);

// Reads what slot channel has sent and runs every complete command message
// in it. A message that has arrived in part stays buffered until the rest
// comes; end of stream, a read error or a message that cannot be one (a
// negative or absurd length) closes the module.
void HandleModuleInput(int channel);

// Runs the text of one command message from slot channel about window w:
// module configuration lines, "KillMe", and command lines (answered with
// PKT_COMMAND_DONE while the slot still holds the same module).
void RunModuleMessage(Window w, int channel, char *text);

// Puts an accepted connection (non-blocking, close-on-exec) into the first
// free slot under name, served from now on like a started module. Returns the
// slot, or -1 (the descriptor is closed) when no slot is free or the
// descriptor could never be watched.
int AdoptModuleConnection(int fd, const char *name);

// Called for every child the main loop reaps: a module that ended before it
// connected frees its slot.
void ModuleChildExited(pid_t pid);

// Closes a slot and frees what it holds. The module is not signalled: it
// sees its pipe close.
void KillModule(int channel);
// KillModule for every slot whose name matches pattern (matchWildcards).
void KillModuleByName(const char *name);

// The processes of the modules running now.
std::vector<pid_t> ModulePids();

// Closes every slot at shutdown and restart and removes the socket directory.
void ClosePipes();

// SIGPIPE handler: reinstalls itself so writes to closed pipes do not kill us.
void DeadPipe(int sig);

TRESK_HANDLER(executeModule);
TRESK_HANDLER(module_zapper);

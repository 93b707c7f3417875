// modules.h: the module slots (parallel arrays indexed by slot number), module
// start, the reading of command messages from modules, and closing slots.
// Packets and queues: modules/broadcast.h; the wire format: lib/packets.h.
#pragma once

#include <X11/Xlib.h>
#include <cstdint>

#include "commands/functions.h"

struct PacketQueueItem;

extern int npipes;
extern int *readPipes;
extern int *writePipes;
extern int *pipeOn;
extern uint32_t *PipeMask;
extern char **pipeName;
extern PacketQueueItem **pipeQueue;

// Allocates the slot arrays and marks every slot free.
void initModules();

// Reads the rest of a command message whose first word (the window) has been
// read, and runs its command.
void HandleModuleInput(Window w, int channel);

// Closes a slot and frees what it holds.
void KillModule(int channel);
void KillModuleByName(const char *name);

// Closes every slot at shutdown and restart.
void ClosePipes();

// SIGPIPE handler: reinstalls itself so writes to closed pipes do not kill us.
void DeadPipe(int sig);

TRESK_HANDLER(executeModule);
TRESK_HANDLER(module_zapper);

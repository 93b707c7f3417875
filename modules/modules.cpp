// modules.cpp: module slots (stand-in until the module manager is built: no
// slots, nothing to read).
#include "modules/modules.h"

#include <csignal>

int npipes = 0;
int *readPipes = nullptr;
int *writePipes = nullptr;
int *pipeOn = nullptr;
uint32_t *PipeMask = nullptr;
char **pipeName = nullptr;
PacketQueueItem **pipeQueue = nullptr;

void initModules() {}
void HandleModuleInput(Window, int) {}
void KillModule(int) {}
void KillModuleByName(const char *) {}
void ClosePipes() {}
void DeadPipe(int) { signal(SIGPIPE, DeadPipe); }
TRESK_HANDLER(executeModule) {}
TRESK_HANDLER(module_zapper) {}

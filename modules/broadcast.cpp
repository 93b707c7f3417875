// broadcast.cpp: packets to modules (stand-in until the module manager is
// built: there are no modules to send to).
#include "modules/broadcast.h"

void SendPacket(int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                uint32_t, uint32_t) {}
void Broadcast(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
               uint32_t) {}
void SendConfig(int, uint32_t, ManagedWindow *) {}
void BroadcastConfig(uint32_t, ManagedWindow *) {}
void SendName(int, uint32_t, uint32_t, uint32_t, uint32_t, const char *) {}
void BroadcastName(uint32_t, uint32_t, uint32_t, uint32_t, const char *) {}
int PositiveWrite(int, const uint32_t *, int size) { return size; }
void AddToQueue(int, const uint32_t *, int, int) {}
void DeleteQueueBuff(int) {}
void FlushQueue(int) {}
TRESK_HANDLER(send_list_func) {}
TRESK_HANDLER(set_mask_function) {}
TRESK_HANDLER(SendStrToModule) {}

// broadcast.h: packets to modules. Every writer only queues the packet for the
// modules whose mask selects its type; FlushQueue writes a slot's queue when
// the main loop finds the slot writable.
#pragma once

#include <cstdint>

#include "commands/functions.h"

struct PacketQueueItem {
  PacketQueueItem *Next;
  char *Data;  // owned: a private copy of the whole packet
  int Size;    // bytes
  int Done;    // bytes already written
};

void SendPacket(int module, uint32_t event_type, uint32_t num_datum, uint32_t data1 = 0,
                uint32_t data2 = 0, uint32_t data3 = 0, uint32_t data4 = 0, uint32_t data5 = 0,
                uint32_t data6 = 0, uint32_t data7 = 0);
void Broadcast(uint32_t event_type, uint32_t num_datum, uint32_t data1 = 0, uint32_t data2 = 0,
               uint32_t data3 = 0, uint32_t data4 = 0, uint32_t data5 = 0, uint32_t data6 = 0,
               uint32_t data7 = 0);
void SendConfig(int module, uint32_t event_type, ManagedWindow *t);
void BroadcastConfig(uint32_t event_type, ManagedWindow *t);
void SendName(int module, uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
              const char *name);
void BroadcastName(uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
                   const char *name);
int PositiveWrite(int module, const uint32_t *ptr, int size);
void AddToQueue(int module, const uint32_t *ptr, int size, int done);
void DeleteQueueBuff(int module);
void FlushQueue(int module);

TRESK_HANDLER(send_list_func);
TRESK_HANDLER(set_mask_function);
TRESK_HANDLER(SendStrToModule);

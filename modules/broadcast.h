// broadcast.h: packets to modules. Every writer only queues the packet for the
// modules whose mask selects its type; FlushQueue writes a slot's queue when
// the main loop finds the slot writable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/functions.h"

struct PacketQueueItem {
  PacketQueueItem *Next;
  char *Data;  // owned: a private copy of the whole packet
  int Size;    // bytes
  int Done;    // bytes already written
};

// Most bytes a module's queue may hold; a module whose queue would grow beyond
// it has stopped reading and is closed with an error.
constexpr size_t MODULE_QUEUE_LIMIT = 4u << 20;

// The 24 body words of a window configuration packet for t.
void FillConfigBody(const ManagedWindow *t, uint32_t *body);

// Packets with count (0 to 7) body words, to one slot or to every slot.
void SendPacket(int module, uint32_t event_type, uint32_t num_datum, uint32_t data1 = 0,
                uint32_t data2 = 0, uint32_t data3 = 0, uint32_t data4 = 0, uint32_t data5 = 0,
                uint32_t data6 = 0, uint32_t data7 = 0);
void Broadcast(uint32_t event_type, uint32_t num_datum, uint32_t data1 = 0, uint32_t data2 = 0,
               uint32_t data3 = 0, uint32_t data4 = 0, uint32_t data5 = 0, uint32_t data6 = 0,
               uint32_t data7 = 0);
// Window configuration packets.
void SendConfig(int module, uint32_t event_type, ManagedWindow *t);
void BroadcastConfig(uint32_t event_type, ManagedWindow *t);
// Text packets; nothing is sent for an absent name.
void SendName(int module, uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
              const char *name);
void BroadcastName(uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
                   const char *name);
// Queues a copy of the packet (size bytes) when the slot is talking and its
// mask has the packet's type; returns size, or -1 when it was dropped.
int PositiveWrite(int module, const uint32_t *ptr, int size);
// Appends a copy of the packet to the slot's queue with done bytes written.
void AddToQueue(int module, const uint32_t *ptr, int size, int done);
// Removes and frees the oldest queued packet of the slot.
void DeleteQueueBuff(int module);
// Writes as much of the slot's queue as the descriptor takes without waiting;
// a write error other than would-block closes the module.
void FlushQueue(int module);
// Bytes waiting in the slot's queue.
size_t QueuedBytesOf(int module);

// Send_WindowList, set_mask and SendToModule.
TRESK_HANDLER(send_list_func);
TRESK_HANDLER(set_mask_function);
TRESK_HANDLER(SendStrToModule);

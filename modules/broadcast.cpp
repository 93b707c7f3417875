// broadcast.cpp: packets to modules. The six writers build a packet and offer
// it to one slot or to every slot; PositiveWrite queues it for a talking module
// whose mask wants it, and FlushQueue writes the queue when the main loop finds
// the descriptor writable. Also Send_WindowList, set_mask and SendToModule.
#include "modules/broadcast.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/tokenizer.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "lib/packets.h"
#include "lib/picture.h"
#include "lib/safemalloc.h"
#include "modules/modules.h"

namespace {

// Bytes waiting in each slot's queue, so that the cap is checked without
// walking the list. Grown to npipes on first use.
std::vector<size_t> queued_bytes;
// The last item of each queue, so that appending does not walk the list.
std::vector<PacketQueueItem *> queue_tails;

void GrowSlotState() {
  if (queued_bytes.size() < static_cast<size_t>(npipes)) {
    queued_bytes.resize(npipes, 0);
    queue_tails.resize(npipes, nullptr);
  }
}

size_t &QueuedBytes(int module) {
  GrowSlotState();
  return queued_bytes[module];
}

bool ValidSlot(int module) { return module >= 0 && module < npipes; }

uint32_t Stamp() { return static_cast<uint32_t>(lastTimestamp); }

}  // namespace

void FillConfigBody(const ManagedWindow *t, uint32_t *body) {
  body[0] = static_cast<uint32_t>(t->ClientWindow);
  body[1] = static_cast<uint32_t>(t->FrameWindow);
  body[2] = t->Id;
  body[3] = static_cast<uint32_t>(t->FrameX);
  body[4] = static_cast<uint32_t>(t->FrameY);
  body[5] = static_cast<uint32_t>(t->FrameWidth);
  body[6] = static_cast<uint32_t>(t->FrameHeight);
  body[7] = static_cast<uint32_t>(t->Desk);
  body[8] = t->Flags;
  body[9] = static_cast<uint32_t>(t->TitleHeight);
  body[10] = static_cast<uint32_t>(t->BorderWidth);
  body[11] = static_cast<uint32_t>(t->SizeHints.base_width);
  body[12] = static_cast<uint32_t>(t->SizeHints.base_height);
  body[13] = static_cast<uint32_t>(t->SizeHints.width_inc);
  body[14] = static_cast<uint32_t>(t->SizeHints.height_inc);
  body[15] = static_cast<uint32_t>(t->SizeHints.min_width);
  body[16] = static_cast<uint32_t>(t->SizeHints.min_height);
  body[17] = static_cast<uint32_t>(t->SizeHints.max_width);
  body[18] = static_cast<uint32_t>(t->SizeHints.max_height);
  body[19] = static_cast<uint32_t>(t->IconLabelWindow);
  body[20] = static_cast<uint32_t>(t->IconImageWindow);
  body[21] = static_cast<uint32_t>(t->SizeHints.win_gravity);
  body[22] = static_cast<uint32_t>(t->TitleForePixel);
  body[23] = static_cast<uint32_t>(t->TitleBackPixel);
}

void SendPacket(int module, uint32_t event_type, uint32_t num_datum, uint32_t data1,
                uint32_t data2, uint32_t data3, uint32_t data4, uint32_t data5, uint32_t data6,
                uint32_t data7) {
  uint32_t body[7] = {data1, data2, data3, data4, data5, data6, data7};
  if (num_datum > 7) num_datum = 7;
  uint32_t packet[HEADER_SIZE + 7];
  int words = BuildPacket(packet, event_type, Stamp(), body, static_cast<int>(num_datum));
  PositiveWrite(module, packet, words * 4);
}

void Broadcast(uint32_t event_type, uint32_t num_datum, uint32_t data1, uint32_t data2,
               uint32_t data3, uint32_t data4, uint32_t data5, uint32_t data6, uint32_t data7) {
  uint32_t body[7] = {data1, data2, data3, data4, data5, data6, data7};
  if (num_datum > 7) num_datum = 7;
  uint32_t packet[HEADER_SIZE + 7];
  int words = BuildPacket(packet, event_type, Stamp(), body, static_cast<int>(num_datum));
  for (int i = 0; i < module_slots_end; i++) PositiveWrite(i, packet, words * 4);
}

void SendConfig(int module, uint32_t event_type, ManagedWindow *t) {
  uint32_t body[CONFIG_BODY_WORDS];
  FillConfigBody(t, body);
  uint32_t packet[CONFIG_PACKET_WORDS];
  int words = BuildPacket(packet, event_type, Stamp(), body, CONFIG_BODY_WORDS);
  PositiveWrite(module, packet, words * 4);
}

void BroadcastConfig(uint32_t event_type, ManagedWindow *t) {
  uint32_t body[CONFIG_BODY_WORDS];
  FillConfigBody(t, body);
  uint32_t packet[CONFIG_PACKET_WORDS];
  int words = BuildPacket(packet, event_type, Stamp(), body, CONFIG_BODY_WORDS);
  for (int i = 0; i < module_slots_end; i++) PositiveWrite(i, packet, words * 4);
}

void SendName(int module, uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
              const char *name) {
  if (name == nullptr) return;
  int words;
  uint32_t *packet = BuildTextPacket(event_type, Stamp(), data1, data2, data3, name, &words);
  PositiveWrite(module, packet, words * 4);
  free(packet);
}

void BroadcastName(uint32_t event_type, uint32_t data1, uint32_t data2, uint32_t data3,
                   const char *name) {
  if (name == nullptr) return;
  int words;
  uint32_t *packet = BuildTextPacket(event_type, Stamp(), data1, data2, data3, name, &words);
  for (int i = 0; i < module_slots_end; i++) PositiveWrite(i, packet, words * 4);
  free(packet);
}

int PositiveWrite(int module, const uint32_t *ptr, int size) {
  if (!ValidSlot(module) || pipeOn == nullptr || pipeOn[module] < 0) return -1;
  if ((ptr[1] & PipeMask[module]) == 0) return -1;
  // A module that stops reading must not grow the manager without bound: its
  // queue is capped, and a module that overflows it is closed.
  size_t &queued = QueuedBytes(module);
  if (queued + static_cast<size_t>(size) > MODULE_QUEUE_LIMIT) {
    std::string name = pipeName[module] ? pipeName[module] : "";
    size_t bytes = queued;
    KillModule(module);
    tresk_msg(ERR, "PositiveWrite", "Module %s stopped reading: closed with %zu bytes queued",
              name.c_str(), bytes);
    return -1;
  }
  AddToQueue(module, ptr, size, 0);
  return size;
}

void AddToQueue(int module, const uint32_t *ptr, int size, int done) {
  auto *item = static_cast<PacketQueueItem *>(safemalloc(sizeof(PacketQueueItem)));
  item->Next = nullptr;
  item->Data = static_cast<char *>(safemalloc(size));
  memcpy(item->Data, ptr, static_cast<size_t>(size));
  item->Size = size;
  item->Done = done;
  GrowSlotState();
  if (pipeQueue[module] == nullptr)
    pipeQueue[module] = item;
  else
    queue_tails[module]->Next = item;
  queue_tails[module] = item;
  queued_bytes[module] += static_cast<size_t>(size);
}

void DeleteQueueBuff(int module) {
  PacketQueueItem *item = pipeQueue[module];
  if (item == nullptr) return;
  pipeQueue[module] = item->Next;
  if (pipeQueue[module] == nullptr) queue_tails[module] = nullptr;
  size_t &queued = QueuedBytes(module);
  queued = queued >= static_cast<size_t>(item->Size) ? queued - static_cast<size_t>(item->Size) : 0;
  free(item->Data);
  free(item);
}

void FlushQueue(int module) {
  if (!ValidSlot(module) || pipeOn[module] <= 0 || writePipes[module] < 0) return;
  // What a module hears (a command's PKT_COMMAND_DONE, a new page) must not
  // overtake the X requests that made it so: a module that looks at the
  // screen after the packet would see the old state.
  if (dpy != nullptr) XFlush(dpy);
  while (pipeQueue[module] != nullptr) {
    PacketQueueItem *item = pipeQueue[module];
    // MSG_NOSIGNAL: a module that has gone shows as EPIPE here, not as a signal.
    ssize_t n = send(writePipes[module], item->Data + item->Done,
                     static_cast<size_t>(item->Size - item->Done), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      KillModule(module);
      return;
    }
    // No progress on a writable descriptor is taken as would-block, so the
    // loop waits for room instead of spinning.
    if (n == 0) return;
    item->Done += static_cast<int>(n);
    if (item->Done >= item->Size) DeleteQueueBuff(module);
  }
}

size_t QueuedBytesOf(int module) { return ValidSlot(module) ? QueuedBytes(module) : 0; }

namespace {

// The PKT_FOCUS_CHANGE body: the window drawn with the focus colours, or zeros.
void FocusBody(uint32_t *body) {
  ManagedWindow *t = Scr.Hilite;
  body[0] = t ? static_cast<uint32_t>(t->ClientWindow) : 0;
  body[1] = t ? static_cast<uint32_t>(t->FrameWindow) : 0;
  body[2] = t ? t->Id : 0;
  body[3] = static_cast<uint32_t>(Scr.HiColors.Fore);
  body[4] = static_cast<uint32_t>(Scr.HiColors.Back);
}

}  // namespace

TRESK_HANDLER(send_list_func) {
  if (*Module < 0) return;
  int module = *Module;
  SendPacket(module, PKT_NEW_DESK, 1, static_cast<uint32_t>(Scr.CurrentDesk));
  SendPacket(module, PKT_NEW_PAGE, 5, static_cast<uint32_t>(Scr.Vx), static_cast<uint32_t>(Scr.Vy),
             static_cast<uint32_t>(Scr.CurrentDesk), static_cast<uint32_t>(Scr.VxMax),
             static_cast<uint32_t>(Scr.VyMax));
  uint32_t f[5];
  FocusBody(f);
  SendPacket(module, PKT_FOCUS_CHANGE, 5, f[0], f[1], f[2], f[3], f[4]);
  if (Scr.DefaultIcon != nullptr) SendName(module, PKT_DEFAULT_ICON, 0, 0, 0, Scr.DefaultIcon);

  for (ManagedWindow *t = Scr.WindowList.Next; t != nullptr; t = t->Next) {
    // The module may be closed while its list is built (its queue overflowed).
    if (pipeOn[module] < 0) return;
    uint32_t cw = static_cast<uint32_t>(t->ClientWindow);
    uint32_t fw = static_cast<uint32_t>(t->FrameWindow);
    SendConfig(module, PKT_CONFIGURE_WINDOW, t);
    SendName(module, PKT_WINDOW_NAME, cw, fw, t->Id, t->Name);
    SendName(module, PKT_ICON_NAME, cw, fw, t->Id, t->IconName);
    // The same string as the default icon, not merely an equal one.
    if (t->IconFile != nullptr && t->IconFile != Scr.DefaultIcon)
      SendName(module, PKT_ICON_FILE, cw, fw, t->Id, t->IconFile);
    SendName(module, PKT_RES_CLASS, cw, fw, t->Id, t->ResClass);
    SendName(module, PKT_RES_NAME, cw, fw, t->Id, t->ResName);
    if (t->Flags & WF_ICONIFIED) {
      if (t->Flags & WF_ICON_UNMAPPED)
        SendPacket(module, PKT_ICONIFY, 7, cw, fw, t->Id, 0, 0, 0, 0);
      else
        SendPacket(module, PKT_ICONIFY, 7, cw, fw, t->Id, static_cast<uint32_t>(t->IconX),
                   static_cast<uint32_t>(t->IconY), static_cast<uint32_t>(t->IconLabelWidth),
                   static_cast<uint32_t>(t->IconLabelHeight + t->IconImageHeight));
    }
    if (t->MiniIcon != nullptr)
      SendPacket(module, PKT_MINI_ICON, 6, cw, static_cast<uint32_t>(t->MiniIcon->Pixmap),
                 static_cast<uint32_t>(t->MiniIcon->Mask), t->MiniIcon->Width,
                 t->MiniIcon->Height, static_cast<uint32_t>(t->MiniIcon->Depth));
  }

  FocusBody(f);
  Broadcast(PKT_FOCUS_CHANGE, 5, f[0], f[1], f[2], f[3], f[4]);
  SendPacket(module, PKT_END_WINDOWLIST, 0);
}

TRESK_HANDLER(set_mask_function) {
  if (*Module < 0 || *Module >= npipes) return;
  long val = 0;
  GetOneArgument(action, &val);  // leaves 0 when no number is there
  PipeMask[*Module] = static_cast<uint32_t>(val);
}

TRESK_HANDLER(SendStrToModule) {
  if (action == nullptr) return;
  char *pattern = nullptr;
  const char *text = GetNextToken(action, &pattern);
  if (pattern == nullptr) return;
  // Copied: a module may be killed (and the action's owner change) meanwhile.
  std::string copy = text ? text : "";
  for (int i = 0; i < npipes; i++) {
    if (pipeName[i] != nullptr && matchWildcards(pattern, pipeName[i]))
      SendName(i, PKT_STRING, 0, 0, 0, copy.c_str());
  }
  free(pattern);
}

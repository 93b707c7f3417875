// packets.cpp: building packets and command messages as byte images, and
// cutting command messages out of a module's input. Pure: the callers own the
// descriptors (modules/broadcast.cpp, modules/modules.cpp, lib/modlib.cpp).
#include "lib/packets.h"

#include <cstring>

#include "lib/safemalloc.h"

int BuildPacket(uint32_t *out, uint32_t type, uint32_t timestamp, const uint32_t *body,
                int count) {
  // A negative count gives a bare header, so the length word never drops below HEADER_SIZE.
  if (count < 0) count = 0;
  out[0] = START_FLAG;
  out[1] = type;
  out[2] = static_cast<uint32_t>(HEADER_SIZE + count);
  out[3] = timestamp;
  for (int i = 0; i < count; i++) out[HEADER_SIZE + i] = body[i];
  return HEADER_SIZE + count;
}

uint32_t *BuildTextPacket(uint32_t type, uint32_t timestamp, uint32_t d1, uint32_t d2,
                          uint32_t d3, const char *text, int *words) {
  size_t len = strlen(text);
  // Whole words, rounded so that the zero byte always fits: 4 characters give 9 words (36 bytes),
  // with the text starting at byte 28 and 5 of the last 8 bytes used.
  uint32_t n = TextPacketWords(len);
  size_t bytes = static_cast<size_t>(n) * 4;
  auto *p = static_cast<uint32_t *>(safemalloc(static_cast<int>(bytes)));
  // The padding is zeroed so that no stale heap bytes reach a module.
  memset(p, 0, bytes);
  uint32_t nums[3] = {d1, d2, d3};
  BuildPacket(p, type, timestamp, nums, 3);
  // BuildPacket counted only the three numbers and stored 7 here; the reader needs the length with
  // the text included.
  p[2] = n;
  memcpy(reinterpret_cast<char *>(p + HEADER_SIZE + 3), text, len + 1);
  *words = static_cast<int>(n);
  return p;
}

namespace {
// Indexed by bit position, so the order must follow the PKT_ constants: 0x400 is bit 10,
// "PKT_WINDOW_NAME".
const char *const kTypeNames[PKT_TYPE_COUNT] = {
    "PKT_NEW_PAGE",       "PKT_NEW_DESK",       "PKT_ADD_WINDOW",      "PKT_RAISE_WINDOW",
    "PKT_LOWER_WINDOW",   "PKT_CONFIGURE_WINDOW", "PKT_FOCUS_CHANGE",  "PKT_DESTROY_WINDOW",
    "PKT_ICONIFY",        "PKT_DEICONIFY",      "PKT_WINDOW_NAME",     "PKT_ICON_NAME",
    "PKT_RES_CLASS",      "PKT_RES_NAME",       "PKT_END_WINDOWLIST",  "PKT_ICON_LOCATION",
    "PKT_MAP",            "PKT_ERROR",          "PKT_CONFIG_INFO",     "PKT_END_CONFIG_INFO",
    "PKT_ICON_FILE",      "PKT_DEFAULT_ICON",   "PKT_STRING",          "PKT_COMMAND_DONE",
    "PKT_MINI_ICON",      "PKT_PAGING_EDGE",
};

constexpr uint32_t kTextTypes = PKT_WINDOW_NAME | PKT_ICON_NAME | PKT_RES_CLASS | PKT_RES_NAME |
                                PKT_ERROR | PKT_CONFIG_INFO | PKT_ICON_FILE | PKT_DEFAULT_ICON |
                                PKT_STRING;

// Copies instead of casting the pointer, since text of any length leaves later words unaligned.
uint32_t Word(const char *p) {
  uint32_t w;
  memcpy(&w, p, 4);
  return w;
}
}  // namespace

const char *PacketTypeName(uint32_t type) {
  // The type & (type - 1) test clears the lowest set bit, so anything left means several types.
  // Zero must go too, as __builtin_ctz(0) is undefined.
  if (type == 0 || (type & (type - 1)) != 0 || (type & ~PKT_ALL_TYPES) != 0) return nullptr;
  return kTypeNames[__builtin_ctz(type)];
}

bool PacketIsText(uint32_t type) { return type != 0 && (type & ~kTextTypes) == 0 &&
                                          (type & (type - 1)) == 0; }

size_t EncodeCommandMessage(char *out, uint32_t window, const char *text, size_t len,
                            uint32_t cont) {
  uint32_t length = static_cast<uint32_t>(len);
  memcpy(out, &window, 4);
  memcpy(out + 4, &length, 4);
  if (len > 0) memcpy(out + 8, text, len);
  memcpy(out + 8 + len, &cont, 4);
  return CommandMessageSize(len);
}

long DecodeCommandMessage(const char *buf, size_t len, CommandMessage *msg) {
  // Window and length words are enough to judge the length, so a bad one is reported before its
  // text arrives.
  if (len < 8) return MESSAGE_INCOMPLETE;
  int32_t length = static_cast<int32_t>(Word(buf + 4));
  // Must precede the cast to size_t, which would turn a negative length into a huge one.
  if (length < 0 || length > MAX_MODULE_MESSAGE) return MESSAGE_BAD;
  size_t total = CommandMessageSize(static_cast<size_t>(length));
  if (len < total) return MESSAGE_INCOMPLETE;
  msg->Window = Word(buf);
  msg->Length = length;
  // Only the copy is cut short. With length 300, 255 bytes are kept, the continue word is still
  // read at offset 308, and 312 is returned.
  size_t keep = length > MAX_MODULE_COMMAND ? MAX_MODULE_COMMAND : static_cast<size_t>(length);
  memcpy(msg->Text, buf + 8, keep);
  msg->Text[keep] = '\0';
  msg->Continue = Word(buf + 8 + length);
  return static_cast<long>(total);
}

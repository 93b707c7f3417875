// packets.h: the wire format between the manager and its modules. Packets
// (manager to module) are a four-word header and a body of 32-bit words in
// native byte order; command messages (module to manager) are window, length,
// text and a continue word. Shared by the manager and every module.
#pragma once

#include <cstddef>
#include <cstdint>

// Word 0 of every packet.
constexpr uint32_t START_FLAG = 0xffffffffu;

// Header words: start marker, type, total length in words, time stamp.
constexpr int HEADER_SIZE = 4;

// Packet types. Each is one bit so that a module selects them with a mask.
constexpr uint32_t PKT_NEW_PAGE = 0x1;
constexpr uint32_t PKT_NEW_DESK = 0x2;
constexpr uint32_t PKT_ADD_WINDOW = 0x4;
constexpr uint32_t PKT_RAISE_WINDOW = 0x8;
constexpr uint32_t PKT_LOWER_WINDOW = 0x10;
constexpr uint32_t PKT_CONFIGURE_WINDOW = 0x20;
constexpr uint32_t PKT_FOCUS_CHANGE = 0x40;
constexpr uint32_t PKT_DESTROY_WINDOW = 0x80;
constexpr uint32_t PKT_ICONIFY = 0x100;
constexpr uint32_t PKT_DEICONIFY = 0x200;
constexpr uint32_t PKT_WINDOW_NAME = 0x400;
constexpr uint32_t PKT_ICON_NAME = 0x800;
constexpr uint32_t PKT_RES_CLASS = 0x1000;
constexpr uint32_t PKT_RES_NAME = 0x2000;
constexpr uint32_t PKT_END_WINDOWLIST = 0x4000;
constexpr uint32_t PKT_ICON_LOCATION = 0x8000;
constexpr uint32_t PKT_MAP = 0x10000;
constexpr uint32_t PKT_ERROR = 0x20000;
constexpr uint32_t PKT_CONFIG_INFO = 0x40000;
constexpr uint32_t PKT_END_CONFIG_INFO = 0x80000;
constexpr uint32_t PKT_ICON_FILE = 0x100000;
constexpr uint32_t PKT_DEFAULT_ICON = 0x200000;
constexpr uint32_t PKT_STRING = 0x400000;
constexpr uint32_t PKT_COMMAND_DONE = 0x800000;
constexpr uint32_t PKT_MINI_ICON = 0x1000000;
constexpr uint32_t PKT_PAGING_EDGE = 0x2000000;

// Every valid mask bit; the mask a new module starts with.
constexpr uint32_t PKT_ALL_TYPES = 0x3ffffffu;
constexpr int PKT_TYPE_COUNT = 26;

// Body of a window configuration packet, and the whole packet, in words.
constexpr int CONFIG_BODY_WORDS = 24;
constexpr int CONFIG_PACKET_WORDS = HEADER_SIZE + CONFIG_BODY_WORDS;

// Most text bytes the manager takes from one command message.
constexpr int MAX_MODULE_COMMAND = 255;

// Continue word values of a command message.
constexpr uint32_t MODULE_CONTINUE = 1;
constexpr uint32_t MODULE_FINISHED = 0;

// ---- Encoding and decoding (pure; no descriptors, no Xlib) ----------------

// The length word of a text packet carrying a string of len characters: the
// header, three number words, and room for the string and its zero byte.
constexpr uint32_t TextPacketWords(size_t len) { return static_cast<uint32_t>(len / 4 + 8); }

// Writes a packet with count body words (0 to 7 are used by the manager) into
// out, which holds at least HEADER_SIZE + count words. Returns the words written.
int BuildPacket(uint32_t *out, uint32_t type, uint32_t timestamp, const uint32_t *body, int count);

// A new text packet (safemalloc'd, caller frees): header, d1, d2, d3, then text
// with its zero byte and zero padding. *words receives the length word.
uint32_t *BuildTextPacket(uint32_t type, uint32_t timestamp, uint32_t d1, uint32_t d2,
                          uint32_t d3, const char *text, int *words);

// The name of a packet type ("PKT_WINDOW_NAME"), or null for a word that is
// not exactly one of the 26 type bits.
const char *PacketTypeName(uint32_t type);

// True for the types whose body is three numbers and a string.
bool PacketIsText(uint32_t type);

// Size in bytes of the command message for text of len bytes.
constexpr size_t CommandMessageSize(size_t len) { return 12 + len; }

// Encodes one command message (window, length, text, continue word) into out,
// which holds at least CommandMessageSize(len) bytes. Returns the bytes written.
size_t EncodeCommandMessage(char *out, uint32_t window, const char *text, size_t len,
                            uint32_t cont);

// Lengths above this are taken for a stream that is out of step: the module is
// dropped instead of waiting for (and discarding) that many bytes.
constexpr int32_t MAX_MODULE_MESSAGE = 65536;

// One command message cut from the front of a module's input.
struct CommandMessage {
  uint32_t Window;
  int32_t Length;         // as sent; the text holds at most MAX_MODULE_COMMAND bytes of it
  char Text[MAX_MODULE_COMMAND + 1];  // zero-terminated
  uint32_t Continue;
};

// Results of DecodeCommandMessage besides the number of bytes used.
constexpr long MESSAGE_INCOMPLETE = 0;  // wait for more bytes
constexpr long MESSAGE_BAD = -1;        // negative or absurd length: the stream is unusable

// Decodes the message at the front of buf (len bytes). Returns the bytes the
// whole message takes (the text beyond MAX_MODULE_COMMAND bytes is skipped, so
// the next message starts in step), MESSAGE_INCOMPLETE, or MESSAGE_BAD.
long DecodeCommandMessage(const char *buf, size_t len, CommandMessage *msg);

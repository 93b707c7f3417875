// jsonlogic.h: what treskvane-msg prints for --watch: one JSON object per
// packet with the packet's fields by name, JSON string escaping that survives
// control bytes and invalid UTF-8, and packet kinds named on the command
// line. Pure: no descriptors, no Xlib; the program is msg/treskvane-msg.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// text as a JSON string literal, quotes included. Valid UTF-8 is kept; a
// byte that is not part of a valid UTF-8 sequence is taken as Latin-1 (the
// encoding of X's STRING properties) and written as \u00XX; control
// characters, U+2028 and U+2029 are escaped.
std::string JsonString(std::string_view text);

// The kind of a packet type as printed: "window_name" for PKT_WINDOW_NAME;
// empty for a word that is not one packet type bit.
std::string PacketKind(uint32_t type);

// One line of --watch output (without newline) for a packet: its header
// words (start marker, type, length, time) and body_words words of body.
// Fields a short body lacks are left out; an unknown type gives its number
// and the body words.
std::string PacketJson(const uint32_t header[4], const uint32_t *body, size_t body_words);

// The packet mask for kinds, each a packet kind ("window_name"), a type
// name ("PKT_WINDOW_NAME", any letter case) or "all"; several may be given
// in one word separated by commas. An empty list selects every kind but
// PKT_COMMAND_DONE. Returns false with the first unknown word in *bad.
bool KindsToMask(const std::vector<std::string> &kinds, uint32_t *mask, std::string *bad);

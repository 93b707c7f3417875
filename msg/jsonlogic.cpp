// jsonlogic.cpp: packets as JSON objects for treskvane-msg --watch. Each
// packet type has a table of field names for its body words; text packets
// add their string under a name of their own.
#include "msg/jsonlogic.h"

#include <cstdio>
#include <cstring>

#include "lib/packets.h"

namespace {

// How a body word is printed.
enum FieldKind { U, S };  // unsigned, signed (positions may be negative)

// An entry's position in its table is the index of the body word it names, so the tables must
// follow the order in which the words arrive.
struct Field {
  const char *Name;
  FieldKind Kind;
};

// Also serves text packets such as PKT_WINDOW_NAME: its three entries cover the words ahead of the
// string.
const Field kIdentity[] = {{"window", U}, {"frame", U}, {"id", U}};
// Inserting or dropping an entry here renames every later word in the output without any error,
// since nothing but position ties a name to its word.
const Field kConfig[] = {{"window", U},        {"frame", U},         {"id", U},
                         {"x", S},             {"y", S},             {"width", U},
                         {"height", U},        {"desk", S},          {"flags", U},
                         {"title_height", U},  {"border_width", U},  {"base_width", S},
                         {"base_height", S},   {"width_inc", S},     {"height_inc", S},
                         {"min_width", S},     {"min_height", S},    {"max_width", S},
                         {"max_height", S},    {"icon_label_window", U},
                         {"icon_picture_window", U},                 {"gravity", S},
                         {"title_fore", U},    {"title_back", U}};
const Field kNewPage[] = {{"vx", S}, {"vy", S}, {"desk", S}, {"max_vx", S}, {"max_vy", S}};
const Field kNewDesk[] = {{"desk", S}};
const Field kFocus[] = {{"window", U}, {"frame", U}, {"id", U}, {"fore", U}, {"back", U}};
const Field kIcon[] = {{"window", U},  {"frame", U},      {"id", U},         {"icon_x", S},
                       {"icon_y", S}, {"icon_width", U}, {"icon_height", U}};
const Field kNumbers[] = {{"data1", U}, {"data2", U}, {"data3", U}};
const Field kDone[] = {{"value", U}};
const Field kMiniIcon[] = {{"window", U}, {"pixmap", U}, {"mask", U},
                           {"width", U},  {"height", U}, {"depth", U}};
const Field kEdge[] = {{"x", S}, {"y", S}};

struct Layout {
  uint32_t Type;
  // Null for packets printed without fields; Count is then 0, so PacketJson never reads through
  // it.
  const Field *Fields;
  size_t Count;
  const char *TextName;  // the string of a text packet, after three number words
};

// Fills two members of Layout at once, Fields and Count. The argument must be a real array: with a
// pointer, sizeof would give a wrong count.
#define FIELDS(a) a, sizeof(a) / sizeof(a[0])
const Layout kLayouts[] = {
    {PKT_NEW_PAGE, FIELDS(kNewPage), nullptr},
    {PKT_NEW_DESK, FIELDS(kNewDesk), nullptr},
    {PKT_ADD_WINDOW, FIELDS(kConfig), nullptr},
    {PKT_RAISE_WINDOW, FIELDS(kIdentity), nullptr},
    {PKT_LOWER_WINDOW, FIELDS(kIdentity), nullptr},
    {PKT_CONFIGURE_WINDOW, FIELDS(kConfig), nullptr},
    {PKT_FOCUS_CHANGE, FIELDS(kFocus), nullptr},
    {PKT_DESTROY_WINDOW, FIELDS(kIdentity), nullptr},
    {PKT_ICONIFY, FIELDS(kIcon), nullptr},
    {PKT_DEICONIFY, FIELDS(kIdentity), nullptr},
    {PKT_WINDOW_NAME, FIELDS(kIdentity), "name"},
    {PKT_ICON_NAME, FIELDS(kIdentity), "icon_name"},
    {PKT_RES_CLASS, FIELDS(kIdentity), "class"},
    {PKT_RES_NAME, FIELDS(kIdentity), "resource"},
    {PKT_END_WINDOWLIST, nullptr, 0, nullptr},
    {PKT_ICON_LOCATION, FIELDS(kIcon), nullptr},
    {PKT_MAP, FIELDS(kIdentity), nullptr},
    {PKT_ERROR, FIELDS(kNumbers), "error"},
    {PKT_CONFIG_INFO, FIELDS(kNumbers), "line"},
    {PKT_END_CONFIG_INFO, nullptr, 0, nullptr},
    {PKT_ICON_FILE, FIELDS(kIdentity), "file"},
    {PKT_DEFAULT_ICON, FIELDS(kNumbers), "file"},
    {PKT_STRING, FIELDS(kNumbers), "string"},
    {PKT_COMMAND_DONE, FIELDS(kDone), nullptr},
    {PKT_MINI_ICON, FIELDS(kMiniIcon), nullptr},
    {PKT_PAGING_EDGE, FIELDS(kEdge), nullptr},
};
#undef FIELDS

// Compares the whole word, so a type with two bits set matches no entry and PacketJson prints it
// as unknown.
const Layout *FindLayout(uint32_t type) {
  for (const Layout &l : kLayouts)
    if (l.Type == type) return &l;
  return nullptr;
}

void AppendEscape(std::string *out, unsigned code) {
  // Six characters and the terminating zero fit as long as code is at most 0xffff; callers pass
  // single bytes or 0x2028 and 0x2029.
  char buf[8];
  snprintf(buf, sizeof(buf), "\\u%04x", code);
  *out += buf;
}

// Length of the valid UTF-8 sequence at s (n bytes left), or 0.
size_t Utf8Length(const unsigned char *s, size_t n) {
  // Reads a byte before n is looked at, so the caller must have at least one left.
  unsigned char c = s[0];
  size_t len;
  unsigned min;
  unsigned code;
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII; stray
  // continuation bytes (0x80 to 0xbf) end in the last branch too.
  if (c >= 0xc2 && c <= 0xdf) {
    len = 2, min = 0x80, code = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    len = 3, min = 0x800, code = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4, min = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and the loop below may not read past it.
  if (n < len) return 0;
  for (size_t i = 1; i < len; i++) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: c3 a9 gives 0x03, then (0x03 << 6) | 0x29 = 0xe9.
    code = (code << 6) | (s[i] & 0x3f);
  }
  // Refuses what the lead byte alone cannot rule out: e0 80 80 decodes to 0, below the minimum
  // 0x800 (overlong); ed a0 80 gives the surrogate 0xd800; f4 90 80 80 gives 0x110000, past the
  // last code point.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return len;
}

std::string Lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The type bit of one kind word, 0 when unknown.
uint32_t KindBit(const std::string &word) {
  std::string w = Lower(word);
  // Done after lowering, so "PKT_MAP" and "pkt_map" both become "map", the form PacketKind
  // returns.
  if (w.rfind("pkt_", 0) == 0) w.erase(0, 4);
  for (int i = 0; i < PKT_TYPE_COUNT; i++) {
    uint32_t type = 1u << i;
    if (PacketKind(type) == w) return type;
  }
  return 0;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // Unsigned bytes, because with a signed char every byte from 0x80 up would be negative and pass
  // as ASCII.
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = s[i];
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (c < 0x20 || c == 0x7f)
            AppendEscape(&out, c);
          else
            out += static_cast<char>(c);
      }
      i++;
      continue;
    }
    size_t len = Utf8Length(s + i, n - i);
    if (len == 0) {
      AppendEscape(&out, c);  // Latin-1
      i++;
      continue;
    }
    // U+2028 and U+2029 end lines in JavaScript.
    if (len == 3 && c == 0xe2 && s[i + 1] == 0x80 && (s[i + 2] == 0xa8 || s[i + 2] == 0xa9))
      AppendEscape(&out, s[i + 2] == 0xa8 ? 0x2028 : 0x2029);
    else
      out.append(reinterpret_cast<const char *>(s + i), len);
    i += len;
  }
  out += "\"";
  return out;
}

std::string PacketKind(uint32_t type) {
  const char *name = PacketTypeName(type);
  if (name == nullptr) return "";
  // Skips the four characters of "PKT_".
  return Lower(name + 4);
}

std::string PacketJson(const uint32_t header[4], const uint32_t *body, size_t body_words) {
  std::string out = "{";
  const Layout *layout = FindLayout(header[1]);
  if (layout == nullptr) {
    out += "\"kind\":\"unknown\",\"type\":" + std::to_string(header[1]);
  } else {
    out += "\"kind\":\"" + PacketKind(layout->Type) + "\"";
  }
  out += ",\"time\":" + std::to_string(header[3]);
  if (layout == nullptr) {
    out += ",\"words\":[";
    for (size_t i = 0; i < body_words; i++) {
      if (i) out += ",";
      out += std::to_string(body[i]);
    }
    return out + "]}";
  }
  // Stops at the shorter of table and body: missing words give no key, and words beyond the table
  // are not printed.
  for (size_t i = 0; i < layout->Count && i < body_words; i++) {
    const Field &f = layout->Fields[i];
    out += ",\"";
    out += f.Name;
    out += "\":";
    // The word 0xfffffff6 prints as -10 when signed and as 4294967286 when unsigned.
    out += f.Kind == S ? std::to_string(static_cast<int32_t>(body[i])) : std::to_string(body[i]);
  }
  if (layout->TextName != nullptr && body_words > 3) {
    const char *text = reinterpret_cast<const char *>(body + 3);
    // Bytes left after the three number words: a body of 5 words leaves 8.
    size_t room = (body_words - 3) * 4;
    size_t len = strnlen(text, room);  // a string the manager did not end stops at the body's end
    out += ",\"";
    out += layout->TextName;
    out += "\":" + JsonString(std::string_view(text, len));
  }
  return out + "}";
}

bool KindsToMask(const std::vector<std::string> &kinds, uint32_t *mask, std::string *bad) {
  // Still zero at the end when no word was given, as for an empty list or a lone ","; the default
  // mask is then used.
  uint32_t m = 0;
  for (const std::string &arg : kinds) {
    size_t start = 0;
    // Ends because a word without a following comma sets start to size + 1. With "map," start
    // equals the size once more, and the empty word found there is skipped.
    while (start <= arg.size()) {
      size_t comma = arg.find(',', start);
      if (comma == std::string::npos) comma = arg.size();
      std::string word = arg.substr(start, comma - start);
      start = comma + 1;
      if (word.empty()) continue;
      if (Lower(word) == "all") {
        m |= PKT_ALL_TYPES;
        continue;
      }
      uint32_t bit = KindBit(word);
      if (bit == 0) {
        *bad = word;
        // *mask is left unwritten here, so the caller must not use it after a failure.
        return false;
      }
      m |= bit;
    }
  }
  *mask = m != 0 ? m : (PKT_ALL_TYPES & ~PKT_COMMAND_DONE);
  return true;
}

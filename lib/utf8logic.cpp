// utf8logic.cpp: UTF-8 repair, Latin-1 conversion and character boundaries.
// Pure functions on byte strings; nothing here talks to X.
#include "lib/utf8logic.h"

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid character at s[pos], or 0 when the bytes there
// start no valid character; *bad is then the length of the maximal invalid
// subpart (at least 1).
size_t ValidCharAt(const unsigned char *s, size_t len, size_t pos, size_t *bad) {
  const unsigned char c = s[pos];
  *bad = 1;
  if (c < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) lo = 0xA0;          // no overlong forms
    if (c == 0xED) hi = 0x9F;          // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;          // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i < need; i++) {
    if (pos + i >= len) {
      *bad = i;
      return 0;
    }
    const unsigned char b = s[pos + i];
    const bool ok = (i == 1) ? (b >= lo && b <= hi) : IsContinuation(b);
    if (!ok) {
      *bad = i;
      return 0;
    }
  }
  return need;
}

std::string_view UpToNul(std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

}  // namespace

std::string RepairUtf8(std::string_view bytes, size_t max_bytes) {
  bytes = UpToNul(bytes);
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  const size_t len = bytes.size();
  std::string out;
  out.reserve(len < max_bytes ? len : max_bytes);
  size_t pos = 0;
  while (pos < len) {
    size_t bad = 1;
    const size_t n = ValidCharAt(s, len, pos, &bad);
    const size_t add = n ? n : sizeof kReplacement - 1;
    if (out.size() + add > max_bytes) break;
    if (n) {
      out.append(bytes.data() + pos, n);
      pos += n;
    } else {
      out.append(kReplacement);
      pos += bad;
    }
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes, size_t max_bytes) {
  bytes = UpToNul(bytes);
  std::string out;
  out.reserve(bytes.size() < max_bytes ? bytes.size() : max_bytes);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      if (out.size() + 1 > max_bytes) break;
      out.push_back(ch);
    } else {
      if (out.size() + 2 > max_bytes) break;
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

size_t Utf8Prefix(const char *s, size_t len, size_t max_bytes) {
  if (len <= max_bytes) return len;
  size_t n = max_bytes;
  // s[n] is the first byte left out: step back while it continues a
  // character that started inside the prefix.
  while (n > 0 && IsContinuation(static_cast<unsigned char>(s[n]))) n--;
  return n;
}

size_t Utf8PrefixChars(const char *s, size_t len, size_t max_chars) {
  size_t pos = 0;
  for (size_t n = 0; n < max_chars && pos < len; n++) pos += Utf8CharLength(s, len, pos);
  return pos;
}

size_t Utf8CharLength(const char *s, size_t len, size_t pos) {
  if (pos >= len) return 0;
  size_t bad = 1;
  const size_t n = ValidCharAt(reinterpret_cast<const unsigned char *>(s), len, pos, &bad);
  return n ? n : 1;
}

size_t Utf8PreviousChar(const char *s, size_t pos) {
  if (pos == 0) return 0;
  size_t p = pos - 1;
  // At most three continuation bytes belong to one character.
  for (int i = 0; i < 3 && p > 0 && IsContinuation(static_cast<unsigned char>(s[p])); i++) p--;
  return p;
}

bool IsAscii(const char *s, size_t len) {
  for (size_t i = 0; i < len; i++)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

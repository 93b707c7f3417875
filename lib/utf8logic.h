// utf8logic.h: UTF-8 byte-string helpers without a display: repairing
// invalid UTF-8, Latin-1 to UTF-8, cutting at a character boundary and
// stepping over characters. Client names, titles and TreskChat's line use
// these; drawing is lib/text.cpp's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest name kept, in bytes: as much as one property read returns.
constexpr size_t kMaxNameBytes = 65536 * 4;
// The most bytes of a name drawn in one line (a title, an icon label): a
// longer name would only make huge requests.
constexpr size_t kMaxDrawnBytes = 4096;

// The bytes up to the first NUL of bytes, as valid UTF-8: each maximal
// invalid sequence (a stray continuation byte, a truncated, overlong or
// surrogate sequence, a value above U+10FFFF) becomes U+FFFD. The result is
// at most max_bytes long and never ends inside a character.
std::string RepairUtf8(std::string_view bytes, size_t max_bytes = kMaxNameBytes);

// Latin-1 bytes (up to the first NUL) as UTF-8, at most max_bytes long,
// never cut inside a character.
std::string Latin1ToUtf8(std::string_view bytes, size_t max_bytes = kMaxNameBytes);

// The length of the longest prefix of s[0..len) of at most max_bytes that
// does not end inside a UTF-8 character (continuation bytes are stepped
// back over).
size_t Utf8Prefix(const char *s, size_t len, size_t max_bytes);

// The length of the prefix of s[0..len) holding at most max_chars characters.
size_t Utf8PrefixChars(const char *s, size_t len, size_t max_chars);

// The length in bytes of the character starting at s[pos] (1 for a byte that
// starts no valid character, 0 at the end).
size_t Utf8CharLength(const char *s, size_t len, size_t pos);

// The start of the character before position pos (0 when pos is 0).
size_t Utf8PreviousChar(const char *s, size_t pos);

// Whether s[0..len) holds only 7-bit bytes.
bool IsAscii(const char *s, size_t len);

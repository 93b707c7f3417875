// tokenizer.cpp: the word cutter of the command language, the numeric
// argument readers, the trimming copies, the $NAME / ${NAME} expansion of
// path settings and the wildcard matcher. Pure logic: no Xlib calls here;
// GetTwoArguments (screen-sized units) lives in commands/arguments.cpp.
#include "commands/tokenizer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/safemalloc.h"
#include "lib/utf8logic.h"

namespace {

// White space of the command language: blank, tab, newline, VT, FF, CR.
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// Walks one word starting at start, writing its characters (quotes and
// escaping backslashes removed) to out when out is not null. Returns the
// position where the word ends: the white space or NUL that stopped it.
const char *ScanToken(const char *start, char *out) {
  const char *t = start;
  while (*t != '\0' && !IsWhite(*t)) {
    if (*t == '"') {
      ++t;
      while (*t != '"' && *t != '\0') {
        if (*t == '\\' && t[1] != '\0') ++t;
        if (out) *out++ = *t;
        ++t;
      }
      if (*t == '"') ++t;  // an unclosed quote runs to the end of the text
    } else {
      if (*t == '\\' && t[1] != '\0') ++t;
      if (out) *out++ = *t;
      ++t;
    }
  }
  if (out) *out = '\0';
  return t;
}

char *CopyRange(const char *from, const char *to) {
  size_t n = static_cast<size_t>(to - from);
  char *s = static_cast<char *>(safemalloc(static_cast<int>(n + 1)));
  memcpy(s, from, n);
  s[n] = '\0';
  return s;
}

// The next environment reference in s at or after s: returns the position
// of its '$' and its whole length in *len ("$NAME" or "${NAME}"), or null.
// A "${" whose name is not closed by '}' is no reference; the search goes on
// behind the character that stopped the name.
const char *findEnvVar(const char *s, size_t *len) {
  const char *p = s;
  while ((p = strchr(p, '$')) != nullptr) {
    if (p[1] == '{') {
      const char *q = p + 2;
      while (IsNameChar(*q)) ++q;
      if (*q == '}' && q > p + 2) {
        *len = static_cast<size_t>(q + 1 - p);
        return p;
      }
      if (*q == '\0') return nullptr;
      p = q + 1;
    } else if (IsNameStart(p[1])) {
      const char *q = p + 2;
      while (IsNameChar(*q)) ++q;
      *len = static_cast<size_t>(q - p);
      return p;
    } else {
      ++p;  // a lone '$' is ordinary text; "$$NAME" is '$' and a reference
    }
  }
  return nullptr;
}

// The environment value of the reference ref of length len; a name that is
// not set has the empty value.
const char *getEnv(const char *ref, size_t len) {
  char *name = (ref[1] == '{') ? CopyRange(ref + 2, ref + len - 1) : CopyRange(ref + 1, ref + len);
  const char *value = getenv(name);
  free(name);
  return value ? value : "";
}

// Writes the expansion of src to out, never more than limit characters,
// and NUL-terminates it when out is not null. Values are copied and never
// scanned again. Returns the full length of the expansion (as if there were
// no limit); *replaced counts the references whose value begins within the
// kept text.
size_t ExpandEnv(const char *src, char *out, size_t limit, int *replaced) {
  size_t full = 0;
  size_t kept = 0;
  int count = 0;
  auto put = [&](const char *from, size_t n) {
    if (out && kept < limit) {
      size_t room = limit - kept;
      size_t take = n < room ? n : room;
      memcpy(out + kept, from, take);
      kept += take;
    }
    full += n;
  };
  const char *p = src;
  size_t len = 0;
  const char *ref;
  while ((ref = findEnvVar(p, &len)) != nullptr) {
    put(p, static_cast<size_t>(ref - p));
    if (full < limit) ++count;
    const char *value = getEnv(ref, len);
    put(value, strlen(value));
    p = ref + len;
  }
  put(p, strlen(p));
  if (out) out[kept] = '\0';
  if (replaced) *replaced = count;
  return full;
}

}  // namespace

const char *GetNextToken(const char *text, char **token) {
  if (text == nullptr) {
    *token = nullptr;
    return nullptr;
  }
  const char *start = text;
  while (IsWhite(*start)) ++start;
  const char *end = ScanToken(start, nullptr);
  // The token is never longer than the stretch it came from.
  *token = static_cast<char *>(safemalloc(static_cast<int>(end - start + 1)));
  ScanToken(start, *token);
  if (*end != '\0') ++end;  // step over the one white-space character
  return end;
}

bool HasUnclosedQuote(const char *text) {
  for (const char *t = text; t != nullptr && *t != '\0';) {
    if (*t == '"') {
      ++t;
      while (*t != '"' && *t != '\0') {
        if (*t == '\\' && t[1] != '\0') ++t;
        ++t;
      }
      if (*t == '\0') return true;
    } else if (*t == '\\' && t[1] != '\0') {
      ++t;
    }
    ++t;
  }
  return false;
}

char *GetNextToken(char *text, char **token) {
  return const_cast<char *>(GetNextToken(static_cast<const char *>(text), token));
}

int GetOneArgument(const char *text, long *value) {
  *value = 0;
  if (text == nullptr) return 0;
  if (sscanf(text, "%ld", value) != 1) {
    *value = 0;
    return 0;
  }
  return 1;
}

int GetTwoArgumentsUnits(const char *text, int *val1, int *val2, int *unit1,
                         int *unit2, int default_unit1, int default_unit2) {
  *val1 = 0;
  *val2 = 0;
  *unit1 = default_unit1;
  *unit2 = default_unit2;
  if (text == nullptr) return 0;
  if (sscanf(text, "%d %d", val1, val2) == 2) return 2;
  char c1 = '\0';
  char c2 = '\0';
  // Three items read means the text ends right after the second number (a
  // command from a module, a binding or a menu has no line end behind it).
  const int items = sscanf(text, "%d%c %d%c", val1, &c1, val2, &c2);
  if (items != 4 && items != 3) return 0;
  if (c1 == 'p' || c1 == 'P') *unit1 = 100;
  if (c2 == 'p' || c2 == 'P') *unit2 = 100;
  return 2;
}

char *stripcpy(const char *text) {
  if (text == nullptr) return nullptr;
  while (IsWhite(*text)) ++text;
  const char *end = text + strlen(text);
  while (end > text && IsWhite(end[-1])) --end;
  return CopyRange(text, end);
}

void CopyString(char **dest, const char *text) {
  if (text == nullptr) text = "";
  while (IsWhite(*text) && *text != '\n') ++text;
  const char *end = text;
  while (*end != '\0' && *end != '\n') ++end;
  while (end > text && IsWhite(end[-1])) --end;
  *dest = CopyRange(text, end);
}

int envExpand(char *buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  size_t limit = static_cast<size_t>(size) - 1;
  // Expand from a copy of the original so that a reference near the limit
  // is read whole and never re-read from a cut remainder.
  char *original = CopyRange(buffer, buffer + strnlen(buffer, limit));
  int replaced = 0;
  ExpandEnv(original, buffer, limit, &replaced);
  free(original);
  return replaced;
}

char *envDupExpand(const char *text, int extra) {
  if (text == nullptr) text = "";
  if (extra < 0) extra = 0;
  size_t full = ExpandEnv(text, nullptr, 0, nullptr);
  size_t total = full + static_cast<size_t>(extra) + 1;
  char *result = static_cast<char *>(safemalloc(static_cast<int>(total)));
  ExpandEnv(text, result, full, nullptr);
  return result;
}

int matchWildcards(const char *pattern, const char *string) {
  if (pattern == nullptr) return 1;
  if (string == nullptr) return (strcmp(pattern, "*") == 0) ? 1 : 0;
  // Backtracking to the last '*' only: a later '*' can cover whatever an
  // earlier one would have, so this gives the same answers as trying every
  // split, without the exponential cost on long names.
  const char *p = pattern;
  const char *s = string;
  const char *star_p = nullptr;
  const char *star_s = nullptr;
  while (*s != '\0') {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return 1;
      star_p = p;
      star_s = s;
      continue;
    }
    // '?' and the star's give-back take a whole UTF-8 character.
    size_t step_s = 1;
    bool step = false;
    if (*p == '?') {
      step = true;
      step_s = Utf8CharLength(s, strnlen(s, 4), 0);
    } else if (*p == '\\') {
      if (p[1] != '\0' && p[1] == *s) {
        ++p;
        step = true;
      }
    } else if (*p != '\0' && *p == *s) {
      step = true;
    }
    if (step) {
      ++p;
      s += step_s;
    } else if (star_p != nullptr) {
      p = star_p;
      star_s += Utf8CharLength(star_s, strnlen(star_s, 4), 0);
      s = star_s;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return (*p == '\0') ? 1 : 0;
}

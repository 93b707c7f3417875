// configlines.cpp: reading configuration text line by line with the rules of
// the command language: CR LF line ends, backslash continuation, pieces of
// at most CONFIG_PIECE characters, comments, blank lines and '*' lines.
#include "commands/configlines.h"

#include <cctype>

namespace {

// Reads at most max characters into buffer, stopping after a newline.
// Returns how many were read (0 at the end of the stream). NUL bytes are
// kept; the line then simply ends early for everyone who reads it as text.
int ReadPiece(FILE *stream, char *buffer, int max, int *newlines) {
  int n = 0;
  while (n < max) {
    int c = getc(stream);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') {
      ++*newlines;
      break;
    }
  }
  return n;
}

void DropCarriageReturn(char *line, int *len) {
  if (*len >= 2 && line[*len - 1] == '\n' && line[*len - 2] == '\r') {
    line[*len - 2] = '\n';
    --*len;
  }
}

}  // namespace

bool ReadConfigLine(FILE *stream, char *line, int *newlines) {
  int ignored = 0;
  if (newlines == nullptr) newlines = &ignored;
  *newlines = 0;
  int len = ReadPiece(stream, line, CONFIG_PIECE, newlines);
  if (len == 0) {
    line[0] = '\0';
    return false;
  }
  DropCarriageReturn(line, &len);
  while (len >= 2 && line[len - 2] == '\\' && line[len - 1] == '\n') {
    // Room left for characters, keeping one byte for the terminator.
    int room = CONFIG_LINE_BUFFER - 1 - (len - 2);
    if (room > CONFIG_PIECE) room = CONFIG_PIECE;
    if (room <= 0) break;
    len -= 2;
    int n = ReadPiece(stream, line + len, room, newlines);
    len += n;
    if (n == 0) break;
    DropCarriageReturn(line, &len);
  }
  line[len] = '\0';
  return true;
}

ConfigLineKind ClassifyConfigLine(char *line, char **start) {
  char *p = line;
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  *start = p;
  if (*p == '*') return ConfigLineKind::ModuleConfig;
  if (p[0] == '\0' || p[1] == '\0' || *p == '#') return ConfigLineKind::Ignored;
  return ConfigLineKind::Command;
}

std::string ConfigLineText(const char *line) {
  const char *p = line;
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  std::string text(p);
  while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

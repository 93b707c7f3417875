// editing.cpp: TreskChat's display-free logic (see editing.h): input-line
// edits, paste conversion, the error line of a PKT_ERROR body, names, the
// argument check and the layout arithmetic. No Xlib calls here.
#include "chat/editing.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/utf8logic.h"

ChatKey ClassifyKey(KeySym sym) {
  switch (sym) {
    case XK_BackSpace:
    case XK_Delete:
      return ChatKey::Erase;
    case XK_Return:
    case XK_KP_Enter:
      return ChatKey::Send;
    default:
      return ChatKey::Insert;
  }
}

bool InsertTyped(char *text, int *pos, const char *bytes, int n) {
  if (n <= 0) return true;
  if (*pos + n >= CHAT_TYPED_LIMIT) return false;
  memcpy(text + *pos, bytes, static_cast<size_t>(n));
  *pos += n;
  text[*pos] = '\0';
  return true;
}

bool EraseLast(char *text, int *pos) {
  if (*pos <= 0) return false;
  *pos = static_cast<int>(Utf8PreviousChar(text, static_cast<size_t>(*pos)));
  text[*pos] = '\0';
  return true;
}

void ConvertNewlines(char *chunk, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (chunk[i] == '\n') chunk[i] = '\r';
}

size_t AppendPasted(char *text, int *pos, const char *chunk, size_t n) {
  if (*pos >= CHAT_PASTE_LIMIT) return 0;
  size_t take = Utf8Prefix(chunk, n, static_cast<size_t>(CHAT_PASTE_LIMIT - *pos));
  memcpy(text + *pos, chunk, take);
  *pos += static_cast<int>(take);
  text[*pos] = '\0';
  return take;
}

void ErrorLineFromBody(const uint32_t *body, size_t body_words, char *out) {
  out[0] = '\0';
  if (body == nullptr || body_words <= 3) return;
  // The padding after the zero byte is undefined and a bad packet may have no
  // zero byte at all: never read beyond the body.
  const char *text = reinterpret_cast<const char *>(body + 3);
  size_t room = (body_words - 3) * 4;
  size_t len = strnlen(text, std::min(room, static_cast<size_t>(CHAT_LINE_SIZE - 1)));
  memcpy(out, text, len);
  out[len] = '\0';
  if (len > 0) out[len - 1] = '\0';
}

std::string BaseName(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string RenamedProgramPath(const char *path, const char *name) {
  const char *slash = strrchr(path, '/');
  std::string dir = slash ? std::string(path, static_cast<size_t>(slash - path + 1)) : "";
  return dir + name;
}

int ParsePipeNumber(const char *arg) {
  if (arg == nullptr || *arg < '0' || *arg > '9') return -1;
  char *end = nullptr;
  long n = strtol(arg, &end, 10);
  if (*end != '\0' || n > 0x7fffffffL) return -1;
  return static_cast<int>(n);
}

ChatLayout ComputeChatLayout(int ascent, int descent, int w10) {
  ChatLayout l;
  int h = ascent + descent;
  int line_height = 3 * h + 8;
  // A zero width would make the window request fail; no real font gets here.
  l.Width = std::max(1, 8 * w10);
  l.Height = line_height;
  l.MinWidth = 1;
  l.MinHeight = line_height;
  l.MaxWidth = std::max(1, 26 * w10);
  l.MaxHeight = line_height;
  l.WidthInc = w10 / 10;
  l.HeightInc = line_height;
  l.BaseWidth = 1;
  l.BaseHeight = line_height;
  for (int n = 0; n < 3; n++) l.Baseline[n] = ascent + 2 + n * (h + 2);
  l.InputTop = 2 * h + 4;
  l.CursorTop = 2 * h + 6;
  l.CursorBottom = 3 * h + 4;
  return l;
}

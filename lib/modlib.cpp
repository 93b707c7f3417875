// modlib.cpp: the module side of the protocol: whole-packet reads assembled
// from partial reads, and command messages written in one piece so that the
// manager never sees half a message when the module is busy.
#include "lib/modlib.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/packets.h"
#include "lib/safemalloc.h"

namespace {

// A module never gets packets anywhere near this long; a larger length word
// means the stream is corrupt.
constexpr uint32_t kMaxPacketWords = 1u << 22;

// Reads exactly size bytes; false on error or end of stream.
bool ReadFully(int fd, char *buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int ReadPacketFrom(int fd, uint32_t *header, uint32_t **body) {
  *body = nullptr;
  if (!ReadFully(fd, reinterpret_cast<char *>(header), HEADER_SIZE * 4)) return -1;
  if (header[0] != START_FLAG) return -1;
  if (header[2] < static_cast<uint32_t>(HEADER_SIZE) || header[2] > kMaxPacketWords) return -1;
  size_t bytes = (static_cast<size_t>(header[2]) - HEADER_SIZE) * 4;
  auto *b = static_cast<uint32_t *>(safemalloc(static_cast<int>(bytes)));
  if (!ReadFully(fd, reinterpret_cast<char *>(b), bytes)) {
    free(b);
    return -1;
  }
  *body = b;
  return HEADER_SIZE * 4;
}

int ReadTreskPacket(int fd, uint32_t *header, uint32_t **body) {
  int n = ReadPacketFrom(fd, header, body);
  if (n < 0) {
    DeadPipe(0);
    return 0;
  }
  return n;
}

bool SendTextContinue(int *fds, const char *text, uint32_t window, uint32_t cont) {
  if (text == nullptr) return true;
  size_t len = strlen(text);
  std::vector<char> msg(CommandMessageSize(len));
  EncodeCommandMessage(msg.data(), window, text, len, cont);
  size_t done = 0;
  while (done < msg.size()) {
    ssize_t n = write(fds[0], msg.data() + done, msg.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SendText(int *fds, const char *text, uint32_t window) {
  return SendTextContinue(fds, text, window, MODULE_CONTINUE);
}

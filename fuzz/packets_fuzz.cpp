// packets_fuzz.cpp: a byte stream from the manager, written to a socket in
// pieces whose sizes the input chooses, read by a module with
// ReadTreskPacket until the stream ends or falls out of step (DeadPipe).
// Each packet read must have a body of exactly its length.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "lib/modlib.h"
#include "lib/packets.h"

namespace {
bool dead = false;
}

void DeadPipe(int) { dead = true; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider in(data, size);
  size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
  std::vector<uint8_t> stream = in.ConsumeRemainingBytes<uint8_t>();
  static bool once = (signal(SIGPIPE, SIG_IGN), true);
  (void)once;
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
  std::thread writer([&] {
    for (size_t at = 0; at < stream.size(); at += piece) {
      size_t n = std::min(piece, stream.size() - at);
      if (write(sv[1], stream.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    close(sv[1]);
  });
  dead = false;
  size_t packets = 0;
  while (!dead) {
    uint32_t header[HEADER_SIZE];
    uint32_t *body = nullptr;
    int n = ReadTreskPacket(sv[0], header, &body);
    if (n == 0) {
      if (!dead || body != nullptr) __builtin_trap();
      break;
    }
    if (n != HEADER_SIZE * 4 || body == nullptr || header[0] != START_FLAG) __builtin_trap();
    // Touch the whole body: ASan reports a body shorter than its length word.
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i + HEADER_SIZE < header[2]; i++) sum = sum + body[i];
    free(body);
    if (++packets > size) __builtin_trap();
  }
  // A reader that stopped early lets the writer's blocked write fail.
  shutdown(sv[0], SHUT_RDWR);
  writer.join();
  close(sv[0]);
  return 0;
}

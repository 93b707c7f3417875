// moduleinput_fuzz.cpp: a byte stream of command messages from a module,
// written to the module's end of a socket pair in pieces whose sizes the
// input chooses, and read by the manager's HandleModuleInput (the real one,
// modules/modules.cpp) one wake-up per piece, until the stream ends or the
// slot is closed. The commands go to the stand-in of ExecuteFunction
// (moduleinput_stubs.cpp). The decoder is also fed the whole stream at once.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/packets.h"
#include "modules/modules.h"

extern size_t fuzz_commands_run;

namespace {

bool Init() {
  setenv("XDG_RUNTIME_DIR", "/tmp", 1);
  initModules();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = Init();
  (void)ready;
  FuzzedDataProvider in(data, size);
  size_t piece = in.ConsumeIntegralInRange<size_t>(1, 4096);
  std::vector<char> stream = in.ConsumeRemainingBytes<char>();

  // The decoder alone over the whole stream.
  size_t at = 0;
  while (at < stream.size()) {
    CommandMessage msg;
    long used = DecodeCommandMessage(stream.data() + at, stream.size() - at, &msg);
    if (used <= 0) break;
    if (strlen(msg.Text) > static_cast<size_t>(MAX_MODULE_COMMAND)) __builtin_trap();
    at += static_cast<size_t>(used);
  }

  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
  fcntl(sv[0], F_SETFL, O_NONBLOCK);
  const int slot = 3;
  readPipes[slot] = writePipes[slot] = sv[0];
  pipeOn[slot] = -1;
  pipeName[slot] = strdup("FuzzModule");
  fuzz_commands_run = 0;
  for (at = 0; at < stream.size() && readPipes[slot] == sv[0]; at += piece) {
    size_t n = std::min(piece, stream.size() - at);
    if (write(sv[1], stream.data() + at, n) != static_cast<ssize_t>(n)) break;
    HandleModuleInput(slot);
  }
  close(sv[1]);
  // End of stream closes the slot; a slot closed already stays closed.
  if (readPipes[slot] == sv[0]) HandleModuleInput(slot);
  if (readPipes[slot] != -1 || writePipes[slot] != -1 || pipeName[slot] != nullptr) __builtin_trap();
  // At most one command per message of at least 12 bytes.
  if (fuzz_commands_run > stream.size() / 12) __builtin_trap();
  return 0;
}

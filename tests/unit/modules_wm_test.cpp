// modules_wm_test.cpp: the module transport (lib/transport.cpp), the module
// library's reads and writes (lib/modlib.cpp), the slots' reading of command
// messages, the queues and their cap (modules/), and the module configuration
// list (commands/modconfig.cpp), all through real sockets, without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "commands/modconfig.h"
#include "core/globals.h"
#include "core/screen.h"
#include "lib/modlib.h"
#include "lib/packets.h"
#include "lib/transport.h"
#include "modules/broadcast.h"
#include "modules/modules.h"

namespace {

// Everything readable on fd right now (fd is non-blocking or has data).
std::string Drain(int fd) {
  std::string out;
  char buf[65536];
  for (;;) {
    // MSG_DONTWAIT keeps this from hanging on the peers' blocking sockets.
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    // End of stream and "nothing to read" both stop the loop, so an empty result does not tell an
    // open connection from a closed one.
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Encodes one command message: window, text length, text without a terminator, continue word. That
// is 12 bytes plus the text, 17 for "Raise". A cont of 0 announces the module's last message, and
// the receiving slot closes after it.
std::string Message(uint32_t window, const std::string &text, uint32_t cont = 1) {
  std::string m(CommandMessageSize(text.size()), '\0');
  EncodeCommandMessage(m.data(), window, text.data(), text.size(), cont);
  return m;
}

void WriteAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    // A write may take only part of the data, hence the loop. A failed ASSERT returns from this
    // helper alone; the calling test goes on.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    ASSERT_GT(n, 0) << strerror(errno);
    done += static_cast<size_t>(n);
  }
}

// The process's module slots, set up once, with a private socket directory.
class ModuleSlots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Kept for the whole process: mkdtemp overwrites the X's of the template, so a second run of
    // this set-up, as with repeated tests, would fail.
    static bool done = false;
    if (done) return;
    done = true;
    // Static because mkdtemp writes into it and the exit handler, which captures nothing, reads it
    // long after this function has returned.
    static char templ[] = "/tmp/tresk-wmtest-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    // The socket directory lives inside; all of it goes when the tests end.
    atexit([] {
      // The error_code form does not throw on file system errors, which could not be handled in an
      // exit handler.
      std::error_code ignored;
      std::filesystem::remove_all(templ, ignored);
    });
    // Must come before initModules, so that the socket directory is created under the private one.
    setenv("XDG_RUNTIME_DIR", templ, 1);
    initModules();
  }

  // Puts one end of a socket pair into slot as a connected module; the test
  // keeps the other end as the module's.
  int Connect(int slot, const char *name = "probe") {
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    // The manager's end does not block, like a connection from tresk_accept; the peer's end does.
    fcntl(sv[0], F_SETFL, O_NONBLOCK);
    // One socket serves both directions, so both tables hold the same descriptor and it must be
    // closed only once.
    readPipes[slot] = writePipes[slot] = sv[0];
    // module_slots_end is one past the highest slot in use; a slot beyond it could be missed by
    // loops that stop there.
    if (slot + 1 > module_slots_end) module_slots_end = slot + 1;
    // -1 means the module has not spoken yet. Packets are refused until its first message, or the
    // test itself, sets this to 1.
    pipeOn[slot] = -1;
    PipeMask[slot] = PKT_ALL_TYPES;
    pipeName[slot] = strdup(name);
    used_.push_back(slot);
    peers_.push_back(sv[1]);
    return sv[1];
  }

  void TearDown() override {
    // Runs for slots the test has already closed as well, and more than once for a reused slot, so
    // KillModule must accept a free slot.
    for (int slot : used_) KillModule(slot);
    // A test that closes its peer itself has to take it out of peers_, or this would close a
    // number that may by then belong to something else.
    for (int fd : peers_) close(fd);
    DestroyModuleConfigLines("*");
  }

  static bool Closed(int peer) {
    char c;
    // recv gives 0 only at the end of the stream: an open, idle connection gives -1, and unread
    // bytes give 1 and so hide the close.
    return recv(peer, &c, 1, MSG_DONTWAIT) == 0;
  }

  std::vector<int> used_, peers_;
};

// ---------------------------------------------------------------- transport

TEST_F(ModuleSlots, SocketDirectoryIsPrivateAndExported) {
  const char *dir = tresk_pipe_dir();
  ASSERT_NE(dir, nullptr);
  ASSERT_NE(getenv(TRESK_PIPE_DIR_ENV), nullptr);
  EXPECT_STREQ(getenv(TRESK_PIPE_DIR_ENV), dir);
  struct stat st;
  ASSERT_EQ(stat(dir, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(dir).rfind(std::string(getenv("XDG_RUNTIME_DIR")) + "/treskvane-", 0), 0u)
      << dir;
}

TEST(PipePath, NumberAsEightHexDigits) {
  char buf[108];
  ASSERT_EQ(tresk_pipe_path(buf, sizeof buf, "/d", 26), 0);
  // 26 is 0x1a, padded to eight digits.
  EXPECT_STREQ(buf, "/d/0000001a.pip");
  ASSERT_EQ(tresk_pipe_path(buf, sizeof buf, "/d", 1), 0);
  EXPECT_STREQ(buf, "/d/00000001.pip");
  EXPECT_EQ(tresk_pipe_path(buf, sizeof buf, nullptr, 1), -1);
  // The directory alone has 11 characters, more than the buffer's 10: the call fails and does not
  // cut the path short.
  EXPECT_EQ(tresk_pipe_path(buf, 10, "/a/long/dir", 1), -1);
}

TEST_F(ModuleSlots, ListenConnectAcceptBothWays) {
  int fds[2];
  ASSERT_EQ(tresk_pipe(fds, 26), 0);
  // Both entries name the same listening socket, which is why it is closed once at the end.
  EXPECT_EQ(fds[0], fds[1]);
  EXPECT_TRUE(fcntl(fds[0], F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(fds[0], F_GETFL) & O_NONBLOCK);
  std::string path = std::string(tresk_pipe_dir()) + "/0000001a.pip";
  EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;

  int c;
  uid_t uid;
  EXPECT_EQ(tresk_accept(fds[0], &c, &uid), ACCEPT_AGAIN) << "nobody has connected yet";
  int m[2];
  // Connecting succeeds before the manager accepts, because the kernel queues the connection; that
  // lets one thread play both sides.
  ASSERT_EQ(module_pipe(m, 26), 0);
  EXPECT_EQ(m[0], m[1]);
  EXPECT_TRUE(fcntl(m[0], F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(fcntl(m[0], F_GETFL) & O_NONBLOCK) << "the module's end blocks";
  ASSERT_EQ(tresk_accept(fds[0], &c, &uid), ACCEPT_OK);
  EXPECT_TRUE(fcntl(c, F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(c, F_GETFL) & O_NONBLOCK);

  // Both sides write before either reads. The socket buffers hold these few bytes, so nothing
  // waits.
  ASSERT_EQ(write(m[0], "to-wm", 5), 5);
  ASSERT_EQ(write(c, "to-module", 9), 9);
  char buf[16] = {};
  ASSERT_EQ(read(m[1], buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "to-module");
  memset(buf, 0, sizeof buf);
  ASSERT_EQ(read(c, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "to-wm");
  close(c);
  close(m[0]);
  close(fds[0]);
  // Closing a Unix socket leaves its file behind, so the path has to be removed separately.
  tresk_pipe_unlink(26);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(ModulePipe, FailsWithoutTheDirectoryOrTheSocket) {
  // The environment belongs to the whole test program, and the module slots tests rely on the
  // exported directory, so it is put back at the end.
  std::string saved = getenv(TRESK_PIPE_DIR_ENV) ? getenv(TRESK_PIPE_DIR_ENV) : "";
  unsetenv(TRESK_PIPE_DIR_ENV);
  // Starting from 7 shows that a failed call really writes -1 into both entries.
  int m[2] = {7, 7};
  EXPECT_EQ(module_pipe(m, 1), -1);
  EXPECT_EQ(m[0], -1);
  EXPECT_EQ(m[1], -1);
  setenv(TRESK_PIPE_DIR_ENV, "/nonexistent-dir", 1);
  EXPECT_EQ(module_pipe(m, 1), -1);
  EXPECT_EQ(m[0], -1);
  if (!saved.empty()) setenv(TRESK_PIPE_DIR_ENV, saved.c_str(), 1);
}

TEST_F(ModuleSlots, PeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  int fds[2];
  ASSERT_EQ(tresk_pipe(fds, 99), 0);
  // Let the other user reach the socket at all; the uid check must refuse it.
  std::string path = std::string(tresk_pipe_dir()) + "/00000063.pip";
  const char *runtime = getenv("XDG_RUNTIME_DIR");
  // 0711 lets another user pass through a directory without listing it, and connecting to the
  // socket needs write permission on its file. With the paths open, a refusal can only come from
  // the uid check.
  ASSERT_EQ(chmod(runtime, 0711), 0);
  ASSERT_EQ(chmod(tresk_pipe_dir(), 0711), 0);
  ASSERT_EQ(chmod(path.c_str(), 0777), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, which skips the exit handlers; a plain exit would delete the
  // socket directory the parent still uses.
  if (pid == 0) {
    // The group goes first: once the root uid is given up, changing the group would no longer be
    // allowed. Status 3 keeps a failure here apart from the expected 1.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(3);
    int m[2];
    // The module side refuses a manager of another user, after connecting.
    _exit(module_pipe(m, 99) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Restored before the next ASSERT, which could leave the test early.
  chmod(tresk_pipe_dir(), 0700);
  chmod(runtime, 0700);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "module_pipe must refuse a manager run by root";
  int c;
  uid_t uid = 0;
  // The child's connection stays queued after the child has ended, so it can still be accepted and
  // judged here. No descriptor is handed out for it, so there is none to close.
  EXPECT_EQ(tresk_accept(fds[0], &c, &uid), ACCEPT_FOREIGN);
  EXPECT_EQ(uid, 65534u);
  EXPECT_EQ(c, -1);
  close(fds[0]);
  tresk_pipe_unlink(99);
}

// ---------------------------------------------------------------- module library

struct PacketPieces {
  std::vector<uint32_t> packet;
  size_t piece;  // bytes per write
};

TEST(ReadPacketFrom, AssemblesPartialWrites) {
  // The third word counts the whole packet in words, its four header words included: 4, 5 and 9.
  // Pieces of 1, 3 and 7 bytes make the cuts fall inside words. The first packet has no body at
  // all.
  const PacketPieces cases[] = {
      {{START_FLAG, PKT_END_WINDOWLIST, 4, 99}, 1},
      {{START_FLAG, PKT_COMMAND_DONE, 5, 1, 0}, 3},
      {{START_FLAG, PKT_NEW_PAGE, 9, 2, 10, 20, 1, 30, 40}, 7},
  };
  for (const PacketPieces &c : cases) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    std::thread writer([&] {
      const char *p = reinterpret_cast<const char *>(c.packet.data());
      size_t size = c.packet.size() * 4;
      for (size_t done = 0; done < size; done += c.piece) {
        size_t n = std::min(c.piece, size - done);
        if (write(sv[1], p + done, n) != static_cast<ssize_t>(n)) break;
      }
    });
    uint32_t header[4];
    uint32_t *body = nullptr;
    int n = ReadPacketFrom(sv[0], header, &body);
    // Joined before the first ASSERT: returning with a running std::thread would terminate the
    // program.
    writer.join();
    // The result is the header's 16 bytes in all three cases, whatever the length of the body.
    ASSERT_EQ(n, 16);
    EXPECT_EQ(std::vector<uint32_t>(header, header + 4),
              std::vector<uint32_t>(c.packet.begin(), c.packet.begin() + 4));
    // Even the packet without a body yields a non-null pointer, which the caller releases with
    // free.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(body, body + (c.packet.size() - 4)),
              std::vector<uint32_t>(c.packet.begin() + 4, c.packet.end()));
    free(body);
    close(sv[0]);
    close(sv[1]);
  }
}

TEST(ReadPacketFrom, FailsOutOfStepOrCut) {
  const std::vector<uint32_t> cases[] = {
      {0x12345678, PKT_MAP, 7, 0, 1, 2, 3},  // no start marker
      {START_FLAG, PKT_MAP, 7, 0, 1},        // body cut short by the end of stream
      {START_FLAG, PKT_MAP, 3, 0},           // a length shorter than the header
      {START_FLAG, PKT_MAP},                 // header cut short
  };
  for (const auto &c : cases) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    WriteAll(sv[1], std::string(reinterpret_cast<const char *>(c.data()), c.size() * 4));
    // The bytes already sent stay readable, followed by end of stream, so a cut packet ends the
    // read and does not block it.
    close(sv[1]);
    uint32_t header[4];
    // Starts as a non-null dummy, to prove that a failure resets it to null.
    uint32_t *body = reinterpret_cast<uint32_t *>(1);
    EXPECT_EQ(ReadPacketFrom(sv[0], header, &body), -1) << "length word " << (c.size() > 2 ? c[2] : 0);
    EXPECT_EQ(body, nullptr);
    close(sv[0]);
  }
}

TEST(SendText, WritesOneWholeMessage) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  // Both entries hold the same socket, so it does not matter which one is used for sending.
  int fds[2] = {sv[0], sv[0]};
  SendText(fds, "Raise", 0);
  SendText(fds, nullptr, 0);  // nothing
  SendTextContinue(fds, "Move", 0x42, 0);
  std::string got = Drain(sv[1]);
  EXPECT_EQ(got.size(), 17u + 16u);
  // SendText sets the continue word to 1; SendTextContinue sends the value it is given, here 0.
  EXPECT_EQ(got, Message(0, "Raise") + Message(0x42, "Move", 0));
  close(sv[0]);
  close(sv[1]);
}

// ---------------------------------------------------------------- reading messages

TEST_F(ModuleSlots, StarLineJoinsTheConfigurationAndMarksTheModuleTalking) {
  int peer = Connect(3);
  WriteAll(peer, Message(0, "*Probe colour red"));
  HandleModuleInput(3);
  ASSERT_NE(modlistroot, nullptr);
  EXPECT_STREQ(modlistroot->Line, "*Probe colour red");
  // Any first message moves the slot from -1 to 1, and from then on packets may be queued for it.
  EXPECT_EQ(pipeOn[3], 1);
  EXPECT_EQ(pipeQueue[3], nullptr) << "a configuration line is not answered";
}

TEST_F(ModuleSlots, MessageInPiecesWaitsForItsRest) {
  int peer = Connect(3);
  // A message here is 22 bytes: window at 0, length at 4, ten characters of text at 8 and the
  // continue word at 18. The cuts at 2, 6, 12 and 20 hit these in turn.
  std::string m = Message(0, "*Piece one") + Message(0, "*Piece two");
  // Cut inside the window word, the length, the text and the continue word.
  for (size_t cut : {2u, 6u, 12u, 20u}) {
    DestroyModuleConfigLines("*");
    WriteAll(peer, m.substr(0, cut));
    HandleModuleInput(3);
    EXPECT_EQ(modlistroot, nullptr) << "cut at " << cut;
    EXPECT_GE(writePipes[3], 0) << "a partial message does not close the module";
    WriteAll(peer, m.substr(cut));
    // The rest of the first message and the whole second one arrive together, and a single call
    // must handle both.
    HandleModuleInput(3);
    ASSERT_NE(modlistroot, nullptr) << "cut at " << cut;
    EXPECT_STREQ(modlistroot->Line, "*Piece one");
    ASSERT_NE(modlistroot->Next, nullptr);
    EXPECT_STREQ(modlistroot->Next->Line, "*Piece two");
  }
}

struct CloseCase {
  const char *what;
  std::string bytes;
  bool close_peer;
  const char *config_line;  // what the configuration holds afterwards, or null
};

TEST_F(ModuleSlots, MessagesThatCloseTheModule) {
  // Eight bytes only: a zero window and, at offset 4, a length of -5. The slot closes on the
  // length alone, without waiting for text.
  std::string negative(8, '\0');
  int32_t minus = -5;
  memcpy(negative.data() + 4, &minus, 4);
  // "KillMeNow" and "killme" both close the slot, so the word is matched by its beginning and
  // without regard to case. A configuration line with continue word 0 is still stored before the
  // slot closes.
  const CloseCase cases[] = {
      {"KillMe", Message(0, "KillMeNow"), false, nullptr},
      {"killme", Message(0, "killme"), false, nullptr},
      {"continue word 0", Message(0, "*Last line", 0), false, "*Last line"},
      {"negative length", negative, false, nullptr},
      {"end of stream", "", true, nullptr},
      {"end of stream inside a message", Message(0, "*Never").substr(0, 10), true, nullptr},
  };
  for (const CloseCase &c : cases) {
    int peer = Connect(5);
    WriteAll(peer, c.bytes);
    // Shuts only the sending half, so the peer can still receive and notice that the manager
    // closes its end.
    if (c.close_peer) shutdown(peer, SHUT_WR);
    HandleModuleInput(5);
    if (c.close_peer && writePipes[5] >= 0) HandleModuleInput(5);  // the end comes on the next read
    EXPECT_TRUE(ModuleSlotFree(5)) << c.what;
    EXPECT_EQ(pipeName[5], nullptr) << c.what;
    EXPECT_TRUE(Closed(peer)) << c.what << ": the module sees its pipe close";
    if (c.config_line) {
      ASSERT_NE(modlistroot, nullptr) << c.what;
      EXPECT_STREQ(modlistroot->Line, c.config_line);
    } else {
      EXPECT_EQ(modlistroot, nullptr) << c.what;
    }
    DestroyModuleConfigLines("*");
  }
}

TEST_F(ModuleSlots, EmptyMessageIsIgnored) {
  int peer = Connect(3);
  // An empty text still takes 12 bytes. They have to be consumed, continue word included, or the
  // next message would be read out of step.
  WriteAll(peer, Message(0, "") + Message(0, "*After"));
  HandleModuleInput(3);
  ASSERT_NE(modlistroot, nullptr);
  EXPECT_STREQ(modlistroot->Line, "*After");
  EXPECT_EQ(modlistroot->Next, nullptr);
  EXPECT_GE(writePipes[3], 0);
}

// ---------------------------------------------------------------- queues

std::vector<uint32_t> Packet(uint32_t type, std::vector<uint32_t> body) {
  // HEADER_SIZE counts words, not bytes; the body follows straight after the header.
  std::vector<uint32_t> p(HEADER_SIZE + body.size());
  BuildPacket(p.data(), type, 0, body.data(), static_cast<int>(body.size()));
  return p;
}

TEST_F(ModuleSlots, SilentModulesAndMaskedTypesGetNothing) {
  int peer = Connect(4);
  // Four header words and one body word make the 20 bytes passed below.
  auto p = Packet(PKT_NEW_DESK, {1});
  EXPECT_EQ(PositiveWrite(4, p.data(), 20), -1) << "a module that has not spoken";
  pipeOn[4] = 1;
  PipeMask[4] = PKT_WINDOW_NAME;
  EXPECT_EQ(PositiveWrite(4, p.data(), 20), -1) << "outside the mask";
  PipeMask[4] = PKT_NEW_DESK;
  EXPECT_EQ(PositiveWrite(4, p.data(), 20), 20);
  // Valid slots run from 0 to npipes - 1, so these are the nearest numbers outside on either side.
  EXPECT_EQ(PositiveWrite(-1, p.data(), 20), -1);
  EXPECT_EQ(PositiveWrite(npipes, p.data(), 20), -1);
  FlushQueue(4);
  // Exactly one packet arrives, so the refused ones were not kept for later.
  EXPECT_EQ(Drain(peer), std::string(reinterpret_cast<const char *>(p.data()), 20));
  EXPECT_EQ(pipeQueue[4], nullptr);
}

TEST_F(ModuleSlots, PartialWritesResumeWhereTheyStopped) {
  int peer = Connect(6);
  pipeOn[6] = 1;
  // Small buffers on both ends make the kernel take only part of the queue at a time, so that
  // flushing has to stop inside it and resume.
  int small = 4096;
  setsockopt(writePipes[6], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string want;
  for (uint32_t i = 0; i < 2000; i++) {
    int words;
    std::string name = "window number " + std::to_string(i);
    uint32_t *p = BuildTextPacket(PKT_WINDOW_NAME, i, i, i + 1, i + 2, name.c_str(), &words);
    ASSERT_EQ(PositiveWrite(6, p, words * 4), words * 4);
    want.append(reinterpret_cast<const char *>(p), static_cast<size_t>(words) * 4);
    // Freed straight away: the queue holds its own copy of the bytes.
    free(p);
  }
  // PositiveWrite only queues; nothing reaches the socket before FlushQueue.
  EXPECT_EQ(QueuedBytesOf(6), want.size());
  std::string got;
  int rounds = 0;
  // The bound on rounds turns a stalled queue into a failure instead of an endless loop.
  while (pipeQueue[6] != nullptr && rounds < 100000) {
    FlushQueue(6);
    got += Drain(peer);
    rounds++;
  }
  got += Drain(peer);
  EXPECT_GT(rounds, 1) << "the socket should have taken the queue in several pieces";
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "packets arrive whole and in order";
  EXPECT_EQ(QueuedBytesOf(6), 0u);
}

TEST_F(ModuleSlots, WriteToAModuleThatHasGoneClosesIt) {
  int peer = Connect(7);
  pipeOn[7] = 1;
  auto p = Packet(PKT_NEW_DESK, {1});
  PositiveWrite(7, p.data(), 20);
  close(peer);
  // Already closed above; TearDown must not close the number again.
  peers_.pop_back();
  // The failed write has to come back as an error: SIGPIPE with its default action would end the
  // whole test program.
  FlushQueue(7);
  EXPECT_TRUE(ModuleSlotFree(7));
  EXPECT_EQ(pipeQueue[7], nullptr);
}

TEST_F(ModuleSlots, OverflowingQueueClosesTheModule) {
  int peer = Connect(8, "sleepy");
  pipeOn[8] = 1;
  std::vector<uint32_t> big(HEADER_SIZE + 1024 * 64);
  // Only the header is built here, with a body of 0 words; the true length is then written over
  // word 2 by hand.
  BuildPacket(big.data(), PKT_STRING, 0, big.data() + HEADER_SIZE, 0);
  big[2] = static_cast<uint32_t>(big.size());
  int size = static_cast<int>(big.size() * 4);  // 256 KiB
  int queued = 0;
  // Nothing is flushed or read, so the queue can only grow. The bound of 100 ends the loop if the
  // cap never takes effect.
  while (writePipes[8] >= 0 && queued < 100) {
    PositiveWrite(8, big.data(), size);
    queued++;
  }
  EXPECT_TRUE(ModuleSlotFree(8));
  // The division rounds down to the number of whole packets that fit, and one more goes over. If
  // the limit were 1000000 bytes, three packets of 262160 would fit and the fourth would close the
  // slot.
  EXPECT_EQ(queued, static_cast<int>(MODULE_QUEUE_LIMIT / size) + 1)
      << "closed by the first packet beyond the cap";
  EXPECT_EQ(pipeQueue[8], nullptr);
  EXPECT_TRUE(Closed(peer));
}

TEST(FillConfigBody, WordsInTheirOrder) {
  ManagedWindow t = {};
  t.ClientWindow = 0x100;
  t.FrameWindow = 0x200;
  t.Id = 7;
  t.FrameX = -5;
  t.FrameY = 6;
  t.FrameWidth = 300;
  t.FrameHeight = 200;
  t.Desk = 2;
  t.Flags = WF_STICKY | WF_MAPPED;
  t.TitleHeight = 17;
  t.BorderWidth = 6;
  t.SizeHints.base_width = 4;
  t.SizeHints.base_height = 5;
  t.SizeHints.width_inc = 6;
  t.SizeHints.height_inc = 7;
  t.SizeHints.min_width = 8;
  t.SizeHints.min_height = 9;
  t.SizeHints.max_width = 1000;
  t.SizeHints.max_height = 900;
  t.IconLabelWindow = 0x300;
  t.IconImageWindow = 0x400;
  t.SizeHints.win_gravity = 5;
  t.TitleForePixel = 0xffffff;
  t.TitleBackPixel = 0x123456;
  uint32_t body[CONFIG_BODY_WORDS];
  FillConfigBody(&t, body);
  // Modules read these words by position, so the order is part of the protocol. Negative
  // coordinates travel as unsigned words: -5 becomes 0xfffffffb.
  std::vector<uint32_t> want = {0x100, 0x200, 7,   static_cast<uint32_t>(-5), 6,     300,
                                200,   2,     WF_STICKY | WF_MAPPED, 17, 6, 4, 5, 6, 7, 8, 9,
                                1000,  900,   0x300, 0x400, 5,   0xffffff, 0x123456};
  // Comparing vectors checks the length too: a body that is not 24 words long fails here.
  EXPECT_EQ(std::vector<uint32_t>(body, body + CONFIG_BODY_WORDS), want);
}

// ---------------------------------------------------------------- module configuration

std::vector<std::string> ConfigLines() {
  std::vector<std::string> out;
  for (ModuleConfigLine *l = modlistroot; l; l = l->Next) out.push_back(l->Line);
  return out;
}

TEST(ModuleConfiguration, AppendAndDestroyByPattern) {
  // The list is global, so lines left by earlier tests go first.
  DestroyModuleConfigLines("*");
  AddToModList("*Clock Font fixed\n");
  AddToModList("*ClockHands red");
  AddToModList("*Pager Geometry 100x100\n");
  AddToModList("*clock lower case");
  EXPECT_EQ(ConfigLines(), (std::vector<std::string>{"*Clock Font fixed\n", "*ClockHands red",
                                                      "*Pager Geometry 100x100\n",
                                                      "*clock lower case"}));
  // A null or empty pattern removes nothing; clearing the list takes an explicit "*".
  EXPECT_EQ(DestroyModuleConfigLines(nullptr), 0);
  EXPECT_EQ(DestroyModuleConfigLines(""), 0);
  // The pattern is held against the name after the star, up to the first blank, and case counts:
  // Clock and ClockHands go, clock stays.
  EXPECT_EQ(DestroyModuleConfigLines("Clock*"), 2);
  EXPECT_EQ(ConfigLines(),
            (std::vector<std::string>{"*Pager Geometry 100x100\n", "*clock lower case"}));
  EXPECT_EQ(DestroyModuleConfigLines("Pager"), 1);
  EXPECT_EQ(DestroyModuleConfigLines("*"), 1);
  EXPECT_EQ(modlistroot, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- module start

namespace {

// Runs executeModule as the "Module" command does, from a key binding (so
// that no pointer grab is released: there is no display here). Returns what
// it wrote to stderr.
std::string StartModule(const char *line) {
  XEvent ev = {};
  ev.type = KeyPress;
  // executeModule takes a writable string, so it gets a copy and not the literal.
  std::string copy = line;
  int module = MODULE_USER;
  ::testing::internal::CaptureStderr();
  executeModule(&ev, None, nullptr, C_ROOT, copy.data(), &module);
  return ::testing::internal::GetCapturedStderr();
}

int OccupiedSlots() {
  int n = 0;
  for (int i = 0; i < npipes; i++) n += !ModuleSlotFree(i);
  return n;
}

}  // namespace

TEST_F(ModuleSlots, ProgramThatCannotStartLeavesNoSlotBehind) {
  // Slots are compared with a count taken beforehand, so the test does not depend on the table
  // being empty.
  int before = OccupiedSlots();
  std::string err = StartModule("/nonexistent/module-program arg");
  EXPECT_NE(err.find("*findIconFile: /nonexistent/module-program"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot start module /nonexistent/module-program"), std::string::npos) << err;
  EXPECT_EQ(OccupiedSlots(), before);
}

TEST_F(ModuleSlots, ModuleThatEndsBeforeConnectingFreesItsSlot) {
  int before = OccupiedSlots();
  std::string err = StartModule("/bin/true");
  // A line of its own: the next message does not run onto it.
  EXPECT_NE(err.find("Spawned module /bin/true\n"), std::string::npos) << err;
  EXPECT_EQ(OccupiedSlots(), before + 1) << "waiting for the module to connect";
  // Blocks until the child has ended, so no polling is needed. The reaped pid is what
  // ModuleChildExited uses to find the slot.
  pid_t pid = waitpid(-1, nullptr, 0);
  ASSERT_GT(pid, 0);
  ModuleChildExited(pid);
  EXPECT_EQ(OccupiedSlots(), before);
}

TEST_F(ModuleSlots, NoSlotOrNoWatchableDescriptorIsTooManyAccessories) {
  // Every slot taken.
  std::vector<int> taken;
  for (int i = 0; i < npipes; i++) {
    if (ModuleSlotFree(i)) {
      writePipes[i] = 1000000;  // occupied, never used as a descriptor here
      taken.push_back(i);
    }
  }
  std::string err = StartModule("/bin/true");
  EXPECT_NE(err.find("Too many Accessories!"), std::string::npos) << err;
  EXPECT_EQ(err.find("Spawned module"), std::string::npos) << err;
  // Put back at once, or later code would take 1000000 for a real descriptor.
  for (int i : taken) writePipes[i] = -1;

  // A socket that would land at descriptor 256 or above could never be watched.
  std::vector<int> fillers;
  for (;;) {
    // open returns the lowest free number, so when the loop stops every descriptor below the limit
    // is in use and the next socket must land at or above it.
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the test needs descriptors up to " << MODULE_FD_LIMIT;
    fillers.push_back(fd);
    if (fd >= MODULE_FD_LIMIT - 1) break;
  }
  int before = OccupiedSlots();
  err = StartModule("/bin/true");
  for (int fd : fillers) close(fd);
  EXPECT_NE(err.find("Too many Accessories!"), std::string::npos) << err;
  EXPECT_EQ(err.find("Spawned module"), std::string::npos) << err;
  // The slot is given up again when its socket cannot be watched.
  EXPECT_EQ(OccupiedSlots(), before);
}

TEST_F(ModuleSlots, CommandIsAnsweredUnlessItWasTheLast) {
  int peer = Connect(9);
  // Both commands arrive in one read. The answer to the first is only queued when the second, with
  // continue word 0, closes the slot.
  WriteAll(peer, Message(0, "Nop") + Message(0, "Nop", 0));
  HandleModuleInput(9);
  // The first is answered; the second closed the module before running.
  EXPECT_TRUE(ModuleSlotFree(9));
  std::string got = Drain(peer);
  EXPECT_TRUE(got.empty()) << "queued answers are dropped with the module";

  peer = Connect(10);
  WriteAll(peer, Message(0, "Nop"));
  HandleModuleInput(10);
  ASSERT_NE(pipeQueue[10], nullptr);
  FlushQueue(10);
  auto done = Packet(PKT_COMMAND_DONE, {0});
  std::string bytes = Drain(peer);
  ASSERT_EQ(bytes.size(), 20u);
  uint32_t words[5];
  // Copied into words because the string's bytes need not be aligned for uint32_t.
  memcpy(words, bytes.data(), 20);
  EXPECT_EQ(words[0], START_FLAG);
  EXPECT_EQ(words[1], PKT_COMMAND_DONE);
  // The length counts words with the header: four plus one for the body.
  EXPECT_EQ(words[2], 5u);
  EXPECT_EQ(words[4], 0u);
}

TEST_F(ModuleSlots, ReadySlotsAreServedInSlotOrder) {
  // Slot 12 is connected first and so gets the lower descriptor; serving by descriptor or by
  // arrival would both give the wrong order.
  int late = Connect(12);
  int early = Connect(11);
  // The later slot writes first; the loop still serves slot 11 before 12.
  WriteAll(late, Message(0, "*From twelve"));
  WriteAll(early, Message(0, "*From eleven"));
  fd_set in, out;
  FD_ZERO(&in);
  FD_ZERO(&out);
  int width = AddModuleFds(&in, &out);
  // width is the first argument of select, one more than the highest descriptor watched.
  EXPECT_GT(width, readPipes[12]);
  EXPECT_TRUE(FD_ISSET(readPipes[11], &in));
  EXPECT_FALSE(FD_ISSET(writePipes[11], &out)) << "nothing queued: not watched for writing";
  timeval zero = {0, 0};
  // The zero timeout makes missing input fail at once. Two counts both sockets as readable and
  // nothing as writable; ServeModules then works from the sets select has reduced.
  ASSERT_EQ(select(width, &in, &out, nullptr, &zero), 2);
  ServeModules(&in, &out);
  EXPECT_EQ(ConfigLines(), (std::vector<std::string>{"*From eleven", "*From twelve"}));
}

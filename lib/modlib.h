// modlib.h: what a module program links to talk to the manager: reading one
// packet (ReadTreskPacket) and sending one command line (SendText). Opening the
// pipe is lib/transport.h; allocation and GetFdWidth are lib/safemalloc.h.
#pragma once

#include <cstdint>

// Defined by every module program: called when its pipe fails or falls out of
// step; a module's DeadPipe ends the module.
void DeadPipe(int sig);

// Reads one whole packet from fd: the four header words into header and a
// safemalloc'd body of (length - 4) words into *body (the caller frees it).
// Returns 16, or -1 on a failed read, end of stream, a missing start marker
// or an impossible length (*body is then null).
int ReadPacketFrom(int fd, uint32_t *header, uint32_t **body);

// ReadPacketFrom that calls DeadPipe(0) instead of returning -1. Returns the
// header byte count (16); 0 only when DeadPipe returned.
int ReadTreskPacket(int fd, uint32_t *header, uint32_t **body);

// Writes one command message for text about window, with continue word 1, to
// fds[0]. Nothing is sent for absent text. A broken pipe raises SIGPIPE.
// Returns false when the message could not be written whole.
bool SendText(int *fds, const char *text, uint32_t window);

// SendText with an explicit continue word (0 asks the manager to close the pipe
// once the command has run).
bool SendTextContinue(int *fds, const char *text, uint32_t window, uint32_t cont);

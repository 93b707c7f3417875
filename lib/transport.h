// transport.h: the byte stream between the manager and one module: a
// Unix-domain stream socket named by the pipe number inside a private
// directory (mode 0700) that the manager exports as TRESKVANE_PIPE_DIR.
// tresk_pipe and tresk_accept are the manager's end, module_pipe the module's.
// No manager globals: modules link this file unchanged.
#pragma once

#include <sys/types.h>

#include <cstddef>

// The environment variable that names the socket directory.
constexpr const char *TRESK_PIPE_DIR_ENV = "TRESKVANE_PIPE_DIR";

// Makes a new private directory under $XDG_RUNTIME_DIR (or /tmp when that is
// unset, empty or too long for socket paths) and exports it to every child as
// TRESKVANE_PIPE_DIR. Returns 0, or -1 with errno set.
int tresk_pipe_dir_create();

// The directory made by tresk_pipe_dir_create, or null.
const char *tresk_pipe_dir();

// Unlinks the sockets left in the directory and removes it.
void tresk_pipe_dir_remove();

// Writes "DIR/%.8x.pip" for number into buf. Returns 0, or -1 when dir is null
// or the path does not fit a socket address.
int tresk_pipe_path(char *buf, size_t size, const char *dir, int number);

// Manager side: creates, binds and listens on the socket of number (non-blocking,
// close-on-exec). Both fds receive the listener; -1 and -1 on failure.
int tresk_pipe(int fds[2], int number);

// Results of tresk_accept.
constexpr int ACCEPT_OK = 0;       // *fd is the module's connection
constexpr int ACCEPT_AGAIN = 1;    // nothing to accept now
constexpr int ACCEPT_FOREIGN = 2;  // a peer of another user connected; it was closed
constexpr int ACCEPT_FAILED = 3;   // the listener is unusable (errno set)

// Accepts one connection on listener (non-blocking, close-on-exec) and checks
// with SO_PEERCRED that the peer runs as this process's effective user. On
// ACCEPT_FOREIGN *peer_uid holds the peer's uid.
int tresk_accept(int listener, int *fd, uid_t *peer_uid);

// Removes the socket file of number in the manager's directory.
void tresk_pipe_unlink(int number);

// The name of the control socket inside the socket directory.
constexpr const char *TRESK_CONTROL_NAME = "control";

// Manager side: creates, binds and listens on DIR/control (non-blocking,
// close-on-exec). Returns the listener, or -1 with errno set. The path goes
// into path (size bytes) on success.
int tresk_control_listen(char *path, size_t size);

// Connects (blocking, close-on-exec) to the socket at path and checks with
// SO_PEERCRED that the listener runs as this process's effective user.
// Returns the descriptor, or -1 with errno set (EPERM for another user).
int tresk_connect(const char *path);

// Module side: connects (blocking, close-on-exec) to the socket of number in
// $TRESKVANE_PIPE_DIR and checks that the manager runs as the same user. Both
// fds receive the descriptor; -1 and -1 on failure.
int module_pipe(int fds[2], int number);

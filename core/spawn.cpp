// spawn.cpp: posix_spawn with the child's signals and descriptors cleaned up.
#include "core/spawn.h"

#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

// Collects signal settings and an ordered list of descriptor actions, has one posix_spawn call
// apply them in the child, then frees both whether or not the start succeeded.
extern char **environ;

int SpawnProgram(const char *file, char *const argv[], bool search_path, int stdout_fd,
                 pid_t *pid) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Exec resets caught signals by itself, but ignored ones would stay ignored in the child.
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGUSR1})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Actions run in the order added: a stdout_fd of 5 is copied onto 1 before 3 and up are closed;
  // reversed, the copy would fail.
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  int rc = search_path ? posix_spawnp(pid, file, &actions, &attr, argv, environ)
                       : posix_spawn(pid, file, &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc;
}

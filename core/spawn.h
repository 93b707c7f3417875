// spawn.h: starting a child program the way every part of the manager does
// (Exec, PipeRead, modules): no blocked signals, default dispositions for the
// signals the manager handles, and no descriptor of the manager beyond the
// standard three, whatever flags the others carry.
#pragma once

#include <sys/types.h>

// Starts file with argv (searched along PATH when search_path). stdout_fd,
// when not negative, becomes the child's standard output. Returns 0, or the
// error number of the failed start; *pid receives the child.
int SpawnProgram(const char *file, char *const argv[], bool search_path, int stdout_fd,
                 pid_t *pid);

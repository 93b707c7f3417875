// config.cpp: the Read and PipeRead commands, the file search of Read, the
// shell pipe of PipeRead, and the fall-back to the system configuration file
// with the completion of the start-up after the first read of the process.
// Line splitting and classification: commands/configlines.cpp.
#include "commands/config.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/configlines.h"
#include "commands/modconfig.h"
#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/check.h"
#include "core/diagnostics.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/spawn.h"
#include "core/startup.h"
#include "lib/safemalloc.h"

extern char **environ;

char *tresk_file = nullptr;
int numfilesread = 0;
int last_read_failed = 0;

namespace {

// Reads nested deeper than this are refused: a file that reads itself would
// otherwise recurse until the descriptors or the stack run out.
constexpr int kMaxReadDepth = 32;
int read_depth = 0;

// Opens path (after the X11ROOT redirection) for reading, close-on-exec.
// A directory opens on this system but holds no lines: it counts as absent.
FILE *OpenConfigFile(const std::string &candidate, std::string *opened) {
  const char *path = __OS2RedirRoot(candidate.c_str());
  FILE *f = fopen(path, "re");
  if (f == nullptr) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    fclose(f);
    return nullptr;
  }
  *opened = path;
  return f;
}

// The three places of a configuration file: the name itself, then the home
// directory and the current directory for a relative name.
FILE *FindConfigFile(const char *name, std::string *opened) {
  if (FILE *f = OpenConfigFile(name, opened)) return f;
  if (name[0] == '/') return nullptr;
  const char *home = getenv("HOME");
  if (home == nullptr) home = "./";
  if (FILE *f = OpenConfigFile(std::string(home) + "/" + name, opened)) return f;
  return OpenConfigFile(std::string("./") + "/" + name, opened);
}

// Starts "/bin/sh -c command" with its standard output on a pipe whose
// reading end is returned as a stream; *pid receives the child. The child
// inherits no descriptor of the manager besides standard input and error.
FILE *StartPipeCommand(const char *command, pid_t *pid) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  char *argv[] = {const_cast<char *>("/bin/sh"), const_cast<char *>("-c"),
                  const_cast<char *>(command), nullptr};
  int rc = SpawnProgram("/bin/sh", argv, false, fds[1], pid);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return nullptr;
  }
  FILE *f = fdopen(fds[0], "r");
  if (f == nullptr) {
    close(fds[0]);
    waitpid(*pid, nullptr, 0);
  }
  return f;
}

// Runs every line of stream as the Read or PipeRead command itself would;
// the problems a line causes are followed by its place in where.
void RunConfigLines(FILE *stream, const std::string &where, XEvent *eventp,
                    ManagedWindow *tmp_win, unsigned long context, int module) {
  char line[CONFIG_LINE_BUFFER];
  int next_line = 1, newlines = 0;
  while (ReadConfigLine(stream, line, &newlines)) {
    int number = next_line;
    next_line += newlines;
    char *start;
    switch (ClassifyConfigLine(line, &start)) {
      case ConfigLineKind::ModuleConfig:
        AddToModList(start);
        break;
      case ConfigLineKind::Ignored:
        break;
      case ConfigLineKind::Command: {
        std::string text = ConfigLineText(start);
        ConfigPlace place = {where.c_str(), number, text.c_str()};
        const ConfigPlace *outer = SetConfigPlace(&place);
        ExecuteFunction(start, tmp_win, eventp, context, module);
        SetConfigPlace(outer);
        break;
      }
    }
  }
}

void ReplaceTreskFile(const std::string &value) {
  free(tresk_file);
  tresk_file = static_cast<char *>(safemalloc(static_cast<int>(value.size() + 1)));
  memcpy(tresk_file, value.c_str(), value.size() + 1);
}

// Both handlers: the read, the fall-back after a failed first read, and the
// completion of the start-up after the first read.
void ReadHandler(XEvent *eventp, Window w, ManagedWindow *tmp_win, unsigned long context,
                 char *action, int *Module, bool is_pipe) {
  int reads_before = numfilesread;
  ReadSubFunc(eventp, w, tmp_win, context, action, Module, is_pipe);
  if (last_read_failed && reads_before == 0) {
    tresk_msg(INFO, is_pipe ? "PipeRead" : "Read", "trying to read system rc file");
    std::string read_system_rc_cmd = std::string("Read \"") + SystemRcPath() + "\"";
    ExecuteFunction(read_system_rc_cmd.c_str(), nullptr, &Event, C_ROOT, MODULE_USER);
  }
  // A check only reads: it captures no window and runs no start-up function.
  if (reads_before == 0 && !CheckOnly) StartupStuff();
}

}  // namespace

void ReadSubFunc(XEvent *eventp, Window, ManagedWindow *tmp_win, unsigned long context,
                 char *action, int *Module, bool is_pipe) {
  const char *function = is_pipe ? "PipeRead" : "Read";
  numfilesread++;
  char *name = nullptr;
  GetNextToken(action, &name);
  if (name == nullptr || name[0] == '\0') {
    tresk_msg(ERR, function, "missing parameter");
    last_read_failed = 1;
    free(name);
    return;
  }

  if (read_depth >= kMaxReadDepth) {
    tresk_msg(ERR, function, "'%s' not read: more than %d reads nested", name, kMaxReadDepth);
    last_read_failed = 1;
    free(name);
    return;
  }

  FILE *stream;
  pid_t child = -1;
  std::string opened;
  if (is_pipe) {
    stream = StartPipeCommand(name, &child);
    opened = name;
  } else {
    stream = FindConfigFile(name, &opened);
  }
  if (stream == nullptr) {
    if (is_pipe)
      tresk_msg(ERR, function, "command '%s' not run", name);
    else
      tresk_msg(ERR, function, "file '%s' not found in $HOME or ./", name);
    last_read_failed = 1;
    free(name);
    return;
  }
  free(name);
  ReplaceTreskFile(opened);

  int module = Module ? *Module : MODULE_USER;
  read_depth++;
  RunConfigLines(stream, is_pipe ? "output of '" + opened + "'" : opened, eventp, tmp_win,
                 context, module);
  read_depth--;
  fclose(stream);
  if (child > 0) {
    // A nested wait for events may have reaped the child already (ECHILD).
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  last_read_failed = 0;
}

TRESK_HANDLER(ReadFile) { ReadHandler(eventp, w, tmp_win, context, action, Module, false); }

TRESK_HANDLER(PipeRead) { ReadHandler(eventp, w, tmp_win, context, action, Module, true); }

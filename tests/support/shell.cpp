// shell.cpp: RunShell (see shell.h). The outputs go to files in a private
// temporary directory, so a command that writes much cannot block on a pipe.
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/tempdir.h"

ShellResult RunShell(const std::string& command) {
  std::string dir = MakeTempDir("shell");
  std::string line = "( " + command + " ) </dev/null >'" + dir + "/out' 2>'" + dir + "/err'";
  int status = std::system(line.c_str());
  ShellResult r;
  if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = ReadFile(dir + "/out");
  r.err = ReadFile(dir + "/err");
  return r;
}

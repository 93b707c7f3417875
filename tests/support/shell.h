// shell.h: RunShell, one shell command line run to its end with its standard
// output and standard error collected, for the tests of the installed and
// packaged programs (cmake --install, cpack, dpkg, lintian, ...).
#pragma once

#include <string>

struct ShellResult {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs command with /bin/sh -c and waits for it; stdin is /dev/null.
ShellResult RunShell(const std::string& command);

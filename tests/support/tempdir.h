// tempdir.h: private temporary directories for the integration fixtures
// (Xvfb logs, the manager's HOME, XDG_RUNTIME_DIR and configuration files).
// They are removed when the test process ends unless TRESK_KEEP_TEMP is set.
#pragma once

#include <string>

// Creates a fresh directory (mode 0700) named after tag under $TMPDIR or /tmp
// and returns its path. Fails the test and throws when that is impossible.
std::string MakeTempDir(const std::string& tag);

// Writes text to path (created with mode 0600); fails the test on error.
void WriteFile(const std::string& path, const std::string& text);

// The whole content of path, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// diagnostics.h: tresk_msg, the one diagnostic routine of the manager, and the
// console hook. Level 2 messages also reach every module as PKT_ERROR. While
// a configuration file is read, every warning and error is followed on
// stderr by the place of the line that caused it.
#pragma once

constexpr int DBG = -1;
constexpr int INFO = 0;
constexpr int WARN = 1;
constexpr int ERR = 2;

// Writes "Treskvane: in function NAME: PREFIX" and the formatted message to
// standard error, then a newline. Warnings and errors are counted and
// followed by the current configuration place (ReportConfigPlace).
void tresk_msg(int type, const char *id, const char *msg, ...)
    __attribute__((format(printf, 3, 4)));

// A hook kept for the start-up order; diagnostics always go to stderr.
void OpenConsole();

// A line of a configuration file while it runs.
struct ConfigPlace {
  const char *File;  // the path that was opened (or the PipeRead command)
  int Line;          // 1-based number of its first physical line
  const char *Text;  // the line, without its line end
};

// Makes place (null: none) the current one and returns the one before, which
// the caller puts back when the line has run.
const ConfigPlace *SetConfigPlace(const ConfigPlace *place);

// The place of the configuration line running now, or null.
const ConfigPlace *CurrentConfigPlace();

// Counts one problem and, while a configuration line runs, writes
// "  at FILE:LINE: TEXT" to standard error. tresk_msg calls it for warnings
// and errors; diagnostics written straight to stderr call it themselves.
void ReportConfigPlace();

// Warnings and errors reported since the process started.
int ProblemsReported();

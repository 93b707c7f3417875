// diagnostics.h: tresk_msg, the one diagnostic routine of the manager, and the
// console hook. Level 2 messages also reach every module as PKT_ERROR.
#pragma once

constexpr int DBG = -1;
constexpr int INFO = 0;
constexpr int WARN = 1;
constexpr int ERR = 2;

// Writes "Treskvane: in function NAME: PREFIX" and the formatted message to
// standard error, then a newline.
void tresk_msg(int type, const char *id, const char *msg, ...)
    __attribute__((format(printf, 3, 4)));

// A hook kept for the start-up order; diagnostics always go to stderr.
void OpenConsole();

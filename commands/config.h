// config.h: reading the command language from files (Read) and from the
// output of a shell command (PipeRead). The first read of the process also
// completes the start-up: it falls back to the system configuration file
// when it finds nothing, then calls StartupStuff. The line rules themselves
// are in commands/configlines.h; '*' lines go to commands/modconfig.h.
#pragma once

#include "commands/functions.h"

// The path of the file (or the text of the command) read by the latest
// successful Read or PipeRead; owned, null before the first. Modules get it
// on their command line.
extern char *tresk_file;
// Read and PipeRead commands begun so far, counted as each one starts.
extern int numfilesread;
// 1 when the latest Read or PipeRead found nothing to read, else 0.
extern int last_read_failed;

// The shared body of Read (is_pipe false) and PipeRead (is_pipe true): opens
// the file (the name, then $HOME/name, then ./name) or starts the command
// with its output on a pipe, and runs each line with the window record,
// event, context and module number of the command itself.
void ReadSubFunc(XEvent *eventp, Window junk, ManagedWindow *tmp_win, unsigned long context,
                 char *action, int *Module, bool is_pipe);

TRESK_HANDLER(ReadFile);
TRESK_HANDLER(PipeRead);

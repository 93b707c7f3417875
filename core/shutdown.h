// shutdown.h: the signal plumbing of the end of the process. Handlers only
// record the signal and wake the main loop, which then calls Done
// (core/startup.h declares Done, SigDone and Restart).
#pragma once

// True once the X connection is lost: the exit path makes no X requests.
extern bool x_connection_lost;

// Installs the handlers of INT, HUP, QUIT, TERM (end), USR1 (restart), PIPE.
void InstallSignalHandlers();

// The descriptor the main loop watches for pending signals, or -1.
int SignalPipeDescriptor();

// Runs Done for a signal that arrived; called by the main loop.
void HandlePendingSignals();

// Whether a signal that ends or restarts the manager arrived and waits for
// the main loop. Interactive loops end their interaction when it is set.
bool StopOrRestartPending();

// Empties the signal pipe (the flags stay as they are).
void DrainSignalPipe();

// Frees the fonts of Scr, closes the display and then frees fontconfig's
// caches, so that nothing of the text unit is left allocated at exit.
void CloseDisplayAndFonts();

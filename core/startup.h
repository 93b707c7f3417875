// startup.h: what main does before the event loop (core/startup.cpp) and the
// end of the process (core/shutdown.cpp): exit, restart, giving clients back.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <vector>

// Captures the existing windows, lays out the menus and runs the start-up
// function; called when the first configuration read finishes.
void StartupStuff();
void CaptureAllWindows();

// A child of the root to be captured.
struct FoundWindow {
  Window W = None;
  long State = 0;       // its WM_STATE (0: none)
  int X = 0, Y = 0;     // where it is on the root
  bool Mapped = false;
};

// Captures the windows of order (bottom first) under the server grab the
// caller holds, without grabbing it again; a window whose capture fails goes
// back to the root where it was, mapped as it was.
void CaptureInOrder(const std::vector<FoundWindow> &order);
void BlackoutScreen();
void UnBlackoutScreen();
void InitVariables();
void InternUsefulAtoms();
void CreateCursors();
void SetRCDefaults();
void usage();
// Writes the usage line and one line about each option to out (--help).
void PrintHelp(FILE *out);

// Ends the process (restart false) or replaces it by command (restart true).
[[noreturn]] void Done(int restart, const char *command);
void SigDone(int sig);
void Restart(int sig);
void Reborder();
void SaveDesktopState();

// The X error handlers.
int CatchRedirectError(Display *d, XErrorEvent *e);
int CatchFatal(Display *d);
int TreskErrorHandler(Display *d, XErrorEvent *e);

// text.cpp: the locale for text, shared by the manager and TreskChat.
#include "lib/text.h"

#include <X11/Xlib.h>

#include <clocale>

void InitTextLocale() {
  if (setlocale(LC_ALL, "") == nullptr || !XSupportsLocale()) setlocale(LC_ALL, "C");
  setlocale(LC_NUMERIC, "C");
  // Input methods are chosen by XMODIFIERS.
  XSetLocaleModifiers("");
}

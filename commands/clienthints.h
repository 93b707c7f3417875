// clienthints.h: a window's Motif and OpenLook hints taken from its
// properties (ApplyMwmHints, ApplyOlHints), SelectDecor, which applies the
// decoration decision of commands/decorhints.h to the window record, and the
// operation checks of window commands and menu items.
#pragma once

#include <vector>

#include "commands/decorhints.h"
#include "core/ewmhlogic.h"
#include "core/globals.h"
#include "core/screen.h"

// Takes the items of _MOTIF_WM_HINTS (null when absent or unreadable) into
// t->MwmHints (null when absent or shorter than 4 items). Frees any
// previous value.
void ApplyMwmHints(ManagedWindow *t, const std::vector<long> *property);

// Takes the OpenLook decoration properties _OL_WIN_ATTR, _OL_DECOR_ADD and
// _OL_DECOR_DEL (each null when absent) into t->OlHints.
void ApplyOlHints(ManagedWindow *t, const std::vector<long> *attr, const std::vector<long> *add,
                  const std::vector<long> *del);

// Decides t's decorations and allowed functions from the merged style flags,
// the style's border and handle widths and the hints read before.
void SelectDecor(ManagedWindow *t, uint32_t style_flags, int border_width, int handle_width);

// The decorations capture gives t as a shaped client, from its style as it
// is now and the hints read before: what a client that became shaped after
// capture must get so that a restart changes nothing.
DecorResult ShapedClientDecor(const ManagedWindow *t);

// 1 when the window command code may act on t, 0 when t's hints or its
// states (CommandRefusedByState: fullscreen) refuse it (the command then
// rings the bell).
int check_allowed_function2(int code, const ManagedWindow *t);

// 1 when the menu item is shown available for the window the menu is for
// (Tmp_win); works on any item record with FuncType and Label.
template <class Item>
int check_allowed_function(const Item *item) {
  if (!item) return 1;
  const uint32_t functions =
      Tmp_win ? Tmp_win->AllowedFunctions & ~FunctionsRefusedByState(Tmp_win->Flags,
                                                                     Tmp_win->NetState)
              : 0;
  return AllowedMenuItem(item->FuncType, item->Label, Tmp_win != nullptr,
                         Tmp_win ? Tmp_win->Flags : 0, functions);
}

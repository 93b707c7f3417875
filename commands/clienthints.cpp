// clienthints.cpp: taking the Motif and OpenLook hint properties of a client
// (as capture read them) and applying the decoration decision to its record. The decision itself
// is pure and lives in commands/decorhints.cpp.
#include "commands/clienthints.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <vector>

#include "commands/styles.h"
#include "core/ewmhlogic.h"
#include "lib/safemalloc.h"

// Stores decoded client hints in the window record and combines them with style and screen values
// into decorations. ApplyMwmHints and ApplyOlHints have to run before SelectDecor, which reads
// their results through DecorInputFor. ShapedClientDecor takes the same path but returns the
// decision without changing the record. check_allowed_function2 relies on the AllowedFunctions
// that SelectDecor stored.
void ApplyMwmHints(ManagedWindow *t, const std::vector<long> *property) {
  if (!t) return;
  free(t->MwmHints);
  // Cleared at once because the two early returns below would otherwise leave a pointer to freed
  // memory.
  t->MwmHints = nullptr;
  if (!property) return;
  const std::vector<long> &items = *property;
  PropMwmHints hints;
  if (!DecodeMwmHints(items, &hints)) return;
  // The record owns this heap copy until the next call frees it; hints itself ends with the
  // function.
  auto *copy = static_cast<PropMwmHints *>(safemalloc(sizeof(PropMwmHints)));
  *copy = hints;
  t->MwmHints = copy;
}

void ApplyOlHints(ManagedWindow *t, const std::vector<long> *attr, const std::vector<long> *add,
                  const std::vector<long> *del) {
  if (!t) return;
  // The values are given by position, so their order must follow the fields of OlAtoms.
  OlAtoms atoms{static_cast<long>(_XA_OL_WT_BASE),      static_cast<long>(_XA_OL_WT_CMD),
                static_cast<long>(_XA_OL_WT_HELP),      static_cast<long>(_XA_OL_WT_NOTICE),
                static_cast<long>(_XA_OL_WT_OTHER),     static_cast<long>(_XA_OL_DECOR_CLOSE),
                static_cast<long>(_XA_OL_DECOR_RESIZE), static_cast<long>(_XA_OL_DECOR_HEADER),
                static_cast<long>(_XA_OL_DECOR_ICON_NAME)};
  t->OlHints = DecodeOlHints(attr, add, del, atoms);
}

namespace {

DecorInput DecorInputFor(const ManagedWindow *t, uint32_t style_flags, int border_width,
                         int handle_width) {
  // Value-initialised, so the Motif fields are defined even when the record holds no hints.
  DecorInput in{};
  in.StyleFlags = style_flags;
  in.StyleBorderWidth = border_width;
  in.StyleHandleWidth = handle_width;
  if (t->MwmHints) {
    in.HasMwmHints = true;
    in.Mwm = *static_cast<const PropMwmHints *>(t->MwmHints);
  }
  in.OlHints = t->OlHints;
  in.WindowFlags = t->Flags;
  in.Shaped = ShapesSupported && t->ShapedClient;
  in.HiddenButtons = t->HiddenButtons;
  in.ThinBorderWidth = Scr.ThinBorderWidth;
  in.HandleWidth = Scr.HandleWidth;
  in.ScrTitleHeight = Scr.TitleHeight;
  in.ScrLeftButtonCount = Scr.LeftButtonCount;
  in.ScrRightButtonCount = Scr.RightButtonCount;
  return in;
}

}  // namespace

// Flags is both input and output: DecorInputFor reads it before the result overwrites it, so a
// repeated call starts from the flags the previous one left.
void SelectDecor(ManagedWindow *t, uint32_t style_flags, int border_width, int handle_width) {
  if (!t) return;
  const DecorResult r = DecideDecor(DecorInputFor(t, style_flags, border_width, handle_width));

  t->AllowedFunctions = r.AllowedFunctions;
  for (int i = 0; i < 5; i++) {
    t->LeftButtons[i] = r.LeftWanted[i] ? 1 : 0;
    t->RightButtons[i] = r.RightWanted[i] ? 1 : 0;
  }
  t->LeftButtonCount = r.LeftButtonCount;
  t->RightButtonCount = r.RightButtonCount;
  t->BorderWidth = r.BorderWidth;
  t->CornerSize = r.CornerSize;
  t->TitleHeight = r.TitleHeight;
  t->FrameBorder = r.FrameBorder;
  t->Flags = r.WindowFlags;
}

DecorResult ShapedClientDecor(const ManagedWindow *t) {
  int border_width = 0, handle_width = 0;
  XClassHint classhint{t->ResName, t->ResClass};
  const uint32_t style =
      LookInList(Scr.Styles, t->StyleName, &classhint, nullptr, nullptr, nullptr, &border_width,
                 &handle_width, nullptr, nullptr, nullptr, nullptr);
  DecorInput in = DecorInputFor(t, style, border_width, handle_width);
  // Overrides what DecorInputFor derived from the record, so the answer is the same whether or not
  // ShapedClient is set yet.
  in.Shaped = true;
  return DecideDecor(in);
}

int check_allowed_function2(int code, const ManagedWindow *t) {
  if (!t) return 1;
  // The state is asked first, so a refusal here holds even where the hints would allow the
  // command.
  if (CommandRefusedByState(code, t->Flags, t->NetState)) return 0;
  return AllowedFunction(code, t->Flags, t->AllowedFunctions);
}

// clienthints.cpp: reading the Motif and OpenLook hint properties of a client
// and applying the decoration decision to its record. The decision itself
// is pure and lives in commands/decorhints.cpp.
#include "commands/clienthints.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <vector>

#include "core/properties.h"
#include "lib/safemalloc.h"

void GetMwmHints(ManagedWindow *t) {
  if (!t) return;
  free(t->MwmHints);
  t->MwmHints = nullptr;
  std::vector<long> items;
  if (!GetProperty32(t->ClientWindow, _XA_MwmAtom, _XA_MwmAtom, 20, false, items)) return;
  PropMwmHints hints;
  if (!DecodeMwmHints(items, &hints)) return;
  auto *copy = static_cast<PropMwmHints *>(safemalloc(sizeof(PropMwmHints)));
  *copy = hints;
  t->MwmHints = copy;
}

void GetOlHints(ManagedWindow *t) {
  if (!t) return;
  OlAtoms atoms{static_cast<long>(_XA_OL_WT_BASE),      static_cast<long>(_XA_OL_WT_CMD),
                static_cast<long>(_XA_OL_WT_HELP),      static_cast<long>(_XA_OL_WT_NOTICE),
                static_cast<long>(_XA_OL_WT_OTHER),     static_cast<long>(_XA_OL_DECOR_CLOSE),
                static_cast<long>(_XA_OL_DECOR_RESIZE), static_cast<long>(_XA_OL_DECOR_HEADER),
                static_cast<long>(_XA_OL_DECOR_ICON_NAME)};
  std::vector<long> attr, add, del;
  bool has_attr = GetProperty32(t->ClientWindow, _XA_OL_WIN_ATTR, _XA_OL_WIN_ATTR, 20, false, attr);
  bool has_add = GetProperty32(t->ClientWindow, _XA_OL_DECOR_ADD, XA_ATOM, 20, false, add);
  bool has_del = GetProperty32(t->ClientWindow, _XA_OL_DECOR_DEL, XA_ATOM, 20, false, del);
  t->OlHints = DecodeOlHints(has_attr ? &attr : nullptr, has_add ? &add : nullptr,
                             has_del ? &del : nullptr, atoms);
}

void SelectDecor(ManagedWindow *t, uint32_t style_flags, int border_width, int handle_width) {
  if (!t) return;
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
  const DecorResult r = DecideDecor(in);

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

int check_allowed_function2(int code, const ManagedWindow *t) {
  if (!t) return 1;
  return AllowedFunction(code, t->Flags, t->AllowedFunctions);
}

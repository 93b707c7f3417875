// windowlist.cpp: do_windowList builds a menu of the managed windows through
// the menu records (NewMenuRoot, AddToMenu, MakeMenu), pops it up with
// do_menu and destroys it afterwards. Entry texts come from
// menus/windowlistlogic.cpp; the chosen entry's Raise_it is winops/stacking.cpp.
#include "menus/windowlist.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/globals.h"
#include "lib/picture.h"
#include "menus/interact.h"
#include "menus/menudef.h"
#include "menus/windowlistlogic.h"

namespace {

// Collects the raw frame and size-hint numbers; WindowListGeometryText turns them into client size
// units, so nothing is computed here.
std::string GeometryOf(const ManagedWindow *t) {
  WindowListGeometry g{};
  g.Desk = t->Desk;
  g.X = t->FrameX;
  g.Y = t->FrameY;
  g.FrameWidth = t->FrameWidth;
  g.FrameHeight = t->FrameHeight;
  g.BorderWidth = t->BorderWidth;
  g.TitleHeight = t->TitleHeight;
  g.BaseWidth = t->SizeHints.base_width;
  g.BaseHeight = t->SizeHints.base_height;
  g.WidthInc = t->SizeHints.width_inc;
  g.HeightInc = t->SizeHints.height_inc;
  g.Iconified = (t->Flags & WF_ICONIFIED) != 0;
  return WindowListGeometryText(g);
}

}  // namespace

TRESK_HANDLER(do_windowList) {
  const WindowListOptions options = ParseWindowListOptions(action);

  const std::string title = WindowListTitle(Scr.CurrentDesk, options.ShowGeometry);
  MenuDef *mr = NewMenuRoot(title.c_str(), F_POPUP);
  AddToMenu(mr, title.c_str(), "TITLE");

  // One pass over the windows is made for each desk listed here, so this order groups the menu,
  // and a desk listed twice would show its windows twice.
  std::vector<int> desks;
  switch (options.Desks) {
    case WindowListDesks::All:
      // Pushes a desk per window, skipped windows included; WindowListDeskOrder then drops the
      // repeats. A desk with only skipped windows adds no entries.
      for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next) desks.push_back(t->Desk);
      desks = WindowListDeskOrder(desks);
      break;
    case WindowListDesks::Current:
      desks.push_back(Scr.CurrentDesk);
      break;
    case WindowListDesks::One:
      desks.push_back(options.Desk);
      break;
  }

  // Holds the key before the first one, so the first entry gets '1'. It is not reset between
  // desks, which keeps the keys running through the whole menu.
  char hotkey = '0';
  for (int desk : desks) {
    for (ManagedWindow *t = Scr.WindowList.Next; t; t = t->Next) {
      // Tested before the key advances, so a window left out uses up no hot key.
      if (t->Desk != desk || (t->Flags & WF_LIST_SKIP)) continue;
      hotkey = NextWindowListHotKey(hotkey);
      std::string label = WindowListLabel(hotkey, options.UseIconNames ? t->IconName : t->Name);
      // Added after WindowListLabel has blanked the tabs in the name, so this tab is the one that
      // starts the right-hand column.
      if (options.ShowGeometry) label += "\t" + GeometryOf(t);
      char command[64];
      snprintf(command, sizeof command, "RAISE_IT %ld %ld", static_cast<long>(t->Id),
               static_cast<long>(t->ClientWindow));
      AddToMenu(mr, label.c_str(), command);
      MenuEntry *entry = mr->Last;
      // The left column shows the mini-icon; the menu holds it until it is destroyed.
      if (entry->LeftPicture) DestroyPicture(dpy, entry->LeftPicture);
      entry->LeftPicture = t->MiniIcon;
      // The entry shares the window's own picture instead of a copy, so the count rises by one for
      // this second holder.
      if (t->MiniIcon) t->MiniIcon->UseCount++;
    }
  }

  mr->HasPos = 0;
  MakeMenu(mr);
  ButtonWindow = tmp_win;
  ActiveItem = nullptr;
  ActiveMenu = nullptr;
  menuFromFrameOrWindowOrTitlebar = 0;
  SetMenuInvocation(tmp_win, context);
  // Passes 1 when a button press started the command, and 0 for other events or when there is no
  // event.
  do_menu(mr, eventp && eventp->type == ButtonPress ? 1 : 0);
  DestroyMenu(mr);
}

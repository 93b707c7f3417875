// interact.cpp: the menu commands PopUp and Menu and the modal loop they run:
// mapping a menu beside the pointer, its title button or its fixed place,
// following pointer, buttons and keys, nested sub-menus, hot keys, running
// the chosen item, and WaitForButtonsUp. Placement arithmetic is in
// menus/layout.cpp; painting in menus/paint.cpp.
#include "menus/interact.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

#include "commands/tokenizer.h"
#include "core/colormaps.h"
#include "core/diagnostics.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/monitors.h"
#include "core/shutdown.h"
#include "menus/layout.h"
#include "menus/markup.h"
#include "menus/menudef.h"
#include "menus/paint.h"
#include "winops/grab.h"

MenuDef *ActiveMenu = nullptr;
MenuEntry *ActiveItem = nullptr;
int menu_on = 0;
int MenuY = 0;
int PrevActiveMenuX = -1;
MenuDef *PrevMenu = nullptr;
MenuEntry *PrevItem = nullptr;
int PrevY = 0;
int mouse_moved = 0;
int menu_aborted = 0;
int menuFromFrameOrWindowOrTitlebar = 0;

// The window and context the open menus are shown for.
static ManagedWindow *menu_window = nullptr;
static unsigned long menu_context = 0;
static bool invocation_given = false;
// Set by do_menu when the menu it was asked for was mapped and run.
static bool menu_was_shown = false;

constexpr long kMenuEventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                                ButtonMotionMask | PointerMotionMask | ExposureMask |
                                VisibilityChangeMask;

void SetMenuInvocation(ManagedWindow *tmp_win, unsigned long context) {
  menu_window = tmp_win;
  menu_context = context;
  invocation_given = true;
}

// True while t is a record of the window list (a window that went away
// during the interaction has been freed).
static bool StillManaged(const ManagedWindow *t) {
  if (t == nullptr) return false;
  for (ManagedWindow *w = Scr.WindowList.Next; w; w = w->Next)
    if (w == t) return true;
  return false;
}

ManagedWindow *MenuWindowRecord() { return StillManaged(menu_window) ? menu_window : nullptr; }

TRESK_HANDLER(popup_func) {
  ButtonWindow = tmp_win;
  MenuDef *menu = FindPopup(action);
  if (menu == nullptr) {
    tresk_msg(ERR, "popup_func", "No such menu %s", action ? action : "");
    return;
  }
  ActiveItem = nullptr;
  ActiveMenu = nullptr;
  menuFromFrameOrWindowOrTitlebar = 0;
  SetMenuInvocation(tmp_win, context);
  do_menu(menu, 0);
}

TRESK_HANDLER(staysup_func) {
  char *menu_name = nullptr;
  char *default_action = nullptr;
  char *rest = WordFollows(action) ? GetNextToken(action, &menu_name) : nullptr;
  if (WordFollows(rest)) GetNextToken(rest, &default_action);
  // The name alone: a fixed position given earlier does not apply.
  MenuDef *menu = FindMenuByName(menu_name);
  if (menu == nullptr) {
    if (menu_name) tresk_msg(ERR, "staysup_func", "No such menu %s", menu_name);
    free(menu_name);
    free(default_action);
    return;
  }
  menu->HasPos = 0;
  ActiveItem = nullptr;
  ActiveMenu = nullptr;
  menuFromFrameOrWindowOrTitlebar = 0;
  SetMenuInvocation(tmp_win, context);
  do_menu(menu, eventp && eventp->type == ButtonPress ? 1 : 0);
  if (menu_aborted && default_action)
    ExecuteFunction(default_action, StillManaged(tmp_win) ? tmp_win : nullptr, eventp, context,
                    *Module);
  free(menu_name);
  free(default_action);
}

int do_menu(MenuDef *menu, int ignore_first_release) {
  const int prev_active_x = PrevActiveMenuX;
  menu_was_shown = false;
  if (menu == nullptr || menu->InUse) {
    if (menu_on == 0) invocation_given = false;
    return MENU_IN_USE;
  }
  bool shown = false;

  int x, y;
  unsigned mask;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &x, &y, &JunkX, &JunkY, &mask);

  const Time t0 = lastTimestamp;
  MenuDef *saved_menu = nullptr;
  MenuEntry *saved_item = nullptr;
  const int saved_x = Stashed_X, saved_y = Stashed_Y;
  if (menu_on == 0) {
    if (!invocation_given) {
      menu_window = Tmp_win;
      menu_context = Context;
    }
    invocation_given = false;
    mouse_moved = 0;
    if (!GrabEm(MENU)) {
      XBell(dpy, 0);
      return MENU_DONE;
    }
    x += 2;
  } else {
    saved_menu = ActiveMenu;
    saved_item = ActiveItem;
    // The sub-menu overlaps its parent by 3 pixels, its top level with the item.
    x = Stashed_X + ActiveMenu->Width - 3;
    if (ActiveItem) y = MenuY + ActiveItem->ItemY;
  }

  int result = MENU_LEFT;
  if (!PopUpMenu(menu, x, y)) {
    XBell(dpy, 0);
  } else {
    shown = true;
    result = UpdateMenu(ignore_first_release);
  }

  ActiveMenu = saved_menu;
  ActiveItem = saved_item;
  if (ActiveItem && menu_on > 0) ActiveItem->Selected = 1;
  Stashed_X = saved_x;
  Stashed_Y = saved_y;

  if (menu_on == 0) {
    UngrabEm();
    WaitForButtonsUp();
    DestroyPendingMenus();
  }
  menu_aborted = (lastTimestamp - t0 < static_cast<Time>(3 * Scr.ClickTime) && !mouse_moved) ? 1 : 0;
  PrevActiveMenuX = prev_active_x;
  menu_was_shown = shown;
  return result;
}

int ButtonPosition(unsigned long context, ManagedWindow *t) {
  const bool right = (context & C_RALL) != 0;
  const int count = right ? Scr.RightButtonCount : Scr.LeftButtonCount;
  int shown = 0;
  for (int i = 0; i < count && i < 5; i++) {
    if ((right ? t->RightButtons[i] : t->LeftButtons[i]) != None) shown++;
    const unsigned long bit = right ? (C_R1 << i) : (C_L1 << i);
    if (context & bit) return shown - 1;
  }
  return 0;
}

int PopUpMenu(MenuDef *menu, int x, int y) {
  if (menu == nullptr || menu->Window == None || menu->First == nullptr || menu->InUse) return 0;
  menu_on++;
  InstallRootColormap();
  Stashed_X = x;
  Stashed_Y = y;
  ActiveMenu = menu;
  ActiveItem = nullptr;

  ManagedWindow *t = MenuWindowRecord();
  if (menu_on == 1 && t) {
    TitleFrame f;
    f.FrameX = t->FrameX;
    f.FrameY = t->FrameY;
    f.FrameWidth = t->FrameWidth;
    f.BorderWidth = t->BorderWidth;
    f.TitleHeight = t->TitleHeight;
    f.TitleX = t->TitleX;
    f.TitleWidth = t->TitleWidth;
    if (menu_context & C_LALL)
      TitleMenuPosition(f, TitlePart::LeftButton, ButtonPosition(menu_context, t), x,
                        menu->Width, &x, &y);
    else if (menu_context & C_RALL)
      TitleMenuPosition(f, TitlePart::RightButton, ButtonPosition(menu_context, t), x,
                        menu->Width, &x, &y);
    else if (menu_context & C_TITLE)
      TitleMenuPosition(f, TitlePart::Title, 0, x, menu->Width, &x, &y);
  }

  MenuPlaceInput in;
  in.X = x;
  in.Y = y;
  in.Width = menu->Width;
  in.Height = menu->Height;
  in.ScreenWidth = Scr.ScreenWidth;
  in.ScreenHeight = Scr.ScreenHeight;
  in.HasPos = menu->HasPos != 0;
  in.PosX = menu->PosX;
  in.PosY = menu->PosY;
  in.PrevActiveMenuX = PrevActiveMenuX;
  in.Monitors = MonitorList();
  const MenuPlace place = PlaceMenu(in);
  if (place.Stashed) {
    Stashed_X = place.StashedX;
    Stashed_Y = place.StashedY;
  }

  MenuY = place.Y;
  PrevActiveMenuX = place.X;
  XMoveWindow(dpy, menu->Window, place.X, place.Y);
  XMapRaised(dpy, menu->Window);
  menu->InUse = 1;
  return 1;
}

void PopDownMenu() {
  if (ActiveMenu == nullptr) return;
  menu_on--;
  if (ActiveItem) ActiveItem->Selected = 0;
  XUnmapWindow(dpy, ActiveMenu->Window);
  UninstallRootColormap();
  XFlush(dpy);
  menuFromFrameOrWindowOrTitlebar =
      (menu_context & (C_WINDOW | C_TITLE | C_FRAME | C_SIDEBAR)) ? 1 : 0;
  ActiveMenu->InUse = 0;
}

// The menu record of a window, or null.
static MenuDef *MenuOfWindow(Window w) {
  XPointer data = nullptr;
  if (w == None || XFindContext(dpy, w, MenuContext, &data) != 0) return nullptr;
  return reinterpret_cast<MenuDef *>(data);
}

// Runs the chosen item's command line (a copy: the command may destroy or
// redefine the menu it came from).
static void RunItem(MenuEntry *item) {
  char *command = strdup(item->Action ? item->Action : "");
  ManagedWindow *w = StillManaged(ButtonWindow) ? ButtonWindow : nullptr;
  ExecuteFunction(command, w, &Event, menu_context, MODULE_USER);
  free(command);
}

// Waits for the next event of the menu loop. A signal that ends or restarts
// the manager is served meanwhile: the main loop does not run while a menu
// is up.
static void NextMenuEvent(XEvent *ev) {
  while (!NextInteractiveEvent(kMenuEventMask, ev)) HandlePendingSignals();
}

int UpdateMenu(int ignore_first_release) {
  int x0, y0;
  unsigned mask;
  XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &x0, &y0, &JunkX, &JunkY, &mask);
  // The pointer may be on an item with a sub-menu already when this menu
  // comes up: the sub-menu then runs from here, and when the user finished
  // the whole interaction in it (chose or escaped), so is this menu.
  if (FindEntry() == MENU_DONE) {
    PopDownMenu();
    ActiveItem = nullptr;
    ActiveMenu = nullptr;
    menuFromFrameOrWindowOrTitlebar = 0;
    return MENU_DONE;
  }
  MenuEntry *start_item = ActiveItem;

  while (true) {
    NextMenuEvent(&Event);
    StashEventTime(&Event);
    if (Event.type == MotionNotify) {
      // Only the newest of the motions queued in a row picks the item, but
      // each of them counts for having moved away; a press, release or key
      // behind them is handled next, in its order.
      if (abs(Event.xmotion.x_root - x0) > 3 && abs(Event.xmotion.y_root - y0) > 3)
        mouse_moved = 1;
      XEvent next;
      while (NextQueuedMotion(&next)) {
        Event = next;
        StashEventTime(&Event);
        if (abs(Event.xmotion.x_root - x0) > 3 && abs(Event.xmotion.y_root - y0) > 3)
          mouse_moved = 1;
      }
    }
    if (Event.type == KeyPress) menuShortcuts(&Event);

    switch (Event.type) {
      case KeyPress:
      case ButtonPress:
      case VisibilityNotify:
        break;
      case ButtonRelease: {
        if (ignore_first_release) {
          ignore_first_release = 0;
          DispatchEvent();
          break;
        }
        if (ActiveItem == nullptr && menu_on > 1) {
          // Released over a parent menu: the user may still choose there.
          Window child = None;
          XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &child, &JunkX, &JunkY, &JunkX, &JunkY,
                        &mask);
          MenuDef *under = MenuOfWindow(child);
          if (under && under != ActiveMenu) break;
        }
        MenuEntry *chosen = ActiveItem;
        PopDownMenu();
        if (chosen) RunItem(chosen);
        menuFromFrameOrWindowOrTitlebar = 0;
        ActiveItem = nullptr;
        ActiveMenu = nullptr;
        return MENU_DONE;
      }
      case MotionNotify: {
        if (abs(Event.xmotion.x_root - x0) > 3 && abs(Event.xmotion.y_root - y0) > 3)
          mouse_moved = 1;
        const int r = FindEntry();
        if (ActiveItem != start_item) ignore_first_release = 0;
        if (r == MENU_DONE || r == MENU_OTHER) {
          PopDownMenu();
          ActiveItem = nullptr;
          ActiveMenu = nullptr;
          menuFromFrameOrWindowOrTitlebar = 0;
          return r == MENU_DONE ? MENU_DONE : MENU_LEFT;
        }
        break;
      }
      case Expose:
        if (MenuDef *m = MenuOfWindow(Event.xany.window))
          PaintMenu(m, &Event);
        else
          DispatchEvent();
        break;
      default:
        DispatchEvent();
        break;
    }
    XFlush(dpy);
  }
}

int FindEntry() {
  if (ActiveMenu == nullptr) return MENU_LEFT;
  while (true) {
    Window child = None;
    int root_x, root_y, wx, wy;
    unsigned mask;
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &child, &root_x, &root_y, &JunkX, &JunkY,
                  &mask);
    XQueryPointer(dpy, ActiveMenu->Window, &JunkRoot, &JunkChild, &JunkX, &JunkY, &wx, &wy,
                  &mask);

    MenuEntry *entry = nullptr;
    if (!(wx < 3 || wx > ActiveMenu->Width - 3)) {
      for (MenuEntry *mi = ActiveMenu->First; mi; mi = mi->Next)
        if (mi->ItemY <= wy && wy < mi->ItemY + mi->ItemHeight) {
          entry = mi;
          break;
        }
    }
    if (entry != ActiveItem) {
      if (ActiveItem) {
        ActiveItem->Selected = 0;
        PaintEntry(ActiveMenu, ActiveItem);
      }
      if (entry) {
        entry->Selected = 1;
        PaintEntry(ActiveMenu, entry);
      }
    }
    ActiveItem = entry;

    int retval = MENU_LEFT;
    bool retrack = false;
    if (entry && IsSubMenuEntry(entry)) {
      MenuDef *const saved_prev_menu = PrevMenu;
      MenuEntry *const saved_prev_item = PrevItem;
      const int saved_prev_y = PrevY;
      PrevY = MenuY;
      PrevMenu = ActiveMenu;
      PrevItem = entry;
      const size_t skip = strlen(entry->Action) >= 5 ? 5 : strlen(entry->Action);
      MenuDef *sub = FindPopup(entry->Action + skip);
      if (sub) {
        retval = do_menu(sub, 0);
        const bool shown = menu_was_shown;
        for (MenuEntry *mi = ActiveMenu->First; mi; mi = mi->Next) PaintEntry(ActiveMenu, mi);
        XSync(dpy, False);
        // The sub-menu was left for this menu: the pointer is elsewhere by
        // now, so the item under it is looked up again.
        retrack = shown && retval == MENU_LEFT;
      }
      MenuY = PrevY;
      PrevMenu = saved_prev_menu;
      PrevItem = saved_prev_item;
      PrevY = saved_prev_y;
      if (retrack) continue;
      return retval;
    }

    MenuDef *under = MenuOfWindow(child);
    if (under && under != ActiveMenu) {
      const bool on_parent_item =
          under == PrevMenu && PrevItem && root_y >= PrevY + PrevItem->ItemY &&
          root_y <= PrevY + PrevItem->ItemY + PrevItem->ItemHeight;
      if (!on_parent_item) retval = MENU_OTHER;
    }
    return retval;
  }
}

void menuShortcuts(XEvent *ev) {
  const KeySym keysym = XLookupKeysym(&ev->xkey, 0);
  if ((keysym >= XK_a && keysym <= XK_z) || (keysym >= XK_0 && keysym <= XK_9)) {
    const char key = static_cast<char>(keysym);
    for (MenuEntry *mi = ActiveMenu ? ActiveMenu->First : nullptr; mi; mi = mi->Next) {
      if (mi->HotKey == 0) continue;
      if (HotkeyChar(mi->HotKey, mi->Label, mi->Label2) == key) {
        if (ActiveItem && ActiveItem != mi) ActiveItem->Selected = 0;
        ActiveItem = mi;
        ev->type = ButtonRelease;
        return;
      }
    }
  }
  if (keysym == XK_Escape) {
    if (ActiveItem) ActiveItem->Selected = 0;
    ActiveItem = nullptr;
    ev->type = ButtonRelease;
    return;
  }
  Keyboard_shortcuts(ev, ButtonRelease);
}

namespace {

constexpr unsigned kAllButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// A press made with no button held: it starts something new, after every
// button of the finished command went up.
bool IsFreshPress(const XEvent &e) {
  return e.type == ButtonPress && (e.xbutton.state & kAllButtons) == 0;
}

// XCheckIfEvent predicate that takes nothing: it notes in *arg whether a
// fresh press is queued.
Bool NoteFreshPress(Display *, XEvent *e, XPointer arg) {
  if (IsFreshPress(*e)) *reinterpret_cast<bool *>(arg) = true;
  return False;
}

bool FreshPressQueued() {
  bool found = false;
  XEvent unused;
  XCheckIfEvent(dpy, &unused, NoteFreshPress, reinterpret_cast<XPointer>(&found));
  return found;
}

// XCheckIfEvent predicate: the button and motion events queued before the
// first fresh press (the state in *arg stops the scan there).
Bool ButtonEventBeforeFreshPress(Display *, XEvent *e, XPointer arg) {
  bool *blocked = reinterpret_cast<bool *>(arg);
  if (*blocked) return False;
  if (IsFreshPress(*e)) {
    *blocked = true;
    return False;
  }
  return e->type == ButtonPress || e->type == ButtonRelease || e->type == MotionNotify;
}

}  // namespace

void WaitForButtonsUp() {
  // Before the main loop nothing has been pressed for a command (the
  // configuration is being read): no need to ask the server for every line.
  if (!EventLoopStarted) return;
  // A fresh press queued means the buttons went up in between and the one
  // held now is the user's next click: it is not waited for, nor replayed.
  for (;;) {
    // A signal that ends or restarts the manager does not wait for the hand.
    if (StopOrRestartPending() || FreshPressQueued()) break;
    XAllowEvents(dpy, ReplayPointer, CurrentTime);
    unsigned mask = 0;
    XQueryPointer(dpy, Scr.RootWindow, &JunkRoot, &JunkChild, &JunkX, &JunkY, &JunkX, &JunkY,
                  &mask);
    if (!(mask & kAllButtons) || FreshPressQueued()) break;
  }
  XSync(dpy, False);
  // The releases and motions of the finished command go; a next click and
  // what follows it stay queued for the event loop.
  XEvent ev;
  bool blocked = false;
  while (XCheckIfEvent(dpy, &ev, ButtonEventBeforeFreshPress, reinterpret_cast<XPointer>(&blocked))) {
    StashEventTime(&ev);
    XAllowEvents(dpy, ReplayPointer, CurrentTime);
  }
}

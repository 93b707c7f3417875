// interact.h: using a menu: the commands PopUp and Menu, the modal menu loop
// (do_menu, UpdateMenu, FindEntry) with its sub-menus, pointer and keyboard
// navigation and hot keys, where menus are mapped, and WaitForButtonsUp,
// which every user command ends with. Layout: menus/menudef.h; drawing:
// menus/paint.h.
#pragma once

#include <X11/Xlib.h>

#include "commands/functions.h"
#include "core/screen.h"

struct MenuDef;
struct MenuEntry;

// The innermost open menu and its highlighted item (null when none).
extern MenuDef *ActiveMenu;
extern MenuEntry *ActiveItem;
// Number of menus popped up (nesting depth).
extern int menu_on;
// y of the innermost menu window on the screen.
extern int MenuY;
// x of the window of the menu last popped up; -1 when no menu is open.
extern int PrevActiveMenuX;
// While a sub-menu is open: its parent, the parent's item that opened it and
// the parent window's y.
extern MenuDef *PrevMenu;
extern MenuEntry *PrevItem;
extern int PrevY;
// The pointer moved during the current top-level interaction.
extern int mouse_moved;
// 1 when the last top-level interaction was a quick click.
extern int menu_aborted;
// 1 while the command of a chosen item runs when the menu was invoked from a
// window, title, frame corner or side; read by interactive move and resize.
extern int menuFromFrameOrWindowOrTitlebar;

// Results of the menu loop.
constexpr int MENU_DONE = 1;     // an item was chosen or the menu closed
constexpr int MENU_LEFT = 0;     // this sub-menu was left for its parent
constexpr int MENU_OTHER = 2;    // FindEntry: the pointer went onto another menu
constexpr int MENU_IN_USE = -1;  // do_menu: the menu is open already

// The window record and binding context a menu is shown for, taken by the
// next top-level do_menu (the commands pass their own arguments). Without
// it do_menu takes Tmp_win and Context.
void SetMenuInvocation(ManagedWindow *tmp_win, unsigned long context);

// The record the open menu is shown for, or null (also when that window has
// gone meanwhile).
ManagedWindow *MenuWindowRecord();

// Runs a menu: grabs the pointer (top level), maps it beside the pointer, its
// title button or its fixed place (or beside its parent item for a sub-menu)
// and follows the user until the interaction ends. With ignore_first_release
// the first button release chooses nothing.
int do_menu(MenuDef *menu, int ignore_first_release);

// Maps the menu at (x, y) kept on the screen; 1 when shown, 0 when the menu
// has no window or items or is open already.
int PopUpMenu(MenuDef *menu, int x, int y);
// Unmaps ActiveMenu.
void PopDownMenu();
// The modal loop of one menu.
int UpdateMenu(int ignore_first_release);
// Tracks the item under the pointer, opens sub-menus.
int FindEntry();
// Hot keys, Escape and the pointer keys inside a menu; may turn the key event
// into a ButtonRelease or a MotionNotify.
void menuShortcuts(XEvent *ev);
// Index of the title button of context among the shown buttons of its side.
int ButtonPosition(unsigned long context, ManagedWindow *t);

// Waits until no mouse button is held, then drops the queued button events.
void WaitForButtonsUp();

TRESK_HANDLER(popup_func);
TRESK_HANDLER(staysup_func);

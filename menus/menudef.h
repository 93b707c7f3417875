// menudef.h: the records of menus and complex functions (MenuDef, MenuEntry),
// the list of them (Scr.Menus), the commands that build and destroy them
// (AddToMenu, "+", DestroyMenu/DestroyFunc), the look-up by name and the
// layout pass that sizes a menu and makes its window. Markup scanning of the
// labels: menus/markup.h; interaction: menus/interact.h; painting: paint.h.
#pragma once

#include <X11/Xlib.h>

#include "commands/functions.h"
#include "core/screen.h"

struct MenuEntry;

// One menu or complex function. Every record is in the list Scr.Menus, the
// newest first, from NewMenuRoot until DestroyMenu.
struct MenuDef {
  MenuEntry *First;  // first item, or null
  MenuEntry *Last;   // last item, where items are appended
  MenuDef *Next;     // next record of Scr.Menus
  char *Name;        // owned; trimmed, side-picture and side-colour markup removed
  ::Window Window;   // the menu's window (None for functions and until MakeMenu)
  short Height;      // window height in pixels
  short Width;       // window width; during layout the width of the label column
  short Width2;      // width of the right-label column
  short WidthLeft;   // width of the left-picture column
  short ItemCount;
  int InUse;         // 1 while the menu is popped up
  int Kind;          // F_POPUP for a menu, F_FUNCTION for a complex function
  int PosX, PosY;    // fixed position from the last look-up (valid with HasPos)
  int HasPos;
  Picture *SidePicture;  // one hold, or null
  Pixel SideColor;       // strip behind the side picture (valid with HasSideColor)
  int HasSideColor;
  short SidePicWidth;    // picture width + 3, or 0
};

// One item of a menu (or of a complex function, where Label holds the
// trigger letter). Items are doubly linked in the order they were added.
struct MenuEntry {
  MenuEntry *Next, *Prev;
  char *Label;        // owned: text before the first tab, markup removed
  char *Label2;       // owned, or null: text after the first tab (key hint)
  ::Picture *Picture;     // one hold, or null: drawn above the text
  ::Picture *LeftPicture; // one hold, or null: drawn in the left column
  char *Action;       // owned: the command line, trimmed
  short ItemNum;      // position in the menu from 0
  short TextX;        // x of Label in the window, before the side strip is added
  short Text2X;       // x of Label2
  short ItemY;        // top of the item in the window
  short ItemHeight;
  short FuncType;     // find_func_type(Action)
  short Selected;     // 1 while highlighted
  short LabelLen, Label2Len;  // characters; 0 when absent
  short HotKey;       // from 1: positive in Label, negative in Label2; 0 none
};

// The name under which the last AddToMenu or AddToFunc stored an item; "+"
// continues it. Null at start; owned (safemalloc'd).
extern char *last_menu;

// Sets last_menu to a copy of name. AddToFunc sets it to the function's
// name, so that "+" lines append trigger-and-command items to the function
// exactly as they append items to a menu.
void SetLastMenu(const char *name);

// Kinds of an item, from its FuncType and labels.
bool IsTitleEntry(const MenuEntry *mi);
bool IsSubMenuEntry(const MenuEntry *mi);
bool IsSeparatorEntry(const MenuEntry *mi);

// A new empty record of the given kind, linked at the head of Scr.Menus. The
// name is trimmed and its side-picture ("@") and side-colour ("^") markup
// taken out.
MenuDef *NewMenuRoot(const char *name, int kind);

// Appends one item. Nothing when itemtext is null.
void AddToMenu(MenuDef *menu, const char *itemtext, const char *action);

// Lays a menu out and (re)creates its window; nothing for functions and
// until the initial capture has finished.
void MakeMenu(MenuDef *mr);
// MakeMenu for every record of Scr.Menus.
void MakeMenus();

// Unlinks and frees a menu or function; nothing when it is not listed. A menu
// that is popped up is only marked and freed when its interaction is over.
void DestroyMenu(MenuDef *mr);
// Frees the menus whose destruction waited for the interaction to end.
void DestroyPendingMenus();

// The record whose name (ignoring case) is the first token of action, the
// first in list order, or null. On a match HasPos is cleared, and set with
// PosX, PosY when two numbers follow the name.
MenuDef *FindPopup(const char *action);

// The first record whose whole name is name (ignoring case), or null. The
// commands that add items use it with the name token they read.
MenuDef *FindMenuByName(const char *name);

// Scanners of label markup that load pictures and colours: the first piece
// of markup with the marker is taken out of text (edited in place) and its
// picture or colour stored; a picture that cannot be loaded leaves the text
// as it was.
void scanForPixmap(char *txt, Picture **image, char marker);
void scanForColor(char *txt, Pixel *color, int *flag, char marker);

TRESK_HANDLER(add_item_to_menu);
TRESK_HANDLER(add_another_item);
TRESK_HANDLER(destroy_menu);

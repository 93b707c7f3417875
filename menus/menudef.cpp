// menudef.cpp: the list of menus and complex functions, the commands that
// build it (AddToMenu, "+", DestroyMenu/DestroyFunc), the markup scanners that
// load pictures and colours, FindPopup, and MakeMenu, which measures a menu
// and makes its window. The arithmetic is in menus/layout.cpp, the markup
// walks in menus/markup.cpp.
#include "menus/menudef.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/settings.h"
#include "commands/tokenizer.h"
#include "core/globals.h"
#include "decor/draw.h"
#include "lib/text.h"
#include "lib/picture.h"
#include "lib/safemalloc.h"
#include "menus/layout.h"
#include "menus/markup.h"

// Holds a name, not a record: when the menu has been destroyed meanwhile, the look-up in
// add_another_item finds nothing of that name and the line is ignored.
char *last_menu = nullptr;

// Menus destroyed while popped up; freed when the interaction is over.
static MenuDef *PendingDestroy = nullptr;

static char *CopyText(const std::string &s) {
  char *p = static_cast<char *>(safemalloc(static_cast<int>(s.size()) + 1));
  memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

void SetLastMenu(const char *name) {
  free(last_menu);
  last_menu = name ? CopyText(name) : nullptr;
}

bool IsTitleEntry(const MenuEntry *mi) { return mi->FuncType == F_TITLE; }

bool IsSubMenuEntry(const MenuEntry *mi) { return mi->FuncType == F_POPUP; }

// Goes by the lengths after markup is removed, so an item with a picture but no text counts too.
// Titles and submenus are ruled out first, whatever their labels hold.
bool IsSeparatorEntry(const MenuEntry *mi) {
  return !IsTitleEntry(mi) && !IsSubMenuEntry(mi) && mi->LabelLen == 0 && mi->Label2Len == 0;
}

// The callback's result decides the fate of the markup: false makes ScanPictureMarkup put the text
// back, and *image keeps what it had, which is null in a freshly zeroed record.
void scanForPixmap(char *txt, Picture **image, char marker) {
  ScanPictureMarkup(txt, marker, [image](const std::string &name) {
    Picture *p = CachePicture(dpy, Scr.RootWindow, IconPath, PixmapPath, name.c_str());
    if (!p) return false;
    *image = p;
    return true;
  });
}

void scanForColor(char *txt, Pixel *color, int *flag, char marker) {
  *flag = 0;
  ScanColorMarkup(txt, marker, [color, flag](const std::string &name) {
    *color = GetColor(name.c_str());
    *flag = 1;
  });
}

MenuDef *NewMenuRoot(const char *name, int kind) {
  MenuDef *mr = static_cast<MenuDef *>(safemalloc(sizeof(MenuDef)));
  memset(mr, 0, sizeof(MenuDef));
  mr->Kind = kind;
  // stripcpy gives the record its own buffer, which both scans then edit in place. What remains is
  // what FindMenuByName compares: "Main^blue^" is listed as "Main", while side-picture markup
  // whose picture fails to load stays part of the name.
  mr->Name = stripcpy(name ? name : "");
  scanForPixmap(mr->Name, &mr->SidePicture, '@');
  scanForColor(mr->Name, &mr->SideColor, &mr->HasSideColor, '^');
  mr->Window = None;
  mr->Next = Scr.Menus;
  Scr.Menus = mr;
  return mr;
}

void AddToMenu(MenuDef *menu, const char *itemtext, const char *action) {
  if (menu == nullptr || itemtext == nullptr) return;
  MenuEntry *tmp = static_cast<MenuEntry *>(safemalloc(sizeof(MenuEntry)));
  memset(tmp, 0, sizeof(MenuEntry));
  if (menu->First == nullptr) {
    menu->First = tmp;
  } else {
    menu->Last->Next = tmp;
    tmp->Prev = menu->Last;
  }
  menu->Last = tmp;

  const SplitItemText split = SplitAtTab(itemtext);
  tmp->Label = CopyText(split.Label);
  tmp->Label2 = split.HasLabel2 ? CopyText(split.Label2) : nullptr;

  // Pictures go before hot keys: an "&" inside a picture name must not be taken as a hot key, and
  // HotKey must count in the final text. With a picture that loads, "%a.xpm%&Open" becomes
  // "&Open", then "Open" with HotKey 1.
  scanForPixmap(tmp->Label, &tmp->Picture, '*');
  scanForPixmap(tmp->Label, &tmp->LeftPicture, '%');
  scanForHotkeys(tmp, 1);
  tmp->LabelLen = static_cast<short>(strlen(tmp->Label));

  if (tmp->Label2) {
    // Label2 is searched only for what Label did not supply; otherwise its markup stays in the
    // text as written. "E&xit" here becomes "Exit" with HotKey -2.
    if (tmp->Picture == nullptr) scanForPixmap(tmp->Label2, &tmp->Picture, '*');
    if (tmp->LeftPicture == nullptr) scanForPixmap(tmp->Label2, &tmp->LeftPicture, '%');
    if (tmp->HotKey == 0) scanForHotkeys(tmp, -1);
    tmp->Label2Len = static_cast<short>(strlen(tmp->Label2));
  } else {
    tmp->Label2Len = 0;
  }

  tmp->Action = stripcpy(action ? action : "");
  tmp->Selected = 0;
  tmp->FuncType = static_cast<short>(find_func_type(tmp->Action));
  tmp->ItemNum = menu->ItemCount++;
}

static int TextWidth(const char *text, int len) {
  if (!text || len <= 0 || Scr.StdFont.Font == nullptr) return 0;
  return TextWidth(dpy, Scr.StdFont.Font, text, len);
}

void MakeMenu(MenuDef *mr) {
  if (mr == nullptr || mr->Kind != F_POPUP) return;
  // Until then items are only linked into the record; a later MakeMenu or MakeMenus measures them
  // all at once.
  if (!(Scr.GlobalFlags & WindowsCaptured)) return;

  std::vector<ItemMetrics> metrics;
  for (MenuEntry *cur = mr->First; cur; cur = cur->Next) {
    ItemMetrics m;
    m.Title = IsTitleEntry(cur);
    m.SubMenu = IsSubMenuEntry(cur);
    m.LabelWidth = TextWidth(cur->Label, cur->LabelLen);
    m.LabelEmpty = cur->LabelLen == 0;
    m.HasLabel2 = cur->Label2 != nullptr;
    m.Label2Width = TextWidth(cur->Label2, cur->Label2Len);
    m.Label2Empty = cur->Label2Len == 0;
    if (cur->Picture) {
      m.HasPicture = true;
      m.PictureWidth = cur->Picture->Width;
      m.PictureHeight = cur->Picture->Height;
    }
    if (cur->LeftPicture) {
      m.HasLeftPicture = true;
      m.LeftPictureWidth = cur->LeftPicture->Width;
      m.LeftPictureHeight = cur->LeftPicture->Height;
    }
    metrics.push_back(m);
  }

  // Items comes back in the order of metrics, which is list order, so the second walk pairs them
  // by index; the list must not change between the two loops.
  const MenuLayout layout = LayoutMenuItems(metrics, Scr.MenuEntryHeight);
  mr->Width = layout.Width;
  mr->Width2 = layout.Width2;
  mr->WidthLeft = layout.WidthLeft;
  size_t i = 0;
  for (MenuEntry *cur = mr->First; cur; cur = cur->Next, i++) {
    cur->ItemY = layout.Items[i].ItemY;
    cur->TextX = layout.Items[i].TextX;
    cur->Text2X = layout.Items[i].Text2X;
    cur->ItemHeight = layout.Items[i].ItemHeight;
  }
  mr->Height = layout.Height;

  // A menu laid out again while it is open (a command of one of its items
  // changed it) stays open: its new window takes the old one's place.
  int open_x = 0, open_y = 0;
  // Asked while the old window still exists, because its place on the root window is lost once it
  // is destroyed.
  const bool reopen = mr->InUse && mr->Window != None &&
                      XTranslateCoordinates(dpy, mr->Window, Scr.RootWindow, 0, 0, &open_x,
                                            &open_y, &JunkChild);
  if (mr->Window != None) {
    // The association lives in the client, so destroying the window does not remove it; left
    // behind, a look-up of this id would still lead to the record.
    XDeleteContext(dpy, mr->Window, MenuContext);
    XDestroyWindow(dpy, mr->Window);
    mr->Window = None;
  }

  // Needs the final mr->Height from the layout. Starting from 0 keeps the strip of an earlier
  // layout from surviving when the picture is gone.
  mr->SidePicWidth = 0;
  if (mr->SidePicture) {
    const int strip = SideStripWidth(mr->SidePicture->Width, mr->SidePicture->Height, mr->Height);
    if (strip >= 0) {
      mr->SidePicWidth = static_cast<short>(strip);
    } else {
      // A side picture as tall as the menu or taller is dropped for good.
      DestroyPicture(dpy, mr->SidePicture);
      mr->SidePicture = nullptr;
    }
  }

  // From here Width is that of the whole window: columns of 20, 100 and 40 with a strip of 19 give
  // 179. A repeated layout does not add up, as Width is first set anew from the layout.
  mr->Width = static_cast<short>(mr->WidthLeft + mr->Width + mr->Width2 + mr->SidePicWidth);

  XSetWindowAttributes attributes;
  attributes.background_pixel = Scr.MenuColors.Back;
  attributes.save_under = True;
  attributes.event_mask = ExposureMask | EnterWindowMask;
  attributes.cursor = Scr.Cursors[MENU];
  // Menus are the manager's own pop-ups: never framed, never redirected.
  attributes.override_redirect = True;
  const unsigned long valuemask = CWBackPixel | CWSaveUnder | CWEventMask | CWCursor |
                                  CWOverrideRedirect;
  // X refuses a window of width or height 0 with BadValue, so an empty size becomes 1.
  const unsigned width = mr->Width > 0 ? static_cast<unsigned>(mr->Width) : 1;
  const unsigned height = mr->Height > 0 ? static_cast<unsigned>(mr->Height) : 1;
  mr->Window = XCreateWindow(dpy, Scr.RootWindow, 0, 0, width, height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, valuemask, &attributes);
  XSaveContext(dpy, mr->Window, MenuContext, reinterpret_cast<XPointer>(mr));
  if (reopen) {
    XMoveWindow(dpy, mr->Window, open_x, open_y);
    XMapRaised(dpy, mr->Window);
  }
}

void MakeMenus() {
  for (MenuDef *mr = Scr.Menus; mr; mr = mr->Next) MakeMenu(mr);
}

static void FreeMenu(MenuDef *mr) {
  if (mr->Window != None) {
    XDeleteContext(dpy, mr->Window, MenuContext);
    XDestroyWindow(dpy, mr->Window);
  }
  if (mr->SidePicture) DestroyPicture(dpy, mr->SidePicture);
  MenuEntry *mi = mr->First;
  while (mi) {
    MenuEntry *next = mi->Next;
    free(mi->Label);
    free(mi->Label2);
    free(mi->Action);
    if (mi->Picture) DestroyPicture(dpy, mi->Picture);
    if (mi->LeftPicture) DestroyPicture(dpy, mi->LeftPicture);
    free(mi);
    mi = next;
  }
  free(mr->Name);
  free(mr);
}

void DestroyMenu(MenuDef *mr) {
  if (mr == nullptr) return;
  // link points at the pointer that leads to mr, so the head and the middle of the list are
  // unlinked alike. A record already waiting in PendingDestroy is not found here, which keeps it
  // from being freed twice.
  MenuDef **link = &Scr.Menus;
  while (*link && *link != mr) link = &(*link)->Next;
  if (*link == nullptr) return;
  *link = mr->Next;
  mr->Next = nullptr;
  if (mr->InUse) {
    // The open menu loops still use it (a command of one of its own items
    // destroyed it): it leaves the list now and is freed when they are done.
    mr->Next = PendingDestroy;
    PendingDestroy = mr;
    return;
  }
  FreeMenu(mr);
}

// InUse is not looked at, so call this only when no menu loop still holds one of these records.
void DestroyPendingMenus() {
  while (PendingDestroy) {
    MenuDef *mr = PendingDestroy;
    PendingDestroy = mr->Next;
    FreeMenu(mr);
  }
}

MenuDef *FindMenuByName(const char *name) {
  if (name == nullptr) return nullptr;
  for (MenuDef *mr = Scr.Menus; mr; mr = mr->Next)
    if (strcasecmp(name, mr->Name) == 0) return mr;
  return nullptr;
}

MenuDef *FindPopup(const char *action) {
  if (action == nullptr) return nullptr;
  char *name = nullptr;
  const char *rest = GetNextToken(action, &name);
  if (name == nullptr) return nullptr;
  MenuDef *found = name[0] != '\0' ? FindMenuByName(name) : nullptr;
  free(name);
  if (found) {
    // Cleared on each successful look-up, so a position given with one command does not carry over
    // to the next that names the menu alone.
    found->HasPos = 0;
    int x, y, ux, uy;
    if (GetTwoArgumentsUnits(rest, &x, &y, &ux, &uy, 100, 100) == 2) {
      found->PosX = x;
      found->PosY = y;
      found->HasPos = 1;
    }
  }
  return found;
}

TRESK_HANDLER(add_item_to_menu) {
  if (!WordFollows(action)) return;
  char *name = nullptr;
  char *rest = GetNextToken(action, &name);
  if (name == nullptr || name[0] == '\0') {
    free(name);
    return;
  }
  // The name is one token already (quotes removed): look it up whole, so a
  // name with white space in it finds its menu again.
  MenuDef *mr = FindMenuByName(name);
  if (mr == nullptr) mr = NewMenuRoot(name, F_POPUP);
  free(name);
  // The stored name is used, not the token, since NewMenuRoot may have taken markup out of it and
  // "+" must find the record again.
  SetLastMenu(mr->Name);

  // A line with the name alone makes (or finds) the menu and adds nothing.
  char *itemtext = nullptr;
  if (WordFollows(rest)) rest = GetNextToken(rest, &itemtext);
  AddToMenu(mr, itemtext, rest);
  free(itemtext);
  MakeMenu(mr);
}

TRESK_HANDLER(add_another_item) {
  if (last_menu == nullptr) return;
  MenuDef *mr = FindMenuByName(last_menu);
  if (mr == nullptr) return;
  char *itemtext = nullptr;
  // With no words left both pointers stay null and AddToMenu adds nothing. For a function MakeMenu
  // returns at once, so "+" serves both kinds.
  char *rest = WordFollows(action) ? GetNextToken(action, &itemtext) : nullptr;
  AddToMenu(mr, itemtext, rest);
  free(itemtext);
  MakeMenu(mr);
}

TRESK_HANDLER(destroy_menu) {
  DestroyMenu(FindPopup(action));
}

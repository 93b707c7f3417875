// layout.h: the arithmetic of menus as pure functions of plain values: the
// columns, item positions and size of a laid-out menu, where a menu window
// goes on the screen (beside the pointer, under a title button, at a fixed
// place, beside its parent), and the item under a point. menus/menudef.cpp
// and menus/interact.cpp measure the texts and apply the results to X.
#pragma once

#include <vector>

#include "core/monitorlogic.h"

// What the layout needs to know of one item.
struct ItemMetrics {
  bool Title = false;    // a title item
  bool SubMenu = false;  // a sub-menu item (room for the triangle)
  int LabelWidth = 0;    // pixel width of Label
  bool LabelEmpty = true;
  bool HasLabel2 = false;  // Label2 present
  int Label2Width = 0;
  bool Label2Empty = true;
  bool HasPicture = false;
  unsigned PictureWidth = 0, PictureHeight = 0;
  bool HasLeftPicture = false;
  unsigned LeftPictureWidth = 0, LeftPictureHeight = 0;
};

struct ItemPlace {
  short TextX = 0, Text2X = 0, ItemY = 0, ItemHeight = 0;
};

struct MenuLayout {
  short Width = 0;   // label column with its margins (before the final sum)
  short Width2 = 0;  // right-label column with its margin
  short WidthLeft = 0;  // left-picture column with its margin
  short Height = 0;
  std::vector<ItemPlace> Items;
};

// Lays out the items of a menu with the given entry height (font height + 4).
// All sizes are 16-bit as the records keep them.
MenuLayout LayoutMenuItems(const std::vector<ItemMetrics> &items, int entry_height);

// Width of the side-picture strip: picture width + 3 when the picture is
// lower than the menu, else -1 (the picture is dropped).
int SideStripWidth(unsigned picture_width, unsigned picture_height, int menu_height);

// Everything that decides where a menu window is mapped.
struct MenuPlaceInput {
  int X = 0, Y = 0;          // asked position (pointer + 2, or beside the parent)
  int Width = 0, Height = 0;  // the menu's size
  int ScreenWidth = 0, ScreenHeight = 0;
  bool HasPos = false;       // a fixed position was given
  int PosX = 0, PosY = 0;    // negative: from the right or bottom edge
  int PrevActiveMenuX = -1;  // x of the parent menu; -1 for a top-level menu
  // The monitors; the menu stays inside the one that holds its asked (or
  // fixed) position. Empty: the whole screen is one monitor.
  std::vector<MonitorRect> Monitors;
};

struct MenuPlace {
  int X = 0, Y = 0;
  bool Stashed = false;  // the fixed position replaced the asked one
  int StashedX = 0, StashedY = 0;
};

// The position of the menu window, kept on the screen and inside one monitor.
MenuPlace PlaceMenu(const MenuPlaceInput &in);

// Frame of the window whose title button or title bar popped a menu up.
struct TitleFrame {
  int FrameX = 0, FrameY = 0, FrameWidth = 0;
  int BorderWidth = 0, TitleHeight = 0, TitleX = 0, TitleWidth = 0;
};
enum class TitlePart { LeftButton, RightButton, Title };

// x and y of a menu popped up from a title button at index button_position
// among the shown buttons of its side, or from the title bar with the
// pointer at pointer_x + 2 (given as x).
void TitleMenuPosition(const TitleFrame &f, TitlePart part, int button_position, int x,
                       int menu_width, int *out_x, int *out_y);

// Index of the item whose band [ItemY, ItemY + ItemHeight) holds wy, or -1;
// -1 too when wx < 3 or wx > width - 3.
int ItemAt(const std::vector<ItemPlace> &items, int width, int wx, int wy);

// The corners of the sub-menu triangle of an item: a vertical side at left
// from top to bottom and the tip at (right, (top + bottom) / 2).
struct Triangle {
  int Left, Top, Right, Bottom;
};
Triangle SubMenuTriangle(int menu_width, int item_y, int item_height, int entry_height);

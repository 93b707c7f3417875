// windowlistlogic.h: the text side of the window list menu with no X calls:
// reading the WindowList options, the title, the order of the desks, the
// hot-key characters and the entry labels with their geometry column.
// menus/windowlist.cpp builds and runs the menu from these.
#pragma once

#include <string>
#include <vector>

// Which desks the list shows.
enum class WindowListDesks { All, Current, One };

struct WindowListOptions {
  bool ShowGeometry = false;
  bool UseIconNames = false;
  WindowListDesks Desks = WindowListDesks::All;
  int Desk = 0;  // with WindowListDesks::One
};

// Reads the options of the command (case-insensitive words; others are
// ignored; the last of conflicting options wins). "ShowDesk" takes the next
// word as its desk number; a word that is no number means all desks.
WindowListOptions ParseWindowListOptions(const char *action);

// "CurrentDesk: N", with a tab and "Geometry" when the geometry is shown.
std::string WindowListTitle(int current_desk, bool show_geometry);

// Every desk of desks once, lowest first (negative desks included).
std::vector<int> WindowListDeskOrder(std::vector<int> desks);

// The hot-key character of the next entry: one above prev, with the
// character after '9' replaced by 'A'. The first entry follows '0'.
char NextWindowListHotKey(char prev);

// The label "&C.  NAME" of an entry. The name is window text, so markup in
// it is made literal: picture markers are doubled and tabs become blanks
// (a tab would start the right-hand column). A hot-key character that is
// not printable is left out (no "&C." prefix).
std::string WindowListLabel(char hotkey, const char *name);

// What the geometry column needs to know of a window.
struct WindowListGeometry {
  int Desk;
  int X, Y;                     // frame position on the screen
  int FrameWidth, FrameHeight;  // frame size
  int BorderWidth, TitleHeight;
  int BaseWidth, BaseHeight;    // from the client's size hints
  int WidthInc, HeightInc;      // from the client's size hints; below 1 counts as 1
  bool Iconified;
};

// "D:+X+YxWxH" with the client size in its size-increment units, negative
// positions with their own sign; in parentheses for an iconified window.
std::string WindowListGeometryText(const WindowListGeometry &g);

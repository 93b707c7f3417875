// iconlogic.h: the arithmetic of icons with no X calls: where a new icon may
// stand on the screen, which page an icon belongs to, the free spot for an
// icon in an icon box among the icons already there, and how wide a label
// is drawn. winops/icons.cpp applies the results to the icon windows.
#pragma once

#include <optional>
#include <vector>

// The rectangle an icon covers: picture and label, top-left corner and size.
struct IconArea {
  int X, Y;
  int Width;   // the picture width
  int Height;  // picture height plus label height
};

struct IconSpot {
  int X, Y;
  bool operator==(const IconSpot &) const = default;
};

// v reduced into [0, size): the remainder, with size added when negative.
int WrapIntoScreen(int v, int size);

// The screen coordinate of the page edge that holds a frame: the frame's
// middle (pos + extent / 2) on the desk (plus the viewport offset v), cut
// down to a multiple of the page size, minus v again.
int PageOrigin(int pos, int v, int extent, int page_size);

// Where a new icon of the given size may stand near (def_x, def_y): not left
// of or above the screen; moved in when its right edge (width) or its bottom
// (height) would reach the far screen edge.
IconSpot ClampIconPosition(int def_x, int def_y, int width, int height, int screen_width,
                           int screen_height);

// The first free spot for an icon of w x h in the icon box (x1, y1, x2, y2)
// of the page whose top-left corner is (bx, by): rows from the box's top and
// columns from its left on a grid of 3 pixels; each candidate is kept 2
// pixels inside the page's far edges and never left of or above the page.
// A spot is free when it keeps 3 pixels from every icon of others. Nothing
// when the box is full.
std::optional<IconSpot> FindIconBoxSpot(const int box[4], int bx, int by, int w, int h,
                                        int screen_width, int screen_height,
                                        const std::vector<IconArea> &others);

// x of a label label_width wide under a picture at icon_x, image_width wide:
// centred, but a label wider than the picture is kept on the screen (it goes
// no further out than the picture itself where that is off the screen).
int IconLabelX(int icon_x, int image_width, int label_width, int screen_width);

// The label of an icon as drawn: its width and x. Focused, it widens to the
// whole text (text width + 6) centred under the picture and kept on the
// screen (IconLabelX); unfocused it is as wide as the picture.
struct IconLabelBox {
  int X;
  int Width;
  bool operator==(const IconLabelBox &) const = default;
};
IconLabelBox IconLabelPlacement(bool focused, int icon_x, int image_width, int text_width,
                                int screen_width);

// x of the icon name inside its label: centred, at least 3 pixels in.
int IconTextX(int label_width, int text_width);

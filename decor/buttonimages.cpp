// buttonimages.cpp: the five built-in title-button images: the system-menu
// bar, the close cross, the maximize outline, the minimize bar and the image
// the maximize button shows while its window is maximized.
#include "decor/buttonimages.h"

// Each image is an XPM picture held as an array of strings: the header macro supplies the first
// three, and eleven pixel rows follow. The header reads 13 columns, 11 rows, 2 colours and 1
// character per pixel, so each row must be 13 characters long and a changed size must be changed
// in all five arrays. A space is a colour key here, painting opaque light grey rather than leaving
// a hole.
#define BUTTON_HEADER "13 11 2 1", ". c #000000", "  c #c0c0c0"
#define B "             "

// Five blank rows, two drawn and four blank make the 11 the header promises.
const char *sysmenu_xpm[] = {BUTTON_HEADER,
                             B, B, B, B, B,
                             "    .....    ",
                             "    .....    ",
                             B, B, B, B};

// Each stroke is two pixels wide and shifts one column per row until both meet in the single-pair
// middle row.
const char *close_xpm[] = {BUTTON_HEADER,
                           B,
                           B,
                           "   ..    ..  ",
                           "    ..  ..   ",
                           "     ....    ",
                           "      ..     ",
                           "     ....    ",
                           "    ..  ..   ",
                           "   ..    ..  ",
                           B,
                           B};

// The doubled top edge suggests a title bar; the outline spans 9 by 9 pixels.
const char *maximize_xpm[] = {BUTTON_HEADER,
                              B,
                              "  .........  ",
                              "  .........  ",
                              "  .       .  ",
                              "  .       .  ",
                              "  .       .  ",
                              "  .       .  ",
                              "  .       .  ",
                              "  .       .  ",
                              "  .........  ",
                              B};

const char *minimize_xpm[] = {BUTTON_HEADER,
                              B, B, B, B, B, B, B, B,
                              "   ......    ",
                              "   ......    ",
                              B};

// Two overlapping 6 by 6 outlines: the front one, lower left, hides part of the back one, whose
// bottom edge shows only at its right end.
const char *normalize_xpm[] = {BUTTON_HEADER,
                               B,
                               "    ......   ",
                               "    ......   ",
                               "    .    .   ",
                               "  ...... .   ",
                               "  ...... .   ",
                               "  .    ...   ",
                               "  .    .     ",
                               "  .    .     ",
                               "  ......     ",
                               B};

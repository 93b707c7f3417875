// buttonimages.h: the built-in title-button images as XPM data (13 x 11, two
// colours, one character per pixel). Plain data, no X calls; decor/buttons.cpp
// turns them into pixmaps.
#pragma once

// Each array is an XPM: the header "13 11 2 1", the two colour lines (". "
// black, blank grey) and the eleven rows.
extern const char *sysmenu_xpm[];
extern const char *close_xpm[];
extern const char *maximize_xpm[];
extern const char *minimize_xpm[];
extern const char *normalize_xpm[];

constexpr int BUTTON_IMAGE_WIDTH = 13;
constexpr int BUTTON_IMAGE_HEIGHT = 11;
// Lines of each array: header, two colours, the rows.
constexpr int BUTTON_IMAGE_LINES = 3 + BUTTON_IMAGE_HEIGHT;

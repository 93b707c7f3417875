// neticon.h: the mini icon a client gives in _NET_WM_ICON, for a window with
// a title whose style names no MiniIcon: made into a picture the size of a
// title button (the system-menu button and the window list show it, the
// modules get it as the mini icon), and made again when the client changes
// the property. The pixel work is core/neticonlogic.h.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "core/screen.h"
#include "lib/picture.h"

// The most 32-bit items of _NET_WM_ICON read (a 256 x 256 image with the
// usual smaller ones); a longer property is cut there and the images past
// the cut are not used.
constexpr long kNetIconReadItems = 128 * 1024;

// The mini icon of the property's items for a window whose title is made
// now (a picture outside the cache with UseCount 1), or null when the items
// hold no usable image or the screen's visual cannot show it.
Picture *NetIconPicture(const std::vector<long> &items);

// _NET_WM_ICON (atom) of t's client changed: t's mini icon is made again
// from it, unless its style names one or it has no title; the system-menu
// button is repainted and the modules get the new mini icon.
void NetIconChanged(ManagedWindow *t, Atom atom);

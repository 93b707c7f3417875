// movelogic.cpp: edge resistance and the position text of an interactive
// move, as plain arithmetic (no Xlib calls: part of the pure library).
#include "winops/movelogic.h"

#include <cstdio>

namespace {

// One axis of the resistance: the far edge first, then the near edge.
int ResistAxis(int resistance, int screen, int extent, int frame_border, int pos) {
  if (screen <= pos + extent && pos + extent < screen + resistance)
    pos = screen - extent - frame_border;
  if (-resistance < pos && pos <= 0) pos = 0;
  return pos;
}

}  // namespace

void ApplyEdgeResistance(int resistance, int screen_width, int screen_height, int width,
                         int height, int frame_border, int *xl, int *yt) {
  *xl = ResistAxis(resistance, screen_width, width, frame_border, *xl);
  *yt = ResistAxis(resistance, screen_height, height, frame_border, *yt);
}

std::string PositionText(int x, int y) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %+-4d %+-4d ", x, y);
  return buffer;
}

// stackinglogic.cpp: the stacking layer of a window and the order of the
// on-top layer, from plain bits (see stackinglogic.h).
#include "winops/stackinglogic.h"

#include "core/ewmhlogic.h"
#include "core/screen.h"

uint8_t StackLayerOf(uint32_t flags, uint32_t net_state, uint32_t net_type) {
  if (net_state & NS_FULLSCREEN) return STACK_ON_TOP;
  if (net_type & NT_DESKTOP) return STACK_DESKTOP;
  if (net_state & NS_BELOW) return STACK_BELOW;
  if (flags & WF_ON_TOP) return STACK_ON_TOP;
  return STACK_NORMAL;
}

bool OnTopLayerAbove(bool a_fullscreen, uint64_t a_stamp, bool b_fullscreen, uint64_t b_stamp) {
  if (a_fullscreen != b_fullscreen) return a_fullscreen;
  return a_stamp > b_stamp;
}

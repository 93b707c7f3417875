// stackinglogic.h: the stacking layers as pure functions of a window's bits:
// which layer a window stands in (desktop windows at the bottom, then windows
// kept below, normal windows, on-top windows and docks with fullscreen
// windows at the top) and the order of the on-top layer. The X side is
// winops/stacking.cpp.
#pragma once

#include <cstdint>

// The layers, bottom to top; STACK_UNFILED is a record not filed yet.
enum : uint8_t { STACK_UNFILED = 0, STACK_DESKTOP, STACK_BELOW, STACK_NORMAL, STACK_ON_TOP };

// The layer of a window with these WF_ flags, NS_ states and NT_ type:
// fullscreen above all, then a desktop window's type, the below state and
// the on-top flag, in that order of precedence.
uint8_t StackLayerOf(uint32_t flags, uint32_t net_state, uint32_t net_type);

// Whether window a stands above window b in the on-top layer: fullscreen
// windows above the others, each group in the window list's order (the
// newer list stamp first).
bool OnTopLayerAbove(bool a_fullscreen, uint64_t a_stamp, bool b_fullscreen, uint64_t b_stamp);

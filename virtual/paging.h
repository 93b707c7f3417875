// paging.h: edge scrolling: the four pan frames along the screen edges and
// HandlePaging, which scrolls the view when the pointer pushes an edge.
#pragma once

// Creates the four pan frames (unmapped).
void initPanFrames();

// Puts the pan frames (those made already) at the edges of the screen as
// Scr.ScreenWidth/Height now say and maps them as checkPanFrames does; one
// that lands under the pointer scrolls nothing until the pointer enters it
// again.
void placePanFrames();

// Maps the pan frames where the view can move further (or wraps) and unmaps
// the others; nothing before the initial capture is done.
void checkPanFrames();

// Raises every mapped pan frame above the other windows.
void raisePanFrames();

// The pointer is at (*x, *y): scroll by (step_x, step_y) when it is at an edge
// with room, after the scroll resistance. *dx, *dy: the viewport change made;
// *x, *y: the pointer's new position. Modules always hear of the contact.
void HandlePaging(int step_x, int step_y, int *x, int *y, int *dx, int *dy, bool grab);

// resizelogic.h: the arithmetic of window sizes, without X calls: the size
// limits of a client's WM_NORMAL_HINTS applied to a frame size
// (ConstrainFrameSize), the edge being dragged in an interactive resize and
// the outline it gives, and the size text of the geometry window.
// winops/resize.cpp does the X side.
#pragma once

#include <X11/Xutil.h>

#include <string>

// What a client's normalised size hints allow, in client pixels.
struct SizeLimits {
  int MinWidth, MinHeight;
  int MaxWidth, MaxHeight;
  int BaseWidth, BaseHeight;
  int WidthInc, HeightInc;
  bool HasAspect;  // the hints carry PAspect
  int MinAspectX, MinAspectY;
  int MaxAspectX, MaxAspectY;
};

// The limits held in an X size-hints record (already normalised at capture).
SizeLimits SizeLimitsFromHints(const XSizeHints &hints);

// Adjusts the frame size (*width, *height) of a window with handles of
// border_width and a title of title_height to the limits: clamp to minimum
// and maximum, truncate to base + a multiple of the increments, then the
// aspect ratio. xmotion and ymotion say which edges an interactive resize
// drags (0: none); the dragged dimension is not the first one adjusted for the
// aspect ratio. An aspect bound with a zero or negative term is ignored.
void ConstrainFrameSize(const SizeLimits &limits, int border_width, int title_height,
                        int xmotion, int ymotion, int *width, int *height);

// The state of one interactive resize. Rectangles are the inner corner of
// the frame's X border and the frame's size.
struct ResizeDragState {
  int dragx, dragy, dragWidth, dragHeight;  // the outline now
  int origx, origy, origWidth, origHeight;  // the rectangle at the start
  int xmotion, ymotion;  // 1 left (top) edge moves, -1 right (bottom), 0 undecided
  int XOffset, YOffset;  // from the pointer to the moving edge
};

// Which piece of the decoration a resize started on.
enum class ResizePiece {
  NoPiece,
  TopSide, RightSide, BottomSide, LeftSide,
  TopLeft, TopRight, BottomLeft, BottomRight
};

// Starts a resize of the frame at (frame_x, frame_y) (outer corner) of
// frame_width x frame_height with X border frame_border, the pointer at
// (root_x, root_y) and the pressed piece (NoPiece: decided when the pointer
// leaves the window).
ResizeDragState StartResizeDrag(int frame_x, int frame_y, int frame_width, int frame_height,
                                int frame_border, int root_x, int root_y, ResizePiece piece);

// One pointer position (x, y) of the resize: decides the direction when it is
// still open and the pointer has left the starting rectangle, then computes
// the new outline, constrained by limits. True when the outline may have
// changed (redraw it).
bool ResizeDragStep(ResizeDragState &s, int x, int y, const SizeLimits &limits, int border_width,
                    int title_height);

// The rectangle of the outline drawn for the drag: along the middle of the
// window's border.
struct OutlineRect {
  int X, Y, Width, Height;
  bool operator==(const OutlineRect &) const = default;
};
OutlineRect ResizeOutline(const ResizeDragState &s, int frame_border, int border_width);

// The text of the geometry window for frame size (width, height) in the
// client's increments: " %4d x %-4d ", e.g. "   80 x 24   ".
std::string SizeText(const SizeLimits &limits, int border_width, int title_height, int width,
                     int height);

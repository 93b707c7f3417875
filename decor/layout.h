// layout.h: the geometry of a frame as plain arithmetic: where the title, the
// title buttons, the sides, the corners, the parent and the client go for a
// given outer rectangle, what a client is told in its synthetic
// ConfigureNotify, and how a client's configure request maps to a frame
// rectangle. decor/frame.cpp applies the results to the X windows.
#pragma once

struct LayoutRect {
  int X, Y, W, H;
  bool operator==(const LayoutRect &) const = default;
};

// What the layout depends on: the new outer rectangle, the window's
// decoration sizes and the screen-wide button settings.
struct FrameLayoutInput {
  int X, Y, W, H;        // the new frame rectangle (root coordinates)
  bool Resized;          // the size differs from the frame's present size
  int BorderWidth;       // handles or thin border
  int FrameBorder;       // X border of frame and parent
  int TitleHeight;       // the window's present title height (0 without title)
  int CornerSize;        // the window's present corner size
  int ScrTitleHeight;    // title height of the title font
  bool HasTitle;         // WF_TITLE
  bool HasBorder;        // WF_BORDER (handles)
  int MiniIconWidth;     // 0 when the window has no mini-icon
  int MiniIconHeight;
  int ButtonWidth, ButtonHeight;          // Scr.ButtonWidth, Scr.ButtonHeight
  int LeftButtonCount, RightButtonCount;  // Scr's counts
  bool LeftPresent[5], RightPresent[5];   // which button windows exist
};

// The result. Title, buttons, sides and corners are only meaningful when the
// input was Resized (otherwise those windows are left where they are).
struct FrameLayout {
  int TitleHeight, TitleX, TitleY, TitleWidth;
  LayoutRect Left[5], Right[5];  // frame coordinates
  int CornerSize;
  LayoutRect Sides[4];    // top, right, bottom, left
  LayoutRect Corners[4];  // top-left, top-right, bottom-left, bottom-right
  int ClientWidth, ClientHeight;
  LayoutRect Parent;  // position in the frame, and the client's size
};

FrameLayout ComputeFrameLayout(const FrameLayoutInput &in);

// x of the title text inside the title window with left_buttons left
// buttons: after the last of them (ComputeFrameLayout puts them from x 3 of
// the title, 2 apart, the first first_width wide and the others
// button_width), and no nearer the left end than left_buttons *
// button_width + 6.
int TitleTextX(int left_buttons, int button_width, int first_width);

// What the synthetic ConfigureNotify tells a client framed in (x, y, w, h).
struct ClientGeometry {
  int X, Y, Width, Height, BorderWidth;
  bool operator==(const ClientGeometry &) const = default;
};
ClientGeometry ClientGeometryInFrame(int x, int y, int w, int h, int border_width,
                                     int title_height, int frame_border);

// The frame rectangle a client's ConfigureRequest asks for. mask holds the
// CWX, CWY, CWWidth, CWHeight bits; frame is the present frame rectangle.
LayoutRect FrameForConfigureRequest(unsigned mask, int x, int y, int width, int height,
                                    LayoutRect frame, int border_width, int title_height,
                                    int frame_border);

// Folds coordinate v of a window released from a frame that lies off the
// screen back onto the visible page: half is half the frame's extent, size
// the screen's extent along that axis.
int FoldOntoScreen(int v, int half, int size);

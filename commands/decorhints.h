// decorhints.h: the decision of a window's decorations and allowed operations
// from its style and its Motif and OpenLook hints, as pure functions of plain
// values (decoding of the hint properties, DecideDecor, the operation
// checks). Reading the properties and applying the decision to a window
// record: commands/clienthints.h.
#pragma once

#include <cstdint>
#include <vector>

// Motif hint words and bits (_MOTIF_WM_HINTS).
constexpr long MWM_HINTS_FUNCTIONS = 0x1;
constexpr long MWM_HINTS_DECORATIONS = 0x2;
constexpr uint32_t MWM_FUNC_ALL = 0x1;
constexpr uint32_t MWM_FUNC_RESIZE = 0x2;
constexpr uint32_t MWM_FUNC_MOVE = 0x4;
constexpr uint32_t MWM_FUNC_MINIMIZE = 0x8;
constexpr uint32_t MWM_FUNC_MAXIMIZE = 0x10;
constexpr uint32_t MWM_FUNC_CLOSE = 0x20;
constexpr uint32_t MWM_DECOR_ALL = 0x1;
constexpr uint32_t MWM_DECOR_BORDER = 0x2;
constexpr uint32_t MWM_DECOR_RESIZEH = 0x4;
constexpr uint32_t MWM_DECOR_TITLE = 0x8;
constexpr uint32_t MWM_DECOR_MENU = 0x10;
constexpr uint32_t MWM_DECOR_MINIMIZE = 0x20;
constexpr uint32_t MWM_DECOR_MAXIMIZE = 0x40;
// Not a Motif bit: the close button in the working decoration set.
constexpr uint32_t DECOR_CLOSE = 0x80;

// OpenLook decoration bits (ManagedWindow::OlHints).
constexpr uint32_t OL_DECOR_CLOSE = 0x1;
constexpr uint32_t OL_DECOR_RESIZEH = 0x2;
constexpr uint32_t OL_DECOR_HEADER = 0x4;
constexpr uint32_t OL_DECOR_ICON_NAME = 0x8;
constexpr uint32_t OL_DECOR_ALL = 0xf;

// Command codes the checks know (the codes of the command table).
constexpr int F_CLOSE = 21;
constexpr int F_DESTROY = 103;
constexpr int F_DELETE = 104;
constexpr int F_MOVE = 105;
constexpr int F_ICONIFY = 106;
constexpr int F_MAXIMIZE = 109;
constexpr int F_RESIZE_CODE = 100;
constexpr int F_FUNCTION_CODE = 13;

// The Motif hints record as the window keeps it (ManagedWindow::MwmHints).
struct PropMwmHints {
  long flags;
  long functions;
  long decorations;
  long inputMode;
  long status;
};

// Decodes the items of a _MOTIF_WM_HINTS property. False (and *out untouched)
// when fewer than 4 items are present; a missing status word reads as 0.
bool DecodeMwmHints(const std::vector<long> &items, PropMwmHints *out);

// The atoms the OpenLook properties are compared with.
struct OlAtoms {
  long WtBase, WtCmd, WtHelp, WtNotice, WtOther;
  long DecorClose, DecorResize, DecorHeader, DecorIconName;
};

// OlHints from the items of _OL_WIN_ATTR, _OL_DECOR_ADD and _OL_DECOR_DEL
// (each null when the property is absent).
uint32_t DecodeOlHints(const std::vector<long> *win_attr, const std::vector<long> *decor_add,
                       const std::vector<long> *decor_del, const OlAtoms &atoms);

// Everything the decoration decision depends on.
struct DecorInput {
  uint32_t StyleFlags;    // merged SF_ bits
  int StyleBorderWidth;   // valid with SF_BORDER_WIDTH
  int StyleHandleWidth;   // valid with SF_HANDLE_WIDTH
  bool HasMwmHints;
  PropMwmHints Mwm;
  uint32_t OlHints;
  uint32_t WindowFlags;   // the record's WF_ bits before the decision
  bool Shaped;            // SHAPE extension present and client shaped
  uint32_t HiddenButtons; // the style's NoButton bits
  int ThinBorderWidth, HandleWidth, ScrTitleHeight;
  int ScrLeftButtonCount, ScrRightButtonCount;
};

struct DecorResult {
  uint32_t AllowedFunctions;
  uint32_t Decorations;  // the final working decoration set
  bool LeftWanted[5], RightWanted[5];
  int LeftButtonCount, RightButtonCount;
  int BorderWidth, CornerSize, TitleHeight, FrameBorder;
  uint32_t WindowFlags;  // with WF_TITLE, WF_BORDER, WF_NO_ICON_TITLE, WF_HINT_OVERRIDE decided
};

DecorResult DecideDecor(const DecorInput &in);

// 1 when the window command code is allowed on a window with these flags and
// allowed functions, 0 when the client's hints refuse it.
int AllowedFunction(int code, uint32_t window_flags, uint32_t allowed_functions);

// 1 when a menu item (command code and label) is shown available for the
// window; has_window false makes everything available.
int AllowedMenuItem(int func_type, const char *label, bool has_window, uint32_t window_flags,
                    uint32_t allowed_functions);

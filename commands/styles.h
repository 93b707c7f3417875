// styles.h: the window style list. StyleEntry (one Style command), the style
// flags SF_, the Style command handler ProcessNewStyle, AddToList (append to
// Scr.Styles) and LookInList (the merged style of a window). The grammar and
// the merging themselves are pure functions in commands/stylelogic.h.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "commands/functions.h"

// Style flags: bits of OnFlags, OffFlags and of a merged style. The bits
// 0x1 to 0x1000 have the values of the WF_ bits of the same names and are
// copied into ManagedWindow::Flags unchanged.
constexpr uint32_t SF_START_ICONIC = 0x1;
constexpr uint32_t SF_ON_TOP = 0x2;
constexpr uint32_t SF_STICKY = 0x4;
constexpr uint32_t SF_LIST_SKIP = 0x8;
constexpr uint32_t SF_NO_ICON = 0x10;
constexpr uint32_t SF_NO_ICON_TITLE = 0x20;
constexpr uint32_t SF_LENIENT = 0x40;
constexpr uint32_t SF_STICKY_ICON = 0x80;
constexpr uint32_t SF_CIRCULATE_SKIP_ICON = 0x100;
constexpr uint32_t SF_CIRCULATE_SKIP = 0x200;
constexpr uint32_t SF_CLICK_TO_FOCUS = 0x400;
constexpr uint32_t SF_SLOPPY_FOCUS = 0x800;
constexpr uint32_t SF_NO_DESK_SWITCH = 0x1000;
constexpr uint32_t SF_NO_TITLE = 0x2000;
constexpr uint32_t SF_NO_HANDLES = 0x4000;
constexpr uint32_t SF_ICON = 0x8000;
constexpr uint32_t SF_STARTS_ON_DESK = 0x10000;
constexpr uint32_t SF_BORDER_WIDTH = 0x20000;
constexpr uint32_t SF_HANDLE_WIDTH = 0x40000;
constexpr uint32_t SF_FORE_COLOR = 0x80000;
constexpr uint32_t SF_BACK_COLOR = 0x100000;
constexpr uint32_t SF_RANDOM_PLACEMENT = 0x200000;
constexpr uint32_t SF_SMART_PLACEMENT = 0x400000;
constexpr uint32_t SF_MWM_DECOR = 0x1000000;
constexpr uint32_t SF_MWM_FUNCTIONS = 0x2000000;
constexpr uint32_t SF_HINT_OVERRIDE = 0x4000000;
constexpr uint32_t SF_DECORATE_TRANSIENT = 0x10000000;
constexpr uint32_t SF_NO_PPOSITION = 0x20000000;
constexpr uint32_t SF_OL_DECOR = 0x40000000;
// The style bits that are copied into the window flags.
constexpr uint32_t SF_WINDOW_FLAG_BITS = 0x1fff;

// Title-button bit of button number n (1 to 10): odd numbers count the left
// buttons from the left edge inward, even numbers the right ones from the
// right edge inward.
constexpr uint32_t StyleButtonBit(int n) { return 1u << (n - 1); }

// One Style command. Entries form a singly linked list in command order.
// Every string is owned by the entry (safemalloc'd); absent ones are null.
struct StyleEntry {
  StyleEntry *Next;
  char *Name;          // wildcard pattern: the first word of the command
  char *IconFile;      // Icon file
  char *MiniIconFile;  // MiniIcon / TitleIcon file
  int Desk;            // StartsOnDesk; valid with SF_STARTS_ON_DESK in OnFlags
  uint32_t OffFlags;   // style flags this entry switches off
  uint32_t OnFlags;    // style flags this entry switches on
  int BorderWidth;     // valid with SF_BORDER_WIDTH
  int HandleWidth;     // valid with SF_HANDLE_WIDTH
  char *ForeColor;     // colour name, valid with SF_FORE_COLOR
  char *BackColor;     // colour name, valid with SF_BACK_COLOR
  int IconBox[4];      // X1, Y1, X2, Y2 in screen pixels; X1 < 0: no box given
  uint32_t ShownButtons;   // title buttons forced on (Button)
  uint32_t HiddenButtons;  // title buttons forced off (NoButton)
};

// The Style command: parses the rest of the line, reports its errors under
// "ProcessNewStyle", sets Scr.DefaultIcon for the pattern "*" with an Icon,
// and appends the entry unless the command was malformed.
TRESK_HANDLER(ProcessNewStyle);

// Appends a new entry with these values at the tail of Scr.Styles; takes the
// ownership of the strings. icon_box holds X1, Y1, X2, Y2.
void AddToList(char *name, char *icon_file, char *miniicon_file, uint32_t on_flags,
               uint32_t off_flags, int desk, int border_width, int handle_width,
               char *forecolor, char *backcolor, uint32_t hidden_buttons,
               uint32_t shown_buttons, const int icon_box[4]);

// Merges every entry of list that matches the window (name: its StyleName;
// classhint: its WM_CLASS, either part or the whole may be absent) in list
// order and returns the merged style flags. The out values start as no file,
// no colour, 0 and the icon box -1, -1, screen width, screen height. The
// strings returned belong to the entries. Any out pointer may be null.
uint32_t LookInList(const StyleEntry *list, const char *name, const XClassHint *classhint,
                    char **icon_file, char **miniicon_file, int *desk, int *border_width,
                    int *handle_width, char **forecolor, char **backcolor,
                    uint32_t *hidden_buttons, int icon_box[4]);

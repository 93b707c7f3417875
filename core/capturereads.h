// capturereads.h: every read of the server that capturing a window needs,
// sent at once over XCB (sharing Xlib's connection) and answered afterwards:
// one round trip for the client's properties, attributes, geometry, parent
// and shape. A property is added to the batch by a new CaptureProp value and
// its row in the table of capturereads.cpp; AddWindow then finds the reply in
// CaptureReplies::Props. The decoders give what the matching Xlib reader
// (XGetWMHints, XGetClassHint, ...) would have returned.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The properties read at capture, in the order of the table.
enum CaptureProp {
  CP_WM_NAME,
  CP_WM_ICON_NAME,
  CP_NET_WM_NAME,
  CP_NET_WM_ICON_NAME,
  CP_WM_CLASS,
  CP_WM_HINTS,
  CP_WM_NORMAL_HINTS,
  CP_WM_TRANSIENT_FOR,
  CP_WM_PROTOCOLS,
  CP_WM_COLORMAP_WINDOWS,
  CP_WM_COMMAND,
  CP_WM_DESKTOP,
  CP_MOTIF_WM_HINTS,
  CP_OL_WIN_ATTR,
  CP_OL_DECOR_ADD,
  CP_OL_DECOR_DEL,
  CP_NET_WM_WINDOW_TYPE,
  CP_NET_WM_STATE,
  CP_NET_WM_DESKTOP,
  CP_NET_WM_STRUT_PARTIAL,
  CP_NET_WM_STRUT,
  CP_TRESK_RESTORE,
  CP_NET_WM_ICON,
  CP_COUNT
};

// One property as the server gave it. Present: the property exists and, when
// the read asked for a type, has that type (else the value is empty).
struct CapturedProperty {
  bool Present = false;
  Atom Type = None;
  int Format = 0;
  uint32_t Items = 0;            // in units of Format
  std::vector<uint8_t> Bytes;    // the raw value (32-bit items as 4 bytes each)

  // The 32-bit items as longs (sign-extended, as Xlib gives them); empty
  // unless Format is 32.
  std::vector<long> Longs() const;
  // Whether the property has format 32 and type type (AnyPropertyType: any).
  bool Is32(Atom type) const;
};

// What one batch found out about a window.
struct CaptureReplies {
  bool Exists = false;           // the attributes and geometry were answered
  XWindowAttributes Attributes{};
  Window Parent = None;          // from the tree query; None when it failed
  bool Shaped = false;           // a bounding shape is set
  CapturedProperty Props[CP_COUNT];
};

// The reads of one window sent and not yet answered (XCB cookies).
struct CaptureCookies {
  unsigned Attributes = 0, Geometry = 0, Tree = 0, Shape = 0;
  unsigned Props[CP_COUNT] = {};
};

// Sends every read of w (with the shape query when shapes are supported)
// without waiting for any reply.
CaptureCookies SendCaptureReads(Window w);

// Waits for the replies of reads sent by SendCaptureReads; each sent batch
// is collected exactly once. Batches sent one after another can be
// collected in any order.
CaptureReplies CollectCaptureReplies(const CaptureCookies &sent);

// Sends every read of w, then collects the replies. Exactly one round trip.
CaptureReplies ReadForCapture(Window w);

// What the capture of the windows found at start-up looks at first, for
// each child of the root.
struct RootChildFacts {
  bool Exists = false;  // the attributes were answered
  bool OverrideRedirect = false;
  int MapState = IsUnmapped;
  int X = 0, Y = 0;          // where it is in its parent (its border's corner)
  CapturedProperty WmHints;  // WM_HINTS
  CapturedProperty WmState;  // WM_STATE (up to 3 items)
};

// The facts of every window of windows (n of them), all read at once: one
// round trip for all.
std::vector<RootChildFacts> ReadRootChildren(const Window *windows, unsigned n);

// Decoders: what the Xlib call named would return from the same property.
// XGetWMHints: a malloc'd record (free with XFree), or null.
XWMHints *CapturedWmHints(const CapturedProperty &p);
// XGetWMNormalHints: false when the hints are not there; *supplied as Xlib sets it.
bool CapturedSizeHints(const CapturedProperty &p, XSizeHints *hints, long *supplied);
// XGetClassHint: malloc'd res_name and res_class (free with XFree), false when absent.
bool CapturedClassHint(const CapturedProperty &p, XClassHint *hint);
// XGetTransientForHint.
bool CapturedTransientFor(const CapturedProperty &p, Window *for_window);
// XGetCommand: the arguments, false when absent or not a STRING list.
bool CapturedCommand(const CapturedProperty &p, std::vector<std::string> *argv);
// XGetWMColormapWindows: a malloc'd array (free with XFree) and its length.
bool CapturedWindowList(const CapturedProperty &p, Window **windows, int *count);

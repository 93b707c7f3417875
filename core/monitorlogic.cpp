// monitorlogic.cpp: monitor lists, the monitor at a point, work areas under
// struts and the way back onto a shrunk screen, as plain arithmetic (no Xlib
// calls: part of the pure library).
#include "core/monitorlogic.h"

#include <algorithm>

namespace {

bool HasArea(const MonitorRect &r) { return r.Width > 0 && r.Height > 0; }

// r clipped to the screen; no area when it lies off it.
MonitorRect ClipToScreen(const MonitorRect &r, int screen_width, int screen_height) {
  // long long: a head reported at the far end of the 32-bit range must not
  // wrap around onto the screen.
  const long long x1 = std::max<long long>(r.X, 0);
  const long long y1 = std::max<long long>(r.Y, 0);
  const long long x2 = std::min<long long>(static_cast<long long>(r.X) + r.Width, screen_width);
  const long long y2 = std::min<long long>(static_cast<long long>(r.Y) + r.Height, screen_height);
  if (x2 <= x1 || y2 <= y1) return {};
  return {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
          static_cast<int>(y2 - y1)};
}

// The squared distance from (x, y) to the nearest pixel of r.
long long DistanceSquared(const MonitorRect &r, int x, int y) {
  const long long right = static_cast<long long>(r.X) + r.Width - 1;
  const long long bottom = static_cast<long long>(r.Y) + r.Height - 1;
  const long long dx = x < r.X ? r.X - static_cast<long long>(x) : (x > right ? x - right : 0);
  const long long dy = y < r.Y ? r.Y - static_cast<long long>(y) : (y > bottom ? y - bottom : 0);
  return dx * dx + dy * dy;
}

// True when [start, end] and [low, low + length) share a value.
bool RangeOverlaps(int start, int end, int low, int length) {
  return start <= end && start < static_cast<long long>(low) + length && end >= low;
}

int Clamp(int value, int high) { return std::clamp(value, 0, std::max(high, 0)); }

// A position on one axis for something of the given length that must lie in
// [low, low + room): moved the least, or at low when it is too long.
int PlaceOnAxis(int pos, int length, int low, int room) {
  if (length >= room) return low;
  return std::clamp(pos, low, low + room - length);
}

// The heads clipped to the screen, without those that have no area there and
// without repeats; possibly empty.
std::vector<MonitorRect> CleanHeads(const std::vector<MonitorRect> &heads, int screen_width,
                                    int screen_height) {
  std::vector<MonitorRect> out;
  for (const MonitorRect &head : heads) {
    const MonitorRect r = ClipToScreen(head, screen_width, screen_height);
    if (HasArea(r) && std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  return out;
}

}  // namespace

Strut FullEdgeStrut(int left, int right, int top, int bottom, int screen_width,
                    int screen_height) {
  Strut s;
  s.Left = left;
  s.Right = right;
  s.Top = top;
  s.Bottom = bottom;
  s.LeftEndY = s.RightEndY = screen_height - 1;
  s.TopEndX = s.BottomEndX = screen_width - 1;
  return s;
}

std::vector<MonitorRect> UsableMonitors(const std::vector<MonitorRect> &heads, int screen_width,
                                        int screen_height) {
  std::vector<MonitorRect> out = CleanHeads(heads, screen_width, screen_height);
  if (out.empty()) out.push_back({0, 0, std::max(screen_width, 1), std::max(screen_height, 1)});
  return out;
}

std::vector<MonitorRect> ChooseMonitors(const std::vector<MonitorRect> &randr,
                                        const std::vector<MonitorRect> &xinerama,
                                        int screen_width, int screen_height) {
  const std::vector<MonitorRect> from_randr = CleanHeads(randr, screen_width, screen_height);
  const std::vector<MonitorRect> from_xinerama = CleanHeads(xinerama, screen_width, screen_height);
  return UsableMonitors(from_xinerama.size() > from_randr.size() ? from_xinerama : from_randr,
                        screen_width, screen_height);
}

int MonitorIndexAt(const std::vector<MonitorRect> &monitors, int x, int y) {
  int best = -1;
  long long best_distance = 0;
  for (size_t i = 0; i < monitors.size(); i++) {
    if (!HasArea(monitors[i])) continue;
    const long long d = DistanceSquared(monitors[i], x, y);
    if (best < 0 || d < best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
    }
    if (d == 0) break;
  }
  return best;
}

MonitorRect WorkArea(const MonitorRect &mon, const std::vector<Strut> &struts, int screen_width,
                     int screen_height) {
  int left = mon.X, top = mon.Y;
  int right = mon.X + mon.Width, bottom = mon.Y + mon.Height;  // exclusive
  for (const Strut &s : struts) {
    const int l = Clamp(s.Left, screen_width), r = Clamp(s.Right, screen_width);
    const int t = Clamp(s.Top, screen_height), b = Clamp(s.Bottom, screen_height);
    if (l > mon.X && RangeOverlaps(s.LeftStartY, s.LeftEndY, mon.Y, mon.Height))
      left = std::max(left, l);
    if (r > 0 && screen_width - r < mon.X + mon.Width &&
        RangeOverlaps(s.RightStartY, s.RightEndY, mon.Y, mon.Height))
      right = std::min(right, screen_width - r);
    if (t > mon.Y && RangeOverlaps(s.TopStartX, s.TopEndX, mon.X, mon.Width))
      top = std::max(top, t);
    if (b > 0 && screen_height - b < mon.Y + mon.Height &&
        RangeOverlaps(s.BottomStartX, s.BottomEndX, mon.X, mon.Width))
      bottom = std::min(bottom, screen_height - b);
  }
  MonitorRect area = mon;
  if (right > left) {
    area.X = left;
    area.Width = right - left;
  }
  if (bottom > top) {
    area.Y = top;
    area.Height = bottom - top;
  }
  return area;
}

bool WhollyOffScreen(const MonitorRect &frame, int screen_width, int screen_height) {
  return !HasArea(ClipToScreen(frame, screen_width, screen_height));
}

MonitorRect PlaceInsideArea(const MonitorRect &frame, const MonitorRect &area) {
  MonitorRect r = frame;
  r.X = PlaceOnAxis(frame.X, frame.Width, area.X, area.Width);
  r.Y = PlaceOnAxis(frame.Y, frame.Height, area.Y, area.Height);
  return r;
}

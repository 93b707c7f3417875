// neticonlogic.cpp: decoding, choosing and scaling the images of a client's
// _NET_WM_ICON, and laying the mini icon over its background. No Xlib calls;
// the X side is core/neticon.cpp.
#include "core/neticonlogic.h"

#include <algorithm>

std::vector<NetIconImage> NetIconImages(const std::vector<long> &items) {
  std::vector<NetIconImage> out;
  size_t at = 0;
  // Each step moves at by an amount already checked against what is left, so the unsigned
  // subtraction cannot wrap. A single leftover item ends the loop.
  while (items.size() - at >= 2) {
    const long w = items[at], h = items[at + 1];
    // Checked before the multiplication, which keeps the product within 1024 * 1024. A bad size
    // ends the walk, since the next image can only be found by skipping this one's pixels.
    if (w < 1 || h < 1 || w > kMaxNetIconSide || h > kMaxNetIconSide) break;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (items.size() - at - 2 < pixels) break;
    out.push_back({static_cast<int>(w), static_cast<int>(h), at + 2});
    at += 2 + pixels;
  }
  return out;
}

int ChooseNetIcon(const std::vector<NetIconImage> &images, int side) {
  int best = -1, largest = -1;
  auto longer = [&](int i) { return std::max(images[i].Width, images[i].Height); };
  // Strict comparisons keep the earlier of two equal images. With longer sides 16, 32 and 48, side
  // 22 picks 32; side 64 leaves best at -1 and falls back to 48.
  for (int i = 0; i < static_cast<int>(images.size()); i++) {
    if (largest < 0 || longer(i) > longer(largest)) largest = i;
    if (longer(i) >= side && (best < 0 || longer(i) < longer(best))) best = i;
  }
  return best >= 0 ? best : largest;
}

std::vector<uint32_t> ScaleNetIcon(const std::vector<long> &items, const NetIconImage &image,
                                   int width, int height) {
  std::vector<uint32_t> out;
  if (width < 1 || height < 1) return out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  const long sw = image.Width, sh = image.Height;
  for (long dy = 0; dy < height; dy++) {
    // The max gives each target row at least one source row when growing. Shrinking 48 rows to 20
    // reads rows 0-1, 2-3, then 4-6; the last range ends at sh, never past it.
    const long y0 = dy * sh / height, y1 = std::max(y0 + 1, (dy + 1) * sh / height);
    for (long dx = 0; dx < width; dx++) {
      const long x0 = dx * sw / width, x1 = std::max(x0 + 1, (dx + 1) * sw / width);
      // Colours weighted by alpha, so that clear pixels lend them nothing.
      uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (long y = y0; y < y1; y++) {
        for (long x = x0; x < x1; x++) {
          // The cast keeps the low 32 bits, so a long widened with its sign yields the same pixel.
          const auto p = static_cast<uint32_t>(items[image.First + static_cast<size_t>(y * sw + x)]);
          const uint32_t pa = p >> 24;
          a += pa;
          r += pa * ((p >> 16) & 0xff);
          g += pa * ((p >> 8) & 0xff);
          b += pa * (p & 0xff);
          n++;
        }
      }
      uint32_t pixel = 0;
      if (a > 0) {
        // Alpha is averaged over all n pixels but colour over the alpha sum, both rounded to
        // nearest. One opaque red and one clear pixel give alpha (255 + 1) / 2 = 128 and red still
        // 255.
        pixel = static_cast<uint32_t>((a + n / 2) / n) << 24 |
                static_cast<uint32_t>((r + a / 2) / a) << 16 |
                static_cast<uint32_t>((g + a / 2) / a) << 8 | static_cast<uint32_t>((b + a / 2) / a);
      }
      out.push_back(pixel);
    }
  }
  return out;
}

namespace {

// Blends one pixel per channel, rounding to nearest: alpha 255 gives the colour itself, alpha 0
// the background. The top byte of the result is 0.
uint32_t Over(uint32_t argb, uint32_t background) {
  const uint32_t a = argb >> 24;
  auto mix = [&](int shift) {
    const uint32_t c = (argb >> shift) & 0xff, bg = (background >> shift) & 0xff;
    return ((c * a + bg * (255 - a) + 127) / 255) << shift;
  };
  return mix(16) | mix(8) | mix(0);
}

}  // namespace

bool NetMiniIcon(const std::vector<long> &items, int width, int height, uint32_t background,
                 MiniIconPixels *out) {
  if (width < 1 || height < 1) return false;
  const std::vector<NetIconImage> images = NetIconImages(items);
  const int chosen = ChooseNetIcon(images, std::min(width, height));
  if (chosen < 0) return false;
  const NetIconImage &image = images[static_cast<size_t>(chosen)];
  // Fitted into the box: the side that meets it first fills it.
  long w = width, h = height;
  // Compares the aspects by cross-multiplying, without fractions. A 64 x 32 image in a 22 x 22 box
  // becomes 22 x 11 with top 5; the max keeps a very thin image one pixel thick.
  if (static_cast<long>(image.Width) * height >= static_cast<long>(image.Height) * width)
    h = std::max(1L, static_cast<long>(image.Height) * width / image.Width);
  else
    w = std::max(1L, static_cast<long>(image.Width) * height / image.Height);
  const std::vector<uint32_t> scaled =
      ScaleNetIcon(items, image, static_cast<int>(w), static_cast<int>(h));
  out->Width = width;
  out->Height = height;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Pixels the fitted image does not reach stay like this: background colour, outside the mask.
  out->Rgb.assign(n, background & 0xffffff);
  out->Opaque.assign(n, 0);
  const long left = (width - w) / 2, top = (height - h) / 2;
  for (long y = 0; y < h; y++) {
    for (long x = 0; x < w; x++) {
      const uint32_t p = scaled[static_cast<size_t>(y * w + x)];
      const size_t at = static_cast<size_t>((top + y) * width + left + x);
      out->Rgb[at] = Over(p, background);
      out->Opaque[at] = (p >> 24) >= 128 ? 1 : 0;
    }
  }
  return true;
}

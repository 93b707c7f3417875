// neticonlogic.h: the pictures of a client's _NET_WM_ICON as pure functions:
// the images the property holds (width, height, then width x height ARGB
// pixels, repeated), checked against what it really holds; the one closest
// to a wanted size; scaling it to that size; and the pixels of a mini icon
// laid over a background colour with the mask of its opaque pixels. The X
// side (reading the property, the pixmaps) is core/neticon.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Images wider or higher than this are not taken (nor anything after them:
// the rest of such a property cannot be trusted).
constexpr int kMaxNetIconSide = 1024;

// One image of the property: its size and the index of its first pixel in
// the items.
struct NetIconImage {
  int Width = 0, Height = 0;
  size_t First = 0;
  bool operator==(const NetIconImage &) const = default;
};

// The images of the property's 32-bit items, in their order. The list ends
// at the first image whose size is below 1 or above kMaxNetIconSide, or
// whose pixels run past the end (a property shorter than it claims).
std::vector<NetIconImage> NetIconImages(const std::vector<long> &items);

// The index of the image closest to side x side: the smallest whose longer
// side is at least side (scaled down, it stays sharp), else the largest;
// -1 for none.
int ChooseNetIcon(const std::vector<NetIconImage> &images, int side);

// The pixels of image scaled into width x height (each pixel the average of
// the source pixels it covers, weighted by their alpha, or the nearest one
// when growing), as 0xAARRGGBB.
std::vector<uint32_t> ScaleNetIcon(const std::vector<long> &items, const NetIconImage &image,
                                   int width, int height);

// A mini icon of width x height: the chosen image fitted into it (the
// aspect kept, centred), each pixel laid over background (0xRRGGBB); Opaque
// marks the pixels of at least half alpha, the others are left out (the
// mask).
struct MiniIconPixels {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Rgb;    // 0xRRGGBB, row by row
  std::vector<uint8_t> Opaque;  // 1 or 0 per pixel
};
// False when the property holds no usable image or the box is empty.
bool NetMiniIcon(const std::vector<long> &items, int width, int height, uint32_t background,
                 MiniIconPixels *out);

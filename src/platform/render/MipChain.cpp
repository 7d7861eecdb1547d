/*
 * Shrinks a picture by averaging blocks of texels until 1 x 1 is left, each level being made from
 * the one before it and not from the base.
 */
#include "platform/render/MipChain.h"

#include <algorithm>

namespace sy::render {

Image halve(const Image& src) {
  Image out;
  if (src.empty()) return out;
  out.width = std::max(1, src.width / 2);
  out.height = std::max(1, src.height / 2);
  out.channels = src.channels;
  const int ch = src.channels;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * ch);
  // Source span of output texel i along an edge of n source texels: two
  // texels, three for the last one of an odd edge, one for an edge of 1.
  auto span = [](int i, int outN, int n, int& first, int& count) {
    // An edge of 5 gives two output texels: the first covers 0 and 1, the last 2, 3 and 4.
    first = std::min(i * 2, n - 1);
    count = n == 1 ? 1 : (i == outN - 1 ? n - first : 2);
  };
  for (int y = 0; y < out.height; ++y) {
    int y0, ny;
    span(y, out.height, src.height, y0, ny);
    for (int x = 0; x < out.width; ++x) {
      int x0, nx;
      span(x, out.width, src.width, x0, nx);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < ny; ++j) {
        const uint8_t* row = &src.rgba[(static_cast<size_t>(y0 + j) * static_cast<size_t>(src.width) + x0) * ch];
        for (int i = 0; i < nx; ++i)
          for (int c = 0; c < ch; ++c) sum[c] += row[i * ch + c];
      }
      const unsigned n = static_cast<unsigned>(nx * ny);
      uint8_t* d = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + x) * ch];
      // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 texels gives (7 + 2) / 4 = 2.
      for (int c = 0; c < ch; ++c) d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

std::vector<Image> mipChain(const Image& base) {
  std::vector<Image> levels;
  if (base.empty()) return levels;
  // `last` points into this vector, so it must not reallocate. An int edge reaches 1 in at most 30
  // halvings, within the 32 reserved.
  levels.reserve(32);
  const Image* last = &base;
  while (last->width > 1 || last->height > 1) {
    levels.push_back(halve(*last));
    last = &levels.back();
  }
  return levels;
}

}  // namespace sy::render

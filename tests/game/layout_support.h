#pragma once
// Geometry checks for screen layouts: rectangles of screen images as drawn,
// the part of them their picture actually covers, and GUI rectangles turned
// into the images' bottom-left pixels.

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ScreenImage.h"

namespace layouttest {

inline bool overlap(const sy::Rect& a, const sy::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

inline bool inside(const sy::Rect& inner, const sy::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

inline sy::Rect screen() {
  return {0, 0, static_cast<float>(sy::Screen::width()), static_cast<float>(sy::Screen::height())};
}

// A GUI rectangle (top-left origin) in screen-image pixels (bottom-left origin).
inline sy::Rect fromGui(const sy::Rect& r) {
  return {r.x, static_cast<float>(sy::Screen::height()) - r.y - r.height, r.width, r.height};
}

// The part of the image's rectangle its picture covers (alpha above 0.1):
// pictures keep transparent margins, and the layouts are made for what is
// seen. Without a picture, the whole rectangle.
inline sy::Rect visibleRect(const sy::ScreenImage& img) {
  const sy::Rect r = img.screenRect();
  if (!img.texture || img.texture->image().empty()) return r;
  const sy::Image& p = img.texture->image();
  int l = p.width, t = p.height, rt = -1, b = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] > 25) {
        l = std::min(l, x), rt = std::max(rt, x), t = std::min(t, y), b = std::max(b, y);
      }
  if (rt < 0) return {r.x, r.y, 0, 0};
  const float sx = r.width / static_cast<float>(p.width), sy = r.height / static_cast<float>(p.height);
  // Picture rows run from the top; the rectangle's y from the bottom.
  return {r.x + static_cast<float>(l) * sx, r.y + static_cast<float>(p.height - 1 - b) * sy,
          static_cast<float>(rt - l + 1) * sx, static_cast<float>(b - t + 1) * sy};
}

}  // namespace layouttest

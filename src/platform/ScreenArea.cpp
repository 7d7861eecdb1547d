/*
 * Computes the pixel rectangle a frame occupies: the whole screen, or a centred area of ratio
 * kAspect. The overloads without a size use the current Screen size, and both gui and pageScale
 * build on of.
 */
#include "platform/ScreenArea.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace sy {

// Names must match exactly; on failure out is left untouched and e says why.
bool ValueTraits<ScreenFrame>::from(const Value& v, ScreenFrame& out, LoadContext*, std::string& e) {
  if (v.isString()) {
    if (v.asString() == "screen") {
      out = ScreenFrame::Screen;
      return true;
    }
    if (v.asString() == "landscape") {
      out = ScreenFrame::Landscape;
      return true;
    }
    e = "unknown frame '" + v.asString() + "' (\"screen\" or \"landscape\")";
    return false;
  }
  e = std::string("expected a frame name, got ") + v.kindName();
  return false;
}

Value ValueTraits<ScreenFrame>::to(const ScreenFrame& f) {
  return Value(f == ScreenFrame::Landscape ? "landscape" : "screen");
}

Rect ScreenArea::of(ScreenFrame f, float w, float h) {
  if (f == ScreenFrame::Screen || w <= 0 || h <= 0) return {0, 0, w, h};
  // Whole pixels, so crisp art stays crisp; the area never exceeds the screen.
  if (w > h * kAspect) {
    // Were kAspect 1.5, a 1000 by 500 screen would give width 750 and x 125.
    const float aw = std::min(w, std::round(h * kAspect));
    return {std::floor((w - aw) * 0.5f), 0, aw, h};
  }
  const float ah = std::min(h, std::round(w / kAspect));
  return {0, std::floor((h - ah) * 0.5f), w, ah};
}

Rect ScreenArea::of(ScreenFrame f) {
  return of(f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Rect ScreenArea::gui(ScreenFrame f, float w, float h) {
  Rect r = of(f, w, h);
  // Measures y from the opposite edge. With h 601 and an area 400 high, y 100 becomes 101, as the
  // odd pixel changes sides.
  return {r.x, h - r.y - r.height, r.width, r.height};
}

Rect ScreenArea::gui(ScreenFrame f) {
  return gui(f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float ScreenArea::pageScale(ScreenFrame f) { return of(f).width / kPageWidth; }

}  // namespace sy

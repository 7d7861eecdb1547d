#pragma once
// The frame that screen images and texts are anchored in. Their position
// fractions, their scale and the width-scaled sizing of the screens refer to
// the frame's rectangle instead of the whole screen:
//  - "screen": the whole window (the default);
//  - "landscape": the largest 16:9 rectangle centred on the window. A layout
//    authored for the 1280 x 720 page keeps its shape in it on any window:
//    bands stay free at the sides of a 21:9 screen, above and below on 4:3
//    and portrait ones, where the short side sets the size.
// Backdrops stay on the whole screen. Immediate-mode GUI code asks for the
// same rectangle in its own coordinates (gui()).

#include <string>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

namespace sy {

enum class ScreenFrame { Screen, Landscape };

// Scene files name the frame: "screen" or "landscape".
template <>
struct ValueTraits<ScreenFrame> {
  static constexpr const char* kind = "frame (\"screen\" or \"landscape\")";
  static bool from(const Value& v, ScreenFrame& out, LoadContext*, std::string& e);
  static Value to(const ScreenFrame& f);
};

struct ScreenArea {
  static constexpr float kAspect = 16.0f / 9.0f;
  static constexpr float kPageWidth = 1280.0f;
  // Pixels from the bottom-left corner of a w x h screen; whole pixels.
  static Rect of(ScreenFrame f, float w, float h);
  // On the current screen.
  static Rect of(ScreenFrame f);
  // The same rectangle from the top-left corner, y down, as the GUI places things.
  static Rect gui(ScreenFrame f);
  static Rect gui(ScreenFrame f, float w, float h);
  // Size of the 1280-pixel design page's pixel in the frame: width / 1280.
  static float pageScale(ScreenFrame f);
};

}  // namespace sy

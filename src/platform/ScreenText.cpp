/*
 * Reads and writes text anchors for scene files, registers the text component's fields and works
 * out where a text's box falls on screen. The enum's order carries the whole scheme: the value is
 * row times 3 plus column, and the name table, the 0 to 8 check and the two fraction functions all
 * depend on it. The box is found by placing the anchor point in the frame, then shifting by the
 * anchor's fraction of the laid-out size.
 */
#include "platform/ScreenText.h"

#include <cctype>

#include "platform/Engine.h"
#include "platform/render/Font.h"

namespace sy {

namespace {
const char* const kAnchorNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

std::string squash(const std::string& s) {
  std::string o;
  for (char c : s)
    if (c != ' ' && c != '_' && c != '-') o += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}
}  // namespace

bool ValueTraits<TextAnchor>::from(const Value& v, TextAnchor& out, LoadContext*, std::string& e) {
  if (v.isNumber()) {
    int64_t i = v.asInt();
    // The comparison with asNumber refuses a number that asInt had to change, such as a fraction.
    if (i < 0 || i > 8 || static_cast<double>(i) != v.asNumber()) {
      e = "anchor number must be 0 to 8";
      return false;
    }
    out = static_cast<TextAnchor>(i);
    return true;
  }
  if (v.isString()) {
    std::string s = squash(v.asString());
    for (int i = 0; i < 9; ++i) {
      std::string n = squash(kAnchorNames[i]);
      std::string centre = n;
      // Accepts the British spelling too; a name without "center" stays as it is, so both
      // comparisons are then equal.
      if (auto at = centre.find("center"); at != std::string::npos) centre.replace(at, 6, "centre");
      if (s == n || s == centre) {
        out = static_cast<TextAnchor>(i);
        return true;
      }
    }
    e = "unknown anchor '" + v.asString() + "'";
    return false;
  }
  e = std::string("expected an anchor name, got ") + v.kindName();
  return false;
}

Value ValueTraits<TextAnchor>::to(const TextAnchor& a) { return Value(kAnchorNames[static_cast<int>(a)]); }

// MiddleRight is 5: 5 % 3 = 2 gives x 1, and 5 / 3 = 1 gives y 0.5.
float anchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float anchorY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

SY_REGISTER(ScreenText) {
  t.field("text", &ScreenText::text)
      .field("font", &ScreenText::font)
      .field("fontSize", &ScreenText::fontSize)
      .field("color", &ScreenText::color)
      .field("anchor", &ScreenText::anchor)
      .field("pixelOffset", &ScreenText::pixelOffset)
      .field("lineSpacing", &ScreenText::lineSpacing)
      .field("frame", &ScreenText::frame);
}

Rect ScreenText::screenRect() const {
  render::TextLayout l;
  render::FontAtlas::get().layout(font, effectiveFontSize(), text, anchorX(anchor), lineSpacing, l, false);
  const Vec2 a = anchorPoint();
  float left = a.x - anchorX(anchor) * l.width;
  // Screen y grows upward while anchorY counts down from the top, hence the plus. With LowerLeft
  // at y 100 and a height of 40, the top is 140 and the returned bottom edge is 100.
  float top = a.y + anchorY(anchor) * l.height;
  return {left, top - l.height, l.width, l.height};
}

Vec2 ScreenText::anchorPoint() const {
  const Rect f = ScreenArea::of(frame);
  Vec3 p = transform().position();
  return {f.x + p.x * f.width + pixelOffset.x, f.y + p.y * f.height + pixelOffset.y};
}

}  // namespace sy

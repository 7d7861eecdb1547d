#pragma once
// Screen texts: text drawn over the 3D view, in the same order as screen
// images (the object's world position z; larger in front).
//
// The object's world position x, y are fractions of the frame (the whole
// screen, or the centred landscape area: ScreenArea.h); the pixel offset
// moves that point by pixels; the anchor says which point of the text's box
// sits there (upper left ... lower right), and lines align to the anchor's
// side. Font names are DejaVu font files ("DejaVuSans", "DejaVuSans-Bold",
// "DejaVuSansMono" ...); "" or an unknown name uses DejaVuSans (an unknown
// one with a warning). Font size is in pixels (the em size); 0 means 16.

#include <string>

#include "platform/Alpha.h"
#include "platform/Gui.h"
#include "platform/ScreenArea.h"
#include "platform/TypeInfo.h"

namespace sy {

// TextAnchor (UpperLeft ... LowerRight) is the GUI's, from Gui.h.

// Scene files give anchors by name ("UpperLeft", "upper left", "middle center", ...)
// or by number 0..8 in the enum's order. This is the one scene-field reading of
// TextAnchor; components with anchor fields include this header.
template <>
struct ValueTraits<TextAnchor> {
  static constexpr const char* kind = "anchor (\"UpperLeft\" ... \"LowerRight\")";
  static bool from(const Value& v, TextAnchor& out, LoadContext*, std::string& e);
  static Value to(const TextAnchor& a);
};
// 0, 0.5 or 1: how far along the box's width / height (from the left / top) the anchor sits.
float anchorX(TextAnchor a);
float anchorY(TextAnchor a);

class ScreenText : public Component, public AlphaCarrier {
  SY_COMPONENT(ScreenText)
 public:
  std::string text;
  std::string font;
  int fontSize = 0;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::UpperLeft;
  Vec2 pixelOffset;
  float lineSpacing = 1.0f;
  ScreenFrame frame = ScreenFrame::Screen;

  int effectiveFontSize() const { return fontSize > 0 ? fontSize : 16; }
  // The text's box on screen this frame, pixels from the bottom-left corner.
  Rect screenRect() const;
  // The point the anchor sits at: the frame point of the position plus the offset.
  Vec2 anchorPoint() const;

  float alpha() const override { return color.a; }
  void setAlpha(float a) override { color.a = a; }
};

}  // namespace sy

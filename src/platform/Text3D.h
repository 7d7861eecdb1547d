#pragma once
// Text in the world at its object: laid out in the object's local x-y plane
// (x right, y up), readable from the side its -z axis faces, so an unrotated
// text reads normally to a camera looking along +z. A line is
// `characterSize` world units tall before the object's scale; `fontSize` only
// sets how sharply the glyphs are drawn. The anchor places the text's box on
// the object's position. Depth-tested and lit by nothing: the colour shows as
// given, faded by its alpha.

#include <string>

#include "platform/Alpha.h"
#include "platform/ScreenText.h"
#include "platform/TypeInfo.h"

namespace sy {

class Text3D : public Component, public AlphaCarrier {
  SY_COMPONENT(Text3D)
 public:
  std::string text;
  std::string font;
  int fontSize = 48;
  float characterSize = 1.0f;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float lineSpacing = 1.0f;

  float alpha() const override { return color.a; }
  void setAlpha(float a) override { color.a = a; }
};

}  // namespace sy

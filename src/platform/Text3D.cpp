/*
 * Registers the text component's seven public fields by name with the type system; there is no
 * drawing here.
 */
#include "platform/Text3D.h"

namespace sy {

SY_REGISTER(Text3D) {
  t.field("text", &Text3D::text)
      .field("font", &Text3D::font)
      .field("fontSize", &Text3D::fontSize)
      .field("characterSize", &Text3D::characterSize)
      .field("color", &Text3D::color)
      .field("anchor", &Text3D::anchor)
      .field("lineSpacing", &Text3D::lineSpacing);
}

}  // namespace sy

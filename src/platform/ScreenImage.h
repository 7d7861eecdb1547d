#pragma once
// Screen images: flat pictures drawn over the 3D view.
//
// Placement, in pixels from the bottom-left corner of the frame (the whole
// W x H screen unless `frame` says "landscape": see ScreenArea.h; below, W and
// H are the frame's size and the frame's corner is added):
//  - the object's world position x, y are frame fractions (0 left/bottom,
//    1 right/top) giving the anchor point; z orders drawing (larger z in
//    front; equal z keeps scene order, later in front). Screen texts share
//    this order.
//  - the pixel inset (x, y, width, height) offsets the lower-left corner from
//    the anchor point and sets the size.
//  - the object's local scale x, y adds size in screen fractions, centred on
//    the anchor point: left = x·W − sx·W/2 + inset.x, width = inset.width +
//    sx·W (bottom and height likewise with H). With a zero scale this is
//    left = x·W + inset.x, bottom = y·H + inset.y, size = inset size.
//    A negative total size draws nothing. A new object's scale is (1, 1, 1),
//    which adds a whole screen: scene files give screen images
//    "scale": [0, 0, 1].
// The colour (with alpha) multiplies the texture; no texture draws the
// colour alone. The tweening service fades the alpha (AlphaCarrier).

#include <optional>
#include <string>

#include "platform/Alpha.h"
#include "platform/Image.h"
#include "platform/ScreenArea.h"
#include "platform/TypeInfo.h"

namespace sy {

class ScreenImage : public Component, public AlphaCarrier {
  SY_COMPONENT(ScreenImage)
 public:
  TextureRef texture;
  Color color = Color::white();
  Rect pixelInset;
  ScreenFrame frame = ScreenFrame::Screen;

  // The frame's rectangle on the current screen.
  Rect frameRect() const { return ScreenArea::of(frame); }

  // The rectangle covered this frame, from the current screen size.
  Rect screenRect() const;
  // Left and bottom edges inside, right and top edges outside.
  bool hitTest(Vec2 screenPoint) const { return screenRect().contains(screenPoint); }

  float alpha() const override { return color.a; }
  void setAlpha(float a) override { color.a = a; }

  // Centre of the screen rectangle of the first active object with that
  // name carrying an enabled screen image; for scripted "press OBJECT".
  static std::optional<Vec2> pressPoint(const std::string& objectName);
};

}  // namespace sy

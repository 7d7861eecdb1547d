#include "platform/ScreenImage.h"

#include "platform/Engine.h"

namespace sy {

SY_REGISTER(ScreenImage) {
  t.field("texture", &ScreenImage::texture).field("color", &ScreenImage::color).field("pixelInset", &ScreenImage::pixelInset)
      .field("frame", &ScreenImage::frame);
}

Rect ScreenImage::screenRect() const {
  const Rect f = frameRect();
  const float w = f.width, h = f.height;
  Vec3 p = transform().position();
  Vec3 s = transform().localScale();
  // Subtracting a zero scale term is exact, so a zero scale on the screen
  // frame gives x·W + inset.x to the bit.
  return {f.x + p.x * w - s.x * w * 0.5f + pixelInset.x, f.y + p.y * h - s.y * h * 0.5f + pixelInset.y,
          pixelInset.width + s.x * w, pixelInset.height + s.y * h};
}

std::optional<Vec2> ScreenImage::pressPoint(const std::string& objectName) {
  GameObject* o = Engine::get().find(objectName);
  if (!o) return std::nullopt;
  auto* img = o->getComponent<ScreenImage>();
  if (!img || !img->isActiveAndEnabled()) return std::nullopt;
  return img->screenRect().center();
}

}  // namespace sy

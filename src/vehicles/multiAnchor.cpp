#include "vehicles/multiAnchor.h"

#include <algorithm>
#include <cmath>

#include "platform/Camera.h"

SY_REGISTER(multiAnchor) {
  t.field("image", &multiAnchor::image)
      .field("distance", &multiAnchor::distance)
      .field("sizeByWidth", &multiAnchor::sizeByWidth);
}

void multiAnchor::start() {
  if (image && sizeByWidth > 0) {
    // Wider than 16:9 the controls stop growing, so they keep to the corners.
    const float W = static_cast<float>(sy::Screen::width()), H = static_cast<float>(sy::Screen::height());
    const float side = std::min(W, H * 16.0f / 9.0f) * sizeByWidth;
    image->pixelInset = {0, 0, side, side};
  }
  place();
}

void multiAnchor::place() {
  sy::Camera* cam = sy::Camera::main();
  if (!cam || !image) return;
  const sy::Rect r = image->screenRect();
  const sy::Vec2 c = r.center();
  const float H = static_cast<float>(sy::Screen::height());
  if (H <= 0) return;
  // World units per pixel at `distance`, from the vertical field of view.
  const float perPixel = 2.0f * distance * std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f) / H;
  sy::Transform& t = transform();
  t.setPosition(cam->screenToWorldPoint({c.x, c.y, distance}));
  t.setRotation(cam->transform().rotation());
  // Thin against the distance, so rays past the picture's edge cannot catch
  // its sides, but thick enough for the physics ray test to see it at a slant.
  const sy::Vec3 scale{std::max(r.width * perPixel, 1e-4f), std::max(r.height * perPixel, 1e-4f), distance * 0.01f};
  if (t.localScale() != scale) t.setLocalScale(scale);
}

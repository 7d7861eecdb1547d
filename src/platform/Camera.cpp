/*
 * Picks the main camera and converts between world space and screen pixels. The projection matrix,
 * screenPointToRay and worldToScreenPoint take their vertical angle from viewFieldOfView, so
 * picking agrees with the drawn picture when a narrow window widens the view.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>

namespace sy {

SY_REGISTER(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView, 0.1, 179.9)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("narrowestAspect", &Camera::narrowestAspect, 0, 100);
}

Camera* Camera::main() {
  // Asked several times a frame: the search list is kept.
  static std::vector<Camera*> cameras;
  Engine::get().findComponents(cameras);
  Camera* any = nullptr;
  for (Camera* c : cameras) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!any) any = c;
  }
  return any;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::viewFieldOfView() const {
  const float a = aspect();
  // The negated comparisons also catch NaN, which falls back to the plain fieldOfView.
  if (!(narrowestAspect > 0) || !(a > 0) || a >= narrowestAspect) return fieldOfView;
  // Keeps tan(half) * aspect, the horizontal reach, at its value for narrowestAspect: 60 degrees
  // with narrowestAspect 1 and aspect 0.5 turn 0.577 into 1.155, about 98 degrees in all.
  const float half = std::atan(std::tan(fieldOfView * kDeg2Rad * 0.5f) * narrowestAspect / a);
  return std::min(2.0f * half / kDeg2Rad, 150.0f);
}

Mat4 Camera::viewMatrix() const { return Mat4::view(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const { return Mat4::perspective(viewFieldOfView(), aspect(), nearClip, farClip); }

Ray Camera::screenPointToRay(Vec2 p) const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float nx = (p.x / w) * 2.0f - 1.0f;
  float ny = (p.y / h) * 2.0f - 1.0f;
  float t = std::tan(viewFieldOfView() * kDeg2Rad * 0.5f);
  Vec3 local{nx * t * aspect(), ny * t, 1.0f};
  Ray r;
  r.origin = transform().position();
  r.direction = (transform().rotation() * local).normalized();
  return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  Vec3 local = transform().rotation().inverse() * (world - transform().position());
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float t = std::tan(viewFieldOfView() * kDeg2Rad * 0.5f);
  // A point in the camera's own plane has no projection, and dividing by its z would blow up.
  if (std::fabs(local.z) < 1e-6f) return {w * 0.5f, h * 0.5f, local.z};
  float nx = local.x / (local.z * t * aspect());
  float ny = local.y / (local.z * t);
  return {(nx + 1.0f) * 0.5f * w, (ny + 1.0f) * 0.5f * h, local.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
  Ray r = screenPointToRay({s.x, s.y});
  // z is the distance along the camera's forward axis, not along the ray.
  float along = dot(r.direction, transform().forward());
  // along is the cosine of the angle off the axis: at 0.5, a depth of 10 lies 20 units down the
  // ray.
  return r.origin + r.direction * (along > 1e-6f ? s.z / along : s.z);
}

}  // namespace sy

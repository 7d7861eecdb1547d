#pragma once
// The camera component. The main camera is the first active camera whose
// object is tagged "MainCamera" (else the first active camera at all).
// Screen points are pixels from the bottom-left corner.

#include "platform/Engine.h"
#include "platform/TypeInfo.h"

namespace sy {

class Camera : public Component {
  SY_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color backgroundColor = Color::hex(0x87b5e0);
  // Larger depth draws later (on top); the main camera is drawn first.
  float depth = 0.0f;
  // On windows narrower than this aspect (width / height; 0: never) the
  // vertical view widens so the sides seen stay those of a window that wide:
  // a 3D menu keeps its tiles on a portrait screen.
  float narrowestAspect = 0.0f;

  static Camera* main();

  float aspect() const;
  // The vertical field of view drawn this frame: fieldOfView, widened as
  // narrowestAspect asks (at most 150 degrees).
  float viewFieldOfView() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // Ray from the camera through a screen point.
  Ray screenPointToRay(Vec2 screenPoint) const;
  // x, y in pixels from the bottom-left corner; z is the distance in front
  // of the camera (negative when behind).
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;
};

}  // namespace sy

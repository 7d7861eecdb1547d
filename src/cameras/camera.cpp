#include "cameras/camera.h"

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Physics.h"
#include "vehicles/wheelalignment.h"

sy::Vec3 camera::stepPosition(const sy::Vec3& cameraPos, const sy::Vec3& playerPos, bool airborne, float dt) {
  sy::Vec3 p = sy::lerp(cameraPos, airborne ? relcampos : notInAirPos, 0.5f * dt);
  newPos = playerPos + relCameraPos;
  return sy::lerp(p, newPos, smooth * dt);
}

void camera::lateUpdate() {
  if (!player) player = sy::Engine::get().findWithTag("Player");
  camview = wheelalignment::isair;
  if (!player) return;
  // Moved once a frame by the frame's time toward where the vehicle is drawn:
  // moving in physics steps it jerked against the vehicle drawn between them.
  const float dt = sy::Time::deltaTime();
  sy::Transform& t = transform();
  const sy::Vec3 target = sy::Physics::drawnPosition(*player);
  t.setPosition(stepPosition(t.position(), target, camview, dt));
  const sy::Vec3 look = target - t.position();
  if (look.magnitude() > 1e-4f) t.setRotation(sy::lerp(t.rotation(), sy::Quat::lookRotation(look), smooth * dt));
}

void camera::onGUI() {
  // A tuning button left on the screen; it does nothing.
  sy::Gui::button({100, 100, 50, 50}, "Lerp");
}

SY_REGISTER(camera) {
  t.field("smooth", &camera::smooth)
      .field("player", &camera::player)
      .field("relCameraPos", &camera::relCameraPos)
      .field("newPos", &camera::newPos)
      .field("camview", &camera::camview)
      .field("relcampos", &camera::relcampos)
      .field("notInAirPos", &camera::notInAirPos);
}

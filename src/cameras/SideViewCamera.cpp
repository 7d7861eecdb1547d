/*
 * Follows a vehicle by easing toward a goal recomputed each frame from its drawn position and
 * velocity. start() jumps straight to that goal, so the view does not glide in from where the
 * camera was placed.
 */
#include "cameras/SideViewCamera.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "vehicles/Vehicle2D.h"

SY_REGISTER(SideViewCamera) {
  t.field("offset", &SideViewCamera::offset)
      .field("lookAhead", &SideViewCamera::lookAhead)
      .field("follow", &SideViewCamera::follow);
}

Vehicle2D* SideViewCamera::target() {
  // The found vehicle is kept until it goes inactive; only then is the scene searched again.
  if (!target_ || !target_->isActiveAndEnabled()) {
    target_.reset();
    for (Vehicle2D* v : sy::Engine::get().findComponents<Vehicle2D>())
      if (v->isActiveAndEnabled()) {
        target_ = v;
        break;
      }
  }
  return target_.get();
}

sy::Vec3 SideViewCamera::goal(Vehicle2D& v) const {
  // Where the vehicle is drawn, between physics steps, or the view jerks against it.
  sy::Vec3 p = sy::Physics::drawnPosition(v.gameObject()) + offset;
  // At 10 units per second the goal leads by 3.5; moving backward, it leads the other way.
  if (sy::Rigidbody* rb = v.physics()) p.x += rb->velocity().x * lookAhead;
  return p;
}

void SideViewCamera::start() {
  if (Vehicle2D* v = target()) transform().setPosition(goal(*v));
  transform().setRotation(sy::Quat());
}

void SideViewCamera::lateUpdate() {
  Vehicle2D* v = target();
  if (!v) return;
  // A long frame of 0.5 s would give 2 and overshoot the goal; the clamp makes it land there.
  float k = std::clamp(follow * sy::Time::deltaTime(), 0.0f, 1.0f);
  sy::Vec3 p = transform().position();
  transform().setPosition(p + (goal(*v) - p) * k);
}

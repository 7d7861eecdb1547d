/*
 * A contact becomes a tween on one axis: the axis name is settled first, then the references, then
 * the target coordinate and the overridable easing.
 */
#include "course/TrackFill.h"

#include "platform/Tween.h"

void TrackFill::onCollisionEnter(const sy::Collision&) {
  sy::TweenArgs a;
  if (axisToMove == "x") {
    a.axis = sy::TweenAxis::X;
  } else if (axisToMove == "y") {
    a.axis = sy::TweenAxis::Y;
  } else if (axisToMove == "z") {
    a.axis = sy::TweenAxis::Z;
  } else {
    // Leaves before the reference checks, so empty fields are not reported in this case.
    return;
  }
  bool ok = refs_.ok(*this, objectToMove.get(), "objectToMove");
  ok = refs_.ok(*this, refObject.get(), "refObject") && ok;
  if (!ok) return;
  const sy::Vec3 to = refObject->transform().position();
  // For axis "y" and a reference at (3, 7, 2) the value is 7, read at contact time.
  a.value = a.axis == sy::TweenAxis::X ? to.x : a.axis == sy::TweenAxis::Y ? to.y : to.z;
  a.time = course::nonNegative(timeTravel);
  a.ease = easing();
  sy::Tween::moveTo(objectToMove.get(), a);
}

SY_REGISTER(TrackFill) {
  t.field("axisToMove", &TrackFill::axisToMove)
      .field("objectToMove", &TrackFill::objectToMove)
      .field("refObject", &TrackFill::refObject)
      .field("timeTravel", &TrackFill::timeTravel);
}

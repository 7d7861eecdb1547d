/*
 * Turns new touches into newbike1's class-wide throttle and lean flags, using a camera ray and the
 * name of the object it hits.
 */
#include "vehicles/multipletouch.h"

#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/ScreenImage.h"

SY_REGISTER(multipletouch) {}
SY_CLASS_FIELD(multipletouch, acc);
SY_CLASS_FIELD(multipletouch, left);
SY_CLASS_FIELD(multipletouch, right);

void multipletouch::update() {
  sy::Input::setMultiTouchEnabled(true);
  const std::vector<sy::Touch>& touches = sy::Input::touches();
  if (touches.empty()) {
    acc = left = right = false;
    return;
  }
  const sy::ScreenImage* image = gameObject().getComponent<sy::ScreenImage>();
  for (const sy::Touch& t : touches) {
    sy::RaycastHit hit;
    if (!sy::Physics::raycastFromCamera(t.position, hit)) continue;
    if (t.phase != sy::TouchPhase::Began) continue;
    const std::string& name = hit.gameObject()->name();
    // The throttle needs both the ray and the picture to agree; without a screen image on this
    // object a touch cannot raise it.
    if (name == "Accelarate" && image && image->hitTest(t.position)) acc = true;
    if (name == "Left") left = true;
    if (name == "Right") right = true;
  }
}

/*
 * Turns new touches into bikemove's class-wide throttle and brake flags by casting a camera ray
 * through each one and comparing the name of the object it hits.
 */
#include "vehicles/multi.h"

#include "platform/Input.h"
#include "platform/Physics.h"
#include "vehicles/bikemove.h"

SY_REGISTER(multi) {}

void multi::update() {
  sy::Input::setMultiTouchEnabled(true);
  const std::vector<sy::Touch>& touches = sy::Input::touches();
  if (touches.empty()) {
    bikemove::accelarate = false;
    bikemove::brake = false;
    return;
  }
  for (const sy::Touch& t : touches) {
    sy::RaycastHit hit;
    if (!sy::Physics::raycastFromCamera(t.position, hit)) continue;
    // A finger that slides onto a button after landing elsewhere does not count.
    if (t.phase != sy::TouchPhase::Began) continue;
    const std::string& name = hit.gameObject()->name();
    if (name == "btn1") bikemove::accelarate = true;
    if (name == "btn2") bikemove::brake = true;
  }
}

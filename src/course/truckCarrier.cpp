/*
 * The ride runs in stages kept in flags: a contact starts the routine, the routine raises the back
 * gate and sets canMove, and update counts frames, travels and lowers the front gate. The virtual
 * travelled and stepPerFrame let a derived carrier change direction while keeping these stages.
 */
#include "course/truckCarrier.h"

#include "platform/Tween.h"

void truckCarrier::onCollisionEnter(const sy::Collision& c) {
  if (collidedOnce || !c.gameObject || !course::isWheel(c.gameObject->name())) return;
  // Latched before the routine starts, so the other wheel cannot start a second wait.
  collidedOnce = true;
  startRoutine("delaytoMove");
}

sy::Routine truckCarrier::delaytoMove() {
  co_await sy::WaitSeconds{2.0f};
  canMove = true;
  moveGate(backGate, "backGate", posToIncrease);
}

void truckCarrier::moveGate(const sy::Ref<sy::GameObject>& gate, const char* field, float by) {
  if (!refs_.ok(*this, gate.get(), field)) return;
  sy::TweenArgs a;
  a.axis = sy::TweenAxis::Y;
  a.value = gate->transform().position().y + by;
  a.time = 0.2f;
  a.ease = "spring";
  sy::Tween::moveTo(gate.get(), a);
}

void truckCarrier::update() {
  if (!canMove) return;
  ++count;
  // Gives the back gate's 0.2 s tween time to finish: 60 frames are about a second at 60 frames a
  // second.
  if (count < 60) return;
  if (!refs_.ok(*this, targetObj.get(), "targetObj")) return;
  // Travel must begin at or below the target's coordinate; a barge already past it goes straight
  // to the front gate.
  if (travelled(transform().position()) <= travelled(targetObj->transform().position())) {
    transform().translate(stepPerFrame(), sy::Space::Self);
  } else if (!frontGateOpen) {
    moveGate(frontGate, "frontGate", -posToIncrease);
    frontGateOpen = true;
  }
}

SY_REGISTER(truckCarrier) {
  t.field("backGate", &truckCarrier::backGate)
      .field("frontGate", &truckCarrier::frontGate)
      .field("targetObj", &truckCarrier::targetObj)
      .field("posToIncrease", &truckCarrier::posToIncrease)
      .field("collidedOnce", &truckCarrier::collidedOnce)
      .field("canMove", &truckCarrier::canMove)
      .field("count", &truckCarrier::count)
      .field("frontGateOpen", &truckCarrier::frontGateOpen)
      .routine("delaytoMove", &truckCarrier::delaytoMove);
}

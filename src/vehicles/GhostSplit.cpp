/*
 * Reports a save point to the course's GhostCar when the collider that enters belongs to an object
 * at or below one tagged "Player".
 */
#include "vehicles/GhostSplit.h"

#include "platform/Physics.h"
#include "vehicles/GhostCar.h"

bool GhostSplit::isPlayer(const sy::GameObject& o) {
  for (const sy::GameObject* a = &o; a; a = a->parent())
    if (a->compareTag("Player")) return true;
  return false;
}

void GhostSplit::onTriggerEnter(sy::Collider& other) {
  if (!isPlayer(other.gameObject())) return;
  if (GhostCar* g = GhostCar::current()) g->savePointPassed(name());
}

SY_REGISTER(GhostSplit) {}

/*
 * Turns the fork towards the suspension object every frame, doing nothing until both are bound.
 */
#include "vehicles/BikeBackFork.h"

void BikeBackFork::update() {
  if (!fork || !suspension) return;
  sy::Transform& t = fork->transform();
  t.lookAt(suspension->transform().position());
  sy::Vec3 e = t.localEulerAngles();
  // lookAt() sets the whole rotation, so the local roll is removed afterwards.
  e.z = 0;
  t.setLocalEulerAngles(e);
}

SY_REGISTER(BikeBackFork) { t.field("fork", &BikeBackFork::fork).field("suspension", &BikeBackFork::suspension); }

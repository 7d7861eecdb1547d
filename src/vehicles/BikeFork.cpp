/*
 * Keeps the fork at a fixed local offset from the suspension, measured once in start().
 */
#include "vehicles/BikeFork.h"

void BikeFork::start() {
  // With the fork at y = 3 and the suspension at 1, the offset is 2; a suspension at 1.5 then puts
  // the fork at 3.5.
  if (fork && suspension) forkOffset = fork->transform().localPosition() - suspension->transform().localPosition();
}

void BikeFork::update() {
  if (fork && suspension) fork->transform().setLocalPosition(suspension->transform().localPosition() + forkOffset);
}

SY_REGISTER(BikeFork) {
  t.field("fork", &BikeFork::fork).field("suspension", &BikeFork::suspension).field("forkOffset", &BikeFork::forkOffset);
}

/*
 * The light is hidden at start, and a wheel contact places it and shows it once both references
 * have passed their check.
 */
#include "course/DangerAlert.h"

void DangerAlert::start() {
  if (refs_.ok(*this, dangerLight.get(), "dangerLight")) dangerLight->setActive(false);
}

void DangerAlert::onCollisionEnter(const sy::Collision& c) {
  if (!c.gameObject || !course::isWheel(c.gameObject->name())) return;
  bool ok = refs_.ok(*this, dangerLight.get(), "dangerLight");
  // Evaluated before `&& ok`, so refObject is reported even when dangerLight is empty too.
  ok = refs_.ok(*this, refObject.get(), "refObject") && ok;
  if (!ok) return;
  dangerLight->setActive(true);
  dangerLight->transform().setPosition(refObject->transform().position());
}

SY_REGISTER(DangerAlert) {
  t.field("dangerLight", &DangerAlert::dangerLight).field("refObject", &DangerAlert::refObject);
}

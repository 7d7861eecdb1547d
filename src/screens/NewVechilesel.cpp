/*
 * Slides the truck strip one stop per arrow press and keeps the lock marker and captions in step
 * with it. Both arrows go through slide(), which gets the next stop from PageStrip, starts the
 * tween and hands the matching truck number to showLock(). No index is stored: the strip's own
 * local x tells which truck is shown.
 */
#include "screens/NewVechilesel.h"

#include <cmath>

#include "core/PageStrip.h"
#include "core/Progress.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace {
const std::vector<float>& stops() {
  static const std::vector<float> s = PageStrip::stops(40, 5);
  return s;
}
void show(sy::Ref<sy::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void NewVechilesel::start() {
  show(Lock, false);
  for (auto* t : {&Lock2text, &Lock3text, &Lock4text, &Lock5text}) show(*t, false);
}

void NewVechilesel::showLock(int k) {
  const bool locked = k >= 2 && !Progress::truckUnlocked(k);
  show(Lock, locked);
  sy::Ref<sy::GameObject>* captions[] = {&Lock2text, &Lock3text, &Lock4text, &Lock5text};
  // Caption i belongs to truck i + 2, since truck 1 has none.
  for (int i = 0; i < 4; ++i) show(*captions[i], locked && k == i + 2);
}

void NewVechilesel::slide(int dir) {
  sy::GameObject* strip = sy::Engine::get().find("bikes");
  if (!strip) {
    sy::log::error("truck display: no strip 'bikes'");
    return;
  }
  auto to = PageStrip::neighbour(strip->transform().localPosition().x, stops(), dir);
  if (!to) return;
  sy::Tween::moveTo(strip, {.axis = sy::TweenAxis::X, .value = *to, .local = true, .time = 0.5f, .ease = "spring"});
  // Worked out from the target, not the moving strip, so the lock changes as the slide begins: -80
  // gives 1 + 2, truck 3.
  showLock(1 + static_cast<int>(std::lround(-*to / 40.0f)));
}

void NewVechilesel::RightArrow() { slide(+1); }
void NewVechilesel::LeftArrow() { slide(-1); }

SY_REGISTER(NewVechilesel) {
  t.field("Lock", &NewVechilesel::Lock)
      .field("Lock2text", &NewVechilesel::Lock2text)
      .field("Lock3text", &NewVechilesel::Lock3text)
      .field("Lock4text", &NewVechilesel::Lock4text)
      .field("Lock5text", &NewVechilesel::Lock5text)
      .op("RightArrow", &NewVechilesel::RightArrow)
      .op("LeftArrow", &NewVechilesel::LeftArrow);
}

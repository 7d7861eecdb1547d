/*
 * Works the twenty-course list: locks are hidden once at start, while a pick reads the stored
 * count afresh and applies the same test, so the pictures and the gate follow one rule. The arrows
 * move the page holder and change no stored value.
 */
#include "screens/Levelbtns.h"

#include "core/PageStrip.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "screens/SceneLink.h"

namespace {
const std::vector<float>& pages() {
  static const std::vector<float> p = PageStrip::stops(1900, 4);
  return p;
}
int storedTotal() { return sy::Settings::getInt("TotalLevelsUnlocked"); }
}  // namespace

// With a total of 5, course 5 opens (5 > 4) and course 6 does not (5 > 5 fails); course 1 needs no
// count.
bool Levelbtns::open(int n, int total) { return n == 1 || (n >= 2 && n <= kCourses && total > n - 1); }

void Levelbtns::start() {
  const int total = storedTotal();
  for (int n = 2; n <= kCourses; ++n)
    if (open(n, total))
      if (sy::GameObject* lock = sy::Engine::get().find("LLock" + std::to_string(n))) lock->setActive(false);
}

void Levelbtns::Level(int n) {
  if (!open(n, storedTotal())) return;
  sy::Settings::setInt("CurrentLevel", n);
  SceneLink::go("MainLevel", "Loading", "twenty-course list");
}

void Levelbtns::slide(int dir) {
  sy::GameObject* holder = sy::Engine::get().find("Levels");
  if (!holder) {
    sy::log::error("twenty-course list: no page holder 'Levels'");
    return;
  }
  // Local x, because the stops are local positions; the tween is told so too.
  auto to = PageStrip::neighbour(holder->transform().localPosition().x, pages(), dir);
  if (to) sy::Tween::moveTo(holder, {.axis = sy::TweenAxis::X, .value = *to, .local = true, .time = 0.5f, .ease = "spring"});
}

void Levelbtns::RightArrow() {
  if (sy::GameObject* holder = sy::Engine::get().find("Levels"))
    sy::log::debug("Position=" + std::to_string(holder->transform().position().x));
  slide(+1);
}

void Levelbtns::LeftArrow() { slide(-1); }

SY_REGISTER(Levelbtns) {
  // n is captured by value, since the operations run after this loop has ended.
  for (int n = 1; n <= Levelbtns::kCourses; ++n)
    t.opFn("Level" + std::to_string(n), [n](Levelbtns& c) { c.Level(n); });
  t.op("RightArrow", &Levelbtns::RightArrow).op("LeftArrow", &Levelbtns::LeftArrow);
}

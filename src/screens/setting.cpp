/*
 * Builds the settings page once in start(): each picture is found by name, placed and sized, and
 * then the tweens that bring the page in are queued with staggered delays. After that, update()
 * just turns presses into a test against the home button. A picture the scene lacks leaves an
 * empty reference, and its steps are skipped.
 */
#include "screens/setting.h"

#include "core/ScreenLayout.h"
#include "screens/SceneLink.h"

namespace {
// A null `pos` keeps the picture where the scene put it. Returns null when there is no such image,
// so callers must check.
sy::ScreenImage* placed(const char* name, const sy::Vec3* pos) {
  sy::ScreenImage* img = ScreenLayout::imageNamed(name);
  if (!img) return nullptr;
  if (pos) ScreenLayout::place(img->gameObject(), *pos);
  ScreenLayout::sizeToScreenWidth(*img);
  return img;
}
}  // namespace

void setting::start() {
  dummymenu.reset(placed("dummymenu", &_inmenupos));
  // A backdrop sized by the width rule leaves a window taller than the
  // picture's shape (4:3, portrait) partly bare: then it covers it instead.
  if (dummymenu) ScreenLayout::coverScreen(*dummymenu);
  settingsBg.reset(placed("settingsBG", nullptr));
  title.reset(placed("settingsTitle", &titlePos));
  // The icon and the home button are placed at their `_in` positions first; the moves below carry
  // them to their resting places.
  Soundicon.reset(placed("soundicon", &_inSoundiconPos));
  homebtn.reset(placed("home_button", &_inhomebtnPos));
  if (settingsBg) ScreenLayout::fadeIn(settingsBg->gameObject(), 0.5f, 0);
  if (title) {
    ScreenLayout::fadeIn(title->gameObject(), 0.5f, 0.9f);
    sy::Tween::scaleTo(&title->gameObject(), {.value = 0.0f, .time = 0.5f, .delay = 1, .ease = "EaseInOutElastic"});
    ScreenLayout::moveTo(title->gameObject(), titlePos, 0.5f, 1);
  }
  // The icon starts after 1.8 seconds and the home button after 2, so with half a second each
  // their moves overlap.
  if (Soundicon) ScreenLayout::moveTo(Soundicon->gameObject(), SoundiconPos, 0.5f, 1.8f);
  if (homebtn) ScreenLayout::moveTo(homebtn->gameObject(), homebtnPos, 0.5f, 2);
}

void setting::update() {
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press)) loadonclick(*p);
}

void setting::loadonclick(sy::Vec2 p) {
  if (homebtn && ScreenLayout::hits(homebtn.get(), p)) SceneLink::go("Menu", "", "settings home");
}

SY_REGISTER(setting) {
  t.field("_inSoundiconPos", &setting::_inSoundiconPos)
      .field("_inhomebtnPos", &setting::_inhomebtnPos)
      .field("titlePos", &setting::titlePos)
      .field("homebtnPos", &setting::homebtnPos)
      .field("SoundiconPos", &setting::SoundiconPos)
      .field("_inmenupos", &setting::_inmenupos)
      .op("loadonclick", &setting::loadonclick);
}

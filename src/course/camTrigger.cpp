/*
 * start finds the banner and fades it out; a save-point object entering then sets its camera flag,
 * brings the banner in and starts the routine that takes it out. The savePoint reference doubles
 * as the sign that the banner is usable, so start clears it when the screen image is absent and
 * later steps test it before tweening.
 */
#include "course/camTrigger.h"

#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace {

sy::TweenArgs fade(float to, float time, float delay, const char* ease) {
  sy::TweenArgs a;
  a.value = to;
  a.time = time;
  a.delay = delay;
  a.ease = ease;
  return a;
}

sy::TweenArgs moveX(float to, float time, float delay, const char* ease) {
  sy::TweenArgs a = fade(to, time, delay, ease);
  a.axis = sy::TweenAxis::X;
  return a;
}

}  // namespace

void camTrigger::start() {
  sy::GameObject* banner = sy::Engine::get().find("savePointText");
  savePoint = banner;
  savePointText = banner ? banner->getComponent<sy::ScreenImage>() : nullptr;
  if (!savePointText) {
    // Without the banner there is nothing to slide; the flags are still set.
    savePoint.reset();
    sy::log::error("camTrigger on '" + name() + "': field 'savePointText' is empty (the course has no screen image "
                   "\"savePointText\")");
    return;
  }
  const int w = sy::Screen::width();
  // Integer division drops the fraction: a width of 1366 gives insets of 341 and 170.
  savePointText->pixelInset = {0, 0, static_cast<float>(w / 4), static_cast<float>(w / 8)};
  sy::Tween::fadeTo(banner, fade(0, 0.1f, 0, "easeOutQuint"));  // starts hidden
}

void camTrigger::onTriggerEnter(sy::Collider& other) { reached(other.gameObject().name()); }

// Entering again repeats the whole sequence; the flag simply stays true.
void camTrigger::reached(const std::string& objectName) {
  float slideTo;
  if (objectName == "SavePoint1") {
    camer::savePoint1 = true;
    slideTo = 0.4f;
  } else if (objectName == "SavePoint2") {
    camer::savePoint2 = true;
    slideTo = 0.5f;
  } else {
    return;
  }
  sy::GameObject* banner = savePoint.get();
  // Tested after the flag is set, so a course without a banner still records the save point.
  if (!banner) return;
  // Delay and length are 1 s each, so the banner is fully in at about 2 s, just as savePWait
  // wakes. That routine's own 1 s delay keeps it in view until about 3 s, and it is out near 4.5
  // s.
  sy::Tween::fadeTo(banner, fade(1, 1, 1, "easeOutQuint"));
  sy::Tween::moveTo(banner, moveX(slideTo, 1, 1, "easeOutQuint"));
  startRoutine(savePWait());
}

sy::Routine camTrigger::savePWait() {
  co_await sy::WaitSeconds{2.0f};
  // Fetched again after the wait, since the banner may have been destroyed meanwhile.
  sy::GameObject* banner = savePoint.get();
  if (!banner) co_return;
  sy::Tween::fadeTo(banner, fade(0, 1.5f, 1, "easeOutSine"));
  sy::Tween::moveTo(banner, moveX(0.8f, 1.5f, 1, "easeOutSine"));
}

SY_REGISTER(camTrigger) {
  t.field("savePoint", &camTrigger::savePoint)
      .field("savePointText", &camTrigger::savePointText)
      .op("reached", &camTrigger::reached)
      .routine("savePWait", &camTrigger::savePWait);
}

/*
 * Flips a class-wide flag and sets the listener's volume to match.
 */
#include "screens/mute.h"

#include "core/ScreenLayout.h"
#include "platform/Audio.h"
#include "platform/ScreenImage.h"

void mute::Toggle() {
  mute1 = !mute1;
  sy::AudioListener::setVolume(mute1 ? 0.0f : 1.0f);
}

void mute::update() {
  sy::ScreenImage* img = gameObject().getComponent<sy::ScreenImage>();
  if (!img) return;
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press); p && ScreenLayout::hits(img, *p)) Toggle();
  // Set on each update, not only on a press, so a scripted Toggle or a state kept from an earlier
  // scene shows too.
  img->texture = mute1 ? unMuteTex : muteTex;
}

SY_REGISTER(mute) {
  t.field("muteTex", &mute::muteTex).field("unMuteTex", &mute::unMuteTex).op("Toggle", &mute::Toggle);
}
SY_CLASS_FIELD(mute, mute1);

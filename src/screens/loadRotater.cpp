/*
 * Keeps the loading screen moving: awake() sets the first caption, starts the backdrop's fade and
 * schedules loadingprogress, while update() turns the object.
 */
#include "screens/loadRotater.h"

#include "platform/Tween.h"

namespace {
constexpr const char* kCaption = "Loading.";
constexpr size_t kLongest = 10;
}  // namespace

std::string loadRotater::nextCaption(const std::string& caption) {
  std::string next = caption + ".";
  // "Loading..." is 10 characters, so a fourth dot would make 11 and the caption starts over with
  // one dot.
  return next.size() > kLongest ? std::string(kCaption) : next;
}

void loadRotater::awake() {
  if (loadingTxt) loadingTxt->text = kCaption;
  if (bg) sy::Tween::fadeFrom(bg.get(), {.value = 0.0f, .time = 2, .delay = 1});
  invokeRepeating("loadingprogress", 1.0f, 0.5f);
}

void loadRotater::update() { transform().rotate(sy::Vec3(0, 0, -1), 3.0f, sy::Space::Self); }

void loadRotater::loadingprogress() {
  if (loadingTxt) loadingTxt->text = nextCaption(loadingTxt->text);
}

SY_REGISTER(loadRotater) {
  t.field("bg", &loadRotater::bg).field("loadingTxt", &loadRotater::loadingTxt).op("loadingprogress", &loadRotater::loadingprogress);
}

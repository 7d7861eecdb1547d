/*
 * Finds, places and animates the images of the level-complete screens, lays out their labels and
 * loads the next scene. slide, pop and fade ignore a null image, so a scene that lacks an object
 * just skips its entrance. A screen starting a course calls resetCourseStart before loadIfPresent,
 * because the start values are class-wide on camer.
 */
#include "screens/levelCompleteScreen.h"

#include <algorithm>
#include <cmath>

#include "cameras/camer.h"
#include "core/ScreenLayout.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace levelcomplete {

sy::ScreenImage* placedAndSized(const std::string& objectName, const sy::Vec3& pos) {
  sy::ScreenImage* img = ScreenLayout::imageNamed(objectName);
  if (!img) return nullptr;
  ScreenLayout::place(img->gameObject(), pos);
  ScreenLayout::sizeToScreenWidth(*img);
  return img;
}

sy::Rect inLandscapeArea(const std::function<LabelRect(int w, int h)>& rule) {
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape);
  const LabelRect r = rule(static_cast<int>(a.width), static_cast<int>(a.height));
  // The rule counts from the area's own corner: with the area at x 160, a label at 40 lands at
  // 200.
  return {a.x + r.x, a.y + r.y, r.width, r.height};
}

int scaledFontSize(int designSize) {
  const float k = sy::ScreenArea::pageScale(sy::ScreenFrame::Landscape);
  // Size 20 at scale 1.5 gives 30; a result that rounds to 0 is raised to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(designSize) * k)));
}

sy::ScreenImage* sized(const std::string& objectName) { return ScreenLayout::sizeToScreenWidth(objectName); }

void slide(sy::ScreenImage* image, const sy::Vec3& end, float time, float delay) {
  if (image) ScreenLayout::moveTo(image->gameObject(), end, time, delay);
}

void pop(sy::ScreenImage* image, float time, float delay) {
  if (image) ScreenLayout::popIn(image->gameObject(), time, delay);
}

void fade(sy::ScreenImage* image, float time, float delay, const std::string& ease) {
  if (image) ScreenLayout::fadeIn(image->gameObject(), time, delay, ease);
}

// Both pops start together at 2 s; only the star's own fade is staggered, so star 3 begins fading
// 0.2 s after star 1.
void showStar(sy::ScreenImage* star, sy::ScreenImage* box, float starFade) {
  pop(star, 0.5f, 2.0f);
  fade(star, 0.3f, starFade);
  pop(box, 0.5f, 2.0f);
  fade(box, 0.3f, 2.1f);
}

float starFadeDelay(int star) { return 2.0f + 0.1f * static_cast<float>(star); }

void resetCourseStart() {
  camer::camDelay = 0;
  camer::savePoint1 = false;
}

bool loadIfPresent(const std::string& scene, const std::string& why) {
  if (scene.empty() || !sy::Engine::get().sceneExists(scene)) {
    sy::log::warning(why + ": there is no scene '" + scene + "'");
    return false;
  }
  sy::Engine::get().loadScene(scene);
  return true;
}



}  // namespace levelcomplete

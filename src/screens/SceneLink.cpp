/*
 * Checks that a requested scene exists and then loads it, directly or by way of a loading scene.
 * Image presses found in update(), collider taps and the registered operation all meet in Load(),
 * which passes its fields to the static go() that other screens call too.
 */
#include "screens/SceneLink.h"

#include "core/ScreenLayout.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "screens/Loading.h"

bool SceneLink::go(const std::string& target, const std::string& loadingScene, const std::string& who) {
  sy::Engine& e = sy::Engine::get();
  if (target.empty() || !e.sceneExists(target)) {
    sy::log::warning(who + ": there is no scene '" + target + "' yet; staying here");
    return false;
  }
  if (loadingScene.empty()) {
    e.loadScene(target);
    return true;
  }
  if (!e.sceneExists(loadingScene)) {
    sy::log::warning(who + ": there is no loading scene '" + loadingScene + "'; staying here");
    return false;
  }
  // Set only once both scenes are known to exist, so a refused change leaves the earlier name, and
  // before the load, so Loading::start() finds the new one.
  Loading::levelName = target;
  e.loadScene(loadingScene);
  return true;
}

void SceneLink::Load() {
  ++presses;
  if (!placement.empty()) sy::Ads::showInterstitial(placement);
  go(scene, through, "button '" + name() + "'");
}

void SceneLink::update() {
  auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press);
  if (!p) return;
  sy::ScreenImage* img = gameObject().getComponent<sy::ScreenImage>();
  if (img && img->enabled() && ScreenLayout::hits(img, *p)) Load();
}

void SceneLink::onPointerDown() {
  // A screen image on the same object already answered the press in update().
  if (!gameObject().getComponent<sy::ScreenImage>()) Load();
}

SY_REGISTER(SceneLink) {
  t.field("scene", &SceneLink::scene)
      .field("through", &SceneLink::through)
      .field("placement", &SceneLink::placement)
      .field("presses", &SceneLink::presses)
      .op("Load", &SceneLink::Load);
}

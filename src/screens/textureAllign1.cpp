/*
 * Brings three buttons in one after another and records progress as soon as the panel starts,
 * before any button is pressed. The three button actions differ only in the scene name they hand
 * to goThroughLoading().
 */
#include "screens/textureAllign1.h"

#include "cameras/camer.h"
#include "core/gameEnum.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "screens/Loading.h"
#include "screens/levelCompleteScreen.h"
#include "vehicles/Motorcycle_Controller.h"

namespace {

// Rises from y = -1000 to where the scene put it. It is moved down first so
// it is not seen at its place while the delay runs.
void riseIn(sy::GameObject* button, float delay) {
  if (!button) return;
  // The scene position is read before the button is moved down, as it is the target of the rise.
  sy::Vec3 home = button->transform().position();
  button->transform().setPosition({home.x, -1000, home.z});
  sy::TweenArgs a;
  a.axis = sy::TweenAxis::Y;
  a.value = home.y;
  a.time = 0.75f;
  a.delay = delay;
  a.ease = "easeOutElastic";
  sy::Tween::moveTo(button, a);
}

void goThroughLoading(const std::string& scene) {
  sy::Ads::showInterstitial("levelcomplete");
  // The loading scene is given its destination through this static, so it is set before the load
  // is requested.
  Loading::levelName = scene;
  sy::Engine::get().loadScene("LoadingScene");
}

}  // namespace

void textureAllign1::start() {
  riseIn(playBtn.get(), 0.1f);
  riseIn(retryBtn.get(), 0.6f);
  riseIn(Homebtn.get(), 1.1f);
  // Every start() advances the static counter by one: finishing course 3 makes it 4, and 4 is the
  // value passed on to the settings.
  const int next = ++Motorcycle_Controller::CurrentLevel;
  sy::Settings::raiseInt(gameEnum::LevelsUnlocked, next);
  // A static outlives the scene, so the save point is cleared here before the next course.
  camer::savePoint1 = false;
}

void textureAllign1::Next() { goThroughLoading("SelectLevel"); }
void textureAllign1::Retry() { goThroughLoading(sy::Engine::get().sceneName()); }
void textureAllign1::Home() { goThroughLoading("Menu"); }

SY_REGISTER(textureAllign1) {
  t.field("playBtn", &textureAllign1::playBtn)
      .field("retryBtn", &textureAllign1::retryBtn)
      .field("Homebtn", &textureAllign1::Homebtn)
      .op("Next", &textureAllign1::Next)
      .op("Retry", &textureAllign1::Retry)
      .op("Home", &textureAllign1::Home);
}
SY_CLASS_FIELD(textureAllign1, levelscore);

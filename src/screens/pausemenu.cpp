/*
 * Treats the global time scale as the pause state itself: 0 means paused, and no flag is kept
 * beside it. The key in update() and the named buttons in OnButtonClick() both set that scale and
 * then switch the two object groups to match through show().
 */
#include "screens/pausemenu.h"

#include "cameras/camer.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Settings.h"

void pausemenu::start() {
  if (ResumeMenuParent) ResumeMenuParent->setActive(false);
}

// Each group is checked on its own, so a scene that binds just one of them still switches it.
void pausemenu::show(bool paused) {
  if (Pausemenu) Pausemenu->setActive(!paused);
  if (ResumeMenuParent) ResumeMenuParent->setActive(paused);
}

void pausemenu::update() {
  if (!sy::Input::getKeyDown("escape") && !sy::Input::getKeyDown("gamepad start")) return;
  // Any scale but exactly 0 counts as running, so a press at 0.5 pauses, and the next press
  // returns to 1, not 0.5.
  if (sy::Time::timeScale() == 0) {
    sy::Time::setTimeScale(1);
    show(false);
  } else {
    sy::Time::setTimeScale(0);
    show(true);
  }
}

void pausemenu::OnButtonClick(std::string b) {
  sy::Engine& e = sy::Engine::get();
  if (b == "Pause") {
    sy::Ads::showInterstitial("pause");
    sy::Time::setTimeScale(0);
    show(true);
  } else if (b == "Resume") {
    sy::Time::setTimeScale(1);
    show(false);
  } else if (b == "Retry") {
    sy::Ads::showInterstitial("pause");
    // A new run: from the start line, on a clock of its own.
    camer::freshRun();
    e.loadScene(e.sceneName());
    sy::Time::setTimeScale(1);
    if (ResumeMenuParent) ResumeMenuParent->setActive(false);
    sy::log::debug("play btn Clicked");
    // The count is kept in the settings, not in this component, so a retry writes it back to 3
    // itself.
    sy::Settings::setInt("health", 3);
  } else if (b == "Home") {
    sy::Ads::showInterstitial("pause");
    sy::Time::setTimeScale(1);
    e.loadScene("Menu");
    if (ResumeMenuParent) ResumeMenuParent->setActive(false);
  } else if (b == "More") {
    sy::Ads::showMoreGames();
    sy::log::debug("More...");
  }
}

SY_REGISTER(pausemenu) {
  t.field("ResumeMenuParent", &pausemenu::ResumeMenuParent)
      .field("Pausemenu", &pausemenu::Pausemenu)
      .op("OnButtonClick", &pausemenu::OnButtonClick);
}

#include "screens/pauseScreen.h"

#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "vehicles/JControlledCar.h"

pauseScreen::Layout pauseScreen::layoutFor(int width) {
  const float w = static_cast<float>(width);
  Layout l;
  l.reset = {w / 2.9f, static_cast<float>(width / 10)};
  l.home = {static_cast<float>(width / 12), static_cast<float>(width / 10)};
  l.moreGames = {static_cast<float>(width / 6), static_cast<float>(width / 80)};
  l.close = {w / 2.2f, w / 3.45f};
  l.title = {static_cast<float>(width / 8), w / 4.5f};
  l.backdrop = {-w / 130.0f, -w / 30.0f, w / 1.9f, w / 2.5f};
  return l;
}

void pauseScreen::start() {
  levelName = sy::Engine::get().sceneName();
  layout();
  buttons_ = {};
  buttons_.add(resetBtn.get(), [this] { Retry(); })
      .add(closeBtn.get(), [this] { Close(); })
      .add(mGamesBtn.get(), [this] { MoreGames(); })
      .add(homeBtn.get(), [this] { Home(); });
}

void pauseScreen::layout() {
  const Layout l = layoutFor(sy::Screen::width());
  auto sized = [](const char* name, sy::Vec2 at) { return ScreenLayout::sizeToScreenWidth(name, at.x, at.y); };
  resetBtn = sized("reset", l.reset);
  homeBtn = sized("home", l.home);
  mGamesBtn = sized("Tgame", l.moreGames);
  closeBtn = sized("closebutton", l.close);
  pausetitle = sized("pausetitle", l.title);
  // The backdrop is sized outright, not from its authored inset.
  pausetitle1 = ScreenLayout::imageNamed("pause-1");
  if (pausetitle1) pausetitle1->pixelInset = l.backdrop;
}

void pauseScreen::update() {
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press)) MovementControl(*p);
}

void pauseScreen::MovementControl(sy::Vec2 position) { buttons_.click(position); }

void pauseScreen::Retry() {
  sy::log::debug("Retry");
  JControlledCar::gamePause = false;
  // A restart is a new run: from the start line, not the first save point,
  // and on a clock of its own rather than the one still running.
  camer::freshRun();
  sy::Engine::get().loadScene(levelName);
  sy::Time::setTimeScale(1);
}

void pauseScreen::Close() {
  gameObject().setActive(false);
  JControlledCar::gamePause = false;
  sy::Time::setTimeScale(1);
}

void pauseScreen::MoreGames() { sy::log::debug("more games"); }

void pauseScreen::Home() {
  // Restored before the load so that a missing menu scene (the load is then
  // refused) still leaves the course running rather than frozen.
  JControlledCar::gamePause = false;
  sy::Time::setTimeScale(1);
  sy::Engine::get().loadScene("Menu");
}

SY_REGISTER(pauseScreen) {
  t.field("resetBtn", &pauseScreen::resetBtn)
      .field("homeBtn", &pauseScreen::homeBtn)
      .field("mGamesBtn", &pauseScreen::mGamesBtn)
      .field("closeBtn", &pauseScreen::closeBtn)
      .field("pausetitle", &pauseScreen::pausetitle)
      .field("pausetitle1", &pauseScreen::pausetitle1)
      .field("levelName", &pauseScreen::levelName)
      .op("MovementControl", &pauseScreen::MovementControl)
      .op("Retry", &pauseScreen::Retry)
      .op("Close", &pauseScreen::Close)
      .op("MoreGames", &pauseScreen::MoreGames)
      .op("Home", &pauseScreen::Home);
}

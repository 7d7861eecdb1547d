#include "screens/pauseScreen.h"

#include <algorithm>

#include "cameras/camer.h"
#include "core/guiControl.h"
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

int pauseScreen::layoutWidth(int w, int h) {
  // 16:9 and the near-16:9 laptop sizes (1366 x 768) keep their own width.
  return std::min(w, static_cast<int>(static_cast<float>(h) * 1.8f));
}

sy::Vec2 pauseScreen::centredAnchor(int w, int h, int lw) {
  const Layout l = layoutFor(lw);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // The backdrop spans the panel; its offsets from the anchor are l.backdrop.x/y.
  const float x = (W - l.backdrop.width) / 2 - l.backdrop.x, y = (H - l.backdrop.height) / 2 - l.backdrop.y;
  return {x / W, y / H};
}

void pauseScreen::layout() {
  const int w = sy::Screen::width(), h = sy::Screen::height();
  laidOutW_ = w;
  laidOutH_ = h;
  const int lw = layoutWidth(w, h);
  const Layout l = layoutFor(lw);
  // At 16:9 this is where the course puts the panel; other shapes centre it too.
  const sy::Vec2 at = centredAnchor(w, h, lw);
  const sy::Vec3 p = transform().position();
  transform().setPosition({at.x, at.y, p.z});
  auto sized = [&](const char* name, sy::Vec2 at) { return sizedFor(name, at, lw); };
  resetBtn = sized("reset", l.reset);
  homeBtn = sized("home", l.home);
  mGamesBtn = sized("Tgame", l.moreGames);
  closeBtn = sized("closebutton", l.close);
  pausetitle = sized("pausetitle", l.title);
  // The backdrop is sized outright, not from its authored inset.
  pausetitle1 = ScreenLayout::imageNamed("pause-1");
  if (pausetitle1) pausetitle1->pixelInset = l.backdrop;
}

sy::ScreenImage* pauseScreen::sizedFor(const char* name, sy::Vec2 at, int lw) {
  sy::ScreenImage* img = ScreenLayout::imageNamed(name);
  if (!img) return nullptr;
  // Sized from the authored inset every time, so laying out again after a
  // resize does not compound.
  auto it = authored_.try_emplace(name, sy::Vec2{img->pixelInset.width, img->pixelInset.height}).first;
  const sy::Vec2 a = it->second;
  if (a.x == 0.0f || a.y == 0.0f) {
    sy::log::error("screen image '" + std::string(name) + "' has a zero-sized inset and cannot be sized to the screen");
    return img;
  }
  guiControl::buttoncalculations(a.x, a.y, ScreenLayout::kPageRes, ScreenLayout::kMinScreen);
  const float w = static_cast<float>(lw);
  img->pixelInset = {at.x, at.y, w / guiControl::ydashval, w / guiControl::zval};
  return img;
}

void pauseScreen::update() {
  if (sy::Screen::width() != laidOutW_ || sy::Screen::height() != laidOutH_) layout();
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

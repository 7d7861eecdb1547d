#include "screens/pauseScreen.h"

#include <algorithm>

#include "cameras/camer.h"
#include "core/guiControl.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "vehicles/JControlledCar.h"
#include "vehicles/multitouchdemo.h"

namespace {

sy::GuiStyle keysText(int size, sy::TextAnchor anchor) {
  sy::GuiStyle s;
  s.font = "DejaVuSans-Bold";
  s.fontSize = std::max(size, 8);
  s.alignment = anchor;
  s.normal.textColor = sy::Color::white();
  return s;
}

sy::GuiStyle keysBox() {
  sy::GuiStyle s;
  s.normal.fill = sy::Color(0.06f, 0.08f, 0.16f, 0.94f);
  return s;
}

sy::GuiStyle keysButton(int size) {
  // The panel's own orange, so it reads as one of its buttons.
  sy::GuiStyle s = keysText(size, sy::TextAnchor::MiddleCenter);
  s.normal.fill = sy::Color(0.98f, 0.6f, 0.12f, 1.0f);
  s.normal.textColor = sy::Color(0.1f, 0.1f, 0.25f, 1.0f);
  s.hover.fill = sy::Color(1.0f, 0.72f, 0.3f, 1.0f);
  s.hover.textColor = s.normal.textColor;
  s.active = s.hover;
  return s;
}

}  // namespace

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

bool pauseScreen::keysAsked() { return sy::Input::getKeyDown("f1") || sy::Input::getKeyDown("gamepad back"); }

std::vector<std::string> pauseScreen::keysLines() {
  std::vector<std::string> lines = multitouchdemo::bindingLines();
  lines.push_back("F1 or pad Back: this list     Settings: change keys");
  return lines;
}

void pauseScreen::showKeys(bool on) {
  keysShown_ = on;
  keysSetAt_ = sy::Time::frameCount();
}

void pauseScreen::update() {
  if (sy::Screen::width() != laidOutW_ || sy::Screen::height() != laidOutH_) layout();
  if (keysAsked() && keysSetAt_ != sy::Time::frameCount()) keysShown_ = !keysShown_;
  auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press);
  if (!p) return;
  // The list lies over the buttons: a press takes it away and nothing else.
  if (keysShown_)
    showKeys(false);
  else
    MovementControl(*p);
}

void pauseScreen::onDisable() { keysShown_ = false; }

void pauseScreen::onGUI() {
  const float W = static_cast<float>(sy::Screen::width()), H = static_cast<float>(sy::Screen::height());
  const float k = std::min(W / 1280.0f, H / 720.0f);
  // The backdrop's rectangle in GUI terms (top-left origin); the screen's when it is missing.
  sy::Rect panel{0, 0, W, H};
  if (pausetitle1) {
    const sy::Rect r = pausetitle1->screenRect();
    panel = {r.x, H - r.y - r.height, r.width, r.height};
  }
  if (keysShown_) {
    drawKeys(panel, k);
    return;
  }
  // Not on the frame a press closed the list: that press would also take the button.
  if (keysSetAt_ == sy::Time::frameCount()) return;
  // In the panel's top-left corner, clear of its picture buttons.
  const float bw = 150 * k, bh = 46 * k;
  if (sy::Gui::button({panel.x + 24 * k, panel.y + 22 * k, bw, bh}, "Keys (F1)", keysButton(static_cast<int>(22 * k))))
    showKeys(true);
}

void pauseScreen::drawKeys(const sy::Rect& panel, float k) {
  const std::vector<std::string> lines = keysLines();
  sy::Gui::box(panel, "", keysBox());
  const float pad = 20 * k;
  const float titleH = std::min(56 * k, panel.height * 0.14f);
  sy::Gui::label({panel.x, panel.y + pad * 0.5f, panel.width, titleH}, "Keys",
                 keysText(static_cast<int>(titleH * 0.7f), sy::TextAnchor::MiddleCenter));
  const float top = panel.y + pad + titleH;
  const float rowH = (panel.height - titleH - 2.5f * pad) / static_cast<float>(lines.size() + 1);
  int fs = static_cast<int>(std::min(rowH * 0.62f, 26 * k));
  // Shrunk until the longest line fits the panel's width.
  for (const std::string& l : lines)
    while (fs > 8 && sy::Gui::textSize(keysText(fs, sy::TextAnchor::MiddleLeft), l).x > panel.width - 2 * pad) --fs;
  for (size_t i = 0; i < lines.size(); ++i)
    sy::Gui::label({panel.x + pad, top + rowH * static_cast<float>(i), panel.width - 2 * pad, rowH}, lines[i],
                   keysText(fs, sy::TextAnchor::MiddleLeft));
  sy::Gui::label({panel.x, top + rowH * static_cast<float>(lines.size()), panel.width, rowH}, "Tap to close",
                 keysText(static_cast<int>(fs * 0.85f), sy::TextAnchor::MiddleCenter));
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
      .op("Home", &pauseScreen::Home)
      .opFn("ShowKeys", [](pauseScreen& p) { p.showKeys(true); });
}

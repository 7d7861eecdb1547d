#include "cameras/CourseTimerHud.h"

#include <cstdio>

#include "cameras/camer.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "vehicles/Motorcycle_Controller.h"

std::string CourseTimerHud::timerText(int minutes, int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
  return buf;
}

int CourseTimerHud::starsNow(int course, int minutes, int seconds) {
  return levelcomplete::starCount(levelcomplete::levelScore(course, minutes, seconds));
}

CourseTimerHud::Layout CourseTimerHud::layout(int screenW) {
  const float k = static_cast<float>(screenW) / 1280.0f;
  Layout l{};
  const float plateW = 220 * k, plateH = 64 * k;
  l.plate = {static_cast<float>(screenW) / 2 - plateW / 2, 14 * k, plateW, plateH};
  l.text = {l.plate.x + 8 * k, l.plate.y, 112 * k, plateH};
  const float star = 30 * k;
  for (int i = 0; i < 3; ++i)
    l.stars[i] = {l.plate.x + 120 * k + static_cast<float>(i) * 31 * k, l.plate.y + (plateH - star) / 2, star, star};
  l.fontSize = static_cast<int>(36 * k + 0.5f);
  return l;
}

bool CourseTimerHud::visible() { return camer::gameActive >= 1 && sy::Time::timeScale() > 0; }

void CourseTimerHud::awake() {
  if (style.font.empty()) style.font = "DejaVuSans-Bold";
  style.alignment = sy::TextAnchor::MiddleCenter;
  if (style.normal.textColor == sy::Color::black()) style.normal.textColor = sy::Color::white();
}

void CourseTimerHud::onGUI() {
  if (!visible()) return;
  Layout l = layout(sy::Screen::width());
  sy::Gui::drawTexture(l.plate, plateTexture);
  sy::GuiStyle s = style;
  s.fontSize = l.fontSize;
  sy::Gui::label(l.text, timerText(camer::displayMinutes, camer::displaySeconds), s);
  const int earned = starsNow(Motorcycle_Controller::CurrentLevel, camer::displayMinutes, camer::displaySeconds);
  for (int i = 0; i < 3; ++i) sy::Gui::drawTexture(l.stars[i], i < earned ? starTexture : lostStarTexture);
}

SY_REGISTER(CourseTimerHud) {
  t.field("plateTexture", &CourseTimerHud::plateTexture)
      .field("starTexture", &CourseTimerHud::starTexture)
      .field("lostStarTexture", &CourseTimerHud::lostStarTexture)
      .field("style", &CourseTimerHud::style);
}

/*
 * Draws the running course clock from the minutes and seconds that camer last published, and keeps
 * no time of its own. Each GUI pass lays the pieces out anew for the current screen size, then
 * draws the plate, the time, the stars and the ghost gap. Once camer's timer has stopped it also
 * draws the finish banner, which is why FinishMoment leaves the banner to this component when a
 * course has one.
 */
#include "cameras/CourseTimerHud.h"

#include <algorithm>
#include <cstdio>

#include "cameras/camer.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "vehicles/GhostCar.h"
#include "vehicles/Motorcycle_Controller.h"

std::string CourseTimerHud::timerText(int minutes, int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
  return buf;
}

int CourseTimerHud::starsNow(int course, int minutes, int seconds) {
  return levelcomplete::starCount(levelcomplete::levelScore(course, minutes, seconds));
}

// At 1920 x 1080 k is 1.5, so the plate is 330 x 96 with its left edge at 795. At 720 x 1280 the
// width decides and k is 0.5625.
CourseTimerHud::Layout CourseTimerHud::layout(int screenW, int screenH) {
  // The smaller of the two scales, so a wide screen does not make it huge
  // and a portrait one keeps it inside the width.
  const float k = std::min(static_cast<float>(screenW) / 1280.0f, static_cast<float>(screenH) / 720.0f);
  Layout l{};
  const float plateW = 220 * k, plateH = 64 * k;
  l.plate = {static_cast<float>(screenW) / 2 - plateW / 2, 14 * k, plateW, plateH};
  l.text = {l.plate.x + 8 * k, l.plate.y, 112 * k, plateH};
  const float star = 30 * k;
  // Stars are 30 units wide and 31 apart, so the last ends at 212 of the plate's 220.
  for (int i = 0; i < 3; ++i)
    l.stars[i] = {l.plate.x + 120 * k + static_cast<float>(i) * 31 * k, l.plate.y + (plateH - star) / 2, star, star};
  // Adding 0.5 rounds to the nearest size: at k = 0.6, 21.6 becomes 22 instead of 21.
  l.fontSize = static_cast<int>(36 * k + 0.5f);
  l.gap = {static_cast<float>(screenW) / 2 - 90 * k, l.plate.y + plateH + 6 * k, 180 * k, 44 * k};
  l.gapFontSize = static_cast<int>(30 * k + 0.5f);
  return l;
}

bool CourseTimerHud::visible() { return camer::gameActive >= 1 && sy::Time::timeScale() > 0; }

// Fills in what the scene left unset. Black counts as unset, so a style with black text is drawn
// white; the alignment is replaced in every case.
void CourseTimerHud::awake() {
  if (style.font.empty()) style.font = "DejaVuSans-Bold";
  style.alignment = sy::TextAnchor::MiddleCenter;
  if (style.normal.textColor == sy::Color::black()) style.normal.textColor = sy::Color::white();
}

void CourseTimerHud::onGUI() {
  if (!visible()) return;
  Layout l = layout(sy::Screen::width(), sy::Screen::height());
  sy::Gui::drawTexture(l.plate, plateTexture);
  // A copy, so the scaled size does not end up in the registered style.
  sy::GuiStyle s = style;
  s.fontSize = l.fontSize;
  sy::Gui::label(l.text, timerText(camer::displayMinutes, camer::displaySeconds), s);
  const int earned = starsNow(Motorcycle_Controller::CurrentLevel, camer::displayMinutes, camer::displaySeconds);
  for (int i = 0; i < 3; ++i) sy::Gui::drawTexture(l.stars[i], i < earned ? starTexture : lostStarTexture);
  drawGap(l);
  if (camer::timerStopped()) drawFinishBanner(earned);
}

// A gap of exactly zero counts as ahead.
sy::Color CourseTimerHud::gapColor(double seconds) {
  return seconds <= 0 ? sy::Color(0.35f, 0.95f, 0.4f) : sy::Color(1.0f, 0.35f, 0.3f);
}

void CourseTimerHud::drawGap(const Layout& l) {
  const GhostCar* g = GhostCar::current();
  if (!g || !g->gapShown()) return;
  // A dark plate of its own: the colour has to read over sky and ground alike.
  sy::GuiStyle plate;
  plate.normal.fill = sy::Color(0.04f, 0.05f, 0.1f, 0.8f);
  sy::Gui::box(l.gap, "", plate);
  sy::GuiStyle s = style;
  s.fontSize = l.gapFontSize;
  s.normal.textColor = gapColor(g->gapSeconds());
  sy::Gui::label(l.gap, GhostCar::gapText(g->gapSeconds()), s);
}

// Joins time and stars into one line, such as "1:05  Two stars".
void CourseTimerHud::drawFinishBanner(int stars) {
  FinishMoment::drawBanner(timerText(camer::displayMinutes, camer::displaySeconds) + "  " + FinishMoment::starsText(stars),
                           plateTexture, style);
}

SY_REGISTER(CourseTimerHud) {
  t.field("plateTexture", &CourseTimerHud::plateTexture)
      .field("starTexture", &CourseTimerHud::starTexture)
      .field("lostStarTexture", &CourseTimerHud::lostStarTexture)
      .field("style", &CourseTimerHud::style);
}

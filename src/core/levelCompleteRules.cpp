/*
 * Rates a finished run and lays out the labels that show it, using only the arguments given. A
 * time is split, scored from its parts, and the score then decides the stars.
 */
#include "core/levelCompleteRules.h"

#include <cmath>
#include <cstdlib>

namespace levelcomplete {

int levelScore(int course, int minutes, int seconds) {
  const int minuteLimit = course < 8 ? 1 : 2;
  // The minute limit outranks the seconds: course 3 gives 1000 at 0:50, 500 at 0:51 and 200 at
  // 1:00.
  if (minutes >= minuteLimit) return 200;
  return seconds < 51 ? 1000 : 500;
}

void splitTime(int rounded, int& minutes, int& seconds) {
  // Division truncates towards zero, so -95 splits into -1 and -35, shown as 1 and 35.
  minutes = std::abs(rounded / 60);
  seconds = std::abs(rounded % 60);
}

bool starEarned(int star, int levelscore) {
  switch (star) {
    case 1: return levelscore > 199;
    case 2: return levelscore > 499;
    case 3: return levelscore > 999;
    default: return false;
  }
}

// The three possible level scores, 200, 500 and 1000, give one, two and three stars.
int starCount(int levelscore) {
  int n = 0;
  for (int k = 1; k <= 3; ++k) n += starEarned(k, levelscore) ? 1 : 0;
  return n;
}

bool scoreStarEarned(int star, float score) {
  return star >= 1 && star <= 3 && score >= 100.0f * static_cast<float>(star);
}

int raisedUnlock(int storedUnlocked, int nextCourse) {
  return storedUnlocked < nextCourse ? nextCourse : storedUnlocked;
}

std::string totalSecsLine(int minutes, int seconds) {
  return "_totalSecs++++++" + std::to_string(minutes) + "Sec" + std::to_string(seconds);
}

// Only the position follows the screen size; the 1000 x 1000 box is fixed.
LabelRect gamewinPointsRect(int w, int h) {
  return {static_cast<float>(w) / 1.46f, static_cast<float>(h) / 2.4f, 1000, 1000};
}
LabelRect gamewinTotalRect(int w, int h) {
  return {static_cast<float>(w) / 1.46f, static_cast<float>(h) / 1.7f, 1000, 1000};
}
LabelRect gamewin1PointsRect(int w, int h) {
  return {static_cast<float>(w) / 1.46f, static_cast<float>(h) / 2.2f, 1000, 1000};
}
LabelRect gamewin1TotalRect(int w, int h) {
  return {static_cast<float>(w) / 1.47f, static_cast<float>(h) / 1.7f, 1000, 1000};
}
int gamewin1FontSize(int h) { return h / 20; }
LabelRect textureAllign11Rect(int w) {
  // Integer division comes before the cast, so a width of 1285 gives 128.
  const float side = static_cast<float>(w / 10);
  return {460, 200, side, side};
}
std::string scoreText(float score) {
  // Floor rounds down below zero too: -0.5 becomes "-1", where the cast alone would give 0.
  return std::to_string(static_cast<long long>(std::floor(score)));
}

}  // namespace levelcomplete

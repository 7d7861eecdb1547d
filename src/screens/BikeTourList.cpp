#include "screens/BikeTourList.h"

#include <algorithm>

#include "core/courseName.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"

int BikeTourList::openCourses(int storedUnlocked) {
  return std::clamp(storedUnlocked, 1, course::kBikeTourCourses);
}

sy::Rect BikeTourList::cardRect(int n, int w, int h) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // Square cards sized by the smaller side, so wide and narrow screens both fit.
  const float side = std::min(W / 5.0f, H / 3.2f);
  const float gap = side * 0.2f;
  const int col = (n - 1) % 3, row = (n - 1) / 3;
  const float left = (W - 3 * side - 2 * gap) / 2;
  const float top = H * 0.25f;
  return {left + col * (side + gap), top + row * (side + gap), side, side};
}

void BikeTourList::choose(int n) {
  const int open = openCourses(sy::Settings::getInt(course::bikeTourUnlockedKey()));
  if (n < 1 || n > open) return;
  sy::Engine::get().loadScene(course::kBikeTourPrefix + std::to_string(n));
}

void BikeTourList::onGUI() {
  const int W = sy::Screen::width(), H = sy::Screen::height();
  const int open = openCourses(sy::Settings::getInt(course::bikeTourUnlockedKey()));
  sy::Gui::label({0, H * 0.06f, static_cast<float>(W), H * 0.12f}, "BIKE TOUR", titleStyle);
  for (int n = 1; n <= course::kBikeTourCourses; ++n) {
    const bool isOpen = n <= open;
    const std::string caption = isOpen ? std::to_string(n) : "LOCKED";
    if (sy::Gui::button(cardRect(n, W, H), caption, isOpen ? cardStyle : lockedStyle)) choose(n);
  }
  const float side = static_cast<float>(W) / 12;
  if (sy::Gui::button({side * 0.3f, side * 0.3f, side * 1.6f, side * 0.7f}, "BACK", cardStyle))
    sy::Engine::get().loadScene(backScene);
}

SY_REGISTER(BikeTourList) {
  t.field("cardStyle", &BikeTourList::cardStyle)
      .field("lockedStyle", &BikeTourList::lockedStyle)
      .field("titleStyle", &BikeTourList::titleStyle)
      .field("backScene", &BikeTourList::backScene)
      .op("choose", &BikeTourList::choose);
}

#include "screens/BikeTourList.h"

#include <algorithm>

#include "core/courseName.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenArea.h"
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

namespace {

// Font sizes are given for the 720-pixel-high page.
sy::GuiStyle scaledTo(const sy::GuiStyle& s, int screenH) {
  sy::GuiStyle out = s;
  out.fontSize = std::max(8, s.effectiveFontSize() * screenH / 720);
  return out;
}

}  // namespace

void BikeTourList::onGUI() {
  // Laid out in the landscape area: the same page on wide, 4:3 and portrait windows.
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape);
  const int W = static_cast<int>(a.width), H = static_cast<int>(a.height);
  auto in = [&a](sy::Rect r) { return sy::Rect{a.x + r.x, a.y + r.y, r.width, r.height}; };
  const int open = openCourses(sy::Settings::getInt(course::bikeTourUnlockedKey()));
  const sy::GuiStyle card = scaledTo(cardStyle, H), locked = scaledTo(lockedStyle, H);
  sy::Gui::label(in({0, H * 0.06f, static_cast<float>(W), H * 0.12f}), "BIKE TOUR", scaledTo(titleStyle, H));
  for (int n = 1; n <= course::kBikeTourCourses; ++n) {
    const bool isOpen = n <= open;
    const std::string caption = isOpen ? std::to_string(n) : "LOCKED";
    if (sy::Gui::button(in(cardRect(n, W, H)), caption, isOpen ? card : locked)) choose(n);
  }
  // Sized by the height too, so the caption fits on narrow and wide screens alike.
  const float side = static_cast<float>(H) / 7;
  sy::GuiStyle back = card;
  back.fontSize = std::max(8, card.fontSize * 2 / 3);
  if (sy::Gui::button(in({side * 0.3f, side * 0.3f, side * 1.9f, side * 0.8f}), "BACK", back))
    sy::Engine::get().loadScene(backScene);
}

SY_REGISTER(BikeTourList) {
  t.field("cardStyle", &BikeTourList::cardStyle)
      .field("lockedStyle", &BikeTourList::lockedStyle)
      .field("titleStyle", &BikeTourList::titleStyle)
      .field("backScene", &BikeTourList::backScene)
      .op("choose", &BikeTourList::choose);
}

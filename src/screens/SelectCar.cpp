/*
 * Steps a strip of bikes left or right and leaves for the menu when the back image is pressed.
 * Scene taps from update() and the buttons in onGUI() both end in forward() or back(), which
 * change clickCount first and then tween to stripTarget(), the stop of the new index.
 */
#include "screens/SelectCar.h"

#include <algorithm>

#include "core/ScreenLayout.h"
#include "core/TapPicker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "screens/SceneLink.h"

// On 1280 x 720 this is an 85 pixel square at 1142.9, 389.2; the side is a whole number because w
// / 15 is integer division.
sy::Rect SelectCar::nextRect(int w, int h) {
  const float side = static_cast<float>(w / 15);
  return {static_cast<float>(w) / 1.12f, static_cast<float>(h) / 1.85f, side, side};
}

sy::Rect SelectCar::prevRect(int w, int h) {
  const float side = static_cast<float>(w / 15);
  return {static_cast<float>(w) / 20.0f, static_cast<float>(h) / 1.85f, side, side};
}

void SelectCar::start() {
  sy::ScreenImage* img = ScreenLayout::imageNamed("back");
  backBg.reset(img);
  // A ninth of the width of the frame the garage's overlays live in.
  if (img) {
    const int w = static_cast<int>(img->frameRect().width);
    img->pixelInset = {0, 0, static_cast<float>(w / 9), static_cast<float>(w / 16)};
  }
}

float SelectCar::stripX() const { return Bikes ? Bikes->transform().position().x : 0.0f; }

void SelectCar::forward(float time) {
  if (!Bikes) return;
  if (clickCount >= totalBikes - 1) return;
  ++clickCount;
  // A strip still at 0 is on the first bike whatever the index says, so this step aims at stop 1:
  // -30 with the default increase.
  if (stripX() == 0) clickCount = 1;
  sy::Tween::moveTo(Bikes.get(), {.axis = sy::TweenAxis::X, .value = stripTarget(), .time = time});
}

void SelectCar::back(float time) {
  // At 0 the strip is already on the first bike, so there is nothing to go back to.
  if (!Bikes || stripX() == 0) return;
  clickCount = std::max(0, clickCount - 1);
  sy::Tween::moveTo(Bikes.get(), {.axis = sy::TweenAxis::X, .value = stripTarget(), .time = time});
}

void SelectCar::update() {
  const std::string hit = TapPicker::tapped(INFINITY);
  if (!hit.empty()) tapped(hit);
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press)) MovementControl(*p);
}

void SelectCar::tapped(const std::string& name) {
  if (name == "nxt") forward(0.1f);
  if (name == "prev") back(0.1f);
}

void SelectCar::MovementControl(sy::Vec2 p) {
  if (!backBg || !ScreenLayout::hits(backBg.get(), p)) return;
  backBg->color = selectedOverColor;
  SceneLink::go("Menu", "", "bike garage back");
}

void SelectCar::onGUI() {
  // Laid into the landscape area, as the garage's other overlays are.
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape);
  const int w = static_cast<int>(a.width), h = static_cast<int>(a.height);
  // nextRect() and prevRect() count from 0, 0, so their results are shifted to the corner of the
  // landscape area.
  auto in = [&a](sy::Rect r) { return sy::Rect{a.x + r.x, a.y + r.y, r.width, r.height}; };
  // Neither end offers a button that leads past it: with six bikes ">" is gone at index 5 and "<"
  // at index 0.
  if (clickCount < totalBikes - 1 && sy::Gui::button(in(nextRect(w, h)), ">", next)) forward(0.5f);
  if (clickCount > 0 && sy::Gui::button(in(prevRect(w, h)), "<", prev)) back(0.5f);
}

SY_REGISTER(SelectCar) {
  t.field("Bikes", &SelectCar::Bikes)
      .field("increase", &SelectCar::increase)
      .field("totalBikes", &SelectCar::totalBikes)
      .field("clickCount", &SelectCar::clickCount)
      .field("selectedOverColor", &SelectCar::selectedOverColor)
      .field("next", &SelectCar::next)
      .field("prev", &SelectCar::prev)
      .op("tapped", &SelectCar::tapped);
}

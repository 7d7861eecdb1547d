#pragma once
// The motorcycle garage's strip and back button: "nxt" / "prev" (3D arrows)
// and the on-screen ">" / "<" buttons slide the bike strip; the "back" image
// returns to the main menu.
//
// Every slide aims at the stop of the index it leaves the strip on
// (-(clickCount x increase)), never at "where the strip is now plus a step",
// and the index stays within 0..totalBikes-1, so taps during a slide cannot
// leave the strip between two bikes.

#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class SelectCar : public sy::Component {
  SY_COMPONENT(SelectCar)
 public:
  sy::Ref<sy::GameObject> Bikes;
  int increase = 30;
  int totalBikes = 6;
  int clickCount = 0;
  sy::Ref<sy::ScreenImage> backBg;
  sy::Color selectedOverColor = sy::Color::white();
  sy::GuiStyle next, prev;

  void start() override;
  void update() override;
  void onGUI() override;
  void tapped(const std::string& objectName);
  void MovementControl(sy::Vec2 position);

  float stripTarget() const { return -static_cast<float>(clickCount * increase); }
  // The arrow buttons' rectangles on a W x H screen (pixels from the top-left).
  static sy::Rect nextRect(int screenW, int screenH);
  static sy::Rect prevRect(int screenW, int screenH);

 private:
  float stripX() const;
  void forward(float time);
  void back(float time);
};

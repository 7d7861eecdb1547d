#pragma once
// Keyboard driving for the side-view showcase: right and left are throttle
// forward and reverse, up and down tilt the body back and forward, space
// holds the brake and letting it go frees the wheels, "r" puts the vehicle
// back at "StartingPos". Drives the first active Vehicle2D of the scene
// unless given one, so the chooser's reloads need no wiring. Also draws the
// way back to the main menu.

#include <string>

#include "platform/TypeInfo.h"

class Vehicle2D;

class V2DControl : public sy::Component {
  SY_COMPONENT(V2DControl)
 public:
  sy::Ref<Vehicle2D> vehicle;
  std::string menuScene = "Menu";

  void update() override;
  void onGUI() override;
  void BackToMenu();

  // The "Menu" button's rectangle on a screen `screenWidth` pixels wide.
  static sy::Rect menuRect(int screenWidth);
  Vehicle2D* driven();

 private:
  bool throttling_ = false;
};

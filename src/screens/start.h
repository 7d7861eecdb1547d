#pragma once
// The classic bikes' title screen: one "START" button, a quarter of the way
// in from the top-left, that opens the course list "LEVELS".

#include "platform/TypeInfo.h"

class start : public sy::Component {
  SY_COMPONENT(start)
 public:
  void onGUI() override;
  // The button's rectangle (GUI pixels, integer divisions of the screen size).
  static sy::Rect buttonRect(int W, int H);
};

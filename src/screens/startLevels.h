#pragma once
// The classic bikes' course list ("LEVELS"): one button per course leading
// to "LEVEL" + its number, each with its caption under it, a "BACK" button to
// the title screen "START" and a "MENU" button to the main menu. Every
// course is open: the classic bikes keep no stored progress. Laid out from
// the screen size, so it fits any width and height.

#include <string>
#include <vector>

#include "platform/TypeInfo.h"

class startLevels : public sy::Component {
  SY_COMPONENT(startLevels)
 public:
  std::vector<std::string> captions;  // one per course, in order

  void onGUI() override;

  // Button of course i (0-based) of n, GUI pixels on a W x H screen.
  static sy::Rect courseRect(int i, int n, int W, int H);
  static sy::Rect backRect(int W, int H);
  static sy::Rect menuRect(int W, int H);
  // Opens course i (0-based): "LEVEL" + (i + 1), at time scale 1.
  static void play(int i);
};

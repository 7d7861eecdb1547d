#pragma once
// The bike tour's course list: a card for each of its courses, open ones
// start the course, locked ones show a padlock and do nothing. Progress is
// the bike tour's own stored key; course 1 is always open.

#include <string>

#include "platform/Gui.h"
#include "platform/TypeInfo.h"

class BikeTourList : public sy::Component {
  SY_COMPONENT(BikeTourList)
 public:
  sy::GuiStyle cardStyle;
  sy::GuiStyle lockedStyle;
  sy::GuiStyle titleStyle;
  // Where back leads.
  std::string backScene = "BikeGarage";

  void onGUI() override;

  // Courses opened by the stored progress (at least 1, at most all).
  static int openCourses(int storedUnlocked);
  // Card n's rectangle (1-based) on a W x H screen, two rows of three.
  static sy::Rect cardRect(int n, int screenW, int screenH);
  // The press of card n: loads the course when it is open.
  void choose(int n);
};

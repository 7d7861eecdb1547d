#pragma once
// The ghost's row on the settings screen: "Ghost of your best run" and a
// button that turns it on or off (stored, see GhostCar). Drawn in the middle
// of the page, between the home and sound buttons.

#include "platform/Gui.h"
#include "platform/TypeInfo.h"

class GhostSwitch : public sy::Component {
  SY_COMPONENT(GhostSwitch)
 public:
  void onGUI() override;

  // The caption and the button, pixels from the top-left of a W x H screen.
  static sy::Rect captionRect(int screenW, int screenH);
  static sy::Rect buttonRect(int screenW, int screenH);
  // Turns the stored switch over; returns the new state.
  static bool toggle();
};

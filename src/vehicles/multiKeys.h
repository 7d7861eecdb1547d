#pragma once
// Keyboard and mouse for the touch-driven classic courses, so they can be
// ridden at a desk: it raises the same class-wide flags the touch scanners
// and tilt buttons do. "up" rides, "down" brakes (one frame per press),
// "left" leans back and "right" forward; the mouse acts as one more finger
// on the touch buttons (a press that begins on one holds it until release).
// Sits after the scanners in scene order, since they clear the flags
// whenever no finger is on the screen.

#include <string>

#include "platform/TypeInfo.h"

class multiKeys : public sy::Component {
  SY_COMPONENT(multiKeys)
 public:
  std::string bike = "bikemove";  // whose flags: "bikemove" (multi) or "newbike1" (multipletouch)

  void update() override;

 private:
  void mouseAsFinger();
  bool mouseThrottle_ = false, mouseBack_ = false, mouseForward_ = false;
};

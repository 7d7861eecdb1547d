#pragma once
// The finish and course buttons of the mesh-aligned bikes (newbike,
// newbikecopy, newbike1), which have none of their own: on the bike's root
// it does what bikemove does for itself. The "Time" and "speed" texts, a
// fall below y -15 freezing the course behind "Reset", the "Finish" trigger
// (once per passage) raising bikemove.levecompletecheck and freezing the
// course behind "NEXT LEVEL", and the "HOME" and "LEVELS" buttons, all at
// bikemove's places. Sharing bikemove's counter keeps "NEXT LEVEL" moving
// through the courses in order whichever bike a course has.
//
// With `courseRules` off it only keeps the two texts: bikemove_3 counts its
// time but writes no texts, and its course shows them all the same.

#include "platform/ScreenText.h"
#include "platform/TypeInfo.h"

class newbikeFinish : public sy::Component {
  SY_COMPONENT(newbikeFinish)
 public:
  sy::Ref<sy::ScreenText> tex, speedtext;
  float timer = 0;
  float fallHeight = -15;
  bool levelfail = false, isfinish = false, nextlevel = false;
  bool courseRules = true;

  void start() override;
  void update() override;
  void onGUI() override;
  void onTriggerEnter(sy::Collider& other) override;
};

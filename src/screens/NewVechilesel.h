#pragma once
// The main menu's truck display: arrows slide the strip "bikes" of the five
// trucks in steps of 40 (local x 0 .. -160); a locked truck shows the lock
// marker and its own caption. A press during a slide does nothing, so the
// strip always rests on a truck.

#include "platform/TypeInfo.h"

class NewVechilesel : public sy::Component {
  SY_COMPONENT(NewVechilesel)
 public:
  sy::Ref<sy::GameObject> Lock;
  sy::Ref<sy::GameObject> Lock2text, Lock3text, Lock4text, Lock5text;

  void start() override;
  void RightArrow();
  void LeftArrow();

 private:
  void slide(int dir);
  // Shows the lock and caption of truck `k` (1..5) when it is locked; hides the rest.
  void showLock(int k);
};

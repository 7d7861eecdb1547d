#pragma once
// A pause overlay of two groups: the pause button group (`Pausemenu`, shown
// while playing) and the resume panel (`ResumeMenuParent`, shown while
// paused). Its buttons pass their own name to OnButtonClick; Escape (or a
// pad's Start) toggles. Leaving by "Retry" or "Home" restores the time scale,
// so the next scene never starts frozen; "Retry" starts a new run, from the
// start line and on a fresh clock. One pause system per scene: truck courses keep the
// truck's own pause panel instead.

#include <string>

#include "platform/TypeInfo.h"

class pausemenu : public sy::Component {
  SY_COMPONENT(pausemenu)
 public:
  sy::Ref<sy::GameObject> ResumeMenuParent;
  sy::Ref<sy::GameObject> Pausemenu;

  void start() override;
  void update() override;
  // "Pause", "Resume", "Retry", "Home", "More"; any other name does nothing.
  void OnButtonClick(std::string ButtonName);

 private:
  void show(bool paused);
};

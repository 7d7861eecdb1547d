#pragma once
// The loading screen's animation: the spinner turns 3 degrees a frame, the
// backdrop `bg` fades in, and the 3D caption cycles "Loading.", "Loading..",
// "Loading..." (never more than three dots).

#include <string>

#include "platform/Text3D.h"
#include "platform/TypeInfo.h"

class loadRotater : public sy::Component {
  SY_COMPONENT(loadRotater)
 public:
  sy::Ref<sy::GameObject> bg;
  sy::Ref<sy::Text3D> loadingTxt;

  void awake() override;
  void update() override;
  void loadingprogress();

  // The caption after one more step.
  static std::string nextCaption(const std::string& caption);
};

#pragma once
// A screen image that acts as a button: a press inside its screen rectangle
// (pointer button 0 going down) sends `message` to `target`, as scene-bound
// buttons do, with `argument` as its text argument when one is given
// (OnButtonClick("Retry")). Only while the image is drawn (enabled, on an
// active object).

#include <string>

#include "platform/TypeInfo.h"

class ImageButton : public sy::Component {
  SY_COMPONENT(ImageButton)
 public:
  sy::Ref<sy::GameObject> target;  // this object when empty
  std::string message;
  std::string argument;
  int presses = 0;

  void update() override;
};

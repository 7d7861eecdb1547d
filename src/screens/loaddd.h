#pragma once
// The loading screen's full-screen background: the image of the object
// "Loading" covers the whole screen.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class loaddd : public sy::Component {
  SY_COMPONENT(loaddd)
 public:
  sy::Ref<sy::ScreenImage> menuBg;
  void start() override;
};

#pragma once
// The orbit camera that turns only while the secondary (right) button is
// held, so taps and drags of the primary button stay free for the screen.

#include "cameras/AngarCamera.h"

class WorkShopCamera : public AngarCamera {
  SY_COMPONENT(WorkShopCamera)
 protected:
  void checkInput() override;
};

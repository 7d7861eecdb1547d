/*
 * Latches the rotation flag on the press of mouse button 1 and clears it on release, so it holds
 * across the frames between.
 */
#include "cameras/WorkShopCamera.h"

#include "platform/Input.h"

void WorkShopCamera::checkInput() {
  if (sy::Input::getMouseButtonDown(1)) IsInRotationMode = true;
  // Tested after the press, so a click that begins and ends within one frame leaves rotation off.
  if (sy::Input::getMouseButtonUp(1)) IsInRotationMode = false;
}

SY_REGISTER_DERIVED(WorkShopCamera, AngarCamera) {
  t.field("target", &WorkShopCamera::target)
      .field("distance", &WorkShopCamera::distance)
      .field("xSpeed", &WorkShopCamera::xSpeed)
      .field("ySpeed", &WorkShopCamera::ySpeed)
      .field("yMinLimit", &WorkShopCamera::yMinLimit)
      .field("yMaxLimit", &WorkShopCamera::yMaxLimit)
      .field("distanceMin", &WorkShopCamera::distanceMin)
      .field("distanceMax", &WorkShopCamera::distanceMax)
      .field("IsInRotationMode", &WorkShopCamera::IsInRotationMode);
}

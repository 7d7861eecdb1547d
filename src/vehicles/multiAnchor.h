#pragma once
// Keeps an on-screen control's collider under its picture. The touch
// scanners and the pointer cast rays from the main camera, so each control
// ("btn1", "Accelarate", the tilt and brake buttons ...) is a small box in
// front of the camera, placed every frame where the ray through its screen
// image's rectangle meets it, and sized to cover that rectangle. This holds
// on every screen size and while the camera follows the bike.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class multiAnchor : public sy::Component {
  SY_COMPONENT(multiAnchor)
 public:
  sy::Ref<sy::ScreenImage> image;
  float distance = 4.0f;  // in front of the camera, well past its near plane
  // When above 0, the picture is made a square of this share of the screen
  // width (at most of a 16:9 screen's width of the same height) on the first
  // frame, so the controls keep their size on any screen.
  float sizeByWidth = 0;

  void start() override;
  void lateUpdate() override { place(); }
  void place();
};

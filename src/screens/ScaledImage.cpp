#include "screens/ScaledImage.h"

#include "core/ScreenLayout.h"

void ScaledImage::start() {
  if (auto* img = gameObject().getComponent<sy::ScreenImage>()) ScreenLayout::sizeToScreenWidth(*img);
}

SY_REGISTER(ScaledImage) {}

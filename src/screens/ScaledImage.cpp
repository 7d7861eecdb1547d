/*
 * Sizes the screen image on its own object once, at start; without such an image it does nothing.
 */
#include "screens/ScaledImage.h"

#include "core/ScreenLayout.h"

void ScaledImage::start() {
  sy::ScreenImage* img = gameObject().getComponent<sy::ScreenImage>();
  if (!img) return;
  if (fill)
    ScreenLayout::fillScreen(*img, false);
  else
    ScreenLayout::sizeToScreenWidth(*img);
}

SY_REGISTER(ScaledImage) { t.field("fill", &ScaledImage::fill); }

/*
 * Finds the background image and stretches it, leaving the screen alone when the object is
 * missing.
 */
#include "screens/loaddd.h"

#include "core/ScreenLayout.h"

void loaddd::start() {
  sy::ScreenImage* img = ScreenLayout::imageNamed("Loading");
  menuBg.reset(img);
  if (img) ScreenLayout::fillScreen(*img, false);
}

SY_REGISTER(loaddd) { t.field("menuBg", &loaddd::menuBg); }

/*
 * Places the help screen's close button from the screen size, read once in start().
 */
#include "screens/helpPop.h"

#include "core/ScreenLayout.h"
#include "platform/Engine.h"

sy::Rect helpPop::closeInset(int w, int h) {
  // Integer division drops the fraction: a width of 1280 gives a side of 51, not 51.2.
  const float side = static_cast<float>(w / 25);
  return {static_cast<float>(w) / 2.2f, static_cast<float>(h) / 2.8f, side, side};
}

void helpPop::start() {
  sy::ScreenImage* img = ScreenLayout::imageNamed("helpClose");
  helpClose.reset(img);
  if (img) img->pixelInset = closeInset(sy::Screen::width(), sy::Screen::height());
}

SY_REGISTER(helpPop) { t.field("helpClose", &helpPop::helpClose); }

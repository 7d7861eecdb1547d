#include "screens/ScaledText.h"

#include <algorithm>
#include <cmath>

#include "core/ScreenLayout.h"
#include "platform/Engine.h"
#include "platform/ScreenText.h"

int ScaledText::scaledSize(int designSize, int screenW) {
  const float k = static_cast<float>(screenW) / ScreenLayout::kPageRes;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(designSize) * k)));
}

void ScaledText::start() {
  sy::ScreenText* t = gameObject().getComponent<sy::ScreenText>();
  if (!t) return;
  // By the landscape area's width: in that frame it is the frame's own width;
  // on the whole screen it is the short side's share of the 1280 x 720 page,
  // so a corner caption neither swells at 21:9 nor overflows in portrait.
  const int w = static_cast<int>(sy::ScreenArea::of(sy::ScreenFrame::Landscape).width);
  t->fontSize = scaledSize(t->effectiveFontSize(), w);
  const float k = static_cast<float>(w) / ScreenLayout::kPageRes;
  t->pixelOffset = {t->pixelOffset.x * k, t->pixelOffset.y * k};
}

SY_REGISTER(ScaledText) {}

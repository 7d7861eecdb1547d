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
  const int w = static_cast<int>(sy::ScreenArea::of(t->frame).width);
  t->fontSize = scaledSize(t->effectiveFontSize(), w);
  const float k = static_cast<float>(w) / ScreenLayout::kPageRes;
  t->pixelOffset = {t->pixelOffset.x * k, t->pixelOffset.y * k};
}

SY_REGISTER(ScaledText) {}

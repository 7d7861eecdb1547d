#pragma once
// A screen text authored for the 1280 x 720 design page: its font size and
// pixel offset follow the width of the window's landscape area (as the
// images in that frame do): min(W / 1280, H / 720) of the authored size.

#include "platform/TypeInfo.h"

class ScaledText : public sy::Component {
  SY_COMPONENT(ScaledText)
 public:
  void start() override;
  // The font size of text authored at `designSize` on a screen `screenW` wide (at least 1).
  static int scaledSize(int designSize, int screenW);
};

#pragma once
// A screen text authored for the 1280-pixel design page: its font size and
// pixel offset follow the width of its frame (screen or landscape area), as
// the images around it do.

#include "platform/TypeInfo.h"

class ScaledText : public sy::Component {
  SY_COMPONENT(ScaledText)
 public:
  void start() override;
  // The font size of text authored at `designSize` on a screen `screenW` wide (at least 1).
  static int scaledSize(int designSize, int screenW);
};

#pragma once
// A decorative screen image that keeps its share of the screen width, like
// the screen's own images (for pictures the screen component does not size).
// With `fill` it covers the whole screen instead (backdrops).

#include "platform/TypeInfo.h"

class ScaledImage : public sy::Component {
  SY_COMPONENT(ScaledImage)
 public:
  bool fill = false;
  void start() override;
};

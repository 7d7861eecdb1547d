#pragma once
// TrackFill with the tweening service's default easing.

#include "course/TrackFill.h"

class TrackFill2 : public TrackFill {
  SY_COMPONENT(TrackFill2)
 protected:
  const char* easing() const override { return ""; }
};

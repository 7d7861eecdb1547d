#pragma once
// Sizes the promotion image "promo" once, on the first frame: half the
// screen width wide and a quarter of it high, from its anchor point.

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class promoAllignment : public sy::Component {
  SY_COMPONENT(promoAllignment)
 public:
  sy::Ref<sy::ScreenImage> promoAd;

  void start() override;
};

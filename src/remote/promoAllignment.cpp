#include "remote/promoAllignment.h"

#include "platform/Engine.h"
#include "platform/Log.h"

void promoAllignment::start() {
  sy::GameObject* promo = sy::Engine::get().find("promo");
  sy::ScreenImage* image = promo ? promo->getComponent<sy::ScreenImage>() : nullptr;
  if (!image) {
    sy::log::error("promoAllignment on '" + name() + "': no scene object 'promo' with a screen image");
    return;
  }
  promoAd.reset(image);
  // Half the width of the frame the promotion lives in (the menu's landscape area).
  const int w = static_cast<int>(promoAd->frameRect().width);
  promoAd->pixelInset = sy::Rect(0, 0, static_cast<float>(w / 2), static_cast<float>(w / 4));
}

SY_REGISTER(promoAllignment) { t.field("promoAd", &promoAllignment::promoAd); }

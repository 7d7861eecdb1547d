#include "remote/mGamesStrip.h"

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"

void mGamesStrip::start() {
  imgcompp.reset(sy::Engine::get().find("imageComp"));
  if (!imgcompp) sy::log::error("mGamesStrip on '" + name() + "': no scene object 'imageComp'");
  startRoutine(LoadImage());
}

sy::Routine mGamesStrip::LoadImage() {
  icon = sy::Texture::create(100, 100);
  sy::HttpRequest request = sy::Http::getImage(gameImg);
  const sy::HttpResponse& response = co_await request;
  if (!response.ok()) {
    sy::log::warning("more-games strip icon of " + sy::Http::loggable(gameName, 200) + " not shown: " + response.error);
    co_return;
  }
  icon->setImage(response.image);
  if (sy::ScreenImage* image = gameObject().getComponent<sy::ScreenImage>())
    image->texture = icon;
  else
    sy::log::error("mGamesStrip on '" + name() + "': no screen image to show the icon on");
}

SY_REGISTER(mGamesStrip) {
  t.field("gameImg", &mGamesStrip::gameImg)
      .field("gameName", &mGamesStrip::gameName)
      .field("gameDes", &mGamesStrip::gameDes)
      .field("gameLinkTo", &mGamesStrip::gameLinkTo)
      .field("imgcompp", &mGamesStrip::imgcompp)
      .routine("LoadImage", &mGamesStrip::LoadImage);
}

/*
 * Works out the full address of one game's icon, downloads it and, on success, puts it on the
 * object's screen image. start looks up the scene object and then runs LoadImage, which gets its
 * address from iconUrl.
 */
#include "remote/mGamesStrip.h"

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "remote/loadMoreGames.h"

std::string mGamesStrip::iconUrl() const {
  if (gameImg.empty() || gameImg.find("://") != std::string::npos) return gameImg;
  std::string base = loadMoreGames::moreGamesURL;
  // The query and fragment go first, because a '/' inside them would mislead the search for the
  // last path slash.
  base = base.substr(0, base.find_first_of("?#"));
  size_t host = base.find("://");
  if (host == std::string::npos) return gameImg;  // no usable list URL: refused as it stands
  size_t slash = base.rfind('/');
  // With no path after the host, the last '/' is the second one of "://", at host + 2. A slash is
  // then added so that the host name is not cut off.
  if (slash < host + 3) {
    base += '/';
    slash = base.size() - 1;
  }
  // Leading slashes are dropped, so "/icons/truck.png" beside a list at "dir/list.xml" becomes
  // "dir/icons/truck.png".
  size_t from = gameImg.find_first_not_of('/');
  return base.substr(0, slash + 1) + (from == std::string::npos ? std::string() : gameImg.substr(from));
}

void mGamesStrip::start() {
  imgcompp.reset(sy::Engine::get().find("imageComp"));
  if (!imgcompp) sy::log::error("mGamesStrip on '" + name() + "': no scene object 'imageComp'");
  startRoutine(LoadImage());
}

sy::Routine mGamesStrip::LoadImage() {
  // The blank texture is not put on the screen image until the download succeeds, so a failure
  // leaves the scene's picture showing.
  icon = sy::Texture::create(100, 100);
  sy::HttpRequest request = sy::Http::getImage(iconUrl());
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

/*
 * Fetches the list, takes the first game's icon and link from it, then downloads the icon and puts
 * it on this object's screen image. start runs readList, which starts LoadImage only if applyList
 * accepted the text, since LoadImage reads its address from the class-wide gameimgPath. A failure
 * at any step ends the chain with a log line and leaves the picture alone.
 */
#include "remote/loadMoreGames.h"

#include <memory>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "platform/Xml.h"
#include "remote/RemoteUrls.h"

std::string loadMoreGames::moreGamesURL = STUNTYARD_MOREGAMES_URL_VALUE;

void loadMoreGames::start() { startRoutine(readList()); }

sy::Routine loadMoreGames::readList() {
  sy::HttpRequest request = sy::Http::getText(moreGamesURL);
  const sy::HttpResponse& response = co_await request;
  if (!response.ok()) {
    sy::log::warning("ERROR: " + response.error);
    co_return;
  }
  sy::log::debug("Loaded following XML " + sy::Http::loggable(response.body));
  if (!applyList(response.body)) co_return;
  // Started by the name registered in SY_REGISTER, so the two strings must agree.
  startRoutine("LoadImage");
}

bool loadMoreGames::applyList(std::string_view text) {
  sy::xml::Document doc;
  sy::xml::ParseError error;
  if (!doc.parse(text, error)) {
    sy::log::warning("more-games list unreadable at byte " + std::to_string(error.offset) + ": " + error.message);
    return false;
  }
  sy::log::debug(sy::Http::loggable(doc.toString()));
  sy::xml::Node game = doc.select("games/newgame");
  if (!game) {
    sy::log::warning("more-games list has no games/newgame element");
    return false;
  }
  auto icon = game.findAttribute("icon");
  if (!icon) {
    sy::log::warning("more-games list: the first newgame has no attribute 'icon'");
    return false;
  }
  // Nothing is stored until the parse, the element and the icon have all been checked, so a
  // refused list leaves the previous pair intact. A missing linkto, unlike a missing icon, does
  // not refuse the list.
  gameimgPath = *icon;
  gameLinkTo = game.attribute("linkto");
  sy::log::debug("xmlDoc imgPath..." + sy::Http::loggable(gameimgPath, 500) + "...imgLinkTo" +
                 sy::Http::loggable(gameLinkTo, 500));
  return true;
}

sy::Routine loadMoreGames::LoadImage() {
  sy::HttpRequest request = sy::Http::getImage(gameimgPath);
  const sy::HttpResponse& response = co_await request;
  // Logs the flag as it stood before this download's outcome is applied.
  sy::log::debug(std::string("imageIsAvailable ") + (imageIsAvailable ? "true" : "false"));
  // A failed icon keeps the scene's picture rather than showing an empty one.
  if (!response.ok()) {
    sy::log::warning("more-games icon not shown: " + response.error);
    co_return;
  }
  sy::ScreenImage* image = gameObject().getComponent<sy::ScreenImage>();
  if (!image) {
    sy::log::error("loadMoreGames on '" + name() + "': no screen image to show the icon on");
    co_return;
  }
  // Set only once there is both a decoded image and a component to show it on.
  imageIsAvailable = true;
  image->texture = std::make_shared<sy::Texture>(response.image, "moreGamesIcon");
}

SY_REGISTER(loadMoreGames) {
  t.routine("LoadImage", &loadMoreGames::LoadImage).routine("readList", &loadMoreGames::readList);
}
SY_CLASS_FIELD(loadMoreGames, gameimgPath);
SY_CLASS_FIELD(loadMoreGames, gameLinkTo);
SY_CLASS_FIELD(loadMoreGames, imageIsAvailable);
SY_CLASS_FIELD(loadMoreGames, moreGamesURL);

#pragma once
// One game of the hand-made more-games strip: downloads the icon whose URL
// the scene gives and shows it on this object's screen image, at the icon's
// own size. An icon that cannot be fetched or decoded leaves the scene's
// picture in place.
//
// A gameImg without a scheme ("icons/truck.png") lies beside the more-games
// list: it is taken relative to loadMoreGames.moreGamesURL, so scenes need
// not repeat the server that the build settings name.

#include <string>

#include "platform/Image.h"
#include "platform/TypeInfo.h"

class mGamesStrip : public sy::Component {
  SY_COMPONENT(mGamesStrip)
 public:
  std::string gameImg;
  std::string gameName;
  std::string gameDes;
  std::string gameLinkTo;
  sy::Ref<sy::GameObject> imgcompp;  // "imageComp", looked up on the first frame

  void start() override;
  sy::Routine LoadImage();
  // gameImg as fetched.
  std::string iconUrl() const;

  // The texture the icon was loaded into (blank 100 x 100 until then).
  sy::TextureRef icon;
};

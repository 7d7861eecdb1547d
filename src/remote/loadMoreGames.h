#pragma once
// The more-games icon: fetches the short "more games" list from the
// configured URL, takes the first listed game's icon and link, downloads
// the icon and shows it on this object's screen image. Offline, or when the
// list or the icon cannot be used, the screen image keeps its scene texture
// and imageIsAvailable stays false. The list is untrusted: it is logged
// capped and escaped, and its icon URL is only ever fetched (http/https).

#include <string>
#include <string_view>

#include "platform/TypeInfo.h"

class loadMoreGames : public sy::Component {
  SY_COMPONENT(loadMoreGames)
 public:
  static inline std::string gameimgPath;
  static inline std::string gameLinkTo;
  static inline bool imageIsAvailable = false;
  // The list's URL (a build setting; --set can point it at a local server).
  static std::string moreGamesURL;

  void start() override;
  sy::Routine readList();
  sy::Routine LoadImage();

  // Takes the first "games/newgame" of a list into gameimgPath and
  // gameLinkTo, as the routine does; false (nothing changed) when the text
  // is not a list with an icon to fetch.
  static bool applyList(std::string_view text);
};

#pragma once
// The advertising service: interstitial advertisements by placement ("menu",
// "busselection", "levelcomplete", "pause") and the "more games" page.
//
// One running service. Both requests return at once, whether or not anything
// is shown, because every caller goes on with a scene change in the same
// handler. What is shown is the network's business: a real network (Android)
// plugs in through AdNetwork. The desktop build has none: it shows nothing a
// player must dismiss and only logs
//   "interstitial requested: PLACEMENT"   and   "more games requested"
//
// The service owns the start-up scene "gameConfigs": its AdService component
// sets the service up on the first frame and opens the main menu.

#include <memory>
#include <string>
#include <vector>

#include "platform/TypeInfo.h"

namespace sy {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Must not block; a network that has nothing ready simply shows nothing.
  virtual void showInterstitial(const std::string& placement) = 0;
  virtual void showMoreGames() = 0;
};

class Ads {
 public:
  static void showInterstitial(const std::string& placement);
  static void showMoreGames();
  // Null restores the desktop behaviour (log only).
  static void setNetwork(std::unique_ptr<AdNetwork> network);

  // Every request so far, oldest first: placements, and "more games" for the
  // page. Diagnostics and tests; cleared by clearRequests().
  static const std::vector<std::string>& requests();
  static void clearRequests();
};

// Sits in "gameConfigs": opens `nextScene` on its first frame.
class AdService : public Component {
  SY_COMPONENT(AdService)
 public:
  std::string nextScene = "Menu";
  void start() override;
};

}  // namespace sy

/*
 * Records each advertisement request in a bounded list, logs it, and passes it to the installed
 * network if there is one. The component at the end leaves the start-up scene for the next one.
 */
#include "platform/Ads.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace sy {

namespace {
constexpr const char* kMoreGames = "more games";
// Requests kept for diagnostics; old ones go so a long run does not grow it.
constexpr size_t kKeptRequests = 256;

// A function-local static is built at its first use, so calls made during static initialisation
// are in order too.
std::unique_ptr<AdNetwork>& network() {
  static std::unique_ptr<AdNetwork> n;
  return n;
}
std::vector<std::string>& requestLog() {
  static std::vector<std::string> r;
  return r;
}
void note(const std::string& what) {
  auto& r = requestLog();
  // Dropping the oldest entry before adding keeps the list at 256 or fewer: request 257 pushes out
  // request 1.
  if (r.size() >= kKeptRequests) r.erase(r.begin());
  r.push_back(what);
}
}  // namespace

void Ads::showInterstitial(const std::string& placement) {
  note(placement);
  log::debug("interstitial requested: " + placement);
  if (network()) network()->showInterstitial(placement);
}

void Ads::showMoreGames() {
  note(kMoreGames);
  log::debug("more games requested");
  if (network()) network()->showMoreGames();
}

void Ads::setNetwork(std::unique_ptr<AdNetwork> n) { network() = std::move(n); }
const std::vector<std::string>& Ads::requests() { return requestLog(); }
void Ads::clearRequests() { requestLog().clear(); }

void AdService::start() {
  // With an empty name the program stays in the current scene and only the log tells why.
  if (nextScene.empty()) {
    log::error("gameConfigs: no scene to open after start-up");
    return;
  }
  Engine::get().loadScene(nextScene);
}

SY_REGISTER(AdService) { t.field("nextScene", &AdService::nextScene); }

}  // namespace sy

/*
 * Counts presses that land on this object's enabled screen image and asks Ads to show more games;
 * the link is used only for the log line.
 */
#include "remote/moreGamesTap.h"

#include "core/ScreenLayout.h"
#include "platform/Ads.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "remote/LoadXML.h"
#include "remote/loadMoreGames.h"
#include "remote/mGamesStrip.h"

// A strip entry on the same object wins over the icon loader, and the promotion link is the
// fallback.
std::string moreGamesTap::link() const {
  if (const mGamesStrip* entry = gameObject().getComponent<mGamesStrip>()) return entry->gameLinkTo;
  if (gameObject().getComponent<loadMoreGames>()) return loadMoreGames::gameLinkTo;
  return LoadXML::imgLinkTo;
}

void moreGamesTap::update() {
  auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press);
  if (!p) return;
  const sy::ScreenImage* image = gameObject().getComponent<sy::ScreenImage>();
  // The null test comes first, so an object without a screen image ignores presses.
  if (!image || !image->enabled() || !ScreenLayout::hits(image, *p)) return;
  ++taps;
  sy::log::debug("more games: " + sy::Http::loggable(link(), 500));
  sy::Ads::showMoreGames();
}

SY_REGISTER(moreGamesTap) { t.field("taps", &moreGamesTap::taps); }

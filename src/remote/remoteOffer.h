#pragma once
// Shows its object only on pages whose list, in the remote configuration,
// offers `action` (the promotion by default): on "menupage" that is
// LoadXML.MENUfs, on "levelcompletpage" LoadXML.LEVELCOMPLETEfs, and so on
// with LoadXML's page names. Otherwise, and offline, the object is hidden on
// the first frame, before it is drawn and before its children start (so a
// hidden more-games strip downloads nothing).
//
// With `showPromoImage` the object's screen image shows the downloaded
// promotion image, LoadXML.promoImage; without one the object is hidden too.

#include <string>

#include "platform/TypeInfo.h"

class remoteOffer : public sy::Component {
  SY_COMPONENT(remoteOffer)
 public:
  std::string page = "menupage";
  std::string action = "Actionpromo";
  bool showPromoImage = false;

  void start() override;
  // Whether the page's list holds the action now.
  static bool offered(const std::string& page, const std::string& action);
};

/*
 * Decides once, when the object starts, whether it stays active, by looking its action up in the
 * list LoadXML holds for its page. The lists and the promotion image are read as they stand at
 * that moment, so LoadXML must have filled them before; nothing here looks again later.
 */
#include "remote/remoteOffer.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "remote/LoadXML.h"

bool remoteOffer::offered(const std::string& page, const std::string& action) {
  // An unknown page gives a null list, which answers false just as a list without the action does.
  const std::vector<std::string>* list = page == LoadXML::MENU_page            ? &LoadXML::MENUfs
                                         : page == LoadXML::INGAME_page        ? &LoadXML::INGAMEfs
                                         : page == LoadXML::LEVELCOMPLETE_page ? &LoadXML::LEVELCOMPLETEfs
                                         : page == LoadXML::LEVELFAIL_page     ? &LoadXML::LEVELFAILfs
                                                                               : nullptr;
  return list && std::find(list->begin(), list->end(), action) != list->end();
}

void remoteOffer::start() {
  // A wrong page name is only reported here; the lookup below then hides the object.
  if (page != LoadXML::MENU_page && page != LoadXML::INGAME_page && page != LoadXML::LEVELCOMPLETE_page &&
      page != LoadXML::LEVELFAIL_page)
    sy::log::error("remoteOffer on '" + name() + "': no page '" + page + "' (menupage, ingamepage, levelcompletpage, levelfailpage)");
  if (!offered(page, action)) {
    gameObject().setActive(false);
    return;
  }
  if (!showPromoImage) return;
  sy::ScreenImage* image = gameObject().getComponent<sy::ScreenImage>();
  if (!image || !LoadXML::promoImage) {
    if (!image) sy::log::error("remoteOffer on '" + name() + "': no screen image for the promotion");
    gameObject().setActive(false);
    return;
  }
  image->texture = LoadXML::promoImage;
}

SY_REGISTER(remoteOffer) {
  t.field("page", &remoteOffer::page).field("action", &remoteOffer::action).field("showPromoImage", &remoteOffer::showPromoImage);
}

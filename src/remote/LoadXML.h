#pragma once
// The start-up step that reads the remote game configuration: advertising
// identifiers and limits, links to the maker's other games, a promotion
// (image and link) and, for four pages, the actions each is to offer. It
// publishes them in class-wide fields and then hands over to "gameConfigs",
// whatever the network does: a download error, an unreadable document or a
// failed promotion image only cost the remote values.
//
// The document is untrusted. An element, attribute or number that cannot be
// read leaves its field at the start value with a warning; the rest of the
// document still counts. Values are kept as text and never reach a file
// path or a command; only the promotion image URL is fetched (http/https).

#include <string>
#include <string_view>
#include <vector>

#include "platform/Image.h"
#include "platform/TypeInfo.h"

class LoadXML : public sy::Component {
  SY_COMPONENT(LoadXML)
 public:
  // Page lists: the actions each page offers. Only ever appended to.
  static inline std::vector<std::string> MENUfs, INGAMEfs, LEVELCOMPLETEfs, LEVELFAILfs;
  static inline std::string MENU_page = "menupage";
  static inline std::string INGAME_page = "ingamepage";
  static inline std::string LEVELCOMPLETE_page = "levelcompletpage";
  static inline std::string LEVELFAIL_page = "levelfailpage";
  static inline std::string ADMOB_ID, CHARTBOOST_ID, CHARTBOOST_ID2;
  static inline std::string ACTION_Admob = "Actionadmob";
  static inline std::string ACTION_Chart = "Actionchartboost";
  static inline std::string ACTION_Rate = "Actionrate";
  static inline std::string ACTION_Promo = "Actionpromo";
  static inline int AdmobTimer = 60;
  static inline int AdmobMaxReq = 5;
  static inline std::string imgPath, imgLinkTo;
  static inline bool promoRequire = false;
  static inline std::string newgamename, exitGame;
  static inline std::string needBanner = "false";
  static inline std::string moregameLinkNormal, moregamelinkExit;
  static inline sy::TextureRef promoImage;

  // The configuration document's URL (a build setting; --set can point it
  // at a local server).
  static std::string configURL;

  void start() override;

  sy::Routine readConfiguration();
  // Downloads the promotion image, then hands over.
  sy::Routine LoadImage();

  // Appends `actionn` to the list of every page key named.
  static void checkpages(const std::vector<std::string>& keyys, const std::string& actionn);
  // Reads a configuration document into the class-wide fields, as the
  // routine does with a download; false when the document as a whole is
  // unreadable (nothing changed then).
  static bool applyDocument(std::string_view text);
  // The class-wide fields back to their start values (tests).
  static void resetPublished();

 private:
  void handOver();
};

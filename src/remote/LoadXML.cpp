/*
 * Downloads the configuration, copies its values into class-wide fields and loads the next scene.
 * start runs readConfiguration, which passes the text to applyDocument; that reads one element at
 * a time through ElementReader, and checkpages files each action under the pages it names. If a
 * promotion is required, LoadImage runs next and takes over the duty of calling handOver,
 * otherwise readConfiguration calls it. Whichever way the downloads end, handOver is called once.
 */
#include "remote/LoadXML.h"

#include <memory>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Xml.h"
#include "remote/RemoteUrls.h"

std::string LoadXML::configURL = STUNTYARD_CONFIG_URL_VALUE;

namespace {

constexpr const char* kNextScene = "gameConfigs";
constexpr const char* kPrefix = "XML error: remote configuration: ";

std::string quoted(std::string_view s) { return "'" + sy::Http::loggable(s, 200) + "'"; }

// For "menuary_ingameary" the first '_' is at 7, giving "menuary"; the search resumes at 8, finds
// no more and adds the rest, "ingameary". An empty text gives one empty key.
std::vector<std::string> splitKeys(const std::string& showin) {
  // Empty pieces stay: "a__b" names "a", "" and "b".
  std::vector<std::string> keys;
  size_t from = 0;
  for (;;) {
    size_t at = showin.find('_', from);
    keys.push_back(showin.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return keys;
    from = at + 1;
  }
}

// Reads one element's attributes into fields; whatever is missing or
// unreadable keeps its field and is named in a warning.
class ElementReader {
 public:
  // A missing element is reported once here. Callers test the reader and skip its attributes, so
  // they add no warning of their own.
  ElementReader(const sy::xml::Node& root, const char* element) : name_(element), node_(root.child(element)) {
    if (!node_) sy::log::warning(std::string(kPrefix) + "no '" + name_ + "' element; its values keep their start values");
  }
  // True when the element was found; the attribute methods are meant to be called only then.
  explicit operator bool() const { return static_cast<bool>(node_); }

  void text(const char* attribute, std::string& field, const char* fieldName) {
    if (auto v = node_.findAttribute(attribute))
      field = *v;
    else
      missing(attribute, fieldName);
  }
  void integer(const char* attribute, int& field, const char* fieldName) {
    auto v = node_.findAttribute(attribute);
    if (!v) return missing(attribute, fieldName);
    // The field is written only after the whole conversion has succeeded, so the warning can print
    // the value that stays in force.
    if (auto n = sy::xml::parseDecimalInt(*v))
      field = *n;
    else
      sy::log::warning(std::string(kPrefix) + "'" + name_ + "' attribute '" + attribute + "' is " + quoted(*v) +
                       ", not a decimal integer; " + fieldName + " keeps " + std::to_string(field));
  }
  // The page list of `action`; true when it names pages (two characters or more).
  bool pages(const std::string& action) {
    auto v = node_.findAttribute("showin");
    if (!v) {
      sy::log::warning(std::string(kPrefix) + "'" + name_ + "' has no attribute 'showin'; " + action +
                       " goes on no page");
      return false;
    }
    const std::string& showin = *v;
    // A text of fewer than two characters, such as "0", turns the action off without a warning.
    // Longer text returns true even if none of its keys is a known page, because checkpages
    // reports nothing back.
    if (showin.size() < 2) return false;
    LoadXML::checkpages(splitKeys(showin), action);
    return true;
  }

 private:
  void missing(const char* attribute, const char* fieldName) {
    sy::log::warning(std::string(kPrefix) + "'" + name_ + "' has no attribute '" + attribute + "'; " + fieldName +
                     " keeps its start value");
  }
  std::string name_;
  sy::xml::Node node_;
};

}  // namespace

void LoadXML::start() { startRoutine(readConfiguration()); }

void LoadXML::handOver() { sy::Engine::get().loadScene(kNextScene); }

sy::Routine LoadXML::readConfiguration() {
  // The request is a named local so that it lives in the coroutine's frame while the download is
  // awaited.
  sy::HttpRequest request = sy::Http::getText(configURL);
  const sy::HttpResponse& response = co_await request;
  if (!response.ok()) {
    sy::log::warning("XML error: remote configuration not loaded: " + response.error);
    handOver();
    co_return;
  }
  // The result is not needed: after an unreadable document the fields are unchanged and the
  // routine goes on to hand over.
  applyDocument(response.body);
  // promoRequire is class-wide and applyDocument only ever sets it to true, so a value from an
  // earlier document still counts until resetPublished.
  if (promoRequire) {
    // The string must match the name registered in SY_REGISTER. Returning right after it leaves
    // the hand-over to LoadImage; falling through would load the scene before the image arrived.
    startRoutine("LoadImage");
    co_return;
  }
  handOver();
}

sy::Routine LoadXML::LoadImage() {
  sy::HttpRequest request = sy::Http::getImage(imgPath);
  sy::log::debug("loading the promotion image " + sy::Http::loggable(imgPath, 300));
  const sy::HttpResponse& response = co_await request;
  if (!response.ok()) {
    handOver();
    sy::log::warning("promotion image failed to load: " + response.error);
    co_return;
  }
  sy::log::debug("promotion image arrived");
  // Published before the hand-over, so that the field is filled when the next scene is requested.
  promoImage = std::make_shared<sy::Texture>(response.image, "promoImage");
  handOver();
}

// Keys are compared exactly, and unknown or empty ones are ignored. A key given twice appends the
// action twice, as does applying a second document without a reset.
void LoadXML::checkpages(const std::vector<std::string>& keyys, const std::string& actionn) {
  for (const std::string& key : keyys) {
    if (key == "menuary")
      MENUfs.push_back(actionn);
    else if (key == "ingameary")
      INGAMEfs.push_back(actionn);
    else if (key == "levelcompleteary")
      LEVELCOMPLETEfs.push_back(actionn);
    else if (key == "levelfailary")
      LEVELFAILfs.push_back(actionn);
  }
}

// Both checks on the document as a whole come before the first write to a field, which is what
// keeps a refused document from changing anything. After them, elements are independent and a
// missing one does not stop the rest.
bool LoadXML::applyDocument(std::string_view text) {
  sy::xml::Document doc;
  sy::xml::ParseError error;
  if (!doc.parse(text, error)) {
    sy::log::warning(std::string(kPrefix) + "unreadable at byte " + std::to_string(error.offset) + ": " +
                     error.message + "; every value keeps its start value");
    return false;
  }
  // Well-formed XML of another kind would parse too, so the root name is checked as well.
  if (doc.root().name() != "gameconfigs") {
    sy::log::warning(std::string(kPrefix) + "the root element is " + quoted(doc.root().name()) +
                     ", not 'gameconfigs'; every value keeps its start value");
    return false;
  }
  sy::xml::Node root = doc.root();
  // The order of these blocks is the order of the actions in a page list. If all four showin
  // attributes name "menuary", MENUfs receives promo, chartboost, admob and rate, wherever the
  // elements stand in the document.
  if (ElementReader promote(root, "promote"); promote) {
    promote.text("gameswf", imgPath, "imgPath");
    promote.text("linkto", imgLinkTo, "imgLinkTo");
    // This is what makes readConfiguration fetch the image; a promotion with a short or missing
    // showin still sets its path and link but is not downloaded.
    if (promote.pages(ACTION_Promo)) promoRequire = true;
  }
  if (ElementReader chart(root, "chartbooster"); chart) {
    chart.pages(ACTION_Chart);
    chart.text("appid", CHARTBOOST_ID, "CHARTBOOST_ID");
    chart.text("skey", CHARTBOOST_ID2, "CHARTBOOST_ID2");
  }
  if (ElementReader admob(root, "admob"); admob) {
    admob.integer("timegamesecs", AdmobTimer, "AdmobTimer");
    admob.integer("howmany", AdmobMaxReq, "AdmobMaxReq");
    admob.text("needbanner", needBanner, "needBanner");
    admob.text("appid", ADMOB_ID, "ADMOB_ID");
    admob.pages(ACTION_Admob);
  }
  if (ElementReader rating(root, "rating"); rating) rating.pages(ACTION_Rate);
  if (ElementReader newgame(root, "newgame"); newgame) {
    newgame.text("name", newgamename, "newgamename");
    newgame.text("exitgamelink", exitGame, "exitGame");
  }
  if (ElementReader moregame(root, "moregame"); moregame) {
    moregame.text("linkto", moregameLinkNormal, "moregameLinkNormal");
    moregame.text("exitlinkto", moregamelinkExit, "moregamelinkExit");
  }
  return true;
}

// Repeats the initial values from the class declaration, 60 and 5 among them, so a change there
// has to be made here too. The page names, action names and configURL are left alone.
void LoadXML::resetPublished() {
  MENUfs.clear();
  INGAMEfs.clear();
  LEVELCOMPLETEfs.clear();
  LEVELFAILfs.clear();
  ADMOB_ID.clear();
  CHARTBOOST_ID.clear();
  CHARTBOOST_ID2.clear();
  AdmobTimer = 60;
  AdmobMaxReq = 5;
  imgPath.clear();
  imgLinkTo.clear();
  promoRequire = false;
  newgamename.clear();
  exitGame.clear();
  needBanner = "false";
  moregameLinkNormal.clear();
  moregamelinkExit.clear();
  promoImage.reset();
}

SY_REGISTER(LoadXML) {
  t.routine("LoadImage", &LoadXML::LoadImage).routine("readConfiguration", &LoadXML::readConfiguration);
}

SY_CLASS_FIELD(LoadXML, MENUfs);
SY_CLASS_FIELD(LoadXML, INGAMEfs);
SY_CLASS_FIELD(LoadXML, LEVELCOMPLETEfs);
SY_CLASS_FIELD(LoadXML, LEVELFAILfs);
SY_CLASS_FIELD(LoadXML, MENU_page);
SY_CLASS_FIELD(LoadXML, INGAME_page);
SY_CLASS_FIELD(LoadXML, LEVELCOMPLETE_page);
SY_CLASS_FIELD(LoadXML, LEVELFAIL_page);
SY_CLASS_FIELD(LoadXML, ADMOB_ID);
SY_CLASS_FIELD(LoadXML, CHARTBOOST_ID);
SY_CLASS_FIELD(LoadXML, CHARTBOOST_ID2);
SY_CLASS_FIELD(LoadXML, ACTION_Admob);
SY_CLASS_FIELD(LoadXML, ACTION_Chart);
SY_CLASS_FIELD(LoadXML, ACTION_Rate);
SY_CLASS_FIELD(LoadXML, ACTION_Promo);
SY_CLASS_FIELD(LoadXML, AdmobTimer);
SY_CLASS_FIELD(LoadXML, AdmobMaxReq);
SY_CLASS_FIELD(LoadXML, imgPath);
SY_CLASS_FIELD(LoadXML, imgLinkTo);
SY_CLASS_FIELD(LoadXML, promoRequire);
SY_CLASS_FIELD(LoadXML, newgamename);
SY_CLASS_FIELD(LoadXML, exitGame);
SY_CLASS_FIELD(LoadXML, needBanner);
SY_CLASS_FIELD(LoadXML, moregameLinkNormal);
SY_CLASS_FIELD(LoadXML, moregamelinkExit);
SY_CLASS_FIELD(LoadXML, promoImage);
SY_CLASS_FIELD(LoadXML, configURL);

// The start-up configuration reader against a local server: a full document
// fills every field and page list, and every kind of failure still reaches
// "gameConfigs" with the start values kept and one clear warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_support.h"

namespace {

using remotet::RemoteTest;
using Strings = std::vector<std::string>;

// Loads the start-up scene against a local server and compares the static fields of LoadXML with
// what the served document should leave there. boot() sets the address, loads the scene and runs
// frames until the next scene takes over, so the checks after it see the final state. The last two
// tests skip server and scene and call checkpages and applyDocument directly. The fields outlive a
// scene, so every case has to begin from reset values.
class LoadXMLTest : public RemoteTest {
 protected:
  // Starts the first scene on `configUrl` and runs until the hand-over.
  void boot(const std::string& configUrl) {
    // The address must be in place before the scene loads, because the scene's own start-up reads
    // it.
    LoadXML::configURL = configUrl;
    // A failed ASSERT leaves only boot(), not the test that called it, so the checks there still
    // run and may report more failures.
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("RemoteBoot"));
    ASSERT_TRUE(runUntilScene("gameConfigs")) << "stuck in " << sy::Engine::get().sceneName();
  }
  // Being static, it can be put straight into the std::function field of the failure table.
  static void expectStartValues() {
    EXPECT_EQ(LoadXML::AdmobTimer, 60);
    EXPECT_EQ(LoadXML::AdmobMaxReq, 5);
    EXPECT_EQ(LoadXML::needBanner, "false");
    EXPECT_EQ(LoadXML::ADMOB_ID, "");
    EXPECT_EQ(LoadXML::CHARTBOOST_ID, "");
    EXPECT_EQ(LoadXML::imgPath, "");
    EXPECT_FALSE(LoadXML::promoRequire);
    EXPECT_TRUE(LoadXML::MENUfs.empty());
    EXPECT_TRUE(LoadXML::INGAMEfs.empty());
    EXPECT_TRUE(LoadXML::LEVELCOMPLETEfs.empty());
    EXPECT_TRUE(LoadXML::LEVELFAILfs.empty());
    EXPECT_FALSE(LoadXML::promoImage);
  }
};

TEST_F(LoadXMLTest, AFullDocumentFillsEveryFieldAndThePromotionArrivesFirst) {
  sy::log::Capture logged;
  boot(url("gameconfigs.xml"));
  // Pages as the lists name them; "unknownary" and the empty key count for nothing.
  EXPECT_EQ(LoadXML::MENUfs, (Strings{"Actionpromo", "Actionadmob", "Actionadmob"}));
  EXPECT_EQ(LoadXML::INGAMEfs, (Strings{"Actionchartboost"}));
  EXPECT_EQ(LoadXML::LEVELCOMPLETEfs, (Strings{"Actionpromo", "Actionrate"}));
  EXPECT_EQ(LoadXML::LEVELFAILfs, (Strings{"Actionchartboost", "Actionadmob"}));
  // Only the first "promote" counts.
  EXPECT_EQ(LoadXML::imgPath, url("promo.png"));
  EXPECT_EQ(LoadXML::imgLinkTo, "https://example.com/promo?from=stuntyard&page=menu");
  EXPECT_TRUE(LoadXML::promoRequire);
  EXPECT_EQ(LoadXML::CHARTBOOST_ID, "cb-app-17");
  EXPECT_EQ(LoadXML::CHARTBOOST_ID2, "cb-signature-42");
  EXPECT_EQ(LoadXML::AdmobTimer, 90);
  EXPECT_EQ(LoadXML::AdmobMaxReq, 3);
  EXPECT_EQ(LoadXML::needBanner, "true");
  EXPECT_EQ(LoadXML::ADMOB_ID, "ca-app-pub-1234");
  EXPECT_EQ(LoadXML::newgamename, "Stunt Yard Two");
  EXPECT_EQ(LoadXML::exitGame, "https://example.com/exit");
  EXPECT_EQ(LoadXML::moregameLinkNormal, "https://example.com/more");
  EXPECT_EQ(LoadXML::moregamelinkExit, "https://example.com/more-exit");
  // The image was in place when the scene changed.
  ASSERT_TRUE(LoadXML::promoImage);
  EXPECT_EQ(LoadXML::promoImage->width(), 64);
  EXPECT_EQ(LoadXML::promoImage->height(), 32);
  EXPECT_TRUE(logged.contains(sy::log::Level::Debug, "loading the promotion image " + url("promo.png")));
  EXPECT_TRUE(logged.contains(sy::log::Level::Debug, "promotion image arrived"));
  // A complete document must not cause a single warning, or the failure test could not tell its
  // one warning from noise.
  EXPECT_EQ(logged.count(sy::log::Level::Warning), 0u);
  EXPECT_EQ(logged.count(sy::log::Level::Error), 0u);
  // The constants stay as they are.
  EXPECT_EQ(LoadXML::MENU_page, "menupage");
  EXPECT_EQ(LoadXML::LEVELCOMPLETE_page, "levelcompletpage");
  EXPECT_EQ(LoadXML::ACTION_Chart, "Actionchartboost");
}

// A list such as "0" names no page. Without a page for the promotion promoRequire stays false and
// the picture is not even requested, though its path is still stored.
TEST_F(LoadXMLTest, SingleCharacterPageListsOfferNothingAndFetchNoImage) {
  sy::log::Capture logged;
  boot(url("gameconfigs_onechar.xml"));
  EXPECT_TRUE(LoadXML::MENUfs.empty());
  EXPECT_TRUE(LoadXML::INGAMEfs.empty());
  EXPECT_TRUE(LoadXML::LEVELCOMPLETEfs.empty());
  EXPECT_TRUE(LoadXML::LEVELFAILfs.empty());
  EXPECT_FALSE(LoadXML::promoRequire);
  EXPECT_FALSE(LoadXML::promoImage);
  EXPECT_FALSE(logged.containsSubstring("promotion image"));
  // The rest of the document still counts.
  EXPECT_EQ(LoadXML::imgPath, url("promo.png"));
  EXPECT_EQ(LoadXML::AdmobTimer, 90);
  EXPECT_EQ(logged.count(sy::log::Level::Warning), 0u);
}

// Whatever goes wrong, the hand-over must happen, because the game would otherwise stay in its
// first scene. What could be read before or beside the fault is kept.
TEST_F(LoadXMLTest, EveryFailureReachesGameConfigsWithOneClearWarning) {
  struct Case {
    const char* name;
    std::string url;
    std::string warning;               // part of the one warning
    std::function<void()> expectState;  // what the document still set
    // Rows that give no value use this one; only the time-out row shortens it, to 300 ms, so that
    // it ends quickly.
    long totalTimeoutMs = 10000;  // the client's own
  } cases[] = {
      {"closed port", remotet::refusedUrl("gameconfigs.xml"), "XML error: remote configuration not loaded: GET http://",
       expectStartValues},
      {"time-out", url("gameconfigs.xml?delay=3"), "imed out", expectStartValues, 300},
      {"malformed document", url("gameconfigs_malformed.xml"), "unreadable at byte", expectStartValues},
      {"20 MB body", url("gameconfigs.xml?size=20000000&chunked=1"), "body larger than 256 KB", expectStartValues},
      {"a page, not a document", url("gameconfigs.xml?type=image/png"), "unexpected content type", expectStartValues},
      {"no admob element", url("gameconfigs_noadmob.xml"), "no 'admob' element",
       [] {
         EXPECT_EQ(LoadXML::AdmobTimer, 60);
         EXPECT_EQ(LoadXML::AdmobMaxReq, 5);
         EXPECT_EQ(LoadXML::needBanner, "false");
         EXPECT_EQ(LoadXML::ADMOB_ID, "");
         EXPECT_EQ(LoadXML::CHARTBOOST_ID, "cb-app-17");
         EXPECT_EQ(LoadXML::MENUfs, (Strings{"Actionchartboost", "Actionrate"}));
       }},
      {"howmany is five", url("gameconfigs_howmany.xml"), "'howmany' is 'five', not a decimal integer; AdmobMaxReq keeps 5",
       [] {
         EXPECT_EQ(LoadXML::AdmobMaxReq, 5);
         EXPECT_EQ(LoadXML::AdmobTimer, 90);
         EXPECT_EQ(LoadXML::ADMOB_ID, "ca-app-pub-1234");
       }},
      {"image URL with a file scheme", url("gameconfigs_badimage.xml"),
       "promotion image failed to load: GET file:///etc/passwd: only http and https URLs are fetched",
       [] {
         EXPECT_FALSE(LoadXML::promoImage);
         EXPECT_EQ(LoadXML::MENUfs, (Strings{"Actionpromo"}));
         EXPECT_EQ(LoadXML::AdmobTimer, 90);
       }},
      {"truncated PNG", url("gameconfigs_truncated.xml"), "promotion image failed to load: GET http://",
       [] {
         EXPECT_FALSE(LoadXML::promoImage);
         EXPECT_TRUE(LoadXML::promoRequire);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh start: page lists grow by appending, so the actions of the row before
    // would otherwise still be in them. The limit is set afterwards and the capture opened last,
    // so only this row's lines are counted.
    SetUp();
    sy::Http::textLimits().totalTimeoutMs = c.totalTimeoutMs;
    sy::log::Capture logged;
    boot(c.url);
    ASSERT_EQ(logged.count(sy::log::Level::Warning), 1u);
    std::string line;
    for (const auto& l : logged.lines())
      if (l.level == sy::log::Level::Warning) line = l.text;
    EXPECT_NE(line.find(c.warning), std::string::npos) << line;
    // A line break inside the message would split one warning into several log lines.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(logged.count(sy::log::Level::Error), 0u);
    c.expectState();
  }
}

// Loading the scene does not clear the page lists: three menu entries become six and one in-game
// entry becomes two. Code that counts entries must allow for this or call resetPublished() first.
TEST_F(LoadXMLTest, LoadingTheFirstSceneAgainAppendsTheActionsAgain) {
  boot(url("gameconfigs.xml"));
  boot(url("gameconfigs.xml"));
  EXPECT_EQ(LoadXML::MENUfs, (Strings{"Actionpromo", "Actionadmob", "Actionadmob", "Actionpromo", "Actionadmob",
                                      "Actionadmob"}));
  EXPECT_EQ(LoadXML::INGAMEfs.size(), 2u);
}

TEST(LoadXMLPages, KeysAreMatchedExactlyAndEachNamingCounts) {
  LoadXML::resetPublished();
  // Capitals, a trailing space and an empty key match nothing, while the two exact "menuary" keys
  // give two entries.
  LoadXML::checkpages({"menuary", "MENUARY", "menuary ", "", "levelfailary", "menuary"}, "Actionrate");
  EXPECT_EQ(LoadXML::MENUfs, (Strings{"Actionrate", "Actionrate"}));
  EXPECT_EQ(LoadXML::LEVELFAILfs, (Strings{"Actionrate"}));
  EXPECT_TRUE(LoadXML::INGAMEfs.empty());
  LoadXML::resetPublished();
}

// The warning counts show how finely faults are reported: one for each missing element, and for an
// element that is there, one for each attribute missing or unreadable.
TEST(LoadXMLDocument, UnreadableValuesKeepTheirStartValuesOneByOne) {
  struct Case {
    const char* name;
    std::string text;
    bool readable;
    int warnings;
  } cases[] = {
      {"wrong root", "<games><admob timegamesecs=\"1\"/></games>", false, 1},
      {"empty root", "<gameconfigs/>", true, 6},  // one per missing element
      {"attributes missing",
       "<gameconfigs><promote/><chartbooster showin=\"0\"/><admob showin=\"0\"/><rating showin=\"0\"/>"
       "<newgame/><moregame/></gameconfigs>",
       true, 3 + 2 + 4 + 2 + 2},  // rating has its one attribute
      {"numbers out of range",
       "<gameconfigs><admob showin=\"0\" timegamesecs=\"99999999999\" howmany=\"-\" needbanner=\"x\" appid=\"y\"/>"
       "</gameconfigs>",
       true, 5 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadXML::resetPublished();
    sy::log::Capture logged;
    EXPECT_EQ(LoadXML::applyDocument(c.text), c.readable);
    EXPECT_EQ(logged.count(sy::log::Level::Warning), static_cast<size_t>(c.warnings));
    EXPECT_EQ(LoadXML::AdmobTimer, 60);
    EXPECT_EQ(LoadXML::AdmobMaxReq, 5);
  }
  // The lists and values are static, so they are put back for whichever test runs next.
  LoadXML::resetPublished();
}

}  // namespace

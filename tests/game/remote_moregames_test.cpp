// The more-games icon, the strip, the promotion image's size, the page-list
// gate and the "myxml" reader, against a local server.

#include <gtest/gtest.h>

#include <string>

#include "platform/Ads.h"
#include "platform/Input.h"
#include "platform/ScreenImage.h"
#include "remote/moreGamesTap.h"
#include "remote/mGamesStrip.h"
#include "remote/promoAllignment.h"
#include "remote/remoteOffer.h"
#include "remote/savedata.h"
#include "remote_support.h"

namespace {

using remotet::RemoteTest;

// Loads small scenes whose pictures come from a local server, or from an address that refuses, and
// checks which textures end up on the screen. imageOf finds a picture by object name and gives
// null when there is no such object, so callers that read through it rely on the scene having one.
// The offer tests fill the page lists by hand and let the first frame decide what stays visible.
// List address, page lists and promotion picture are static, so tables that load scenes with them
// call SetUp again for each row.
sy::ScreenImage* imageOf(const std::string& name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  return o ? o->getComponent<sy::ScreenImage>() : nullptr;
}

// Remembers the two textures the scene came with, so that a test can tell a replaced picture from
// an untouched one by comparing references.
class MoreGamesTest : public RemoteTest {
 protected:
  // Loads the scene with the list and the strip icon pointed at the server.
  void open(const std::string& listUrl, const std::string& stripIcon) {
    // The list address goes in before the load, as the scene starts from it. The strip's icon can
    // only be set after the load, when the object exists, and before a frame runs.
    loadMoreGames::moreGamesURL = listUrl;
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("MoreGames"));
    sy::GameObject* strip = sy::Engine::get().find("strip1");
    ASSERT_TRUE(strip);
    strip->getComponent<mGamesStrip>()->gameImg = stripIcon;
    iconBefore_ = imageOf("moreGames")->texture;
    stripBefore_ = imageOf("strip1")->texture;
    // Both must be filled: if they were null, finding them unchanged later would prove nothing
    // about the scene's pictures.
    ASSERT_TRUE(iconBefore_ && stripBefore_);
  }
  sy::TextureRef iconBefore_, stripBefore_;
};

TEST_F(MoreGamesTest, TheFirstListedGameIsShownAndTheStripIconTakesItsOwnSize) {
  sy::log::Capture logged;
  open(url("moregames.xml"), url("icon2.png"));
  // The icon can only be asked for once the list has been read, so this waits for two downloads in
  // a row.
  ASSERT_TRUE(runUntil([] { return loadMoreGames::imageIsAvailable; }));
  EXPECT_EQ(loadMoreGames::gameimgPath, url("icon1.png"));
  EXPECT_EQ(loadMoreGames::gameLinkTo, "https://example.com/game-one");
  sy::ScreenImage* icon = imageOf("moreGames");
  ASSERT_NE(icon->texture, iconBefore_);
  // The served icons differ in size, so 40 x 24 tells which of them was put on the object.
  EXPECT_EQ(icon->texture->width(), 40);  // icon1, not icon2
  EXPECT_EQ(icon->texture->height(), 24);
  EXPECT_TRUE(logged.contains(sy::log::Level::Debug, "xmlDoc imgPath..." + url("icon1.png") +
                                                         "...imgLinkTo" + "https://example.com/game-one"));
  EXPECT_TRUE(logged.contains(sy::log::Level::Debug, "imageIsAvailable false"));

  auto* strip = sy::Engine::get().find("strip1")->getComponent<mGamesStrip>();
  // The strip fetches its icon on its own, independent of the list's, so it needs a wait of its
  // own.
  ASSERT_TRUE(runUntil([&] { return imageOf("strip1")->texture == strip->icon; }));
  EXPECT_EQ(strip->icon->width(), 16);  // no longer the blank 100 x 100
  EXPECT_EQ(strip->icon->height(), 16);
  EXPECT_EQ(strip->imgcompp.get(), sy::Engine::get().find("imageComp"));
  EXPECT_EQ(logged.count(sy::log::Level::Warning), 0u);
}

// Each row breaks both pictures, some by the address and some by the content. `warning` is a part
// of just one of the two lines expected.
TEST_F(MoreGamesTest, WithoutNetworkOrAUsableIconTheSceneTexturesStay) {
  struct Case {
    const char* name;
    std::string list, stripIcon, warning;
  } cases[] = {
      {"no network", remotet::refusedUrl("moregames.xml"), remotet::refusedUrl("icon2.png"), "ERROR: GET http://"},
      {"truncated icon", url("moregames_noicon.xml"), url("truncated.png"), "more-games icon not shown: GET"},
      {"no such icon", url("moregames_noicon.xml"), url("missing.png"), "HTTP status 404"},
      {"wrong content types", url("moregames.xml?type=image/png"), url("icon2.png?type=text/html"),
       "unexpected content type 'text/html'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sy::log::Capture logged;
    open(c.list, c.stripIcon);
    // When nothing is going to arrive there is no event to wait for, so the downloads are given
    // time to end before the old textures are checked.
    settle();
    EXPECT_FALSE(loadMoreGames::imageIsAvailable);
    // Comparing references is stricter than comparing sizes: a blank replacement of the same size
    // would be noticed.
    EXPECT_EQ(imageOf("moreGames")->texture, iconBefore_);
    EXPECT_EQ(imageOf("strip1")->texture, stripBefore_);
    EXPECT_TRUE(logged.containsSubstring(c.warning));
    EXPECT_EQ(logged.count(sy::log::Level::Warning), 2u);  // the icon and the strip entry, one line each
  }
}

// The body is far longer than a log line may be and carries line breaks followed by text that
// imitates a log entry. It must appear as one shortened line with the breaks written out as
// characters.
TEST_F(MoreGamesTest, ALongCrLfResponseIsLoggedCappedAndEscaped) {
  sy::log::Capture logged;
  open(url("moregames.xml?size=100000"), url("icon2.png"));
  settle();
  std::string loaded;
  for (const auto& l : logged.lines()) {
    EXPECT_EQ(l.text.find('\n'), std::string::npos);
    EXPECT_EQ(l.text.find('\r'), std::string::npos);
    EXPECT_FALSE(l.text.starts_with("[frame"));
    if (l.text.starts_with("Loaded following XML ")) loaded = l.text;
  }
  ASSERT_FALSE(loaded.empty());
  // 2048 is the room for the body itself. The 64 cover the opening words and the closing note, 21
  // and 25 characters here.
  EXPECT_LE(loaded.size(), 2048u + 64u);
  // The doubled backslashes stand for the visible characters \r\n in the log, not for real line
  // breaks.
  EXPECT_NE(loaded.find("forged line\\r\\n[frame 1]"), std::string::npos) << loaded.substr(0, 200);
  EXPECT_TRUE(loaded.ends_with("[... 100000 bytes in all]"));
  EXPECT_FALSE(loadMoreGames::imageIsAvailable);  // not a list: no icon asked for
}

// The width is half the screen's and the height half of that, with fractions dropped: 801 gives
// 400 and then 200. The screen's height plays no part, as the wide 2560 x 1080 row shows with 1280
// x 640.
TEST_F(MoreGamesTest, ThePromotionImageIsSizedFromTheScreenWidth) {
  struct Case {
    int w, h;
    sy::Rect inset;
  } cases[] = {{1280, 720, {0, 0, 640, 320}}, {800, 480, {0, 0, 400, 200}}, {2560, 1080, {0, 0, 1280, 640}},
               {801, 481, {0, 0, 400, 200}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The size is set before the scene loads and its first frame runs, since the sizer takes the
    // width from there.
    sy::Screen::setSize(c.w, c.h);
    loadMoreGames::moreGamesURL = remotet::refusedUrl("moregames.xml");
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("MoreGames"));
    sy::Engine::get().runFrame(1.0f / 60);
    EXPECT_EQ(imageOf("promo")->pixelInset, c.inset);
    auto* sizer = sy::Engine::get().find("promoSizer")->getComponent<promoAllignment>();
    EXPECT_EQ(sizer->promoAd.get(), imageOf("promo"));
  }
}

// Of three entries only two are blanked: the middle one has no text node to overwrite. The third
// shows that the reader goes on after it and does not stop there.
TEST_F(MoreGamesTest, MyxmlEntriesAreBlankedAndAnEmptyOneIsPassedOver) {
  loadMoreGames::moreGamesURL = remotet::refusedUrl("moregames.xml");
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("MoreGames"));
  sy::Engine::get().runFrame(1.0f / 60);
  auto* reader = sy::Engine::get().find("reader")->getComponent<savedata>();
  EXPECT_EQ(reader->entriesBlanked, 2);
  auto games = reader->document.root().children("game");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].text(), "none");
  EXPECT_TRUE(games[1].firstChild().empty());
  EXPECT_EQ(games[2].text(), "none");  // after the empty entry, still blanked
}

class OfferTest : public RemoteTest {};

TEST_F(OfferTest, PageListsDecideWhatTheMenuShows) {
  // One picture serves all rows, so the check further down can ask for this very texture and not
  // just one like it.
  auto promoPicture = std::make_shared<sy::Texture>(sy::Image::filled(8, 4, sy::Color::white()), "promoImage");
  // The strip needs only "Actionpromo" in the menu list; the promotion needs its picture too. An
  // entry for another page does not help either of them.
  struct Case {
    const char* name;
    std::vector<std::string> menu, levelcomplete;
    bool image;
    bool promoShown, stripShown;
  } cases[] = {
      {"offline", {}, {}, false, false, false},
      {"promotion on the menu", {"Actionadmob", "Actionpromo"}, {}, true, true, true},
      {"promotion without its picture", {"Actionpromo"}, {}, false, false, true},
      {"promotion elsewhere only", {"Actionrate"}, {"Actionpromo"}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoadXML::MENUfs = c.menu;
    LoadXML::LEVELCOMPLETEfs = c.levelcomplete;
    // Nothing is assigned in the other rows. The row without a picture follows one that had it, so
    // it depends on SetUp having cleared the field.
    if (c.image) LoadXML::promoImage = promoPicture;
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("Offers"));
    sy::Engine::get().runFrame(1.0f / 60);
    // An object that is not offered can no longer be found by name after the first frame.
    EXPECT_EQ(sy::Engine::get().find("promo") != nullptr, c.promoShown);
    EXPECT_EQ(sy::Engine::get().find("stripIcon") != nullptr, c.stripShown);
    if (c.promoShown) {
      EXPECT_EQ(imageOf("promo")->texture, promoPicture);
    }
    EXPECT_EQ(remoteOffer::offered("levelcompletpage", "Actionpromo"), !c.levelcomplete.empty());
  }
  EXPECT_FALSE(remoteOffer::offered("no such page", "Actionpromo"));
}

TEST_F(OfferTest, APageNameTheConfigurationDoesNotKnowIsAnErrorAndHides) {
  // The action is on the menu list, so the object can only be hidden because of the page name:
  // "menuPage" differs from "menupage" by one capital.
  LoadXML::MENUfs = {"Actionpromo"};
  sy::log::Capture logged;
  sy::GameObject* o = sy::Engine::get().createObject("typo");
  o->addComponent<remoteOffer>()->page = "menuPage";
  sy::Engine::get().runFrame(1.0f / 60);
  // The second frame shows that the error is reported once and not again in every frame.
  sy::Engine::get().runFrame(1.0f / 60);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(logged.containsSubstring("remoteOffer on 'typo': no page 'menuPage'"));
  EXPECT_EQ(logged.count(sy::log::Level::Error), 1u);
}

TEST_F(OfferTest, ATapOnThePromotionOpensTheMoreGamesPageAndLogsItsLink) {
  LoadXML::MENUfs = {"Actionpromo"};
  // The link comes from a downloaded document, so it is given line breaks here to see that they
  // are escaped in the log.
  LoadXML::imgLinkTo = "https://example.com/promo\r\n[frame 1] error: forged";
  LoadXML::promoImage = std::make_shared<sy::Texture>(sy::Image::filled(8, 4, sy::Color::white()), "promoImage");
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("Offers"));
  sy::Engine::get().runFrame(1.0f / 60);
  // Requests made while the scene was starting must not be mistaken for the result of a tap.
  sy::Ads::clearRequests();
  sy::log::Capture logged;
  // Press and release go into separate frames, so each is handled before the other is queued.
  auto tap = [](sy::Vec2 p) {
    for (auto type : {sy::InputEvent::Type::PointerDown, sy::InputEvent::Type::PointerUp}) {
      sy::InputEvent ev;
      ev.type = type;
      ev.position = p;
      sy::Input::queue(ev);
      sy::Engine::get().runFrame(1.0f / 60);
    }
  };
  tap({5, 5});  // beside it
  EXPECT_TRUE(sy::Ads::requests().empty());
  // The target is read from the picture's place on the screen after a frame has run, so the test
  // does not depend on fixed coordinates.
  tap(imageOf("promo")->screenRect().center());
  EXPECT_EQ(sy::Ads::requests(), (std::vector<std::string>{"more games"}));
  EXPECT_EQ(sy::Engine::get().find("promo")->getComponent<moreGamesTap>()->taps, 1);
  EXPECT_TRUE(logged.contains(sy::log::Level::Debug, "more games: https://example.com/promo\\r\\n[frame 1] error: forged"));
}

}  // namespace

namespace {

// An icon name without a scheme replaces everything after the last slash of the list's path, and
// query and fragment are dropped first: ".../a/b/list.xml?x=1#y" with "icons/t.png" gives
// ".../a/b/icons/t.png". A bare host gets exactly one slash. With no list address the name stays
// as it is, and an empty name stays empty.
TEST(MGamesStripUrl, IconsWithoutASchemeLieBesideTheList) {
  struct Case {
    const char* list;
    const char* icon;
    const char* expect;
  } cases[] = {
      {"http://127.0.0.1:8765/moregames.xml", "icon1.png", "http://127.0.0.1:8765/icon1.png"},
      {"https://example.com/a/b/list.xml?x=1#y", "icons/t.png", "https://example.com/a/b/icons/t.png"},
      {"http://127.0.0.1:8765", "/icon1.png", "http://127.0.0.1:8765/icon1.png"},
      {"http://127.0.0.1:8765/moregames.xml", "https://cdn.example.com/i.png", "https://cdn.example.com/i.png"},
      {"http://127.0.0.1:8765/moregames.xml", "file:///etc/passwd", "file:///etc/passwd"},  // refused when fetched
      {"", "icon1.png", "icon1.png"},
      {"http://127.0.0.1:8765/moregames.xml", "", ""},
  };
  // The address is static and shared with the other tests, so it is put back at the end.
  std::string saved = loadMoreGames::moreGamesURL;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " + " + c.icon);
    loadMoreGames::moreGamesURL = c.list;
    // No scene or object is needed, because iconUrl() works from gameImg and the list address
    // alone.
    mGamesStrip s;
    s.gameImg = c.icon;
    EXPECT_EQ(s.iconUrl(), c.expect);
  }
  loadMoreGames::moreGamesURL = saved;
}

}  // namespace

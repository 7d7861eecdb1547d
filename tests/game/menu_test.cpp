// The main menu, the start-up scene and the loading screens as shipped:
// first-run defaults, the play buttons and the menu's own buttons, the
// loading screen's target rules and animation.

#include <gtest/gtest.h>

#include "core/Progress.h"
#include "menus_support.h"
#include "platform/Log.h"
#include "platform/Text3D.h"
#include "screens/Loading.h"
#include "screens/SceneLink.h"
#include "screens/loadRotater.h"

using menutest::MenuTest;
using sy::Engine;
using sy::Settings;

TEST_F(MenuTest, StartUpSceneOpensTheMenuWhichWritesFirstRunDefaults) {
  ship({"gameConfigs", "Menu"});
  ASSERT_TRUE(Engine::get().loadSceneNow("gameConfigs"));
  frames(3);
  EXPECT_EQ(scene(), "Menu");
  EXPECT_EQ(Settings::getInt("Score"), 0);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 1);
  for (const char* k : {"bike1data", "bike2data", "bike3data", "bike4data"}) EXPECT_EQ(Settings::getString(k), "false") << k;
  // The defaults are written in this order (the store lists keys sorted, so
  // the order shows in which keys exist after each write; check presence only).
  EXPECT_TRUE(Settings::hasKey("Score"));
}

TEST_F(MenuTest, MenuNeverResetsStoredProgress) {
  ship({"Menu"});
  Settings::setInt("Score", 4200);
  Settings::setInt("LevelsUnlocked", 5);
  Settings::setString("bike1data", "true");
  for (int visit = 0; visit < 3; ++visit) {
    open("Menu");
    frames(1);
  }
  EXPECT_EQ(Settings::getInt("Score"), 4200);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 5);
  EXPECT_EQ(Settings::getString("bike1data"), "true");
  EXPECT_EQ(Settings::getString("bike2data"), "false");
}

// Each play button: the "menu" advertisement first, then the loading screen
// with its target, which it opens on its first frame.
struct PlayCase {
  const char* button;
  const char* target;
};
class MenuPlay : public MenuTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MenuPlay, AdvertisesThenLoadsThroughTheLoadingScreen) {
  ship({"Menu", "LoadingScene"});
  stubs({"SelectLevel", "MainScene_Stunts"});
  open("Menu");
  pointer(sy::InputEvent::Type::PointerDown, camtest::centreOf(GetParam().button));
  frames(1);
  ASSERT_EQ(sy::Ads::requests().size(), 1u);
  EXPECT_EQ(sy::Ads::requests()[0], "menu");
  EXPECT_EQ(Loading::levelName, GetParam().target);
  EXPECT_EQ(scene(), "LoadingScene");
  frames(1);
  EXPECT_EQ(scene(), GetParam().target);
}
INSTANTIATE_TEST_SUITE_P(Buttons, MenuPlay,
                         ::testing::Values(PlayCase{"PlayCareer", "SelectLevel"}, PlayCase{"PlayFree", "MainScene_Stunts"}),
                         [](const auto& i) { return std::string(i.param.button); });

// The menu's own buttons are SceneLinks: each opens its screen, directly or
// through the loading screen.
TEST_F(MenuTest, EveryMenuButtonReachesItsScreen) {
  ship({"Menu", "LoadingScene"});
  struct Case {
    const char* button;
    const char* target;
  } cases[] = {{"TruckTour", "TruckLevels"}, {"BikeTour", "BikeGarage"},      {"CourseList", "LevelList"},
               {"ClassicBikes", "START"},    {"Showcase", "SideViewShowcase"}, {"SettingsBtn", "Settings"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    stub(c.target);
    open("Menu");
    press(c.button);
    frames(3);
    EXPECT_EQ(scene(), c.target);
  }
}

TEST_F(MenuTest, AButtonToAScreenNotBuiltYetLogsAndStays) {
  ship({"Menu", "LoadingScene"});
  open("Menu");
  sy::log::Capture cap;
  press("Showcase");
  frames(3);
  EXPECT_EQ(scene(), "Menu");
  EXPECT_TRUE(cap.containsSubstring("there is no scene 'SideViewShowcase'"));
  EXPECT_EQ(Loading::levelName, "") << "a failed link must not leave a target behind";
}

TEST_F(MenuTest, LoadingWithoutAUsableTargetGoesToTheMenu) {
  ship({"LoadingScene", "Loading"});
  stubs({"Menu", "SelectLevel"});
  for (const char* target : {"", "NoSuchScene", "LoadingScene", "Loading"}) {
    SCOPED_TRACE(std::string("target '") + target + "'");
    Loading::levelName = target;
    sy::log::Capture cap;
    open("LoadingScene");
    frames(1);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
    EXPECT_TRUE(cap.containsSubstring(std::string("cannot load '") + target + "'"));
  }
}

TEST_F(MenuTest, LoadingTwiceWithNoNewTargetLoadsThePreviousOneAgain) {
  ship({"LoadingScene"});
  stubs({"Menu", "SelectLevel"});
  Loading::levelName = "SelectLevel";
  for (int i = 0; i < 2; ++i) {
    open("LoadingScene");
    frames(1);
    EXPECT_EQ(scene(), "SelectLevel");
  }
  EXPECT_EQ(Loading::levelName, "SelectLevel");
}

TEST(LoadingCaption, CyclesOneToThreeDots) {
  std::string c = "Loading.";
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) {
    c = loadRotater::nextCaption(c);
    seen.push_back(c);
    EXPECT_LE(c.size(), 10u);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Loading..", "Loading...", "Loading.", "Loading..", "Loading...",
                                            "Loading.", "Loading.."}));
}

TEST_F(MenuTest, LoadingScreenAnimatesWhileItWaits) {
  // A loading screen held open (its Loading component off) runs its spinner and caption.
  ship({"LoadingScene"});
  stub("Menu");
  Loading::levelName = "Menu";
  ASSERT_TRUE(Engine::get().loadSceneNow("LoadingScene"));
  Engine::get().find("Loader")->getComponent<Loading>()->setEnabled(false);
  sy::Text3D* caption = Engine::get().find("LoadingText")->getComponent<sy::Text3D>();
  EXPECT_EQ(caption->text, "Loading.");
  const sy::Quat before = Engine::get().find("Spinner")->transform().localRotation();
  frames(61);  // 1 s to the first step, then one step each 0.5 s
  EXPECT_EQ(caption->text, "Loading..");
  EXPECT_NE(Engine::get().find("Spinner")->transform().localRotation(), before);
  frames(30);
  EXPECT_EQ(caption->text, "Loading...");
  frames(30);
  EXPECT_EQ(caption->text, "Loading.");
}

namespace {
// Presses two of the menu's links in one frame, as two fingers would.
class TwoLinks : public sy::Component {
  SY_COMPONENT(TwoLinks)
 public:
  void update() override {
    for (const char* n : {"TruckTour", "SettingsBtn"})
      if (sy::GameObject* o = Engine::get().find(n)) o->getComponent<SceneLink>()->Load();
  }
};
SY_REGISTER(TwoLinks) {}
}  // namespace

TEST_F(MenuTest, LastOfTwoTapsInOneFrameWins) {
  ship({"Menu", "LoadingScene"});
  stubs({"TruckLevels", "Settings"});
  open("Menu");
  Engine::get().createObject("fingers")->addComponent<TwoLinks>();
  frames(1);
  EXPECT_EQ(scene(), "Settings");
  frames(2);
  EXPECT_EQ(scene(), "Settings");
}

TEST(Ads, RequestsReturnAtOnceAndAreLogged) {
  sy::Ads::clearRequests();
  sy::log::Capture cap;
  for (const char* p : {"menu", "busselection", "levelcomplete", "pause"}) sy::Ads::showInterstitial(p);
  sy::Ads::showMoreGames();
  EXPECT_EQ(sy::Ads::requests(), (std::vector<std::string>{"menu", "busselection", "levelcomplete", "pause", "more games"}));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "interstitial requested: busselection"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "more games requested"));
}

TEST(Ads, APluggedNetworkGetsEveryRequest) {
  struct Network : sy::AdNetwork {
    std::vector<std::string>* seen;
    void showInterstitial(const std::string& p) override { seen->push_back(p); }
    void showMoreGames() override { seen->push_back("*more*"); }
  };
  std::vector<std::string> seen;
  auto n = std::make_unique<Network>();
  n->seen = &seen;
  sy::Ads::setNetwork(std::move(n));
  sy::Ads::showInterstitial("pause");
  sy::Ads::showMoreGames();
  sy::Ads::setNetwork(nullptr);
  sy::Ads::showInterstitial("menu");
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "*more*"}));
}

// Every scene of the build list exists, loads and runs its first frames
// without an error; the screens come in their groups' order.
TEST_F(MenuTest, EveryBuildListSceneLoadsCleanly) {
  Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
  const auto& list = Engine::get().buildList();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0], "Boot");  // the remote configuration first, then the advertising service
  EXPECT_EQ(list[1], "gameConfigs");
  auto at = [&](const std::string& n) {
    return static_cast<int>(std::find(list.begin(), list.end(), n) - list.begin());
  };
  EXPECT_LT(at("Menu"), at("LoadingScene"));
  EXPECT_LT(at("Loading"), at("SelectLevel"));
  EXPECT_LT(at("BikeGarage"), at("VelkLevel-1"));
  EXPECT_LT(at("VelkLevel-1"), at("levelcom"));
  EXPECT_EQ(list.back(), "Settings");
  for (const std::string& s : list) {
    SCOPED_TRACE(s);
    sy::log::Capture cap;
    ASSERT_TRUE(Engine::get().loadSceneNow(s));
    // Loading screens and the start-up scene move on at once; stop them first.
    if (auto* l = Engine::get().findComponent<Loading>()) l->setEnabled(false);
    if (auto* a = Engine::get().findComponent<sy::AdService>()) a->setEnabled(false);
    frames(2);
    for (const auto& line : cap.lines()) EXPECT_NE(line.level, sy::log::Level::Error) << line.text;
  }
}

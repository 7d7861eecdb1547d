// The game as shipped starts on "Boot": through the real binary, headless,
// with the configuration and more-games URLs pointed at a local server (or
// at a closed port), it reaches the main menu and the dump shows what the
// configuration published.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/DevServer.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

class RemoteBoot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sy_boot_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the shipped game from its first scene; the dump of the last frame.
  nlohmann::json run(const std::string& configUrl, const std::string& listUrl, int frames,
                     const std::string& extra = "") {
    std::string dump = (dir_ / "dump.json").string();
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(STUNTYARD_SOURCE_DIR "/assets") + " --headless --quiet --data-dir '" +
        (dir_ / "data").string() + "' --log '" + (dir_ / "run.log").string() + "' --frames " +
        std::to_string(frames) + " --set LoadXML.configURL=" + configUrl +
        " --set loadMoreGames.moreGamesURL=" + listUrl + " --dump '" + dump + "' " + extra);
    EXPECT_EQ(p.code, 0) << p.out;
    return testsupport::readJson(dump);
  }
  static bool hasObject(const nlohmann::json& j, const std::string& name) {
    for (const auto& o : j["objects"])
      if (o["name"] == name) return true;
    return false;
  }
  std::string logText() const {
    std::ifstream in(dir_ / "run.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(RemoteBoot, WithTheLocalServerTheMenuShowsWhatTheConfigurationPublished) {
  testsupport::DevServer server;
  ASSERT_TRUE(server.running());
  // A player's tap on the more-games icon once the menu is up.
  std::string script = (dir_ / "tap.txt").string();
  std::ofstream(script) << "280 press moreGames\n";
  nlohmann::json j = run(server.url("gameconfigs.xml"), server.url("moregames.xml"), 300, "--input '" + script + "'");
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["scene"], "Menu");
  const auto& f = j["fields"];
  EXPECT_EQ(f["LoadXML.AdmobTimer"], 90);
  EXPECT_EQ(f["LoadXML.AdmobMaxReq"], 3);
  EXPECT_EQ(f["LoadXML.needBanner"], "true");
  EXPECT_EQ(f["LoadXML.ADMOB_ID"], "ca-app-pub-1234");
  EXPECT_EQ(f["LoadXML.CHARTBOOST_ID2"], "cb-signature-42");
  EXPECT_EQ(f["LoadXML.MENUfs"], nlohmann::json({"Actionpromo", "Actionadmob", "Actionadmob"}));
  EXPECT_EQ(f["LoadXML.LEVELFAILfs"], nlohmann::json({"Actionchartboost", "Actionadmob"}));
  EXPECT_EQ(f["LoadXML.promoRequire"], true);
  EXPECT_EQ(f["LoadXML.promoImage"], "promoImage");
  EXPECT_EQ(f["LoadXML.moregameLinkNormal"], "https://example.com/more");
  EXPECT_EQ(f["LoadXML.configURL"], server.url("gameconfigs.xml"));
  // The menu offers the promotion, so the strip fetched its list and icon.
  EXPECT_EQ(f["loadMoreGames.imageIsAvailable"], true);
  EXPECT_EQ(f["loadMoreGames.gameLinkTo"], "https://example.com/game-one");
  EXPECT_TRUE(hasObject(j, "promo"));
  EXPECT_TRUE(hasObject(j, "moreGames"));
  EXPECT_TRUE(hasObject(j, "EventManager"));  // kept from the first scene
  std::string log = logText();
  EXPECT_NE(log.find("more games: https://example.com/game-one"), std::string::npos) << log;
  EXPECT_NE(log.find("more games requested"), std::string::npos) << log;
}

TEST_F(RemoteBoot, WithTheServerRefusingTheMenuIsReachedAtOnceWithStartValues) {
  // A port nobody listens on: the connection is refused at once.
  std::string refused;
  {
    testsupport::DevServer gone;
    ASSERT_TRUE(gone.running());
    refused = gone.url("gameconfigs.xml");
  }
  // Boot asks on frame 1 and hands over on frame 2; gameConfigs opens the menu.
  nlohmann::json j = run(refused, refused, 5);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["scene"], "Menu");
  const auto& f = j["fields"];
  EXPECT_EQ(f["LoadXML.AdmobTimer"], 60);
  EXPECT_EQ(f["LoadXML.AdmobMaxReq"], 5);
  EXPECT_EQ(f["LoadXML.needBanner"], "false");
  EXPECT_EQ(f["LoadXML.MENUfs"], nlohmann::json::array());
  EXPECT_EQ(f["LoadXML.promoImage"], nullptr);
  EXPECT_FALSE(hasObject(j, "promo"));  // nothing offered: no promotion, no strip
  EXPECT_FALSE(hasObject(j, "moreGames"));
}

}  // namespace

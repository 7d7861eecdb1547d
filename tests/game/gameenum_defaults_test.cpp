// Class-wide fields as a fresh run of the game starts with them: the key
// names of gameEnum and the cross-scene fields of the cameras, course and
// screens, read from the state dump of a new process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/gameEnum.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary as a process of its own for one frame of the Empty scene and reads back the
// class-wide fields it dumped. A separate process is needed because statics in this one may
// already have been changed by other tests. A dump that is missing, unreadable or not an object
// comes back as null JSON, so the caller has to check for an object before looking up names.
nlohmann::json freshFields() {
  // The process id keeps test processes running at the same time out of each other's directory;
  // the removal below clears what an earlier process with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("sy_defaults_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string dump = (dir / "dump.json").string();
  std::string cmd = std::string("STUNTYARD_ASSETS='") + STUNTYARD_FIXTURE_DIR + "/screens' '" + STUNTYARD_BINARY +
                    "' --headless --quiet --scene Empty --frames 1 --data-dir '" + (dir / "data").string() +
                    "' --dump '" + dump + "' > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_EQ(rc, 0) << cmd;
  std::ifstream in(dump);
  // With exceptions off, a broken dump parses to a discarded value, which is_object() below
  // rejects just like the null used when the file cannot be opened.
  nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  fs::remove_all(dir);
  return j.is_object() ? j["fields"] : nlohmann::json();
}

}  // namespace

TEST(GameEnum, KeyNames) {
  EXPECT_EQ(gameEnum::Score, "Score");
  EXPECT_EQ(gameEnum::LevelsUnlocked, "LevelsUnlocked");
  // The numbering is shifted by one: truck N is kept under bike(N-1)data, so truck 2 uses
  // bike1data and truck 5 uses bike4data.
  EXPECT_EQ(gameEnum::Truck2UnLocked, "bike1data");
  EXPECT_EQ(gameEnum::Truck3UnLocked, "bike2data");
  EXPECT_EQ(gameEnum::Truck4UnLocked, "bike3data");
  EXPECT_EQ(gameEnum::Truck5UnLocked, "bike4data");
}

TEST(GameEnum, ClassWideFieldsStartAtTheirDefaults) {
  nlohmann::json f = freshFields();
  ASSERT_TRUE(f.is_object());
  const nlohmann::json zero3 = nlohmann::json::array({0.0, 0.0, 0.0});
  const std::pair<const char*, nlohmann::json> expected[] = {
      {"gameEnum.Score", "Score"},
      {"gameEnum.LevelsUnlocked", "LevelsUnlocked"},
      {"gameEnum.Truck2UnLocked", "bike1data"},
      {"gameEnum.Truck3UnLocked", "bike2data"},
      {"gameEnum.Truck4UnLocked", "bike3data"},
      {"gameEnum.Truck5UnLocked", "bike4data"},
      {"camer.savePoint1", false},
      {"camer.savePoint2", false},
      {"camer.helpDisplayed", false},
      {"camer.gameActive", 0},
      {"camer.camDelay", 2},
      {"camer.startTime", 0.0},
      {"camer.restSeconds", 0.0},
      {"camer.roundedRestSeconds", 0},
      {"camer.displayMinutes", 0},
      {"camer.displaySeconds", 0},
      {"camer.LevelName", ""},
      {"Onbtnclick.selectedbike", "truck1"},
      {"selectedBikeData.selectedbike", ""},
      {"VehSelection.fromvehicle", false},
      {"VehSelection.cameFromLevelCompeter", false},
      {"Levels.levelname", ""},
      {"Loading.levelName", ""},
      {"Motorcycle_Controller.CurrentLevel", 0},
      {"Motorcycle_Controller.mee", nullptr},
      {"Motorcycle_Controller.crash", false},
      {"Motorcycle_Controller.isControllable", true},
      {"Motorcycle_Controller.effectposi", zero3},
      {"BodyTriggerCs.SavedPos", zero3},
      {"BodyTriggerCs.cameraName", "cam1"},
      {"BodyTriggerCs.finish", false},
      {"gamewin.levelscore", 0},
      {"gamewin1.levelscore", 0},
      {"textureAllign1.levelscore", 0},
      {"textureAllign11.score", 0.0},
  };
  for (const auto& [name, value] : expected) {
    // This has to come before f[name], which would insert a null for a missing key.
    // Motorcycle_Controller.mee expects null and would then pass without being registered.
    ASSERT_TRUE(f.contains(name)) << name << " is not registered";
    // Numbers are compared as doubles, so a dumped 0 and 0.0 count as the same; a dumped value
    // that is not a number makes get<double> throw and fails the test. Booleans are not numbers in
    // JSON and take the exact comparison.
    if (value.is_number())
      EXPECT_DOUBLE_EQ(f[name].get<double>(), value.get<double>()) << name;
    else
      EXPECT_EQ(f[name], value) << name;
  }
}

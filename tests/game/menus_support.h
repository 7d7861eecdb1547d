#pragma once
// Shared by the menu, list, garage, settings and pause tests: the shipped
// screen scenes copied into a scratch asset folder next to stand-ins for the
// scenes they lead to, on a fresh store.

#include <unistd.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "camer_support.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "screens/mute.h"

namespace menutest {

namespace fs = std::filesystem;

class MenuTest : public camtest::CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    // The pid too: other checkouts on the machine may run the same test at the same time.
    root_ = fs::temp_directory_path() / ("sy_menu_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "art", root_ / "art");
    fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "packs", root_ / "packs");
    fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "templates", root_ / "templates");
    sy::Engine::get().setAssetRoot(root_.string());
    // Presses on 3D objects (the garage's trucks) go through the physics layer's picking.
    sy::Physics::install();
    sy::Ads::clearRequests();
    mute::mute1 = false;
    sy::AudioListener::setVolume(1);
  }
  void TearDown() override {
    CourseTest::TearDown();
    fs::remove_all(root_);
  }
  // Shipped scenes, as they are.
  void ship(std::initializer_list<const char*> scenes) {
    for (const char* s : scenes)
      fs::copy_file(fs::path(STUNTYARD_ASSET_DIR) / "scenes" / (std::string(s) + ".json"),
                    root_ / "scenes" / (std::string(s) + ".json"), fs::copy_options::overwrite_existing);
  }
  // A scene that holds one named object and nothing else.
  void stub(const std::string& scene) {
    std::ofstream(root_ / "scenes" / (scene + ".json"))
        << "{ \"objects\": [ { \"name\": \"" << scene << " stand-in\" } ] }";
  }
  void stubs(std::initializer_list<const char*> scenes) {
    for (const char* s : scenes) stub(s);
  }
  void writeScene(const std::string& scene, const std::string& json) {
    std::ofstream(root_ / "scenes" / (scene + ".json")) << json;
  }
  void open(const std::string& scene) {
    ASSERT_TRUE(sy::Engine::get().loadSceneNow(scene));
    frames(1);
  }
  // A tap on the centre of the named screen image.
  void press(const std::string& object) {
    sy::ScreenImage* img = camtest::image(object);
    ASSERT_NE(img, nullptr) << object;
    tap(img->screenRect().center());
  }
  static std::string scene() { return sy::Engine::get().sceneName(); }

  fs::path root_;
};

}  // namespace menutest

#pragma once
// A fresh engine on a scratch asset folder: the shipped templates, packs and
// styles beside one fixture folder's scenes, with physics, tweens and the GUI
// installed and one physics step per frame. The vehicle fixtures share it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace testsupport {

class ScratchCourse {
 public:
  // `prefix` names the scratch folder; `fixture` is the fixture folder whose scenes/ is used.
  void open(const std::string& prefix, const std::string& fixture, float step) {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path assets = fs::path(STUNTYARD_SOURCE_DIR) / "assets";
    for (const char* d : {"templates", "packs", "styles"}) fs::create_directory_symlink(assets / d, root_ / d);
    fs::create_directory_symlink(fs::path(STUNTYARD_FIXTURE_DIR) / fixture / "scenes", root_ / "scenes");
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(root_.string());
    e.setFixedDeltaTime(step);
    sy::Time::setTimeScale(1);
    sy::Input::reset();
    sy::Screen::setSize(1280, 720);
    sy::Physics::install();
    sy::Tween::clear();
    sy::Tween::install();
    sy::Gui::reloadStyles();
    sy::Gui::install(false);
  }
  void close() {
    sy::Engine::get().reset();
    sy::Input::reset();
    sy::Tween::clear();
    sy::Time::setTimeScale(1);
    std::filesystem::remove_all(root_);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport

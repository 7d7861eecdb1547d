#pragma once
// Real frames of a truck course, headless, with the truck driving: the
// game's own work per frame (physics, the truck, cameras, HUD, GUI, tweens,
// input), shared by the allocation test and the frame benchmark.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Services.h"
#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Tween.h"

namespace courseframes {

constexpr float kFrame = 1.0f / 60.0f;

// Loads `scene` on the engine as it stands, with the intro skipped and the
// throttle held.
inline bool loadDriving(const std::string& scene) {
  camer::savePoint1 = camer::savePoint2 = false;
  camer::camDelay = 700;  // past the intro: the camera follows at once
  if (!sy::Engine::get().loadSceneNow(scene)) return false;
  sy::InputEvent up;
  up.type = sy::InputEvent::Type::KeyDown;
  up.name = "up";
  sy::Input::queue(up);
  return true;
}

// Loads `scene` on a fresh engine with the intro skipped and the throttle
// held. With `windowed` a window must already be open (drawing and the GUI's
// renderer come with it).
inline bool start(const std::string& assetDir, const std::string& scene = "VelkLevel-1", bool windowed = false) {
  sy::log::setConsole(false);
  sy::Settings::open((std::filesystem::temp_directory_path() / ("sy_course_frames_" + std::to_string(::getpid()))).string());
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(assetDir);
  sy::Input::reset();
  if (!windowed) sy::Screen::setSize(1280, 720);
  sy::Tween::clear();
  app::installServices(windowed);
  return loadDriving(scene);
}

inline void stop() {
  sy::Engine::get().reset();
  app::shutdownServices();
  sy::Settings::close();
}

}  // namespace courseframes

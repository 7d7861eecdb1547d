#include "app/Runner.h"

#include <cstdlib>
#include <iostream>

#include "app/Services.h"
#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScriptedInput.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"
#include "platform/Window.h"

namespace app {

namespace {
constexpr long kDemoFrames = 600;

long currentFrame() { return sy::Engine::get().frameCount(); }

// Counts what happened, for the closing lines of a headless run.
struct RunReport {
  long frames = 0;
  std::vector<std::string> scenes;
  void noteScene(const std::string& s) {
    if (scenes.empty() || scenes.back() != s) scenes.push_back(s);
  }
};
}  // namespace

std::string assetDirectory() {
  if (const char* env = std::getenv("STUNTYARD_ASSETS"); env && *env) return env;
  return STUNTYARD_ASSET_DIR;
}

int run(const Options& o) {
  sy::log::setConsole(!o.quiet);
  sy::log::setFrameProvider(&currentFrame);
  if (!o.logFile.empty() && !sy::log::openFile(o.logFile)) return 2;

  sy::Engine& engine = sy::Engine::get();
  engine.setAssetRoot(assetDirectory());
  sy::Screen::setSize(o.width, o.height);
  if (o.seed) sy::Random::seed(*o.seed);

  std::string dataDir = o.dataDir.empty() ? sy::Settings::defaultDirectory() : o.dataDir;
  if (!sy::Settings::open(dataDir)) sy::log::error("stored settings are not available; progress will not be kept");
  for (const auto& s : o.stores) {
    if (s.isInt)
      sy::Settings::setInt(s.key, s.intValue);
    else
      sy::Settings::setString(s.key, s.text);
  }
  for (const auto& s : o.sets) {
    size_t eq = s.find('=');
    std::string err;
    if (!sy::ClassFields::setFromText(s.substr(0, eq), s.substr(eq + 1), err)) {
      std::cerr << "stuntyard: --set " << s << ": " << err << "\n";
      return 2;
    }
  }

  sy::ScriptedInput script;
  if (!o.inputFile.empty()) {
    std::string err;
    if (!script.load(o.inputFile, err)) {
      std::cerr << "stuntyard: " << o.inputFile << ": " << err << "\n";
      return 2;
    }
    sy::Input::addSource(&script);
  }

  bool windowed = false;
  if (!o.headless) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* v = std::getenv("SDL_VIDEODRIVER");
    if ((d && *d) || (w && *w) || (v && *v)) {
      sy::WindowOptions wo;
      wo.width = o.width;
      wo.height = o.height;
      wo.fullscreen = o.fullscreen;
      std::string err;
      windowed = sy::Window::open(wo, &err);
      if (!windowed) std::cerr << "stuntyard: no window (" << err << "), running headless\n";
    }
  }
  installServices(windowed);
  for (const auto& [frame, file] : o.screenshots) {
    if (windowed)
      sy::Window::scheduleScreenshot(frame, file);
    else
      sy::log::warning("--screenshot-at " + std::to_string(frame) + ":" + file + " skipped: no window");
  }

  std::string first = o.scene;
  if (first.empty()) {
    const auto& list = engine.buildList();
    if (list.empty()) {
      std::cerr << "stuntyard: no scenes in " << engine.assetRoot() << "/scenes/build.json\n";
      return 2;
    }
    first = list.front();
  }
  if (!engine.sceneExists(first)) {
    std::cerr << "stuntyard: unknown scene '" << first << "'\n";
    return 2;
  }
  if (!engine.loadSceneNow(first)) {
    std::cerr << "stuntyard: scene '" << first << "' could not be loaded (see the log)\n";
    return 2;
  }

  RunReport report;
  report.noteScene(engine.sceneName());
  const double frameTime = o.frameTime.value_or(1.0 / 60.0);
  long limit = -1;
  if (o.frames)
    limit = *o.frames;
  else if (!windowed)
    limit = o.inputFile.empty() ? kDemoFrames : script.lastFrame() + 1;
  if (windowed) {
    // A player's run: real time unless a fixed frame time was asked for.
    sy::FrameClock clock;
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit) && sy::Window::pumpEvents()) {
      float dt = o.frameTime ? static_cast<float>(*o.frameTime) : clock.tick();
      engine.runFrame(dt);
      sy::Window::present();
      report.noteScene(engine.sceneName());
    }
  } else {
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit)) {
      engine.runFrame(static_cast<float>(frameTime));
      report.noteScene(engine.sceneName());
    }
  }
  report.frames = engine.frameCount();

  int code = 0;
  if (!o.dumpFile.empty() && !writeState(o.dumpFile)) {
    std::cerr << "stuntyard: cannot write the dump to " << o.dumpFile << "\n";
    code = 2;
  }
  if (o.dumpFile != "-" && !windowed) {
    std::cout << "stuntyard: headless run of " << report.frames << " frames ("
              << static_cast<double>(report.frames) * frameTime << " s of game time)\n";
    std::cout << "  scenes:";
    for (const auto& s : report.scenes) std::cout << " " << s;
    std::cout << "\n  final scene: " << engine.sceneName() << ", time scale " << engine.timeScale() << "\n";
  }
  engine.shutdown();
  shutdownServices();
  if (windowed) sy::Window::close();
  sy::Input::removeSource(&script);
  sy::Settings::close();
  sy::log::closeFile();
  return code;
}

}  // namespace app

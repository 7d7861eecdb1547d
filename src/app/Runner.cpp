#include "app/Runner.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iostream>

#include "app/Benchmark.h"
#include "app/ReplayRun.h"
#include "app/Services.h"
#include "app/StateDump.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/RunRecorder.h"
#include "platform/SceneBuilder.h"
#include "platform/ScriptedInput.h"
#include "platform/Settings.h"
#include "platform/TypeInfo.h"
#include "platform/Window.h"

namespace app {

namespace {
constexpr long kPlainRunFrames = 600;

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
  // Installed: <prefix>/bin/stuntyard finds <prefix>/share/stuntyard/assets.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path().parent_path() / "share" / "stuntyard" / "assets";
    if (std::filesystem::is_directory(beside / "scenes", ec)) return beside.string();
  }
  return STUNTYARD_ASSET_DIR;
}

static bool displayPresent() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
}

// Without --log every line still goes to a file next to the stored settings
// (the console shows only warnings and errors); the run before is kept aside.
static void openDefaultLog(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path log = fs::path(dataDir) / "stuntyard.log";
  if (fs::exists(log, ec)) fs::rename(log, fs::path(dataDir) / "stuntyard.previous.log", ec);
  sy::log::openFile(log.string());
}

// The figures of a benchmark on the console, and as JSON when asked for.
static bool reportBenchmark(const Options& o, const std::vector<double>& frameMs, const std::string& scene) {
  const BenchmarkFigures f = benchmarkFigures(frameMs);
  std::cout << benchmarkTable(f, scene);
  if (o.benchmarkJson.empty()) return true;
  std::ofstream out(o.benchmarkJson, std::ios::trunc);
  out << benchmarkJson(f, scene, sy::RunRecording::buildVersion());
  if (out) return true;
  std::cerr << "stuntyard: cannot write " << o.benchmarkJson << "\n";
  return false;
}

// A recording decides what to play; the command line may only shorten it.
static void playRecording(const sy::RunRecording& r, Options& o) {
  o.scene = r.scene;
  o.seed = r.seed;
  o.frameTime = r.frameTime;
  o.frames = o.frames ? std::min(*o.frames, r.frames) : r.frames;
}

int run(const Options& given) {
  Options o = given;
  sy::log::setConsole(!o.quiet);
  sy::log::setConsoleLevel(o.verbose ? sy::log::Level::Debug : sy::log::Level::Warning);
  const std::size_t warningsBefore = sy::log::written(sy::log::Level::Warning);
  const std::size_t errorsBefore = sy::log::written(sy::log::Level::Error);
  sy::log::setFrameProvider(&currentFrame);
  if (!o.logFile.empty() && !sy::log::openFile(o.logFile)) return 2;

  sy::Engine& engine = sy::Engine::get();
  engine.setAssetRoot(assetDirectory());
  sy::log::debug("assets from " + engine.assetRoot());
  sy::Screen::setSize(o.width, o.height);
  sy::RunRecording replay;
  const bool replaying = !o.replayFile.empty() || o.benchmark;
  if (replaying) {
    std::string err;
    if (!loadReplay(o, replay, err)) {
      std::cerr << "stuntyard: " << err << "\n";
      return 2;
    }
    playRecording(replay, o);
  }
  if (o.seed) sy::Random::seed(*o.seed);

  // A headless start with nothing to do plays the demo: from the start-up
  // scene through the menus to the first course and its finish, driven by a
  // script, on a throwaway store so a player's progress is untouched.
  const bool wantWindow = !o.headless && displayPresent();
  const bool demo = !wantWindow && o.inputFile.empty() && !o.frames;
  std::string inputFile = o.inputFile;
  std::string demoDir;
  if (replaying && o.dataDir.empty()) {
    // Playing a run back never touches the player's progress.
    std::string tmpl = (std::filesystem::temp_directory_path() / "stuntyard-replay-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) demoDir = tmpl;
  }
  if (demo) {
    // Without a demo script (a bare asset folder) it is a plain fixed-length run.
    std::string demoScript = engine.assetRoot() + "/demo/headless.txt";
    if (sy::SceneBuilder::fileExists(demoScript)) inputFile = demoScript;
    if (o.dataDir.empty()) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "stuntyard-demo-XXXXXX").string();
      if (::mkdtemp(tmpl.data())) demoDir = tmpl;
    }
  }
  std::string dataDir = !o.dataDir.empty() ? o.dataDir : (!demoDir.empty() ? demoDir : sy::Settings::defaultDirectory());
  if (!sy::Settings::open(dataDir)) sy::log::error("stored settings are not available; progress will not be kept");
  if (o.logFile.empty()) openDefaultLog(dataDir);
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

  if (replaying && !replay.vehicle.empty()) {
    std::string err;
    if (!sy::ClassFields::setFromText(kVehicleField, replay.vehicle, err)) sy::log::warning("vehicle: " + err);
  }

  sy::ScriptedInput script;
  if (replaying) {
    std::string err;
    if (!script.parse(inputText(replay), err)) {
      std::cerr << "stuntyard: recording input: " << err << "\n";
      return 2;
    }
    sy::Input::addSource(&script);
  } else if (!inputFile.empty()) {
    std::string err;
    if (!script.load(inputFile, err)) {
      std::cerr << "stuntyard: " << inputFile << ": " << err << "\n";
      return 2;
    }
    sy::Input::addSource(&script);
  }

  bool windowed = false;
  if (wantWindow) {
    {
      sy::WindowOptions wo;
      wo.width = o.width;
      wo.height = o.height;
      wo.fullscreen = o.fullscreen;
      std::string err;
      windowed = sy::Window::open(wo, &err);
      if (!windowed) std::cerr << "stuntyard: no window (" << err << "), running headless\n";
      if (windowed) sy::Render::setRenderScale(o.renderScale.value_or(sy::Render::kAutomaticScale));
    }
  }
  if (o.benchmark && !windowed) {
    std::cerr << "stuntyard: --benchmark needs a window (a display, or SDL_VIDEODRIVER=offscreen)\n";
    return 2;
  }
  if (!replaying) sy::RunRecorder::install(dataDir, o.seed.value_or(12345), o.frameTime.value_or(1.0 / 60.0), kVehicleField);
  installServices(windowed);
  // Headless frames do not follow the clock: while a download is in flight
  // each one waits up to a frame's length for the network.
  sy::Http::install(windowed ? 0.0 : o.frameTime.value_or(1.0 / 60.0));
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
    limit = inputFile.empty() ? kPlainRunFrames : script.lastFrame() + 1;
  bool benchmarkOk = true;
  if (windowed) {
    // A player's run: real time unless a fixed frame time was asked for.
    sy::FrameClock clock;
    std::vector<double> frameMs;
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit) && sy::Window::pumpEvents()) {
      float dt = o.frameTime ? static_cast<float>(*o.frameTime) : clock.tick();
      const auto start = std::chrono::steady_clock::now();
      engine.runFrame(dt);
      sy::Window::present();
      if (o.benchmark)
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      report.noteScene(engine.sceneName());
    }
    if (o.benchmark) benchmarkOk = reportBenchmark(o, frameMs, replay.scene);
  } else {
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit)) {
      engine.runFrame(static_cast<float>(frameTime));
      report.noteScene(engine.sceneName());
    }
  }
  report.frames = engine.frameCount();

  int code = benchmarkOk ? 0 : 2;
  if (!o.recordFile.empty() && sy::RunRecorder::installed()) {
    std::string err;
    if (!sy::RunRecorder::whole().write(o.recordFile, err)) {
      std::cerr << "stuntyard: --record: " << err << "\n";
      code = 2;
    }
  }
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
    std::cout << "  stored: Score " << sy::Settings::getInt("Score") << ", LevelsUnlocked "
              << sy::Settings::getInt("LevelsUnlocked") << "\n";
    std::cout << "  log: " << sy::log::written(sy::log::Level::Warning) - warningsBefore << " warnings, "
              << sy::log::written(sy::log::Level::Error) - errorsBefore << " errors\n";
    if (demo && !inputFile.empty()) std::cout << "  (demo run: " << inputFile << " on a throwaway store)\n";
  }
  engine.shutdown();
  sy::Http::cancelAll();
  shutdownServices();
  if (windowed) sy::Window::close();
  sy::Input::removeSource(&script);
  sy::RunRecorder::uninstall();
  sy::Settings::close();
  sy::log::closeFile();
  if (!demoDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(demoDir, ec);
  }
  return code;
}

}  // namespace app

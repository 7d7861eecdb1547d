#include "app/Runner.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iostream>

#include "app/Benchmark.h"
#include "app/CourseStart.h"
#include "app/ReplayRun.h"
#include "app/Services.h"
#include "app/StateDump.h"
#include "platform/Audio.h"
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
#include "platform/WatchRun.h"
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
  o.frames = o.frames ? *o.frames : r.frames;
}

namespace {

// What a run sets up before its first frame and takes down after its last.
struct Session {
  Options o;
  sy::RunRecording replay;
  bool replaying = false;
  bool demo = false;
  bool windowed = false;
  std::string inputFile;
  std::string demoDir;  // a throwaway store, removed at the end
  std::string dataDir;
  sy::ScriptedInput script;
  std::size_t warningsBefore = 0, errorsBefore = 0;
};

std::string scratchDirectory(const char* stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

bool startLog(Session& s) {
  const Options& o = s.o;
  sy::log::setConsole(!o.quiet);
  sy::log::setConsoleLevel(o.verbose ? sy::log::Level::Debug : sy::log::Level::Warning);
  s.warningsBefore = sy::log::written(sy::log::Level::Warning);
  s.errorsBefore = sy::log::written(sy::log::Level::Error);
  sy::log::setFrameProvider(&currentFrame);
  return o.logFile.empty() || sy::log::openFile(o.logFile);
}

bool startReplay(Session& s) {
  s.replaying = !s.o.replayFile.empty() || s.o.benchmark;
  if (!s.replaying) return true;
  std::string err;
  if (!loadReplay(s.o, s.replay, err)) {
    std::cerr << "stuntyard: " << err << "\n";
    return false;
  }
  playRecording(s.replay, s.o);
  return true;
}

// A headless start with nothing to do plays the demo: from the start-up
// scene through the menus to the first course and its finish, driven by a
// script, on a throwaway store so a player's progress is untouched.
void chooseStore(Session& s, bool wantWindow) {
  const Options& o = s.o;
  s.demo = !wantWindow && o.inputFile.empty() && !o.frames;
  s.inputFile = o.inputFile;
  // Playing a run back never touches the player's progress.
  if (s.replaying && o.dataDir.empty()) s.demoDir = scratchDirectory("stuntyard-replay");
  if (s.demo) {
    // Without a demo script (a bare asset folder) it is a plain fixed-length run.
    std::string demoScript = sy::Engine::get().assetRoot() + "/demo/headless.txt";
    if (sy::SceneBuilder::fileExists(demoScript)) s.inputFile = demoScript;
    if (o.dataDir.empty()) s.demoDir = scratchDirectory("stuntyard-demo");
  }
  s.dataDir = !o.dataDir.empty() ? o.dataDir : (!s.demoDir.empty() ? s.demoDir : sy::Settings::defaultDirectory());
  if (!sy::Settings::open(s.dataDir)) sy::log::error("stored settings are not available; progress will not be kept");
  if (o.logFile.empty()) openDefaultLog(s.dataDir);
}

// --store and --set, then the recording's vehicle.
bool applyWrites(const Session& s) {
  for (const auto& w : s.o.stores) {
    if (w.isInt)
      sy::Settings::setInt(w.key, w.intValue);
    else
      sy::Settings::setString(w.key, w.text);
  }
  for (const auto& set : s.o.sets) {
    size_t eq = set.find('=');
    std::string err;
    if (!sy::ClassFields::setFromText(set.substr(0, eq), set.substr(eq + 1), err)) {
      std::cerr << "stuntyard: --set " << set << ": " << err << "\n";
      return false;
    }
  }
  if (s.replaying && !s.replay.vehicle.empty()) {
    std::string err;
    if (!sy::ClassFields::setFromText(kVehicleField, s.replay.vehicle, err)) sy::log::warning("vehicle: " + err);
  }
  if (s.replaying) applyCourseStart(s.replay);
  return true;
}

bool attachInput(Session& s) {
  std::string err;
  if (s.replaying) {
    if (!s.script.parse(inputText(s.replay), err)) {
      std::cerr << "stuntyard: recording input: " << err << "\n";
      return false;
    }
  } else if (!s.inputFile.empty()) {
    if (!s.script.load(s.inputFile, err)) {
      std::cerr << "stuntyard: " << s.inputFile << ": " << err << "\n";
      return false;
    }
  } else {
    return true;
  }
  sy::Input::addSource(&s.script);
  return true;
}

bool openWindow(Session& s, bool wantWindow) {
  const Options& o = s.o;
  if (wantWindow) {
    // The sounds are made while the window and its GL driver start.
    sy::AudioClips::prepareInBackground();
    sy::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    std::string err;
    s.windowed = sy::Window::open(wo, &err);
    if (!s.windowed) std::cerr << "stuntyard: no window (" << err << "), running headless\n";
    // A player's run follows the frame time; runs that take pictures for
    // someone to look at (screenshots, scripted tool runs) draw at full size.
    const bool pictures = !o.screenshots.empty() || !o.inputFile.empty();
    if (s.windowed)
      sy::Render::setRenderScale(o.renderScale.value_or(pictures ? 1.0f : sy::Render::kAutomaticScale));
  }
  if (o.benchmark && !s.windowed) {
    std::cerr << "stuntyard: --benchmark needs a window (a display, or SDL_VIDEODRIVER=offscreen)\n";
    return false;
  }
  return true;
}

void installRunServices(const Session& s) {
  const Options& o = s.o;
  // A replay on its own throwaway store keeps its runs there, so its result
  // screen is the run's own (watching included); never in the player's store.
  const bool ownStore = !s.replaying || (!s.demoDir.empty() && s.dataDir == s.demoDir);
  if (ownStore)
    sy::RunRecorder::install(s.dataDir, o.seed.value_or(12345), o.frameTime.value_or(1.0 / 60.0), kVehicleField,
                             courseStartFields());
  installServices(s.windowed);
  // Watching a finished run from its level-complete screen.
  if (ownStore) sy::WatchRun::install(courseStartFields());
  // Headless frames do not follow the clock: while a download is in flight
  // each one waits up to a frame's length for the network.
  sy::Http::install(s.windowed ? 0.0 : o.frameTime.value_or(1.0 / 60.0));
  for (const auto& [frame, file] : o.screenshots) {
    if (s.windowed)
      sy::Window::scheduleScreenshot(frame, file);
    else
      sy::log::warning("--screenshot-at " + std::to_string(frame) + ":" + file + " skipped: no window");
  }
}

bool loadFirstScene(const Options& o) {
  sy::Engine& engine = sy::Engine::get();
  std::string first = o.scene;
  if (first.empty()) {
    const auto& list = engine.buildList();
    if (list.empty()) {
      std::cerr << "stuntyard: no scenes in " << engine.assetRoot() << "/scenes/build.json\n";
      return false;
    }
    first = list.front();
  }
  if (!engine.sceneExists(first)) {
    std::cerr << "stuntyard: unknown scene '" << first << "'\n";
    return false;
  }
  if (!engine.loadSceneNow(first)) {
    std::cerr << "stuntyard: scene '" << first << "' could not be loaded (see the log)\n";
    return false;
  }
  return true;
}

// The frame loop; false when a benchmark's figures could not be written.
bool playFrames(Session& s, RunReport& report) {
  const Options& o = s.o;
  sy::Engine& engine = sy::Engine::get();
  report.noteScene(engine.sceneName());
  const double frameTime = o.frameTime.value_or(1.0 / 60.0);
  long limit = -1;
  if (o.frames)
    limit = *o.frames;
  else if (!s.windowed)
    limit = s.inputFile.empty() ? kPlainRunFrames : s.script.lastFrame() + 1;
  bool benchmarkOk = true;
  if (s.windowed) {
    // A player's run: real time unless a fixed frame time was asked for.
    sy::FrameClock clock;
    std::vector<double> frameMs;
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit) && sy::Window::pumpEvents()) {
      float dt = o.frameTime ? static_cast<float>(*o.frameTime) : clock.tick();
      const auto start = std::chrono::steady_clock::now();
      if (sy::WatchRun::active())
        sy::WatchRun::displayFrame(dt);
      else
        engine.runFrame(dt);
      sy::Window::present();
      if (o.benchmark)
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      report.noteScene(engine.sceneName());
    }
    if (o.benchmark) benchmarkOk = reportBenchmark(o, frameMs, s.replay.scene);
  } else {
    while (!engine.quitRequested() && (limit < 0 || engine.frameCount() < limit)) {
      if (sy::WatchRun::active())
        sy::WatchRun::displayFrame(static_cast<float>(frameTime));
      else
        engine.runFrame(static_cast<float>(frameTime));
      report.noteScene(engine.sceneName());
    }
  }
  report.frames = engine.frameCount();
  return benchmarkOk;
}

// --record and --dump; false when either could not be written.
bool writeResults(const Options& o) {
  bool ok = true;
  if (!o.recordFile.empty() && sy::RunRecorder::installed()) {
    std::string err;
    if (!sy::RunRecorder::whole().write(o.recordFile, err)) {
      std::cerr << "stuntyard: --record: " << err << "\n";
      ok = false;
    }
  }
  if (!o.dumpFile.empty() && !writeState(o.dumpFile)) {
    std::cerr << "stuntyard: cannot write the dump to " << o.dumpFile << "\n";
    ok = false;
  }
  return ok;
}

void printSummary(const Session& s, const RunReport& report) {
  const sy::Engine& engine = sy::Engine::get();
  const double frameTime = s.o.frameTime.value_or(1.0 / 60.0);
  std::cout << "stuntyard: headless run of " << report.frames << " frames ("
            << static_cast<double>(report.frames) * frameTime << " s of game time)\n";
  std::cout << "  scenes:";
  for (const auto& name : report.scenes) std::cout << " " << name;
  std::cout << "\n  final scene: " << engine.sceneName() << ", time scale " << engine.timeScale() << "\n";
  std::cout << "  stored: Score " << sy::Settings::getInt("Score") << ", LevelsUnlocked "
            << sy::Settings::getInt("LevelsUnlocked") << "\n";
  std::cout << "  log: " << sy::log::written(sy::log::Level::Warning) - s.warningsBefore << " warnings, "
            << sy::log::written(sy::log::Level::Error) - s.errorsBefore << " errors\n";
  if (s.demo && !s.inputFile.empty()) std::cout << "  (demo run: " << s.inputFile << " on a throwaway store)\n";
}

void tearDown(Session& s) {
  sy::WatchRun::uninstall();
  sy::Engine::get().shutdown();
  sy::Http::cancelAll();
  shutdownServices();
  if (s.windowed) sy::Window::close();
  sy::Input::removeSource(&s.script);
  sy::RunRecorder::uninstall();
  sy::Settings::close();
  sy::log::closeFile();
  if (!s.demoDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(s.demoDir, ec);
  }
}

}  // namespace

int run(const Options& given) {
  Session s;
  s.o = given;
  if (!startLog(s)) return 2;
  sy::Engine& engine = sy::Engine::get();
  engine.setAssetRoot(assetDirectory());
  sy::log::debug("assets from " + engine.assetRoot());
  sy::Screen::setSize(s.o.width, s.o.height);
  if (!startReplay(s)) return 2;
  if (s.o.seed) sy::Random::seed(*s.o.seed);

  const bool wantWindow = !s.o.headless && displayPresent();
  chooseStore(s, wantWindow);
  if (!applyWrites(s) || !attachInput(s) || !openWindow(s, wantWindow)) return 2;
  installRunServices(s);
  if (!loadFirstScene(s.o)) return 2;

  RunReport report;
  int code = playFrames(s, report) ? 0 : 2;
  if (!writeResults(s.o)) code = 2;
  if (s.o.dumpFile != "-" && !s.windowed) printSummary(s, report);
  tearDown(s);
  return code;
}

}  // namespace app

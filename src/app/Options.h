#pragma once
// The command line of `stuntyard`.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct StoreWrite {
  std::string key;
  bool isInt = false;
  int intValue = 0;
  std::string text;
};

struct Options {
  bool headless = false;
  std::optional<double> frameTime;  // seconds
  std::optional<long> frames;
  std::string scene;  // empty: the start-up scene
  int width = 1280, height = 720;
  std::string dataDir;
  std::string inputFile;
  std::vector<std::string> sets;  // "Class.field=VALUE"
  std::vector<StoreWrite> stores;
  std::string dumpFile;
  std::string logFile;
  std::optional<unsigned long long> seed;
  std::vector<std::pair<long, std::string>> screenshots;  // --screenshot-at FRAME:FILE
  bool fullscreen = false;
  bool quiet = false;
  bool verbose = false;  // debug lines on the console too
  bool help = false;
  std::string replayFile;  // --replay: play this recording
  std::string recordFile;  // --record: keep this run's recording here at exit
  bool benchmark = false;
  std::string benchmarkJson;
  // --render-scale: share of the window the 3D world is drawn at; unset is
  // automatic (follows the frame time on a software renderer).
  std::optional<float> renderScale;
};

// False with a message naming the bad argument.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

}  // namespace app

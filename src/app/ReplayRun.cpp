/*
 * Prepares the recording a run plays back, either read from a --replay file or built from the
 * benchmark's drive script. Both ways fill the same RunRecording, so the rest of the run need not
 * know which it was. A replay file must also name an existing scene and a known vehicle before it
 * is accepted. The input is held as script lines, which inputText joins again for the script
 * parser.
 */
#include "app/ReplayRun.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScriptedInput.h"

namespace app {

// The whole name must match, so "truck5" passes and "truck6" or "truck10" does not. An empty name
// is accepted: the run then leaves the vehicle field alone.
bool knownVehicle(const std::string& name) {
  static const std::regex known("truck[1-5]|Playerbike[0-9]{1,2}");
  return name.empty() || std::regex_match(name, known);
}

std::string inputText(const sy::RunRecording& r) {
  std::string t;
  for (const auto& l : r.input) t += l + "\n";
  return t;
}

// Input is sorted by the number each line begins with, as a number, so 9 comes before 10; lines
// with the same number keep their script order.
bool recordingFromScript(const std::string& scriptText, const std::string& scene, sy::RunRecording& out,
                         std::string& error) {
  sy::ScriptedInput s;
  if (!s.parse(scriptText, error)) return false;
  std::istringstream in(scriptText);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // Starts from a fresh recording so nothing from an earlier use of out remains. Vehicle and seed
  // are fixed to make each run of a script start alike.
  out = sy::RunRecording{};
  out.build = sy::RunRecording::buildVersion();
  out.scene = scene;
  out.vehicle = "truck1";
  out.seed = 12345;
  out.frames = s.lastFrame() + 1;
  for (const auto& c : s.commands()) {
    if (c.verb == "quit" || c.verb == "screenshot" || c.verb == "call" || c.verb == "set" || c.verb == "load")
      continue;
    // Command lines count from 1, the vector from 0. The original text is kept, less the blanks
    // around it and the carriage return of a CRLF file.
    std::string l = lines[static_cast<size_t>(c.line - 1)];
    const size_t a = l.find_first_not_of(" \t");
    const size_t b = l.find_last_not_of(" \t\r");
    out.input.push_back(l.substr(a, b - a + 1));
  }
  // Same order the player's input would have been recorded in.
  std::stable_sort(out.input.begin(), out.input.end(),
                   [](const std::string& x, const std::string& y) { return std::stol(x) < std::stol(y); });
  return true;
}

static bool readText(const std::string& path, std::string& text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  text = ss.str();
  return true;
}

bool loadReplay(const Options& o, sy::RunRecording& out, std::string& error) {
  sy::Engine& engine = sy::Engine::get();
  // The drive belongs to the assets, so unlike a --replay file it is never renamed when it fails.
  if (o.benchmark) {
    const std::string drive = engine.assetRoot() + "/" + kBenchmarkDrive;
    std::string text;
    if (!readText(drive, text)) {
      error = "no benchmark drive at " + drive;
      return false;
    }
    if (!recordingFromScript(text, kBenchmarkScene, out, error)) {
      error = drive + ": " + error;
      return false;
    }
    return true;
  }
  std::string why;
  if (out.read(o.replayFile, why)) {
    if (!engine.sceneExists(out.scene))
      why = "names scene '" + out.scene + "', which does not exist";
    else if (!knownVehicle(out.vehicle))
      why = "names vehicle '" + out.vehicle + "', which does not exist";
    else
      return true;
  }
  error = "recording " + o.replayFile + " refused: " + why;
  // A file that could not be read stays where it is; one that was read but refused is moved. This
  // depends on the wording read() uses, so the two must change together.
  if (why.rfind("cannot read", 0) != 0) {
    const std::string aside = sy::RunRecording::keepAside(o.replayFile);
    if (!aside.empty()) error += " (kept aside as " + aside + ")";
  }
  sy::log::warning(error);
  return false;
}

}  // namespace app

#pragma once
// A recorded run: what a course needs to be played again exactly (scene,
// vehicle, seed, the clock and course-start fields, frame time, the build
// that made it), the input stream in the scripted input's own line forms, the
// vehicle's pose after every physics step (what a ghost is drawn from) and
// the save points passed. docs/recordings.md describes the file.
//
// Files are read defensively: a recording comes from disk and may be cut
// short, grown, hand-edited or from another build. Such a file is refused
// with the reason and never played or drawn.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace sy {

class RunRecording {
 public:
  static constexpr int kFormatVersion = 2;
  // A course run is a few hundred kilobytes, nearly all poses; the cap keeps a
  // damaged or hostile file from being read whole.
  static constexpr std::uintmax_t kMaxBytes = 4u << 20;
  static constexpr std::size_t kMaxLines = 200000;
  // 15 minutes of steps at 50 a second; past that a run keeps its input but
  // its ghost stops (63 bytes a pose keeps the file under the cap).
  static constexpr std::size_t kMaxPoses = 45000;
  static constexpr std::size_t kMaxSavePoints = 256;
  static constexpr std::size_t kMaxFields = 64;

  struct Pose {
    Vec3 position;
    Quat rotation;
    bool operator==(const Pose&) const = default;
  };
  // A save point the vehicle passed: when (scene physics step and frame,
  // scaled seconds since the scene's start) and a checksum of the vehicle's
  // pose then, which a replay must meet at the same step (0: the vehicle was
  // not there yet).
  struct SavePoint {
    std::string name;
    long step = 0;
    long frame = 0;
    double seconds = 0;
    std::uint64_t poseSum = 0;
    bool operator==(const SavePoint&) const = default;
  };

  std::string build;  // the game's build version
  std::string scene;
  std::string vehicle;  // empty: the scene's own
  std::uint64_t seed = 0;
  // The game clock (scaled, unscaled) when the scene was loaded: courses that
  // swing by the clock start where they did.
  double startTime = 0, startRealTime = 0;
  double frameTime = 1.0 / 60.0;
  long frames = 0;          // length of the run
  int finishSeconds = 0;    // 0: not a finished run
  // Class-wide fields the course read as it started ("Class.field", value in
  // the command line's text form); a player may reach it with any of them.
  std::vector<std::pair<std::string, std::string>> fields;
  // Keys already held as the scene loaded (held through a loading screen).
  std::vector<std::string> held;
  std::vector<std::string> input;  // "FRAME COMMAND ARGS", frames from 1
  std::vector<SavePoint> savePoints;
  // poses[i] is the vehicle after scene physics step firstPoseStep + i.
  long firstPoseStep = 1;
  std::vector<Pose> poses;

  static const char* buildVersion();

  std::string text() const;
  // False with `error` naming what is wrong; `expectBuild` empty skips the
  // build check (for tools that only inspect a file).
  bool parse(const std::string& text, std::string& error, const std::string& expectBuild = buildVersion());
  bool read(const std::string& path, std::string& error, const std::string& expectBuild = buildVersion());
  // Through a temporary file and a rename, so a crash never leaves half a file.
  bool write(const std::string& path, std::string& error) const;

  // The pose after scene physics step `step`; null when none was recorded.
  const Pose* poseAt(long step) const;
  long lastPoseStep() const { return firstPoseStep + static_cast<long>(poses.size()) - 1; }
  // The n-th (from 0) passing of the named save point; null when there is none.
  const SavePoint* savePoint(const std::string& name, int n = 0) const;

  // Renames a refused file to "<name>.refused" (numbered when taken) so it
  // is neither played nor lost; returns the new path, empty when it failed.
  static std::string keepAside(const std::string& path);
  // Scene and vehicle names end up in file names: letters, digits, '-', '_'.
  static bool safeName(const std::string& name);
  static std::uint64_t checksum(const std::string& text);
  // FNV-1a 64 of the pose's seven floats (their bits, little-endian).
  static std::uint64_t poseChecksum(const Pose& p);

 private:
  struct Reader;
  bool parseHeader(Reader& r, std::string& error, const std::string& expectBuild);
  bool parseInput(Reader& r, std::string& error);
  bool parseSavePoints(Reader& r, std::string& error);
  bool parsePoses(Reader& r, std::string& error);
};

}  // namespace sy

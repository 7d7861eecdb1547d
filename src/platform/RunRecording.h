#pragma once
// A recorded run: what a course needs to be played again exactly (scene,
// vehicle, seed, frame time, the build that made it) and the input stream in
// the scripted input's own line forms. docs/recordings.md describes the file.
//
// Files are read defensively: a recording comes from disk and may be cut
// short, grown, hand-edited or from another build. Such a file is refused
// with the reason and never played.

#include <cstdint>
#include <string>
#include <vector>

namespace sy {

class RunRecording {
 public:
  static constexpr int kFormatVersion = 1;
  // Far above a long drive (an hour of input changes every frame is ~10 MB of
  // text would be absurd; a course run is a few kilobytes).
  static constexpr std::uintmax_t kMaxBytes = 4u << 20;
  static constexpr std::size_t kMaxLines = 200000;

  std::string build;  // the game's build version
  std::string scene;
  std::string vehicle;  // empty: the scene's own
  std::uint64_t seed = 0;
  double frameTime = 1.0 / 60.0;
  long frames = 0;          // length of the run
  int finishSeconds = 0;    // 0: not a finished run
  std::vector<std::string> input;  // "FRAME COMMAND ARGS", frames from 1

  static const char* buildVersion();

  std::string text() const;
  // False with `error` naming what is wrong; `expectBuild` empty skips the
  // build check (for tools that only inspect a file).
  bool parse(const std::string& text, std::string& error, const std::string& expectBuild = buildVersion());
  bool read(const std::string& path, std::string& error, const std::string& expectBuild = buildVersion());
  // Through a temporary file and a rename, so a crash never leaves half a file.
  bool write(const std::string& path, std::string& error) const;

  // Renames a refused file to "<name>.refused" (numbered when taken) so it
  // is neither played nor lost; returns the new path, empty when it failed.
  static std::string keepAside(const std::string& path);
  // Scene and vehicle names end up in file names: letters, digits, '-', '_'.
  static bool safeName(const std::string& name);
  static std::uint64_t checksum(const std::string& text);
};

}  // namespace sy

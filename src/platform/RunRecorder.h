#pragma once
// Records the player's input while a scene plays, as a RunRecording with
// frames counted from the scene's first frame, so the run can be played
// again from a fresh start of that scene. Keeps, under the data directory,
// the last finished run of each course and the best one:
//
//   <data dir>/recordings/<scene>.last.syrec
//   <data dir>/recordings/<scene>.best.syrec
//
// Scene names become file names only when they are plain names, so no
// recording can ever be written outside that folder.

#include <cstdint>
#include <string>

#include "platform/Input.h"
#include "platform/RunRecording.h"

namespace sy {

class RunRecorder : public InputSource {
 public:
  // Starts observing input (one recorder per process). `vehicleField` is the
  // class-wide field naming the chosen vehicle ("Class.field"), read when a
  // scene starts.
  static void install(const std::string& dataDir, std::uint64_t seed, double frameTime,
                      const std::string& vehicleField);
  static void uninstall();
  static bool installed();

  // A finished run of the scene playing now: kept as the last run, and as
  // the best when `newBest`. Logs and returns false when it cannot be kept.
  static bool finished(const std::string& course, int seconds, bool newBest);
  // The run of the scene playing now, up to this frame.
  static RunRecording current();
  // The whole run from the first frame of the first scene (--record).
  static RunRecording whole();

  static std::string folder();
  static std::string bestPath(const std::string& course);
  static std::string lastPath(const std::string& course);

  // Lines in the scripted input's forms; empty for what has none (the wheel).
  static std::string lineFor(long frame, const InputEvent& e);

  void feed(long frame) override;
};

}  // namespace sy

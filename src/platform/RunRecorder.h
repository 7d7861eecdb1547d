#pragma once
// Records each scene's run as it plays, as a RunRecording that starts at the
// scene's load (frames counted from its first frame), so the run can be
// played again from a fresh load of that scene: the input as it is applied,
// the clock and the listed class-wide fields at the load, the pose of the
// vehicle (the object tagged "Player") after every physics step, and the
// save points it passed. Keeps, under the data directory, the last finished
// run of each course and the best one:
//
//   <data dir>/recordings/<scene>.last.syrec
//   <data dir>/recordings/<scene>.best.syrec
//
// Scene names become file names only when they are plain names, so no
// recording can ever be written outside that folder.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/RunRecording.h"

namespace sy {

class RunRecorder {
 public:
  // Starts recording (one recorder per process). `vehicleField` is the
  // class-wide field naming the chosen vehicle ("Class.field"); the values of
  // `startFields` are kept as each scene starts.
  static void install(const std::string& dataDir, std::uint64_t seed, double frameTime,
                      const std::string& vehicleField, const std::vector<std::string>& startFields = {});
  static void uninstall();
  static bool installed();

  // The vehicle passed a save point: its first passing in this run of the
  // scene is kept (with the step it happened in and the pose then).
  static void savePointPassed(const std::string& name);

  // A finished run of the scene playing now: kept as the last run, and as
  // the best when `newBest` or when there is no best run file. Logs and returns false when it cannot be kept.
  static bool finished(const std::string& course, int seconds, bool newBest);
  // The run of the scene playing now, up to this frame.
  static RunRecording current();
  // The whole run from the first frame of the first scene (--record).
  static RunRecording whole();

  static std::string folder();
  static std::string bestPath(const std::string& course);
  static std::string lastPath(const std::string& course);
  // Under `dataDir`, for readers that do not record (a replay's ghost).
  static std::string bestPathIn(const std::string& dataDir, const std::string& course);

  // Lines in the scripted input's forms; empty for what has none (the wheel).
  static std::string lineFor(long frame, const InputEvent& e);
  // A class-wide field's value in the command line's text form.
  static std::string fieldText(const std::string& name);
};

}  // namespace sy

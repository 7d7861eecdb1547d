#pragma once
// Watching the run just finished: the course is loaded again and the run's
// recording is fed back as its only input, so it plays exactly as it was
// driven, seen through the course's own chase camera. Nothing is stored
// while it plays (Settings writes are held).
//
// Exactness needs the course to start as it did: game time, the physics step
// phase, the random source and the class-wide fields are kept at the start of
// every scene and put back when the watched course starts (a recording kept
// from an earlier game starts as it says: its clock, seed, course-start
// fields and held keys). The player's own
// input never reaches the game while watching; it drives the watch:
//
//   space / p / pause  pause or play        period / right   one physics step (paused)
//   1, 2, 3            half, normal, double speed           escape / backspace  back
//   pad: start or A, d-pad right, left shoulder / d-pad up / right shoulder, B or back
//
// and the same through the overlay's buttons. Speeds change how many of the
// run's frames play per shown frame (normal keeps to the clock; double: twice
// that; half: half), so every frame of the run still plays at its own frame time.
//
// When the vehicle's pose checksum after a save point's physics step differs
// from the one recorded there, watching stops, says so on screen and logs it once.
//
// The main loop calls displayFrame() instead of Engine::runFrame while
// active(); the rest of the game reaches this through start() and returned().

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/RunRecording.h"

namespace sy {

class WatchRun {
 public:
  enum class Mode { Off, Playing, Paused, Ended, Alarm };

  // Scene-start keeping, the input capture, the save-point checks and the
  // overlay; once a process. `startFields` are the class-wide fields a
  // recording from elsewhere may set as its course starts.
  static void install(const std::vector<std::string>& startFields = {});
  static void uninstall();

  // Watches `recording`; `back` is the scene Escape returns to. A run that
  // started in this process starts as it did; any other as its recording
  // says. False, with `error`, when a scene is missing or the input is bad.
  static bool start(const RunRecording& recording, const std::string& back, std::string& error);
  static bool active();
  // The scene open now was reopened by leaving a watch: show it, store
  // nothing new. Cleared by the next scene load.
  static bool returned();

  // One shown frame: the run's frames due at the current speed (or a held
  // frame when none is), then the end, alarm and return rules.
  static void displayFrame(float realDelta);

  // The live state a save point's checksum is of: the player vehicle's pose
  // after the step (RunRecording::poseChecksum). Zero when there is no vehicle.
  static std::uint64_t stateChecksum();

  // What the overlay shows, and counts for tests: the run's frames played,
  // physics steps taken and shown frames since the watch started.
  static Mode mode();
  static float speed();
  static long framesPlayed();
  static long stepsPlayed();
  static long shownFrames();
  static const std::string& alarmText();
  // What the overlay says and the mode's word ("" when not watching), kept
  // for the state dump as the class-wide fields WatchRun.shownText/shownMode.
  static inline std::string shownText, shownMode;

  // The overlay's buttons on a `w` x `h` screen, pixels from the top left:
  // pause/play, step, 0.5x, 1x, 2x, back.
  static constexpr int kButtons = 6;
  static Rect buttonRect(int index, int w, int h);
};

}  // namespace sy

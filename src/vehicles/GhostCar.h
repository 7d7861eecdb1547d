#pragma once
// The ghost: on a course with a stored best run, a see-through copy of the
// player's vehicle drives that run again from its recorded poses (one a
// physics step, drawn between the last two like a body's drawn pose). It has
// no collider and no body, so nothing touches it and it costs no simulation.
// Its clock starts when the player's does (the vehicle released after the
// intro), so a slow look at the intro does not hand it a lead.
//
// It also keeps the course's splits: the clock's start and each save point
// passed go into the run being recorded, and a save point shows the gap to
// the ghost's passing of it on the HUD. Sits on the level camera; the stored
// switch "sy.ghost" (docs/stored-keys.md) turns the ghost off.

#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/RunRecording.h"
#include "platform/TypeInfo.h"

class GhostCar : public sy::Component {
  SY_COMPONENT(GhostCar)
 public:
  float alpha = 0.45f;
  sy::Color tint = sy::Color(0.6f, 0.9f, 1.0f);
  float glow = 0.45f;
  float gapShownSeconds = 3.0f;

  // The splits named in the recording: the course clock's start.
  static constexpr const char* kStartSplit = "start";

  void start() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onDestroy() override;

  // The stored switch: on unless the player turned it off.
  static bool switchedOn();
  static void setSwitchedOn(bool on);
  static std::string switchKey();

  // The ghost keeper of the course playing now, if any.
  static GhostCar* current();

  // Takes the run at `path` to race; false (logged, the file put aside) when
  // it is refused, or not a run of this course.
  bool loadRun(const std::string& path);
  bool hasRun() const { return loaded_; }
  // The scene step this run's clock started on; 0 before.
  long startedAt() const { return startedAt_; }
  const sy::RunRecording& run() const { return best_; }
  // The ghost's object while it is drawn; null before it is built or when off.
  sy::GameObject* ghostObject() const { return ghost_.get(); }

  // The recorded step the ghost shows at step `step` of this run, given
  // when this run's clock started (0: not yet) and the recording's (0: none).
  static long ghostStep(long step, long startedAt, long recordedStart);
  // Where the ghost is drawn: `fraction` of the way from the pose after
  // step-1 to the pose after `step`. False when the run has no pose there.
  static bool drawnPose(const sy::RunRecording& r, long step, float fraction, sy::RunRecording::Pose& out);

  // The player's vehicle passed a save point (GhostSplit).
  void savePointPassed(const std::string& name);
  // Seconds behind the ghost (negative: ahead) at the last save point passed,
  // while it is shown.
  bool gapShown() const;
  double gapSeconds() const { return gap_; }
  // "+0.80" behind, "-1.32" ahead.
  static std::string gapText(double seconds);

 private:
  void attachSplits();
  void build(sy::GameObject& player);
  void place();

  sy::RunRecording best_;
  bool loaded_ = false;
  bool on_ = false;
  long startedAt_ = 0;  // scene step this run's clock started on
  sy::Ref<sy::GameObject> ghost_;
  std::vector<sy::Ref<sy::MeshRenderer>> parts_;
  std::vector<std::string> passed_;
  double gap_ = 0;
  double gapUntil_ = -1;
};

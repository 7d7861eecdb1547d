#pragma once
// A drifting follow camera for the stunt courses: every frame it drifts
// toward one of two fixed world positions, chosen by whether the
// vehicle is in the air, then closes on the vehicle plus an offset while
// turning to look at it. It sits beside the level camera, which spawns the
// vehicle and keeps the timer; the two blend, so the view swings out toward
// the airborne spot during jumps.

#include "platform/Object.h"
#include "platform/TypeInfo.h"

class camera : public sy::Component {
  SY_COMPONENT(camera)
 public:
  float smooth = 3;
  // The followed vehicle. A vehicle created at run time cannot be named in
  // the scene, so while this is empty the object tagged "Player" is taken.
  sy::Ref<sy::GameObject> player;
  sy::Vec3 relCameraPos;
  sy::Vec3 newPos;
  // The vehicle was airborne in this frame.
  bool camview = false;
  sy::Vec3 relcampos{1327, 23, 75};
  sy::Vec3 notInAirPos{1304, 23, 30};

  void lateUpdate() override;
  void onGUI() override;

  // One move from `cameraPos` toward the drift spot and then the vehicle,
  // `dt` the time it covers.
  sy::Vec3 stepPosition(const sy::Vec3& cameraPos, const sy::Vec3& playerPos, bool airborne, float dt);
};

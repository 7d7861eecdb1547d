#pragma once
// The multi-touch member of the mesh-aligned bikes: throttle and tilt come
// from multipletouch's class-wide flags, the drive holds a top speed and
// pulls back above it, and the wheel meshes follow the wheel colliders every
// physics step. Its course gets the finish and buttons from newbikeFinish.
// Drive and tilt run once per frame (frame-rate dependent).

#include <vector>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class newbike1 : public sy::Component {
  SY_COMPONENT(newbike1)
 public:
  sy::Ref<sy::GameObject> CoM;
  sy::Ref<sy::WheelCollider> WheelF, WheelR;
  sy::Ref<sy::GameObject> WFmesh, WRmesh;
  std::vector<float> Gears{2.7f, 1.88f, 2.2f, 1.44f, 1.11f, 0.93f, 0.63f};
  int currentgear = 0;
  int appropriategear = 0;
  float engtorque = 15;
  float MaxTorque = 30;
  float Torque = 30;
  float engrpm = 0;
  float mass = 1600;
  float RotVal1 = 0, RotVal2 = 0;
  float currentSpeed = 0;  // km/h from the rear wheel, a whole number
  float MaxSpeed = 200;
  float maxReverseSpeed = 30;
  float deacclerationSpeed = 0;
  float inputValue = 1;
  float tiltvalue = 10;
  bool tiltLeft = false, tiltRight = false;

  static inline bool accelarate = false;

  void start() override;
  void update() override;
  void fixedUpdate() override;

  void gearStep(float frontRpm, float rearRpm);
  // The drive for a rear wheel turning at `rearRpm`.
  void driveStep(float rearRpm);

 private:
  sy::Rigidbody* body();
  bool ratioErrorLogged_ = false;
};

#pragma once
// The mesh-aligned bike: gears from the rear wheel's rpm, a drive and brake
// from its own two GUI buttons, air control by keys, and visible wheel meshes
// laid on the wheel colliders every physics step. Its course gets the finish
// and the course buttons from newbikeFinish.
//
// The extra gravity and the drive run once per frame (frame-rate dependent);
// the brake lasts one frame per press; "Accelarate" latches on for the scene.

#include <vector>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class newbike : public sy::Component {
  SY_COMPONENT(newbike)
 public:
  sy::Ref<sy::GameObject> CoM;
  sy::Ref<sy::WheelCollider> WheelF, WheelR;
  sy::Ref<sy::GameObject> WFmesh, WRmesh;
  std::vector<float> Gears{2.7f, 1.88f, 2.2f, 1.44f, 1.11f, 0.93f, 0.63f};
  int currentgear = 0;
  int appropriategear = 0;
  float engtorque = 15;
  float MaxTorque = 30;  // upshift threshold
  float Torque = 30;     // downshift threshold
  float engrpm = 0;      // nothing updates it: it keeps its scene value
  float mass = 1600;
  float RotVal1 = 0, RotVal2 = 0;
  bool accelarate = false, brake = false;

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onGUI() override;

  void gearStep(float frontRpm, float rearRpm);
  void driveStep();

 protected:
  sy::Rigidbody* body();
  void airControl();
  bool ratioErrorLogged_ = false;
};

#pragma once
// The keyboard member of the gear-ratio bikes: the space bar is its throttle,
// it pitches by the accelerometer's x reading, brakes harder the longer it
// coasts, has no fall test and always offers "Reset". Counts its finishes in
// its own class-wide counter.

#include <vector>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class bikemove_3 : public sy::Component {
  SY_COMPONENT(bikemove_3)
 public:
  sy::Ref<sy::WheelCollider> frontwheel, rearwheel;
  std::vector<float> gearratio;
  int currentgear = 0;
  int appropriategear = 0;
  float engtorque = 600;
  float maxengrpm = 3000;
  float minengrpm = 1000;
  float engrpm = 0;
  float mass = 10000;
  float tiltvalue = 50;
  float timer = 0;
  bool levelfail = false, isfinish = false, nextlevel = false;

  static inline bool accelarate = false;
  static inline bool brake = false;  // nothing raises it; kept for the shared drive rules
  static inline int levecompletecheck = 1;

  void start() override;
  void update() override;
  void onGUI() override;
  void onTriggerEnter(sy::Collider& other) override;

  void gearStep(float frontRpm);
  void driveStep();

 private:
  sy::Rigidbody* body();
  void tilt();
  bool ratioErrorLogged_ = false;
};

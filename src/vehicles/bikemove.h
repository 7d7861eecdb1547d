#pragma once
// The gear-ratio bike: picks a gear from the front wheel's rpm, drives both
// wheels, tilts by the accelerometer and the on-screen tilt buttons, notices
// the finish and a fall, and draws its own course buttons. Throttle and brake
// come from the class-wide flags that the touch scanner `multi` and the brake
// button `stop` raise.
//
// Frame-rate dependent on purpose: the extra gravity, the drive and the tilt
// are applied once per frame, and the brake lasts one frame per raise.

#include <vector>

#include "platform/Physics.h"
#include "platform/ScreenText.h"
#include "platform/TypeInfo.h"

class bikemove : public sy::Component {
  SY_COMPONENT(bikemove)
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
  bool rrvalue = false, Lrvalue = false;
  float timer = 0;
  sy::Ref<sy::ScreenText> tex, speedtext;
  bool levelfail = false, isfinish = false, nextlevel = false;

  static inline bool accelarate = false;
  static inline bool brake = false;
  // The count of finishes plus one over the whole run: the course "NEXT LEVEL" loads.
  static inline int levecompletecheck = 1;

  void start() override;
  void update() override;
  void onGUI() override;
  void onTriggerEnter(sy::Collider& other) override;

  // engrpm from the front wheel's rpm, then the gear scan.
  void gearStep(float frontRpm);
  // Throttle and brake onto the wheels (and the speed text).
  void driveStep();

 private:
  sy::Rigidbody* body();
  void showTime();
  void tilt();
  bool ratioErrorLogged_ = false;
};

#pragma once
// The truck driver's fall detector, at the driver's place on the truck
// template. Every frame it casts a short ray along the truck's up direction;
// a hit (the truck on its roof, an obstacle at the driver's head) throws the
// driver off as a free body, stops the flip fireworks, and 2 s later loads
// the course again.

#include <string>

#include "platform/TypeInfo.h"

class playerColDetect : public sy::Component {
  SY_COMPONENT(playerColDetect)
 public:
  sy::Ref<sy::GameObject> playerAnim;  // "charwithanimray"
  bool levelnotFailed = true;
  bool tempLevelFailed = false;
  // World-space offset taken off the detector's position for the ray origin.
  sy::Vec3 tempPos{1, 0, 0};
  float count = 2.0f;
  std::string levelName;
  bool showButons = false;

  // Length of the head ray.
  static constexpr float kRayLength = 1.0f;

  void start() override;
  void update() override;
  void onGUI() override;

  // The ray test of one frame; true when it hit (and the driver fell).
  bool probe();
  // Throws the driver off and stops the fireworks.
  void driverFalls();
};

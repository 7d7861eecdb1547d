#pragma once
// The truck garage ("vehicleselection"), shared by the career and the truck
// tour. On its first frame a new course start is set up (intro again, no
// saved position) and the stored count becomes truck unlock flags. Arrows
// slide the strip of five trucks; the shown truck and the turntable spin; a
// locked truck shows the lock marker and what unlocks it. A tap on an open
// truck starts the course Levels.levelname names (or, back from a
// level-complete screen, the course just raised to).

#include <string>
#include <vector>

#include "platform/ScreenText.h"
#include "platform/TypeInfo.h"

class VehSelection : public sy::Component {
  SY_COMPONENT(VehSelection)
 public:
  sy::Ref<sy::GameObject> Bikes;
  int increase = 30;
  sy::Ref<sy::GameObject> LockBtn;
  sy::Ref<sy::ScreenText> LevelLockInfo;
  sy::Ref<sy::GameObject> truck1, truck2, truck3, truck4, truck5;
  sy::Ref<sy::GameObject> rotobj;

  // The course was entered through the garage (enables the first help screen).
  static inline bool fromvehicle = false;
  // The garage was reached from a level-complete screen.
  static inline bool cameFromLevelCompeter = false;
  // Index (0..4) of the truck shown.
  static inline int clickCount = 0;
  // The truck last chosen here (the spawner reads Onbtnclick's).
  static inline std::string selectedbike = "truck1";

  void start() override;
  void update() override;
  // What a tap on `objectName` does.
  void tapped(const std::string& objectName);
  void goToOtherLevel();

  // The strip's resting x with truck `index` in front.
  float stripTarget(int index) const { return -static_cast<float>(index * increase); }

 private:
  void showTruck(int k);
  void slideTo(float x);
  sy::GameObject* truck(int k) const;
  // The turntables tagged "bikeround", found once.
  std::vector<sy::Ref<sy::GameObject>> turntables_;
};

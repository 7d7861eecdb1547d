#pragma once
// The player's monster truck on the truck courses. Extends the car base with
// the game's driving model: a throttle that decays, an automatic gearbox with
// reverse, tilting in the air and on the ground, 1.5 x gravity, dust, flips
// with a fireworks message, the save-point and finish triggers, the fall
// limit that restarts the course, and the pause button.
//
// Input comes from multitouchdemo's class-wide flags, copied every physics
// step; the flip counter runs every frame.

#include <string>

#include "platform/CarBase.h"
#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/TypeInfo.h"
#include "vehicles/truckRules.h"

class JControlledCar : public sy::CarBase {
  SY_COMPONENT(JControlledCar)
 public:
  bool automatic = true;
  float limitFallHeight = -15.0f;
  float shiftDownRPM = 1500.0f;
  float shiftUpRPM = 2700.0f;
  float accel = 0.0f;
  bool accelarate = false, deAccelarate = false, ltilt = false, rtilt = false;
  bool groundhit = false;
  int LTouchCount = 0, LRelCount = 0, RTouchCount = 0, RRelCount = 0;
  bool LReleaseBool = false, RReleaseBool = false;
  sy::Ref<sy::GameObject> playerAnim;
  sy::Ref<sy::GameObject> dustGO, dustGO1, dustGO2, dustGO3;
  sy::Vec3 lastPoint;
  float totalRotation = 0.0f;
  sy::Ref<sy::ScreenText> savePointText;
  sy::Ref<sy::ScreenImage> pauseBg;
  sy::GuiStyle pauseStyle;

  // The loaded course and its number ("VelkLevel-7" is 7).
  static inline std::string levelName;
  static inline int levelNumber = 0;
  // Course time copied from the level camera at the finish.
  static inline int totalSeconds = 0;
  static inline bool gamePause = false;
  static inline sy::Ref<sy::ScreenText> FlipText;
  static inline sy::Ref<sy::GameObject> flipEffect;

  void awake() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(sy::Collider& other) override;
  void onGUI() override;

  void FlipEffect(const std::string& str);
  // The pause button's pause, and its undoing (the panel's close button).
  void pause();
  void resume();
  sy::Routine flipWait();
  sy::Routine savePWait();
  sy::Routine lCompleteWait();

  // Pieces of the frame and physics-step work, callable on their own (tests).
  void keyboard();
  void trackFlip();
  void drivingStep();
  // True when the course is being reloaded.
  bool fallLimit();
  void flipCheck();
  // The finish line crossed with the driver aboard: the clock stops, fireworks.
  void finishMoment();

 private:
  bool driverSeated() const;
  void playDriver(const char* clip);
  void setDust(bool emit);
  truck::PendingStunt stunt_;
};

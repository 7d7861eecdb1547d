#pragma once
// The chase camera of the bike tour: creates the chosen bike at the course's
// start point, then rides behind and above it with damped height and heading,
// and draws a pause toggle and the course clock. Escape or a pad's Start
// toggles the pause as the button does.

#include <string>

#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class SmoothFollowCs : public sy::Component {
  SY_COMPONENT(SmoothFollowCs)
 public:
  // Set by a scene; a bike created at run time cannot be named there, so
  // while this is empty the spawned bike is followed.
  sy::Ref<sy::GameObject> player;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  sy::Ref<sy::ScreenImage> pauseBg;
  std::string bikeToLoad;
  sy::Ref<sy::GameObject> playerPoint;
  std::string myFont;
  sy::GuiStyle pauseStyle;
  int countDownSeconds = 0;
  int displayMinutes = 0;
  int displaySeconds = 0;
  std::string text;

  static inline bool gamePause = false;
  static inline float startTime = 0;
  static inline float restSeconds = 0;
  static inline int roundedRestSeconds = 0;

  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onGUI() override;

  struct Pose {
    sy::Vec3 position;
    sy::Quat rotation;
  };
  // One chase step from the camera's pose toward the target's, `dt` the frame time.
  Pose chaseStep(const Pose& cam, const sy::Vec3& target, float targetYaw, float dt) const;
  // The pause toggle's press: pauses or resumes the game.
  void togglePause();
  // The listener volume this frame; `current` when nothing decides it.
  static float listenerVolume(bool paused, float timeScale, bool muted, float current);
  // "mm:ss" of the clock counting down from `countDown` since `start`.
  static std::string clockText(int countDown, float now, float start);
  static std::string templateFor(const std::string& selectedbike);
  // The finish line: the clock stands at the time last shown until the next course.
  static void stopClock();

 private:
  static inline float stoppedAt_ = -1;    // game time the clock stopped at; -1 runs
  static inline float lastShownAt_ = -1;  // game time of the clock last shown
  void spawnBike();
  // Where `o` is drawn this frame and how it is turned there.
  static void drawnPoseOf(const sy::GameObject& o, sy::Vec3& position, sy::Quat& rotation);
};

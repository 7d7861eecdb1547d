#pragma once
// The level camera of a course: creates the chosen vehicle at the start point
// (or at the saved position), plays the intro sweep, then follows the vehicle
// with one of two offsets, offers a skip button during the intro and keeps
// the course timer that the truck and the level-complete screens read.

#include <string>
#include <vector>

#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class camer : public sy::Component {
  SY_COMPONENT(camer)
 public:
  float smooth = 4;
  sy::Ref<sy::GameObject> player;
  sy::Vec3 relCameraPos;
  sy::Vec3 newPos;
  std::string camview;
  sy::Vec3 camview1{-3, 3, -10};
  sy::Vec3 camview2{10, 10, -35};
  std::string bikeToLoad;
  sy::Ref<sy::GameObject> playerPoint;
  sy::Ref<sy::ScreenImage> helpPop;
  bool isLevelStart = false;
  sy::Ref<sy::ScreenImage> front, back, left, right;
  bool noSavePoints = false;
  sy::Ref<sy::GameObject> CameraPos;
  float tempVal = 0;
  sy::Vec3 relPlayerPosition;
  int countDownSeconds = 0;
  sy::GuiStyle SkipStyle;
  // The intro's flight: camera points and the course points they look at,
  // written by the course builder. Empty: the plain sweep toward the vehicle.
  std::vector<sy::Vec3> introPath;
  std::vector<sy::Vec3> introLook;

  static inline bool savePoint1 = false;
  static inline bool savePoint2 = false;
  static inline bool helpDisplayed = false;
  static inline int gameActive = 0;
  // Frames of the intro; at 400 the camera starts following, at 700 it stops counting.
  static inline int camDelay = 2;
  static inline float startTime = 0;
  static inline float restSeconds = 0;
  static inline int roundedRestSeconds = 0;
  static inline int displayMinutes = 0;
  static inline int displaySeconds = 0;
  static inline std::string LevelName;

  void awake() override;
  void update() override;
  void lateUpdate() override;
  void onGUI() override;

  static void ResetTimer();
  // A retry (pause panel, driver-fall replay): the next course load is a new
  // run from the start line, its clock starting with that load.
  static void freshRun();
  // The finish line: the clock stops at the time the run is rated by, and
  // the HUD and the level-complete screen show that time.
  static void StopTimer();
  static bool timerStopped() { return stoppedAt_ >= 0; }
  // Whether the vehicle must stand still: a level camera is playing the
  // intro, so the clock has not started yet.
  static bool holdsVehicle();
  bool ViewingPosCheck(sy::Vec3 checkPos);
  void SmoothLookAt();
  void MovementControl(sy::Vec2 position);

  // Template resource path of the vehicle for the chosen truck.
  static std::string templateFor(const std::string& selectedbike, const std::string& bikeToLoad);

  struct TimerValues {
    float restSeconds;
    int roundedRestSeconds;
    int displayMinutes;
    int displaySeconds;
  };
  // The timer `elapsed` seconds after its start, counting down from `countDownSeconds`
  // (0 counts the elapsed time as a negative number).
  static TimerValues timerValues(int countDownSeconds, float now, float startTime);
  // Where the skip button sits on a W x H screen (pixels from the top-left).
  static sy::Rect skipRect(int screenW, int screenH);
  // The vertical field of view on a W x H screen for a camera authored with
  // `fov` degrees: as authored down to 4:3, then wider so a portrait (or
  // square) screen still sees as far to the sides as a 4:3 one does.
  static float fittedFov(float fov, int screenW, int screenH);

 private:
  void findPedalImages();
  void setUpHelp(const std::string& scene);
  void spawnVehicle();
  void introStep();
  sy::Vec3 lookTarget() const;
  void snapToFollow();
  void fitViewToScreen();
  void drawKeysHint();
  float authoredFov_ = 0;

  static inline bool freshRun_ = false;
  static inline float stoppedAt_ = -1;  // game time the clock stopped at; -1 runs
  static inline float lastPassAt_ = -1;  // game time of the last timer update
  static inline sy::Ref<camer> current_;
};

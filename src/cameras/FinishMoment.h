#pragma once
// The moment at a finish line, alike on every kind of course: fireworks over
// the line and a "FINISH!" banner with the time the run is rated by, for a
// second before the next screen opens. The course clock is stopped at the
// line first, so the banner, the HUD and the rating read the same time.

#include <functional>
#include <string>

#include "platform/Gui.h"
#include "platform/TypeInfo.h"

class FinishMoment : public sy::Component {
  SY_COMPONENT(FinishMoment)
 public:
  // As long as the truck tour's wait at the line.
  static constexpr float kSeconds = 1.0f;

  std::string line;  // under "FINISH!"
  bool drawsBanner = true;
  std::string plateTexture = "levelcomplete/timerplate";

  // Starts the moment: fireworks over `vehicle` (over `where` without one),
  // travelling with it so they stay in the follow camera's view, and, when
  // `drawsBanner`, the banner reading `line`; `then` runs once it is over. A
  // course has one moment: a later call (another part at the line) is ignored.
  static void begin(const sy::Vec3& where, sy::GameObject* vehicle, const std::string& line, bool drawsBanner,
                    std::function<void()> then);
  // The finish line has been crossed on this course.
  static bool running();
  // Crossed, and the moment is not over yet.
  static bool celebrating();

  // The level camera's clock (career) or the bike tour's, whichever the course
  // has, stopped at the time last shown; "m:ss" of that time and its stars.
  static void stopCourseClock();
  static std::string shownTime();
  static int shownStars();
  // Where the moment starts for a finish trigger at `where`: career and bike
  // tour courses, then `then` (the level-complete screen).
  static void atCourseLine(const sy::Vec3& where, std::function<void()> then);
  // A classic bike at the line, its own clock showing `shownTime` seconds
  // (which it stops counting); it waits for celebrating() to end before freezing.
  static void atClassicLine(sy::GameObject& bike, const std::string& shownTime);

  // The banner's rectangles on a W x H screen, scaled by the smaller of the
  // width and height ratios so it fits a portrait screen too.
  struct Banner {
    sy::Rect plate, title, time;
    int titleSize, timeSize;
  };
  static Banner bannerLayout(int screenW, int screenH);
  static void drawBanner(const std::string& line, const std::string& plateTexture, const sy::GuiStyle& style);
  static std::string starsText(int stars);

  void lateUpdate() override;
  void onGUI() override;
  void onDestroy() override;

 private:
  sy::Routine over();
  std::function<void()> then_;
  sy::Ref<sy::GameObject> vehicle_;
  bool sparksLogged_ = false;
  bool over_ = false;
  static inline sy::Ref<FinishMoment> current_;
};

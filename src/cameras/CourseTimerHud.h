#pragma once
// The course timer on screen: the level camera's minutes and seconds on a
// plate at the top of the screen, with the stars the run would earn if it
// ended now, so the player sees how the run will be rated. Sits next to the
// level camera and draws after it in the GUI pass. After a save point it
// shows for a few seconds how far ahead of (or behind) the ghost the run is.

#include <string>

#include "cameras/FinishMoment.h"
#include "platform/Gui.h"
#include "platform/TypeInfo.h"

class CourseTimerHud : public sy::Component {
  SY_COMPONENT(CourseTimerHud)
 public:
  std::string plateTexture = "levelcomplete/timerplate";
  std::string starTexture = "levelcomplete/star";
  std::string lostStarTexture = "levelcomplete/starslot";
  // Font and colour of the time; its size follows the screen width.
  sy::GuiStyle style;

  void awake() override;
  void onGUI() override;

  // "m:ss".
  static std::string timerText(int minutes, int seconds);
  // Stars a run ending at this time earns on `course`.
  static int starsNow(int course, int minutes, int seconds);

  // The pieces' rectangles on a `screenW` x `screenH` screen (pixels from the
  // top-left), as authored on the 1280 x 720 page and scaled by the smaller
  // of the width and height ratios.
  struct Layout {
    sy::Rect plate, text, stars[3];
    int fontSize;
    sy::Rect gap;  // the gap to the ghost, under the plate
    int gapFontSize;
  };
  static Layout layout(int screenW, int screenH);

  // Whether the timer is shown this frame: after the intro, while the game runs.
  static bool visible();

  // The gap to the ghost at the last save point: green ahead, red behind.
  static sy::Color gapColor(double seconds);

  // The banner at the finish line (the clock has stopped): "FINISH!" and the time.
  using Banner = FinishMoment::Banner;
  static Banner bannerLayout(int screenW, int screenH) { return FinishMoment::bannerLayout(screenW, screenH); }

 private:
  void drawFinishBanner(int stars);
  void drawGap(const Layout& l);
};

#pragma once
// The buttons of the truck courses' pause panel (scene object "pauseScreen",
// shown by the truck's pause button with the time scale at 0): retry the
// course, close the panel and drive on, more games, home. Lays its images out
// from the screen width the first time the panel is shown and hit-tests
// presses itself; every way out restores the time scale and clears the pause.
// Its "Keys" button (or F1, or a pad's Back) lays the truck's key bindings
// over the panel, as remapped on the settings screen; any press takes them
// away again.

#include <map>
#include <string>
#include <vector>

#include "core/ScreenLayout.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class pauseScreen : public sy::Component {
  SY_COMPONENT(pauseScreen)
 public:
  sy::Ref<sy::ScreenImage> resetBtn;     // "reset"
  sy::Ref<sy::ScreenImage> homeBtn;      // "home"
  sy::Ref<sy::ScreenImage> mGamesBtn;    // "Tgame"
  sy::Ref<sy::ScreenImage> closeBtn;     // "closebutton"
  sy::Ref<sy::ScreenImage> pausetitle;   // "pausetitle"
  sy::Ref<sy::ScreenImage> pausetitle1;  // "pause-1", the backdrop
  // The course that was loaded when the panel was first shown; retry reloads it.
  std::string levelName;

  void start() override;
  void update() override;
  void onGUI() override;
  void onDisable() override;

  // The key list over the panel.
  void showKeys(bool on);
  bool keysShown() const { return keysShown_; }
  // Whether this frame's keys ask for the key list (F1, a pad's Back).
  static bool keysAsked();
  // The lines of the key list: every action's keys, the pad, the list's own key.
  static std::vector<std::string> keysLines();

  // Tests retry, close, more games and home in this order; each button whose
  // rectangle holds `position` (pixels, bottom-left origin) acts.
  void MovementControl(sy::Vec2 position);

  // The button actions.
  void Retry();
  void Close();
  void MoreGames();
  void Home();

  // Pixel-inset offsets (x, y) of the five width-scaled images on a screen
  // `width` pixels wide, and the backdrop's whole inset; some divide the
  // integer width, as the panel was designed.
  struct Layout {
    sy::Vec2 reset, home, moreGames, close, title;
    sy::Rect backdrop;
  };
  static Layout layoutFor(int width);
  // The width the panel is laid out for on a W x H screen: the screen's own
  // up to a little past 16:9, 1.8 times its height beyond (so a 21:9 screen
  // does not push the panel off the top).
  static int layoutWidth(int screenW, int screenH);
  // Where the panel's anchor goes (screen fractions) so that the panel laid
  // out for `layoutW` sits in the middle of the screen.
  static sy::Vec2 centredAnchor(int screenW, int screenH, int layoutW);

 private:
  void layout();
  void drawKeys(const sy::Rect& panel, float k);
  sy::ScreenImage* sizedFor(const char* name, sy::Vec2 at, int layoutW);
  int laidOutW_ = 0, laidOutH_ = 0;
  bool keysShown_ = false;
  long keysSetAt_ = -1;  // frame of the last showKeys: its F1 is spent
  std::map<std::string, sy::Vec2> authored_;
  ScreenLayout::ButtonSet buttons_;
};

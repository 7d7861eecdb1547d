#pragma once
// The full level-complete screen: rates the run by its time (200, 500 or
// 1000 points, one to three stars), adds the points to the stored total,
// shows both after 3 s, and offers the next course, a replay and the menu;
// also watching the run just finished, and after a new best time a run
// against its ghost at once. Back from watching, it shows the same result
// and keeps nothing again.

#include <string>

#include "core/ScreenLayout.h"
#include "platform/Gui.h"
#include "screens/LevelCompletePanel.h"

class gamewin : public LevelCompletePanel {
  SY_COMPONENT(gamewin)
 public:
  sy::Ref<sy::ScreenImage> scoretext, Totaltext, watchBtn, ghostBtn;
  sy::Vec3 _inwatchPos{-1, 0.73f, 1}, watchPos{0.75f, 0.73f, 1};
  sy::Vec3 _inghostPos{-1, 0.61f, 1}, ghostPos{0.75f, 0.61f, 1};
  int totalscore = 0;
  sy::GuiStyle guiStyle;
  bool hidegui = false;
  sy::Color selectedOverColor = sy::Color::white();

  // Points of the last rated run.
  static inline int levelscore = 0;
  // The last rated run set a new best time (its ghost is the new one).
  static inline bool lastRunNewBest = false;

  void start() override;
  void update() override;
  void onGUI() override;

  void showRating();
  void loadonclick(sy::Vec2 position);
  sy::Routine waitsc(float seconds);

  // The button actions.
  void Next();
  void Replay();
  void Home();
  void Watch();
  void RaceGhost();

  // Where the points and the total are written this frame (GUI pixels).
  static sy::Rect pointsLabelRect();
  static sy::Rect totalLabelRect();
  // Every button the screen tests a press against, in test order.
  const ScreenLayout::ButtonSet& buttons() const { return buttons_; }

 private:
  void nextBikeTourCourse();
  void layout();
  void placeRunButtons();
  ScreenLayout::ButtonSet buttons_;
  bool labelsStarted_ = false;
  bool nextPressed_ = false;
};

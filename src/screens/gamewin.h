#pragma once
// The full level-complete screen: rates the run by its time (200, 500 or
// 1000 points, one to three stars), adds the points to the stored total,
// shows both after 3 s, and offers the next course, a replay and the menu.

#include <string>

#include "core/ScreenLayout.h"
#include "platform/Gui.h"
#include "screens/LevelCompletePanel.h"

class gamewin : public LevelCompletePanel {
  SY_COMPONENT(gamewin)
 public:
  sy::Ref<sy::ScreenImage> scoretext, Totaltext;
  int totalscore = 0;
  sy::GuiStyle guiStyle;
  bool hidegui = false;
  sy::Color selectedOverColor = sy::Color::white();

  // Points of the last rated run.
  static inline int levelscore = 0;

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

  // Where the points and the total are written this frame (GUI pixels).
  static sy::Rect pointsLabelRect();
  static sy::Rect totalLabelRect();
  // Every button the screen tests a press against, in test order.
  const ScreenLayout::ButtonSet& buttons() const { return buttons_; }

 private:
  void nextBikeTourCourse();
  void layout();
  ScreenLayout::ButtonSet buttons_;
  bool labelsStarted_ = false;
  bool nextPressed_ = false;
};

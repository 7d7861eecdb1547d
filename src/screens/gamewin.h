#pragma once
// The full level-complete screen: rates the run by its time (200, 500 or
// 1000 points, one to three stars), adds the points to the stored total,
// shows both after 3 s, and offers the next course, a replay and the menu.

#include <string>

#include "core/ScreenLayout.h"
#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class gamewin : public sy::Component {
  SY_COMPONENT(gamewin)
 public:
  sy::Ref<sy::ScreenImage> Lcombg, lBoard, google, achivements, playBtn, mGamesBtn, ShareonFB, LCtotalscore,
      replaybtn, Homebtn, starbox, title, starbox1, starbox2, starbox3, lcstar1, lcstar2, lcstar3, scoretext,
      Totaltext;
  int totalscore = 0;
  sy::GuiStyle guiStyle;
  bool hidegui = false;
  sy::Color selectedOverColor = sy::Color::white();

  // Start and end positions of the entrance, in screen fractions and z.
  sy::Vec3 titlePos{0.06f, 0.7f, 0};
  sy::Vec3 _inhomePos{-1, 0.05f, 1}, homePos{0.035f, 0.05f, 1};
  sy::Vec3 _inreplaybtnPos{-1, 0.05f, 1}, replaybtnPos{0.395f, 0.05f, 1};
  sy::Vec3 _inplayBtnPos{-1, 0.05f, 1}, playBtnPos{0.22f, 0.05f, 1};
  sy::Vec3 _inmGamesBtnPos{-1, 0.05f, 1}, mGamesBtnPos{0.565f, 0.05f, 1};
  sy::Vec3 _inlBoardpos{1.91f, 0.07f, 1}, _lBoardpos{0.91f, 0.07f, 1};
  sy::Vec3 _ingooglepos{1.825f, 0.175f, 1}, _googlepos{0.825f, 0.17f, 1};
  sy::Vec3 _inachivementspos{1.83f, 0.07f, 1}, _achivementspos{0.83f, 0.07f, 1};
  sy::Vec3 _inShareonFBPos{-1, 0.85f, 1}, ShareonFBPos{0.75f, 0.85f, 1};
  sy::Vec3 totalscorepos{0.65f, 0.4f, 2};
  sy::Vec3 starboxPos{0.51f, 0.18f, 1};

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

 private:
  void layout();
  ScreenLayout::ButtonSet buttons_;
  bool labelsStarted_ = false;
};

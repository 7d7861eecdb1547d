#pragma once
// The full level-complete layout scored by the course timer's start time
// (100 points a second, stars at 100, 200 and 300); only its next button acts
// and nothing is stored.

#include "core/ScreenLayout.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class textureAllign11 : public sy::Component {
  SY_COMPONENT(textureAllign11)
 public:
  sy::Ref<sy::ScreenImage> Lcombg, lBoard, google, achivements, playBtn, mGamesBtn, ShareonFB, LCtotalscore,
      replaybtn, Homebtn, starbox, title, starbox1, starbox2, starbox3, lcstar1, lcstar2, lcstar3, LCscore, sqbox;

  sy::Vec3 titlePos{0.07f, 0.72f, 0};
  sy::Vec3 _inhomePos{-1, 0.05f, 1}, homePos{0.035f, 0.05f, 1};
  sy::Vec3 _inreplaybtnPos{-1, 0.05f, 1}, replaybtnPos{0.395f, 0.05f, 1};
  sy::Vec3 _inplayBtnPos{-1, 0.05f, 1}, playBtnPos{0.22f, 0.05f, 1};
  sy::Vec3 _inmGamesBtnPos{-1, 0.05f, 1}, mGamesBtnPos{0.565f, 0.05f, 1};
  sy::Vec3 _inlBoardpos{1.91f, 0.07f, 1}, _lBoardpos{0.91f, 0.07f, 1};
  sy::Vec3 _ingooglepos{1.825f, 0.175f, 1}, _googlepos{0.825f, 0.17f, 1};
  sy::Vec3 _inachivementspos{1.83f, 0.07f, 1}, _achivementspos{0.83f, 0.07f, 1};
  sy::Vec3 _inShareonFBPos{-1, 0.85f, 1}, ShareonFBPos{0.75f, 0.85f, 1};
  sy::Vec3 scorepos{0.65f, 0.55f, 2};
  sy::Vec3 totalscorepos{0.65f, 0.4f, 2};
  sy::Vec3 sqboxPos{0.51f, 0.18f, 1};
  sy::Vec3 starboxPos{0.51f, 0.18f, 1};

  static inline float score = 0;

  void start() override;
  void update() override;
  void onGUI() override;
  void loadonclick(sy::Vec2 position);

 private:
  ScreenLayout::ButtonSet buttons_;
  bool starShown_[3] = {false, false, false};
};

#pragma once
// The layout the full level-complete screens share (gamewin, textureAllign11):
// background, title, the row of buttons that slides in from the left, the
// leaderboard buttons from the right, the share button, the star box and the
// three stars. Each screen adds its own score images and rules.

#include <string>

#include "core/ScreenLayout.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class LevelCompletePanel : public sy::Component {
  SY_COMPONENT(LevelCompletePanel)
 public:
  sy::Ref<sy::ScreenImage> Lcombg, lBoard, google, achivements, playBtn, mGamesBtn, ShareonFB, LCtotalscore,
      replaybtn, Homebtn, starbox, title, starbox1, starbox2, starbox3, lcstar1, lcstar2, lcstar3;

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

 protected:
  // Finds and places the shared images (the title is the object
  // `titleObject`) and starts their entrance.
  void enterPanel(const std::string& titleObject);
  // Star k (1 to 3) and its box.
  sy::ScreenImage* star(int k) const;
  sy::ScreenImage* starBox(int k) const;
};

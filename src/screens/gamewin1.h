#pragma once
// A reduced level-complete screen: a flat 1000 points added to the stored
// total when it opens, the total shown after 3 s, and a home button.

#include "core/ScreenLayout.h"
#include "platform/Gui.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class gamewin1 : public sy::Component {
  SY_COMPONENT(gamewin1)
 public:
  sy::Ref<sy::ScreenImage> Lcombg, Homebtn, mGamesBtn;
  int totalscore = 0;
  sy::GuiStyle guiStyle;
  bool hidegui = false;

  sy::Vec3 _inhomePos{-1, 0.05f, 1}, homePos{0.2f, 0.05f, 1};
  sy::Vec3 _inmGamesBtnPos{-1, 0.05f, 1}, mGamesBtnPos{0.5f, 0.05f, 1};

  // Declared with the other screens' points; this screen gives no rating.
  static inline int levelscore = 0;

  void start() override;
  void update() override;
  void onGUI() override;
  void loadonclick(sy::Vec2 position);
  sy::Routine waitsc(float seconds);

 private:
  ScreenLayout::ButtonSet buttons_;
  bool labelsStarted_ = false;
};

#pragma once
// The full level-complete layout scored by the course timer's start time
// (100 points a second, stars at 100, 200 and 300); only its next button acts
// and nothing is stored.

#include "core/ScreenLayout.h"
#include "screens/LevelCompletePanel.h"

class textureAllign11 : public LevelCompletePanel {
  SY_COMPONENT(textureAllign11)
 public:
  sy::Ref<sy::ScreenImage> LCscore, sqbox;
  sy::Vec3 scorepos{0.65f, 0.55f, 2};
  sy::Vec3 sqboxPos{0.51f, 0.18f, 1};

  textureAllign11() { titlePos = {0.07f, 0.72f, 0}; }

  static inline float score = 0;

  void start() override;
  void update() override;
  void onGUI() override;
  void loadonclick(sy::Vec2 position);

 private:
  ScreenLayout::ButtonSet buttons_;
  bool starShown_[3] = {false, false, false};
};

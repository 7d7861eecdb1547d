/*
 * Extends the shared level-complete panel with a score taken from the course timer. start() places
 * the pictures and binds the single button; update() then recomputes the score each frame, awards
 * stars from it and passes pointer input to the button set, while onGUI() draws the same score as
 * text.
 */
#include "screens/textureAllign11.h"

#include "cameras/camer.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "screens/VehSelection.h"
#include "screens/levelCompleteScreen.h"

using namespace levelcomplete;

void textureAllign11::start() {
  enterPanel("LCTitle");
  LCscore = placedAndSized("scoretext", scorepos);
  sqbox = placedAndSized("sqbox", sqboxPos);
  fade(LCscore.get(), 1.0f, 2.3f, "easeInCubic");
  fade(LCtotalscore.get(), 1.0f, 2.3f, "easeInCubic");
  pop(sqbox.get(), 0.5f, 0);
  fade(sqbox.get(), 0.3f, 0.1f);

  // Emptied first, so a repeated start() would not bind the button twice.
  buttons_ = {};
  buttons_.add(playBtn.get(), [] {
    VehSelection::cameFromLevelCompeter = true;
    sy::Engine::get().loadScene("vehicleselection");
    camer::savePoint1 = false;
  });
}

void textureAllign11::update() {
  // A start time of 2 seconds gives 200.
  score = camer::startTime * 100;
  for (int k = 1; k <= 3; ++k) {
    // Asked once per star: a repeated request would restart the tween's
    // delay every frame and the star would never show.
    if (!scoreStarEarned(k, score) || starShown_[k - 1]) continue;
    // Stars are numbered from 1 and the flags from 0, so star 3 uses starShown_[2]. A flag is
    // never cleared here, so a star stays awarded.
    starShown_[k - 1] = true;
    showStar(star(k), starBox(k), starFadeDelay(k));
  }
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Hold)) loadonclick(*p);
}

void textureAllign11::loadonclick(sy::Vec2 position) { buttons_.click(position); }

void textureAllign11::onGUI() {
  LabelRect r = textureAllign11Rect(sy::Screen::width());
  sy::Gui::label({r.x, r.y, r.width, r.height}, scoreText(score));
}

SY_REGISTER_DERIVED(textureAllign11, LevelCompletePanel) {
  t.field("LCscore", &textureAllign11::LCscore)
      .field("sqbox", &textureAllign11::sqbox)
      .op("loadonclick", &textureAllign11::loadonclick);
}
SY_CLASS_FIELD(textureAllign11, score);

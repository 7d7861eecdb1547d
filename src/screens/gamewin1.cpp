/*
 * Credits a flat 1000 points and offers the way back to the menu. start() places the images, banks
 * the points and binds the buttons; update() passes a held pointer to loadonclick, where the
 * button set picks the action. The labels wait on hidegui, which waitsc raises, so onGUI draws
 * nothing until then.
 */
#include "screens/gamewin1.h"

#include "core/gameEnum.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "platform/ScreenArea.h"
#include "platform/Settings.h"
#include "screens/levelCompleteScreen.h"

using namespace levelcomplete;

void gamewin1::start() {
  Lcombg = ScreenLayout::fillScreen("lcombg");
  Homebtn = placedAndSized("Homebtn", _inhomePos);
  mGamesBtn = placedAndSized("Moregames", _inmGamesBtnPos);
  slide(mGamesBtn.get(), mGamesBtnPos, 0.5f, kMoreGamesDelay);
  slide(Homebtn.get(), homePos, 0.5f, kHomeDelay);

  // The stored total after the addition, kept so that onGUI need not read the settings on each
  // pass.
  totalscore = sy::Settings::addInt(gameEnum::Score, 1000);

  buttons_ = {};
  buttons_.add(Homebtn.get(), [] { sy::Engine::get().loadScene("Menu"); })
      .add(mGamesBtn.get(), [] {});  // tested, but it leads nowhere yet
}

void gamewin1::update() {
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Hold)) loadonclick(*p);
}

void gamewin1::loadonclick(sy::Vec2 position) { buttons_.click(position); }

sy::Routine gamewin1::waitsc(float seconds) {
  sy::Gui::contentColor = sy::Color::white();
  co_await sy::WaitSeconds{seconds};
  hidegui = true;
}

void gamewin1::onGUI() {
  // onGUI runs again and again, so this flag lets only the first call start the 3 s wait.
  if (!labelsStarted_) {
    labelsStarted_ = true;
    startRoutine(waitsc(3));
  }
  // The flag reads the other way round from its name: true means the labels are drawn.
  if (!hidegui) return;
  // Sized and placed by the landscape area its images live in.
  guiStyle.fontSize = gamewin1FontSize(static_cast<int>(sy::ScreenArea::of(sy::ScreenFrame::Landscape).height));
  sy::Gui::label(inLandscapeArea([](int w, int h) { return gamewin1PointsRect(w, h); }), "1000", guiStyle);
  sy::Gui::label(inLandscapeArea([](int w, int h) { return gamewin1TotalRect(w, h); }), std::to_string(totalscore),
                 guiStyle);
}

SY_REGISTER(gamewin1) {
  t.field("Lcombg", &gamewin1::Lcombg)
      .field("Homebtn", &gamewin1::Homebtn)
      .field("mGamesBtn", &gamewin1::mGamesBtn)
      .field("totalscore", &gamewin1::totalscore)
      .field("guiStyle", &gamewin1::guiStyle)
      .field("hidegui", &gamewin1::hidegui)
      .op("loadonclick", &gamewin1::loadonclick);
}
SY_CLASS_FIELD(gamewin1, levelscore);

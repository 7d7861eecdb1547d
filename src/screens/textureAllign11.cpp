#include "screens/textureAllign11.h"

#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "screens/VehSelection.h"
#include "screens/levelCompleteRules.h"
#include "screens/levelCompleteScreen.h"

using namespace levelcomplete;

void textureAllign11::start() {
  Lcombg = ScreenLayout::fillScreen("lcombg");
  title = placedAndSized("LCTitle", titlePos);
  Homebtn = placedAndSized("Homebtn", _inhomePos);
  replaybtn = placedAndSized("replay_btn", _inreplaybtnPos);
  playBtn = placedAndSized("playbutton", _inreplaybtnPos);
  mGamesBtn = placedAndSized("Moregames", _inmGamesBtnPos);
  lBoard = placedAndSized("LBoard", _inlBoardpos);
  google = placedAndSized("Google", _ingooglepos);
  achivements = placedAndSized("Achivements", _inachivementspos);
  ShareonFB = placedAndSized("ShareonFB", _inShareonFBPos);
  LCscore = placedAndSized("scoretext", scorepos);
  LCtotalscore = placedAndSized("Totalscore", totalscorepos);
  sqbox = placedAndSized("sqbox", sqboxPos);
  starbox = placedAndSized("starbox", starboxPos);
  starbox1 = sized("Lcstarbox1");
  starbox2 = sized("Lcstarbox2");
  starbox3 = sized("Lcstarbox3");
  lcstar1 = sized("LCstar1");
  lcstar2 = sized("LCstar2");
  lcstar3 = sized("LCstar3");

  slide(ShareonFB.get(), ShareonFBPos, 0.5f, 0.5f);
  slide(mGamesBtn.get(), mGamesBtnPos, 0.5f, 1.0f);
  slide(replaybtn.get(), replaybtnPos, 0.5f, 1.2f);
  slide(playBtn.get(), playBtnPos, 0.5f, 1.5f);
  slide(Homebtn.get(), homePos, 0.5f, 1.8f);
  fade(LCscore.get(), 1.0f, 2.3f, "easeInCubic");
  fade(LCtotalscore.get(), 1.0f, 2.3f, "easeInCubic");
  slide(lBoard.get(), _lBoardpos, 0.5f, 2.8f);
  slide(google.get(), _googlepos, 0.5f, 2.8f);
  slide(achivements.get(), _achivementspos, 0.5f, 2.8f);
  pop(sqbox.get(), 0.5f, 0);
  fade(sqbox.get(), 0.3f, 0.1f);
  pop(starbox.get(), 0.5f, 0);
  fade(starbox.get(), 0.3f, 0.1f);
  pop(title.get(), 0.5f, 2.0f);
  fade(title.get(), 0.3f, 2.1f);

  buttons_ = {};
  buttons_.add(playBtn.get(), [] {
    VehSelection::cameFromLevelCompeter = true;
    sy::Engine::get().loadScene("vehicleselection");
    camer::savePoint1 = false;
  });
}

void textureAllign11::update() {
  score = camer::startTime * 100;
  sy::ScreenImage* stars[] = {lcstar1.get(), lcstar2.get(), lcstar3.get()};
  sy::ScreenImage* boxes[] = {starbox1.get(), starbox2.get(), starbox3.get()};
  for (int k = 1; k <= 3; ++k) {
    // Asked once per star: a repeated request would restart the tween's
    // delay every frame and the star would never show.
    if (!scoreStarEarned(k, score) || starShown_[k - 1]) continue;
    starShown_[k - 1] = true;
    showStar(stars[k - 1], boxes[k - 1], starFadeDelay(k));
  }
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Hold)) loadonclick(*p);
}

void textureAllign11::loadonclick(sy::Vec2 position) { buttons_.click(position); }

void textureAllign11::onGUI() {
  LabelRect r = textureAllign11Rect(sy::Screen::width());
  sy::Gui::label({r.x, r.y, r.width, r.height}, scoreText(score));
}

SY_REGISTER(textureAllign11) {
  t.field("Lcombg", &textureAllign11::Lcombg)
      .field("lBoard", &textureAllign11::lBoard)
      .field("google", &textureAllign11::google)
      .field("achivements", &textureAllign11::achivements)
      .field("playBtn", &textureAllign11::playBtn)
      .field("mGamesBtn", &textureAllign11::mGamesBtn)
      .field("ShareonFB", &textureAllign11::ShareonFB)
      .field("LCtotalscore", &textureAllign11::LCtotalscore)
      .field("replaybtn", &textureAllign11::replaybtn)
      .field("Homebtn", &textureAllign11::Homebtn)
      .field("starbox", &textureAllign11::starbox)
      .field("title", &textureAllign11::title)
      .field("starbox1", &textureAllign11::starbox1)
      .field("starbox2", &textureAllign11::starbox2)
      .field("starbox3", &textureAllign11::starbox3)
      .field("lcstar1", &textureAllign11::lcstar1)
      .field("lcstar2", &textureAllign11::lcstar2)
      .field("lcstar3", &textureAllign11::lcstar3)
      .field("LCscore", &textureAllign11::LCscore)
      .field("sqbox", &textureAllign11::sqbox)
      .op("loadonclick", &textureAllign11::loadonclick);
}
SY_CLASS_FIELD(textureAllign11, score);

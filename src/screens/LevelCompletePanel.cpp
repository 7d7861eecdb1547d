/*
 * Places the shared images at their starting points, then sets their entrances going, and gives
 * access to the stars by number. The placing must come first, because it fills the references the
 * entrances work on. The stars and their boxes are looked up and sized but given no entrance here;
 * that is left to the derived screen, which can reach them through star and starBox once
 * enterPanel has run.
 */
#include "screens/LevelCompletePanel.h"

#include "screens/levelCompleteScreen.h"

using namespace levelcomplete;

void LevelCompletePanel::enterPanel(const std::string& titleObject) {
  Lcombg = ScreenLayout::fillScreen("lcombg");
  title = placedAndSized(titleObject, titlePos);
  Homebtn = placedAndSized("Homebtn", _inhomePos);
  replaybtn = placedAndSized("replay_btn", _inreplaybtnPos);
  // The play button starts where the replay button does.
  playBtn = placedAndSized("playbutton", _inreplaybtnPos);
  mGamesBtn = placedAndSized("Moregames", _inmGamesBtnPos);
  lBoard = placedAndSized("LBoard", _inlBoardpos);
  google = placedAndSized("Google", _ingooglepos);
  achivements = placedAndSized("Achivements", _inachivementspos);
  ShareonFB = placedAndSized("ShareonFB", _inShareonFBPos);
  LCtotalscore = placedAndSized("Totalscore", totalscorepos);
  starbox = placedAndSized("starbox", starboxPos);
  starbox1 = sized("Lcstarbox1");
  starbox2 = sized("Lcstarbox2");
  starbox3 = sized("Lcstarbox3");
  lcstar1 = sized("LCstar1");
  lcstar2 = sized("LCstar2");
  lcstar3 = sized("LCstar3");

  slide(ShareonFB.get(), ShareonFBPos, 0.5f, 0.5f);
  slide(mGamesBtn.get(), mGamesBtnPos, 0.5f, kMoreGamesDelay);
  // The last number is the delay: replay leaves at 1.2 and play at 1.5, so although both start at
  // x -1 they come in one after the other, to 0.395 and 0.22.
  slide(replaybtn.get(), replaybtnPos, 0.5f, 1.2f);
  slide(playBtn.get(), playBtnPos, 0.5f, 1.5f);
  slide(Homebtn.get(), homePos, 0.5f, kHomeDelay);
  slide(lBoard.get(), _lBoardpos, 0.5f, 2.8f);
  slide(google.get(), _googlepos, 0.5f, 2.8f);
  slide(achivements.get(), _achivementspos, 0.5f, 2.8f);
  // Each fade starts 0.1 after its pop, and the title, popping at 2.0, comes in well after the
  // star box at 0.
  pop(starbox.get(), 0.5f, 0);
  fade(starbox.get(), 0.3f, 0.1f);
  pop(title.get(), 0.5f, 2.0f);
  fade(title.get(), 0.3f, 2.1f);
}

// Numbers outside 1 to 3 give null, so callers have to check the result; star 1 is array entry 0.
sy::ScreenImage* LevelCompletePanel::star(int k) const {
  const sy::Ref<sy::ScreenImage>* s[] = {&lcstar1, &lcstar2, &lcstar3};
  return k >= 1 && k <= 3 ? s[k - 1]->get() : nullptr;
}

sy::ScreenImage* LevelCompletePanel::starBox(int k) const {
  const sy::Ref<sy::ScreenImage>* s[] = {&starbox1, &starbox2, &starbox3};
  return k >= 1 && k <= 3 ? s[k - 1]->get() : nullptr;
}

SY_REGISTER_BASE(LevelCompletePanel) {
  t.field("Lcombg", &LevelCompletePanel::Lcombg)
      .field("lBoard", &LevelCompletePanel::lBoard)
      .field("google", &LevelCompletePanel::google)
      .field("achivements", &LevelCompletePanel::achivements)
      .field("playBtn", &LevelCompletePanel::playBtn)
      .field("mGamesBtn", &LevelCompletePanel::mGamesBtn)
      .field("ShareonFB", &LevelCompletePanel::ShareonFB)
      .field("LCtotalscore", &LevelCompletePanel::LCtotalscore)
      .field("replaybtn", &LevelCompletePanel::replaybtn)
      .field("Homebtn", &LevelCompletePanel::Homebtn)
      .field("starbox", &LevelCompletePanel::starbox)
      .field("title", &LevelCompletePanel::title)
      .field("starbox1", &LevelCompletePanel::starbox1)
      .field("starbox2", &LevelCompletePanel::starbox2)
      .field("starbox3", &LevelCompletePanel::starbox3)
      .field("lcstar1", &LevelCompletePanel::lcstar1)
      .field("lcstar2", &LevelCompletePanel::lcstar2)
      .field("lcstar3", &LevelCompletePanel::lcstar3);
}

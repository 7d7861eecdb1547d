#include "screens/gamewin.h"

#include "cameras/camer.h"
#include "core/gameEnum.h"
#include "course/courseName.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "screens/Levels.h"
#include "screens/levelCompleteRules.h"
#include "screens/levelCompleteScreen.h"
#include "vehicles/Motorcycle_Controller.h"

using namespace levelcomplete;

void gamewin::start() {
  layout();
  // Leaving the course through this screen: the saved position is spent.
  camer::savePoint1 = false;
  showRating();
  buttons_ = {};
  buttons_.add(playBtn.get(), [this] { Next(); })
      .add(replaybtn.get(), [this] { Replay(); })
      .add(Homebtn.get(), [this] { Home(); })
      .add(achivements.get(), [] { sy::log::debug("this is acchivements Btn"); })
      .add(lBoard.get(), [] { sy::log::debug("this is leader board Btn"); })
      .add(ShareonFB.get(), [] { sy::log::debug("this is facebook Btn"); });
}

void gamewin::layout() {
  Lcombg = ScreenLayout::fillScreen("lcombg");
  scoretext = sized("ScoreText");
  Totaltext = sized("TotalText");
  title = placedAndSized("GWTitle", titlePos);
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
  slide(mGamesBtn.get(), mGamesBtnPos, 0.5f, 1.0f);
  slide(replaybtn.get(), replaybtnPos, 0.5f, 1.2f);
  slide(playBtn.get(), playBtnPos, 0.5f, 1.5f);
  slide(Homebtn.get(), homePos, 0.5f, 1.8f);
  slide(lBoard.get(), _lBoardpos, 0.5f, 2.8f);
  slide(google.get(), _googlepos, 0.5f, 2.8f);
  slide(achivements.get(), _achivementspos, 0.5f, 2.8f);
  pop(starbox.get(), 0.5f, 0);
  fade(starbox.get(), 0.3f, 0.1f);
  pop(title.get(), 0.5f, 2.0f);
  fade(title.get(), 0.3f, 2.1f);
  fade(scoretext.get(), 0.3f, 0.1f);
  fade(Totaltext.get(), 0.3f, 0.1f);
}

namespace {

// The course time to rate, as minutes and seconds. The level camera's timer
// runs on for the second between the finish and this screen; on a truck
// course the truck noted the time as the finish line was crossed, which is
// the time its course timer showed then, so that is the one rated.
void ratedTime(int& m, int& s) {
  m = camer::displayMinutes;
  s = camer::displaySeconds;
  if (!course::isTruckCourse(camer::LevelName)) return;
  sy::Value v = sy::ClassFields::get("JControlledCar.totalSeconds");
  if (!v.isNumber()) return;
  splitTime(static_cast<int>(v.asInt()), m, s);
}

}  // namespace

void gamewin::showRating() {
  int m = 0, s = 0;
  ratedTime(m, s);
  sy::log::debug(totalSecsLine(m, s));
  levelscore = levelScore(Motorcycle_Controller::CurrentLevel, m, s);
  sy::ScreenImage* stars[] = {lcstar1.get(), lcstar2.get(), lcstar3.get()};
  sy::ScreenImage* boxes[] = {starbox1.get(), starbox2.get(), starbox3.get()};
  for (int k = 1; k <= 3; ++k)
    if (starEarned(k, levelscore)) showStar(stars[k - 1], boxes[k - 1], starFadeDelay(k));
  const int stored = sy::Settings::getInt(gameEnum::Score);
  sy::Settings::setInt(gameEnum::Score, stored + levelscore);
  totalscore = sy::Settings::getInt(gameEnum::Score);
}

void gamewin::update() {
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press)) loadonclick(*p);
}

void gamewin::loadonclick(sy::Vec2 position) { buttons_.click(position); }

void gamewin::Next() {
  const int next = ++Motorcycle_Controller::CurrentLevel;
  if (sy::Settings::getInt(gameEnum::LevelsUnlocked) < next) sy::Settings::setInt(gameEnum::LevelsUnlocked, next);
  if (!course::isTruckCourse(camer::LevelName)) {
    Levels::levelname = "Level" + std::to_string(next);
    sy::Engine::get().loadScene("vehicleselection");
    return;
  }
  // Truck courses go on to the next truck course. The garage starts the
  // course Levels.levelname names; without a garage in the game, go there
  // directly, starting it as the garage would.
  Levels::levelname = course::truckCourseName(next);
  if (sy::Engine::get().sceneExists("vehicleselection")) {
    sy::Engine::get().loadScene("vehicleselection");
    return;
  }
  resetCourseStart();
  loadIfPresent(Levels::levelname, "next course");
}

void gamewin::Replay() {
  if (replaybtn) replaybtn->color = selectedOverColor;
  // The course just played: the truck tour never names it in Levels.levelname.
  const std::string& target = (course::isTruckCourse(camer::LevelName) || Levels::levelname.empty())
                                  ? camer::LevelName
                                  : Levels::levelname;
  // A replay is a new run: intro and timer from the start, not the old time.
  resetCourseStart();
  loadIfPresent(target, "replay");
}

void gamewin::Home() { sy::Engine::get().loadScene("Menu"); }

sy::Routine gamewin::waitsc(float seconds) {
  sy::Gui::contentColor = sy::Color::white();
  co_await sy::WaitSeconds{seconds};
  hidegui = true;
}

void gamewin::onGUI() {
  if (!labelsStarted_) {
    labelsStarted_ = true;
    startRoutine(waitsc(3));
  }
  if (!hidegui) return;
  const int w = sy::Screen::width(), h = sy::Screen::height();
  LabelRect p = gamewinPointsRect(w, h), t = gamewinTotalRect(w, h);
  sy::Gui::label({p.x, p.y, p.width, p.height}, std::to_string(levelscore), guiStyle);
  sy::Gui::label({t.x, t.y, t.width, t.height}, std::to_string(totalscore), guiStyle);
}

SY_REGISTER(gamewin) {
  t.field("Lcombg", &gamewin::Lcombg)
      .field("lBoard", &gamewin::lBoard)
      .field("google", &gamewin::google)
      .field("achivements", &gamewin::achivements)
      .field("playBtn", &gamewin::playBtn)
      .field("mGamesBtn", &gamewin::mGamesBtn)
      .field("ShareonFB", &gamewin::ShareonFB)
      .field("LCtotalscore", &gamewin::LCtotalscore)
      .field("replaybtn", &gamewin::replaybtn)
      .field("Homebtn", &gamewin::Homebtn)
      .field("starbox", &gamewin::starbox)
      .field("title", &gamewin::title)
      .field("starbox1", &gamewin::starbox1)
      .field("starbox2", &gamewin::starbox2)
      .field("starbox3", &gamewin::starbox3)
      .field("lcstar1", &gamewin::lcstar1)
      .field("lcstar2", &gamewin::lcstar2)
      .field("lcstar3", &gamewin::lcstar3)
      .field("scoretext", &gamewin::scoretext)
      .field("Totaltext", &gamewin::Totaltext)
      .field("totalscore", &gamewin::totalscore)
      .field("guiStyle", &gamewin::guiStyle)
      .field("hidegui", &gamewin::hidegui)
      .field("selectedOverColor", &gamewin::selectedOverColor)
      .op("showRating", &gamewin::showRating)
      .op("loadonclick", &gamewin::loadonclick)
      .op("Next", &gamewin::Next)
      .op("Replay", &gamewin::Replay)
      .op("Home", &gamewin::Home);
}
SY_CLASS_FIELD(gamewin, levelscore);

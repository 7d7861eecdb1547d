#include "screens/gamewin.h"

#include "cameras/camer.h"
#include "core/courseName.h"
#include "core/gameEnum.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "screens/Levels.h"
#include "screens/ResultOverlay.h"
#include "screens/levelCompleteScreen.h"
#include "vehicles/JControlledCar.h"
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
      .add(achivements.get(), [this] {
        sy::log::debug("this is acchivements Btn");
        ResultOverlay::on(gameObject())->showAchievements();
      })
      .add(lBoard.get(), [this] {
        sy::log::debug("this is leader board Btn");
        ResultOverlay::on(gameObject())->showBoard();
      })
      .add(ShareonFB.get(), [this] {
        sy::log::debug("this is facebook Btn");
        ResultOverlay::on(gameObject())->share();
      });
}

void gamewin::layout() {
  enterPanel("GWTitle");
  scoretext = sized("ScoreText");
  Totaltext = sized("TotalText");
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
  splitTime(JControlledCar::totalSeconds, m, s);
}

}  // namespace

void gamewin::showRating() {
  int m = 0, s = 0;
  ratedTime(m, s);
  sy::log::debug(totalSecsLine(m, s));
  levelscore = levelScore(Motorcycle_Controller::CurrentLevel, m, s);
  for (int k = 1; k <= 3; ++k)
    if (starEarned(k, levelscore)) showStar(star(k), starBox(k), starFadeDelay(k));
  // The time this run is rated by, shown with the course's best and kept.
  ResultOverlay::on(gameObject())->runFinished(camer::LevelName, m, s, starCount(levelscore));
  // One transaction: a second game on the same store loses no points.
  totalscore = sy::Settings::addInt(gameEnum::Score, levelscore);
}

void gamewin::update() {
  // An open leaderboard or achievements panel takes the tap that closes it.
  if (ResultOverlay* o = gameObject().getComponent<ResultOverlay>(); o && o->capturesPointer()) return;
  if (auto p = ScreenLayout::pointerTrigger(ScreenLayout::Trigger::Press)) loadonclick(*p);
}

void gamewin::loadonclick(sy::Vec2 position) { buttons_.click(position); }

void gamewin::Next() {
  const int next = ++Motorcycle_Controller::CurrentLevel;
  sy::Settings::raiseInt(gameEnum::LevelsUnlocked, next);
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

SY_REGISTER_DERIVED(gamewin, LevelCompletePanel) {
  t.field("scoretext", &gamewin::scoretext)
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

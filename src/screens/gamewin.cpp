#include "screens/gamewin.h"

#include <filesystem>

#include "cameras/camer.h"
#include "core/courseName.h"
#include "core/gameEnum.h"
#include "core/levelCompleteRules.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/RunRecorder.h"
#include "platform/WatchRun.h"
#include "platform/Settings.h"
#include "core/Progress.h"
#include "screens/Levels.h"
#include "screens/SceneLink.h"
#include "screens/ResultOverlay.h"
#include "screens/levelCompleteScreen.h"
#include "vehicles/GhostCar.h"
#include "vehicles/JControlledCar.h"
#include "vehicles/Motorcycle_Controller.h"

using namespace levelcomplete;

void gamewin::start() {
  layout();
  // Leaving the course through this screen: the saved position is spent.
  camer::savePoint1 = false;
  showRating();
  placeRunButtons();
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
  if (watchBtn) buttons_.add(watchBtn.get(), [this] { Watch(); });
  if (ghostBtn) buttons_.add(ghostBtn.get(), [this] { RaceGhost(); });
}

void gamewin::placeRunButtons() {
  // Offered only when there is something to show: a kept recording of this
  // run, and a new best (so a new ghost) for the race.
  std::error_code ec;
  const bool recorded = sy::RunRecorder::installed() && !camer::LevelName.empty() &&
                        std::filesystem::exists(sy::RunRecorder::lastPath(camer::LevelName), ec);
  // Screens built before these buttons existed simply go without them.
  sy::Engine& engine = sy::Engine::get();
  watchBtn = engine.find("WatchRunBtn") ? placedAndSized("WatchRunBtn", _inwatchPos) : nullptr;
  ghostBtn = engine.find("RaceGhostBtn") ? placedAndSized("RaceGhostBtn", _inghostPos) : nullptr;
  auto offer = [](sy::Ref<sy::ScreenImage>& b, bool on, const sy::Vec3& to, float delay) {
    if (!b) return;
    if (!on) {
      b->gameObject().setActive(false);
      b = nullptr;
      return;
    }
    slide(b.get(), to, 0.5f, delay);
  };
  offer(watchBtn, recorded, watchPos, 0.6f);
  // With ghosts switched off there is no ghost to race.
  offer(ghostBtn, recorded && lastRunNewBest && GhostCar::switchedOn(), ghostPos, 0.7f);
}

void gamewin::layout() {
  enterPanel("GWTitle");
  scoretext = sized("ScoreText");
  Totaltext = sized("TotalText");
  fade(scoretext.get(), 0.3f, 0.1f);
  fade(Totaltext.get(), 0.3f, 0.1f);
}

void gamewin::showRating() {
  // The course timer as last shown: it stops at the finish line, so this is
  // the time the course HUD showed (and rated by its stars) as the run ended.
  const int m = camer::displayMinutes, s = camer::displaySeconds;
  sy::log::debug(totalSecsLine(m, s));
  levelscore = levelScore(Motorcycle_Controller::CurrentLevel, m, s);
  for (int k = 1; k <= 3; ++k)
    if (starEarned(k, levelscore)) showStar(star(k), starBox(k), starFadeDelay(k));
  ResultOverlay* overlay = ResultOverlay::on(gameObject());
  if (sy::WatchRun::returned()) {
    // Back from watching this run: it was rated and kept already.
    overlay->shownAgain(camer::LevelName, m, s, lastRunNewBest);
    totalscore = sy::Settings::getInt(gameEnum::Score);
    return;
  }
  // The time this run is rated by, shown with the course's best and kept.
  overlay->runFinished(camer::LevelName, m, s, starCount(levelscore));
  lastRunNewBest = overlay->newBest();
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
  // A second press while the first one's load is pending would raise the
  // progress twice. (Another button pressed after it still wins the load.)
  if (nextPressed_) return;
  nextPressed_ = true;
  if (course::isBikeTourCourse(camer::LevelName)) {
    nextBikeTourCourse();
    return;
  }
  const int next = ++Motorcycle_Controller::CurrentLevel;
  sy::Settings::raiseInt(gameEnum::LevelsUnlocked, next);
  const bool truck = course::isTruckCourse(camer::LevelName);
  // After the last course of a family there is no next one: back to its list.
  if (next > Progress::kCourses) {
    SceneLink::go(truck ? "TruckLevels" : "SelectLevel", "LoadingScene", "next after the last course");
    return;
  }
  // Both families go on through the truck garage, which starts the course
  // Levels.levelname names; without a garage, go there directly, starting it
  // as the garage would.
  Levels::levelname = truck ? course::truckCourseName(next) : "Level" + std::to_string(next);
  if (sy::Engine::get().sceneExists("vehicleselection")) {
    sy::Engine::get().loadScene("vehicleselection");
    return;
  }
  resetCourseStart();
  loadIfPresent(Levels::levelname, "next course");
}

void gamewin::nextBikeTourCourse() {
  // The bike tour keeps its own progress, so finishing it opens no career course.
  const int played = course::courseNumber(camer::LevelName, course::kBikeNumberAt);
  const int next = Motorcycle_Controller::CurrentLevel = played + 1;
  const std::string key = course::bikeTourUnlockedKey();
  sy::Settings::setInt(key, raisedUnlock(sy::Settings::getInt(key), next));
  resetCourseStart();
  loadIfPresent(course::bikeTourNext(played), "next course");
}

void gamewin::Replay() {
  if (replaybtn) replaybtn->color = selectedOverColor;
  // The course just played: the truck tour never names it in Levels.levelname.
  const std::string& target = (course::isTruckCourse(camer::LevelName) ||
                                course::isBikeTourCourse(camer::LevelName) || Levels::levelname.empty())
                                  ? camer::LevelName
                                  : Levels::levelname;
  // A replay is a new run: intro and timer from the start, not the old time.
  resetCourseStart();
  loadIfPresent(target, "replay");
}

void gamewin::Home() { sy::Engine::get().loadScene("Menu"); }

void gamewin::Watch() {
  if (sy::WatchRun::active()) return;  // a second press before the course loads
  sy::RunRecording run;
  std::string why;
  const std::string file = sy::RunRecorder::lastPath(camer::LevelName);
  bool refused = !run.read(file, why);
  if (!refused && run.scene != camer::LevelName) {
    why = "it is a run of " + run.scene;
    refused = true;
  }
  if (refused) {
    // Damaged or from another build: kept aside for a look, never played wrongly.
    const std::string aside = sy::RunRecording::keepAside(file);
    sy::log::warning("watch run of " + camer::LevelName + " refused: " + why +
                     (aside.empty() ? "" : " (kept aside as " + aside + ")"));
  } else if (!sy::WatchRun::start(run, sy::Engine::get().sceneName(), why)) {
    sy::log::warning("watch run of " + camer::LevelName + " not possible: " + why);
    refused = true;
  }
  if (refused) {
    ResultOverlay::on(gameObject())->tell("This run cannot be watched: " + why);
    if (watchBtn) watchBtn->gameObject().setActive(false);
    return;
  }
  sy::log::debug("watch run of " + camer::LevelName);
}

void gamewin::RaceGhost() {
  // A fresh run of the course; it brings its best run's ghost with it.
  sy::log::debug("race ghost of " + camer::LevelName);
  resetCourseStart();
  loadIfPresent(camer::LevelName, "race ghost");
}

sy::Routine gamewin::waitsc(float seconds) {
  sy::Gui::contentColor = sy::Color::white();
  co_await sy::WaitSeconds{seconds};
  hidegui = true;
}

sy::Rect gamewin::pointsLabelRect() {
  return inLandscapeArea([](int w, int h) { return gamewinPointsRect(w, h); });
}

sy::Rect gamewin::totalLabelRect() {
  return inLandscapeArea([](int w, int h) { return gamewinTotalRect(w, h); });
}

void gamewin::onGUI() {
  if (!labelsStarted_) {
    labelsStarted_ = true;
    startRoutine(waitsc(3));
  }
  if (!hidegui) return;
  // The labels sit in the score box, which lives in the landscape area.
  sy::GuiStyle st = guiStyle;
  st.fontSize = scaledFontSize(guiStyle.effectiveFontSize());
  sy::Gui::label(pointsLabelRect(), std::to_string(levelscore), st);
  sy::Gui::label(totalLabelRect(), std::to_string(totalscore), st);
}

SY_REGISTER_DERIVED(gamewin, LevelCompletePanel) {
  t.field("scoretext", &gamewin::scoretext)
      .field("Totaltext", &gamewin::Totaltext)
      .field("totalscore", &gamewin::totalscore)
      .field("guiStyle", &gamewin::guiStyle)
      .field("hidegui", &gamewin::hidegui)
      .field("selectedOverColor", &gamewin::selectedOverColor)
      .field("watchBtn", &gamewin::watchBtn)
      .field("ghostBtn", &gamewin::ghostBtn)
      .op("showRating", &gamewin::showRating)
      .op("loadonclick", &gamewin::loadonclick)
      .op("Next", &gamewin::Next)
      .op("Replay", &gamewin::Replay)
      .op("Home", &gamewin::Home)
      .op("Watch", &gamewin::Watch)
      .op("RaceGhost", &gamewin::RaceGhost);
}
SY_CLASS_FIELD(gamewin, levelscore);
SY_CLASS_FIELD(gamewin, lastRunNewBest);

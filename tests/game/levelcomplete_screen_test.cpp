// The level-complete scenes as shipped: rating, stored totals and progress,
// label timing, layout, entrance and the ways on, on the truck tour and on
// the motorcycle road.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "camer_support.h"
#include "cameras/CourseTimerHud.h"
#include "core/gameEnum.h"
#include "core/levelCompleteRules.h"
#include "platform/Log.h"
#include "screens/gamewin.h"
#include "screens/ResultOverlay.h"
#include "core/RunRecords.h"
#include "vehicles/JControlledCar.h"
#include "screens/gamewin1.h"
#include "screens/textureAllign1.h"
#include "screens/textureAllign11.h"

namespace fs = std::filesystem;
using camtest::CourseTest;
using sy::Engine;
using sy::Settings;

using camtest::centreOf;
using camtest::image;

// The shipped level-complete scenes next to stand-ins for the scenes they lead to.
class LevelComplete : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    // The process id and test name together give each running test its own folder, so test
    // processes running side by side do not delete each other's scenes.
    root_ = fs::temp_directory_path() /
            ("sy_lc_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of a broken-off run must go first, because copy_file and create_directory_symlink
    // both throw when their target already exists.
    fs::remove_all(root_);
    // A parameterised test has a slash in its name, which makes root_ a nested path;
    // create_directories builds the levels in between as well.
    fs::create_directories(root_ / "scenes");
    const fs::path assets = STUNTYARD_ASSET_DIR;
    for (const char* s : {"levelcom", "levelcom_flat", "levelcom_timed", "levelcom_panel"})
      fs::copy_file(assets / "scenes" / (std::string(s) + ".json"), root_ / "scenes" / (std::string(s) + ".json"));
    // Links spare a copy of the shipped folders. The remove_all in TearDown deletes a link itself
    // and does not follow it, so the assets stay in place.
    fs::create_directory_symlink(assets / "art", root_ / "art");
    fs::create_directory_symlink(assets / "templates", root_ / "templates");  // the promotion strip
    // The garage scene "vehicleselection" is left out on purpose: tests that want it stub it
    // themselves, and the one that goes straight to the next truck course depends on its absence.
    // VelkLevel-4 is missing too, which gives the truck tour its dead end.
    for (const char* s : {"Menu", "LoadingScene", "VelkLevel-1", "VelkLevel-2", "VelkLevel-3", "Level3", "Level4",
                          "Level8"})
      stub(s);
    Engine::get().setAssetRoot(root_.string());
  }
  // The base class is torn down before the folder goes, so the scene files outlive the base's own
  // clean-up.
  void TearDown() override {
    CourseTest::TearDown();
    fs::remove_all(root_);
  }
  // Writes the smallest scene that will load: one object named after the scene. A test can then
  // tell where it landed by the scene name alone.
  void stub(const std::string& scene) {
    std::ofstream(root_ / "scenes" / (scene + ".json")) << "{ \"objects\": [ { \"name\": \"" << scene << " stand-in\" } ] }";
  }
  // Loads at once and runs one frame, so start-up work is done when it returns. ASSERT_TRUE leaves
  // just this helper: after a failed load the failure is recorded, but the calling test carries
  // on.
  void open(const std::string& scene) {
    ASSERT_TRUE(Engine::get().loadSceneNow(scene));
    frames(1);
  }
  // Game time is counted at 60 frames a second, so 2.6 s is 156 frames. Rounding, rather than
  // cutting off, keeps a product that falls a hair short of a whole number from losing a frame.
  static void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
  static std::string scene() { return Engine::get().sceneName(); }

  fs::path root_;
};

// --- gamewin: rating, stars, totals ----------------------------------------------

struct RunCase {
  // There is no field for the first star, since the lowest score in the table, 200, already earns
  // it.
  int course, minutes, seconds;
  int points;
  bool star2, star3;
};

// LevelComplete already brings gtest's Test base with it, so the parameter interface is added on
// its own; TestWithParam would bring in a second Test base.
class GamewinRating : public LevelComplete, public ::testing::WithParamInterface<RunCase> {};

TEST_P(GamewinRating, RatesStoresAndShowsTheStars) {
  const RunCase& c = GetParam();
  Motorcycle_Controller::CurrentLevel = c.course;
  camer::displayMinutes = c.minutes;
  camer::displaySeconds = c.seconds;
  // A total other than zero shows that the points are added and not just written: 4500 with a run
  // worth 1000 must become 5500.
  Settings::setInt("Score", 4500);
  // The capture has to exist before the scene opens, because the time line is logged while it
  // opens.
  sy::log::Capture cap;
  open("levelcom");
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "_totalSecs++++++" + std::to_string(c.minutes) + "Sec" +
                                                      std::to_string(c.seconds)));
  EXPECT_EQ(gamewin::levelscore, c.points);
  EXPECT_EQ(Settings::getInt("Score"), 4500 + c.points);
  gamewin* g = Engine::get().findComponent<gamewin>();
  EXPECT_EQ(g->totalscore, 4500 + c.points);

  seconds(2.6f);  // every earned star has popped and faded in
  const bool earned[] = {true, c.star2, c.star3};
  for (int k = 1; k <= 3; ++k) {
    sy::ScreenImage* star = image("LCstar" + std::to_string(k));
    sy::ScreenImage* box = image("Lcstarbox" + std::to_string(k));
    EXPECT_EQ(star->alpha(), earned[k - 1] ? 1.0f : 0.0f) << "star " << k;
    EXPECT_EQ(box->alpha(), earned[k - 1] ? 1.0f : 0.0f) << "box " << k;
    const sy::Vec3 scale = star->transform().localScale();
    // The pop of an earned star ends at scale zero with the image fully opaque. An unearned star
    // is left alone, so it keeps the scale from the scene file and stays at alpha 0.
    EXPECT_EQ(scale == sy::Vec3(0, 0, 0), earned[k - 1]) << "star " << k << " keeps the scene's look";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GamewinRating,
                         ::testing::Values(RunCase{3, 0, 50, 1000, true, true}, RunCase{3, 0, 51, 500, true, false},
                                           RunCase{3, 1, 0, 200, false, false}, RunCase{8, 1, 50, 1000, true, true},
                                           RunCase{8, 1, 51, 500, true, false}, RunCase{8, 2, 0, 200, false, false}),
                         [](const auto& i) { return "Course" + std::to_string(i.param.course) + "_" + std::to_string(i.param.minutes) + "m" + std::to_string(i.param.seconds) + "s"; });

TEST_F(LevelComplete, EveryRunIsRatedByTheTimeTheCourseTimerLastShowed) {
  // The course timer stops at the finish line, so the time it shows when this
  // screen opens is the one the course HUD's stars showed as the run ended;
  // the truck's own note of the time plays no part.
  struct Case {
    const char* course;
    int minutes, seconds;
    int points;
  } cases[] = {{"VelkLevel-1", 0, 50, 1000}, {"VelkLevel-2", 0, 51, 500}, {"VelkLevel-3", 1, 15, 200},
               {"Level3", 0, 50, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    camer::LevelName = c.course;
    // The same course number serves every row, so the scores differ by time alone: 0:50 gives
    // 1000, 0:51 gives 500 and 1:15 gives 200.
    Motorcycle_Controller::CurrentLevel = 3;
    camer::displayMinutes = c.minutes;
    camer::displaySeconds = c.seconds;
    std::string err;
    // The truck's own count is set to 1:15, which would rate 200. The rows at 0:50 and 0:51
    // therefore fail if the screen reads it in place of the displayed time; the 1:15 row cannot
    // tell the two apart.
    ASSERT_TRUE(sy::ClassFields::setFromText("JControlledCar.totalSeconds", "-75", err)) << err;
    sy::log::Capture cap;
    open("levelcom");
    EXPECT_EQ(gamewin::levelscore, c.points);
    // The HUD is asked with course 3, the same number as CurrentLevel above, so both sides apply
    // the same time limits.
    EXPECT_EQ(levelcomplete::starCount(gamewin::levelscore),
              CourseTimerHud::starsNow(3, c.minutes, c.seconds))
        << "the HUD's stars at the line predict the rating";
    EXPECT_TRUE(cap.contains(sy::log::Level::Debug, levelcomplete::totalSecsLine(c.minutes, c.seconds)));
  }
}

// Opening the screen is what stores the points, with no button needed. Two visits at 0:40 bring
// 1000 each, hence 2000.
TEST_F(LevelComplete, PointsAddUpOnEveryVisit) {
  camer::displaySeconds = 40;
  open("levelcom");
  open("levelcom");
  EXPECT_EQ(Settings::getInt(gameEnum::Score), 2000);
}

TEST_F(LevelComplete, LabelsAppearAfterThreeSeconds) {
  camer::displaySeconds = 55;
  Settings::setInt("Score", 4500);
  open("levelcom");
  gamewin* g = Engine::get().findComponent<gamewin>();
  // Stops just short of the three-second mark, and the three frames further down cross it. The
  // pair brackets the delay, so a change to it in either direction fails the test.
  frames(178);  // 2.98 s since the first GUI pass
  EXPECT_FALSE(g->hidegui);
  // Only the run's time and the course's best so far.
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 2);
  frames(3);
  EXPECT_TRUE(g->hidegui);
  // The run's points and the new total have joined the two texts that were there from the start.
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 4);
  EXPECT_EQ(gamewin::levelscore, 500);
  EXPECT_EQ(g->totalscore, 5000);
}

TEST_F(LevelComplete, OpeningSpendsTheSavedPosition) {
  // Both flags are set so that the test can tell clearing the first from clearing both.
  camer::savePoint1 = true;
  camer::savePoint2 = true;
  open("levelcom");
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_TRUE(camer::savePoint2);
}

// --- layout -----------------------------------------------------------------

TEST_F(LevelComplete, ImagesKeepTheirShareOfTheWidth) {
  // Wide, 4:3 and upright screens. The upright one matters most: it shows that heights follow the
  // width too and not the screen's own height.
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {640, 480}, {640, 1000}, {1920, 1080}};
  // Sizes in pixels on a screen 1280 wide. At 640 the factor k is 0.5, so the 150 by 150 home
  // button becomes 75 by 75; at 1920 it is 1.5 and gives 225 by 225.
  struct Authored {
    const char* name;
    float w, h;
  } authored[] = {{"Homebtn", 150, 150}, {"GWTitle", 640, 150}, {"ShareonFB", 220, 84}, {"LCstar2", 140, 140},
                  {"starbox", 560, 300}};
  for (const Size& s : sizes) {
    sy::Screen::setSize(s.w, s.h);
    // The scene is opened afresh for each size, so the factor applies to the sizes in the scene
    // file and does not build up from row to row.
    open("levelcom");
    const float k = static_cast<float>(s.w) / 1280.0f;
    for (const Authored& a : authored) {
      sy::Rect r = image(a.name)->pixelInset;
      EXPECT_FLOAT_EQ(r.width, a.w * k) << a.name << " at " << s.w << "x" << s.h;
      EXPECT_FLOAT_EQ(r.height, a.h * k) << a.name << " at " << s.w << "x" << s.h;
      EXPECT_EQ(r.x, 0.0f);
      EXPECT_EQ(r.y, 0.0f);
    }
    // The backdrop is the exception: it takes the full width and the full height, whatever the
    // proportions.
    EXPECT_EQ(image("lcombg")->pixelInset, sy::Rect(0, 0, static_cast<float>(s.w), static_cast<float>(s.h)));
  }
}

// Each row gives a button's place on the first frame, its resting place and the second by which it
// must have arrived. Rows have to stay sorted by arrival, since the loop below moves time forward
// and cannot go back.
TEST_F(LevelComplete, ButtonsSlideInOneAfterTheOther) {
  struct Case {
    const char* name;
    sy::Vec3 start, end;
    float arrives;
  } cases[] = {
      {"ShareonFB", {-1, 0.85f, 1}, {0.75f, 0.85f, 1}, 1.0f},  {"Moregames", {-1, 0.05f, 1}, {0.565f, 0.05f, 1}, 1.5f},
      {"replay_btn", {-1, 0.05f, 1}, {0.395f, 0.05f, 1}, 1.7f}, {"playbutton", {-1, 0.05f, 1}, {0.22f, 0.05f, 1}, 2.0f},
      {"Homebtn", {-1, 0.05f, 1}, {0.035f, 0.05f, 1}, 2.3f},   {"LBoard", {1.91f, 0.07f, 1}, {0.91f, 0.07f, 1}, 3.3f},
      {"Google", {1.825f, 0.175f, 1}, {0.825f, 0.17f, 1}, 3.3f}, {"Achivements", {1.83f, 0.07f, 1}, {0.83f, 0.07f, 1}, 3.3f},
  };
  ASSERT_TRUE(Engine::get().loadSceneNow("levelcom"));
  frames(1);
  for (const Case& c : cases) EXPECT_EQ(Engine::get().find(c.name)->transform().position(), c.start) << c.name;
  // One frame has already run at this point, so the clock starts at a sixtieth of a second.
  float t = 1.0f / 60;
  for (const Case& c : cases) {
    // Frames still missing until the arrival time, rounded up, plus one to spare. For the first
    // row about 59 are left of the first second. Rows that share an arrival time, such as the
    // three at 3.3 s, need next to no further frames.
    const int due = static_cast<int>(std::ceil((c.arrives - t) * 60)) + 1;
    frames(due);
    t += due / 60.0f;
    EXPECT_EQ(Engine::get().find(c.name)->transform().position(), c.end) << c.name;
  }
  // By now more than 3.3 s have passed, so the title, star box and score images have finished
  // their own entrances and can be checked at rest.
  EXPECT_EQ(Engine::get().find("GWTitle")->transform().position(), sy::Vec3(0.06f, 0.7f, 0));
  EXPECT_EQ(image("GWTitle")->alpha(), 1.0f);
  EXPECT_EQ(Engine::get().find("GWTitle")->transform().localScale(), sy::Vec3(0, 0, 0));
  EXPECT_EQ(Engine::get().find("starbox")->transform().position(), sy::Vec3(0.51f, 0.18f, 1));
  EXPECT_EQ(Engine::get().find("Totalscore")->transform().position(), sy::Vec3(0.65f, 0.4f, 2));
  EXPECT_EQ(image("ScoreText")->alpha(), 1.0f);
  EXPECT_EQ(image("TotalText")->alpha(), 1.0f);
}

TEST_F(LevelComplete, HomeDoesNotFireWhereItWillBeBeforeItArrives) {
  open("levelcom");
  frames(5);
  // Where the home button will stand; it is still off screen to the left.
  const sy::Vec2 spot{0.035f * 1280 + 75, 0.05f * 720 + 75};
  tap(spot);
  frames(1);
  EXPECT_EQ(scene(), "levelcom");
  // The home button arrives at 2.3 s, so the same spot now lies on it and the second tap has to
  // work.
  seconds(2.4f);
  tap(spot);
  EXPECT_EQ(scene(), "Menu");
}

// --- gamewin: the ways on ------------------------------------------------------------

TEST_F(LevelComplete, NextOnTheMotorcycleRoadGoesToTheGarage) {
  // Course 3 is an old one replayed with 7 courses open, so the count stays at 7. Course 7 is the
  // newest open one, and finishing it raises the count to 8.
  struct Case {
    int course, unlocked;
    int expectUnlocked;
  } cases[] = {{3, 7, 7}, {7, 7, 8}};
  stub("vehicleselection");
  for (const Case& c : cases) {
    Settings::setInt("LevelsUnlocked", c.unlocked);
    Motorcycle_Controller::CurrentLevel = c.course;
    camer::LevelName = "Level" + std::to_string(c.course);
    open("levelcom");
    // The play button arrives at 2.0 s. The wait goes past that, because centreOf has to find it
    // at its resting place for the tap to land.
    seconds(2.5f);
    tap(centreOf("playbutton"));
    EXPECT_EQ(Motorcycle_Controller::CurrentLevel, c.course + 1);
    EXPECT_EQ(Levels::levelname, "Level" + std::to_string(c.course + 1));
    EXPECT_EQ(Settings::getInt("LevelsUnlocked"), c.expectUnlocked);
    EXPECT_EQ(scene(), "vehicleselection");
  }
}

// The fixture has no garage scene, so this is the direct way: the next course itself is loaded.
TEST_F(LevelComplete, NextOnTheTruckTourStartsTheNextTruckCourse) {
  camer::LevelName = "VelkLevel-1";
  Motorcycle_Controller::CurrentLevel = 1;  // set by the level camera on the course
  Settings::setInt("LevelsUnlocked", 1);
  // A value as left behind by the course just played; it has to be back at zero before the next
  // course starts.
  camer::camDelay = 700;
  open("levelcom");
  seconds(2.5f);
  tap(centreOf("playbutton"));
  EXPECT_EQ(Motorcycle_Controller::CurrentLevel, 2);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 2);
  EXPECT_EQ(Levels::levelname, "VelkLevel-2");
  EXPECT_EQ(camer::camDelay, 0) << "the next course plays its intro and restarts the timer";
  EXPECT_EQ(scene(), "VelkLevel-2");
}

// The same press as in the test before, but with a garage scene present. The garage is then
// loaded, and the course is handed over through Levels::levelname.
TEST_F(LevelComplete, NextOnTheTruckTourGoesThroughTheGarageOnceThereIsOne) {
  stub("vehicleselection");
  camer::LevelName = "VelkLevel-2";
  Motorcycle_Controller::CurrentLevel = 2;
  open("levelcom");
  seconds(2.5f);
  tap(centreOf("playbutton"));
  EXPECT_EQ(Levels::levelname, "VelkLevel-3");
  EXPECT_EQ(scene(), "vehicleselection");
}

// Neither a garage nor a VelkLevel-4 exists here, so the load finds no scene and the current
// screen stays up. Progress is raised all the same, from course 3 to 4.
TEST_F(LevelComplete, NextAfterTheLastTruckCourseStaysAndSaysWhy) {
  camer::LevelName = "VelkLevel-3";
  Motorcycle_Controller::CurrentLevel = 3;
  open("levelcom");
  seconds(2.5f);
  // Starts after the waiting, so it holds just what the tap itself logs.
  sy::log::Capture cap;
  tap(centreOf("playbutton"));
  EXPECT_EQ(scene(), "levelcom");
  EXPECT_TRUE(cap.containsSubstring("no scene 'VelkLevel-4'"));
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 4) << "the progress is recorded all the same";
}

// Two statics can name the course to replay. A truck course in camer::LevelName wins over
// Levels::levelname, so VelkLevel-2 beats Level8. On the motorcycle road it is the other way
// round, and Level8 beats Level3.
TEST_F(LevelComplete, ReplayStartsTheCourseJustPlayedAfresh) {
  struct Case {
    const char* levelName;  // camer.LevelName, the course just left
    const char* levelsName; // Levels.levelname
    const char* expected;
  } cases[] = {
      {"VelkLevel-2", "Level8", "VelkLevel-2"},  // the truck tour never sets Levels.levelname
      {"Level4", "Level4", "Level4"},
      {"Level3", "Level8", "Level8"},            // the motorcycle road keeps its own choice
      {"Level3", "", "Level3"},
  };
  for (const Case& c : cases) {
    camer::LevelName = c.levelName;
    Levels::levelname = c.levelsName;
    camer::camDelay = 650;
    open("levelcom");
    seconds(2.5f);
    tap(centreOf("replay_btn"));
    EXPECT_EQ(scene(), c.expected) << c.levelName;
    EXPECT_EQ(camer::camDelay, 0) << c.levelName;
  }
}

// This test names no course in either static, so the press has nothing to load. It logs a single
// warning, and the button keeps its pressed colour because the screen is not replaced.
TEST_F(LevelComplete, ReplayWithNoCourseToGoBackToStays) {
  open("levelcom");
  gamewin* g = Engine::get().findComponent<gamewin>();
  seconds(2.5f);
  sy::log::Capture cap;
  tap(centreOf("replay_btn"));
  EXPECT_EQ(scene(), "levelcom");
  EXPECT_EQ(image("replay_btn")->color, g->selectedOverColor);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 1u);
}

TEST_F(LevelComplete, LeaderboardAchievementsAndShareButtons) {
  camer::LevelName = "VelkLevel-1";
  camer::displaySeconds = 40;
  open("levelcom");
  // The leaderboard and achievements buttons are the last to arrive, at 3.3 s, so this test waits
  // longer than those for next and replay.
  seconds(3.5f);
  gamewin* g = Engine::get().findComponent<gamewin>();
  ResultOverlay* overlay = g->gameObject().getComponent<ResultOverlay>();
  ASSERT_NE(overlay, nullptr);
  // The share row expects no panel, so the tap on home that follows goes through to the menu. The
  // other two rows open a panel, which swallows that tap.
  struct Case {
    const char* button;
    const char* line;
    ResultOverlay::Panel panel;
  } cases[] = {{"Achivements", "this is acchivements Btn", ResultOverlay::Panel::Achievements},
               {"LBoard", "this is leader board Btn", ResultOverlay::Panel::Board},
               {"ShareonFB", "this is facebook Btn", ResultOverlay::Panel::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    sy::log::Capture cap;
    tap(centreOf(c.button));
    EXPECT_TRUE(cap.contains(sy::log::Level::Debug, c.line));
    EXPECT_EQ(overlay->panel(), c.panel);
    EXPECT_EQ(scene(), "levelcom");
    // A panel takes the next tap, wherever it lands, to close; the buttons
    // under it do nothing meanwhile.
    tap(centreOf("Homebtn"));
    EXPECT_EQ(scene(), c.panel == ResultOverlay::Panel::None ? "Menu" : "levelcom");
    // Going home freed the screen and its overlay with it.
    if (scene() == "levelcom") {
      EXPECT_EQ(overlay->panel(), ResultOverlay::Panel::None);
    } else {
      open("levelcom");
      seconds(3.5f);
      // Both pointers lead into the scene that was just freed and must be fetched again before
      // another row uses them.
      g = Engine::get().findComponent<gamewin>();
      overlay = g->gameObject().getComponent<ResultOverlay>();
    }
  }
}

// A test run has no window to take a picture from, so the overlay has to say so and must not claim
// that one was saved.
TEST_F(LevelComplete, ShareWithoutAWindowSaysSo) {
  open("levelcom");
  seconds(3.5f);
  sy::log::Capture cap;
  tap(centreOf("ShareonFB"));
  ResultOverlay* overlay = Engine::get().findComponent<ResultOverlay>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->message(), "Sharing needs the game's window");
  EXPECT_FALSE(cap.containsSubstring("Picture saved"));
}

// Three runs on one course: 44 s sets the best, 52 s leaves it at 44, and 38 s lowers it to 38.
// The fastest time sits at index 0 of the board.
TEST_F(LevelComplete, AFinishUpdatesTheBestTimesBoard) {
  camer::LevelName = "VelkLevel-1";
  Motorcycle_Controller::CurrentLevel = 1;
  struct Run {
    int totalSeconds;
    int best;
  } runs[] = {{-44, 44}, {-52, 44}, {-38, 38}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.totalSeconds);
    JControlledCar::totalSeconds = r.totalSeconds;
    // The screen rates (and keeps) the time the course timer showed, which stopped at the line.
    levelcomplete::splitTime(r.totalSeconds, camer::displayMinutes, camer::displaySeconds);
    open("levelcom");
    EXPECT_EQ(Settings::getInt("sy.best.VelkLevel-1"), r.best);
    EXPECT_EQ(records::board("VelkLevel-1")[0].seconds, r.best);
  }
  // The 38 s run is within the limit for a full score on course 1, so it brings all three stars.
  EXPECT_EQ(records::bestStars("VelkLevel-1"), 3);
}

// --- gamewin1 ---------------------------------------------------------------------

TEST_F(LevelComplete, FlatScreenAddsAThousand) {
  Settings::setInt("Score", 4500);
  // A marker left in the shared static: this screen must add its fixed thousand without rating the
  // run, so 123 has to survive.
  gamewin::levelscore = 123;
  // The odd height tells two ways of choosing the font apart: 740 / 20 would give 37, while the
  // 720 high landscape area gives 36. The width stays 1280, so the buttons keep their authored
  // size.
  sy::Screen::setSize(1280, 740);
  open("levelcom_flat");
  gamewin1* g = Engine::get().findComponent<gamewin1>();
  EXPECT_EQ(Settings::getInt("Score"), 5500);
  EXPECT_EQ(g->totalscore, 5500);
  EXPECT_FLOAT_EQ(image("Homebtn")->pixelInset.width, 150);
  EXPECT_FLOAT_EQ(image("Homebtn")->pixelInset.height, 150);
  EXPECT_EQ(Engine::get().find("Homebtn")->transform().position(), sy::Vec3(-1, 0.05f, 1));
  // The same bracket around three seconds as on the main screen, but here no text at all is drawn
  // before the mark.
  frames(178);
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 0);
  frames(3);
  EXPECT_TRUE(g->hidegui);
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 2);
  EXPECT_EQ(g->guiStyle.fontSize, 36);  // the landscape area is 720 high: 720 / 20
  EXPECT_EQ(Engine::get().find("Homebtn")->transform().position(), sy::Vec3(0.2f, 0.05f, 1));
  EXPECT_EQ(Engine::get().find("Moregames")->transform().position(), sy::Vec3(0.5f, 0.05f, 1));
  EXPECT_EQ(gamewin::levelscore, 123) << "no rating on this screen";
}

// Pressing down is enough: no release is sent, yet the menu loads within a frame. The more-games
// button is tapped first to show that it does not leave the screen.
TEST_F(LevelComplete, FlatScreenHomeActsWhileHeld) {
  open("levelcom_flat");
  seconds(2.5f);
  tap(centreOf("Moregames"));
  EXPECT_EQ(scene(), "levelcom_flat");
  pointer(sy::InputEvent::Type::PointerDown, centreOf("Homebtn"));
  frames(1);
  EXPECT_EQ(scene(), "Menu");
}

// --- textureAllign11 ----------------------------------------------------------------

TEST_F(LevelComplete, TimedScoreShowsStarsAskedForOnce) {
  // The rows fit a score of one hundred times the start time: 2.5 gives 250 and two stars, 0.5
  // gives 50 and none, 3.0 gives 300 and all three.
  struct Case {
    float startTime;
    float score;
    bool s1, s2, s3;
  } cases[] = {{2.5f, 250, true, true, false}, {0.5f, 50, false, false, false}, {3.0f, 300, true, true, true}};
  for (const Case& c : cases) {
    camer::startTime = c.startTime;
    Settings::setInt("Score", 70);
    open("levelcom_timed");
    EXPECT_FLOAT_EQ(textureAllign11::score, c.score);
    seconds(2.6f);  // requested once, so each earned star finished its entrance
    const bool earned[] = {c.s1, c.s2, c.s3};
    for (int k = 1; k <= 3; ++k) {
      sy::ScreenImage* star = image("LCstar" + std::to_string(k));
      EXPECT_EQ(star->alpha(), earned[k - 1] ? 1.0f : 0.0f) << c.startTime << " star " << k;
      // With the entrance over, no tween may remain on the star. A screen that asked for the star
      // in every frame would keep starting new ones and fail here.
      EXPECT_EQ(sy::Tween::count(&star->gameObject()), 0u) << "not asked again every frame";
    }
    EXPECT_EQ(Settings::getInt("Score"), 70) << "nothing is stored";
    EXPECT_EQ(sy::Gui::lastPassStats().texts, 1);
  }
  // The score is static and still holds the value of the last row, so the order of the rows
  // matters for this check.
  EXPECT_EQ(levelcomplete::scoreText(textureAllign11::score), "300");
}

TEST_F(LevelComplete, TimedScreenLayout) {
  open("levelcom_timed");
  // Long enough for every entrance on this screen to end, so the places and alphas below are the
  // resting ones.
  seconds(3.4f);
  EXPECT_EQ(Engine::get().find("LCTitle")->transform().position(), sy::Vec3(0.07f, 0.72f, 0));
  EXPECT_EQ(Engine::get().find("scoretext")->transform().position(), sy::Vec3(0.65f, 0.55f, 2));
  EXPECT_EQ(image("scoretext")->alpha(), 1.0f);
  EXPECT_EQ(image("Totalscore")->alpha(), 1.0f);
  EXPECT_EQ(image("sqbox")->alpha(), 1.0f);
  EXPECT_EQ(Engine::get().find("sqbox")->transform().localScale(), sy::Vec3(0, 0, 0));
  EXPECT_EQ(Engine::get().find("Homebtn")->transform().position(), sy::Vec3(0.035f, 0.05f, 1));
}

TEST_F(LevelComplete, TimedScreenOnlyItsPlayButtonActs) {
  stub("vehicleselection");
  // Set so that the end of the test can show that play leaves the course number alone here, unlike
  // the next button of the main screen.
  Motorcycle_Controller::CurrentLevel = 5;
  camer::savePoint1 = true;
  open("levelcom_timed");
  seconds(3.5f);
  // Both taps hit buttons that stand in place, and neither may change the scene or spend the saved
  // position.
  tap(centreOf("Homebtn"));
  tap(centreOf("replay_btn"));
  EXPECT_EQ(scene(), "levelcom_timed");
  EXPECT_TRUE(camer::savePoint1);
  // As with home on the flat screen, the press alone acts and no release is sent.
  pointer(sy::InputEvent::Type::PointerDown, centreOf("playbutton"));
  frames(1);
  EXPECT_TRUE(VehSelection::cameFromLevelCompeter);
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_EQ(Motorcycle_Controller::CurrentLevel, 5);
  EXPECT_EQ(scene(), "vehicleselection");
}

// --- textureAllign1 -------------------------------------------------------------------

TEST_F(LevelComplete, PanelRecordsProgressWhenItOpens) {
  // Opening the panel counts as finishing the course, before a button is touched. Course 2 with 2
  // open raises the count to 3; course 1 with 5 open moves on to course 2 but keeps 5.
  struct Case {
    int course, unlocked, expected;
  } cases[] = {{2, 2, 3}, {1, 5, 5}, {0, 0, 1}};
  for (const Case& c : cases) {
    Motorcycle_Controller::CurrentLevel = c.course;
    Settings::setInt("LevelsUnlocked", c.unlocked);
    camer::savePoint1 = true;
    open("levelcom_panel");
    EXPECT_EQ(Motorcycle_Controller::CurrentLevel, c.course + 1);
    EXPECT_EQ(Settings::getInt("LevelsUnlocked"), c.expected) << c.course;
    EXPECT_FALSE(camer::savePoint1);
  }
}

TEST_F(LevelComplete, PanelButtonsRiseInThenGoThroughLoading) {
  open("levelcom_panel");
  // Each button waits below the screen at y -1000 until its own delay is over, then rises to 0.3
  // without changing its x.
  struct Rise {
    const char* name;
    float x, delay;
  } rises[] = {{"PanelNext", 0.62f, 0.1f}, {"PanelRetry", 0.44f, 0.6f}, {"PanelHome", 0.26f, 1.1f}};
  for (const Rise& r : rises) EXPECT_EQ(Engine::get().find(r.name)->transform().position(), sy::Vec3(r.x, -1000, 1));
  // Retry starts at 0.6 s, so at 0.55 s it must not have moved yet. The next wait ends at about
  // 1.95 s, by which time home, the last to start at 1.1 s, has to be up as well.
  seconds(0.55f);
  EXPECT_EQ(Engine::get().find("PanelRetry")->transform().position().y, -1000.0f) << "still waiting its delay";
  seconds(1.4f);
  for (const Rise& r : rises) EXPECT_EQ(Engine::get().find(r.name)->transform().position(), sy::Vec3(r.x, 0.3f, 1));

  // Retry names the scene that is open, so the panel itself is the target. LoadingScene is a stub
  // that goes nowhere, so the test stops there and reads the final target from Loading::levelName.
  struct Case {
    const char* button;
    const char* loadingTarget;
  } cases[] = {{"PanelRetry", "levelcom_panel"}, {"PanelNext", "SelectLevel"}, {"PanelHome", "Menu"}};
  for (const Case& c : cases) {
    open("levelcom_panel");
    seconds(2.0f);
    sy::log::Capture cap;
    tap(centreOf(c.button));
    EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "interstitial requested: levelcomplete")) << c.button;
    EXPECT_EQ(Loading::levelName, c.loadingTarget) << c.button;
    EXPECT_EQ(scene(), "LoadingScene") << c.button;
  }
}

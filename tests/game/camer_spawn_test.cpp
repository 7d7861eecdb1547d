// The level camera on creation: which vehicle it creates and where, the help
// screen rule, the pedal images, the course name and number.

#include <gtest/gtest.h>

#include <cctype>

#include "camer_support.h"
#include "platform/Log.h"

using camtest::CourseTest;
using sy::Engine;
using sy::Vec3;

namespace {

// Loads courses and checks what the level camera sets up on creation: the vehicle it creates and
// where, the pedal images, the course name and number, and the help screen. Static fields such as
// selectedbike, fromvehicle and CurrentLevel are its input and must be set before the load,
// because the camera reads them during it. Results are therefore mostly read straight after the
// load, without running a frame. The help tests go on to tap the screen, since an open help holds
// the intro at time scale 0 until it is closed.
void expectNear(const Vec3& a, const Vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

}  // namespace

TEST(CamerTemplates, ChosenTruckPicksItsTemplate) {
  struct Case {
    // A truck name decides by itself, even when bikeToLoad is set, as truck3 with x shows. For
    // other names a non-empty bikeToLoad wins and an empty one falls back to monsterbike. Case
    // counts: Truck3 is not a truck name.
    const char* selected;
    const char* bikeToLoad;
    const char* path;
  } cases[] = {
      {"truck1", "", "monsterbike"},          {"truck2", "", "monsterbike_truck2"},
      {"truck3", "x", "monsterbike_truck3"},  {"truck4", "", "monsterbike_truck4"},
      {"truck5", "", "monsterbike_truck5"},   {"bike3", "", "monsterbike"},
      {"bike3", "Playerbike3", "Playerbike3"}, {"Truck3", "", "monsterbike"},
      {"", "pathbike", "pathbike"},
  };
  for (const Case& c : cases) EXPECT_EQ(camer::templateFor(c.selected, c.bikeToLoad), c.path) << c.selected;
}

class CamerSpawn : public CourseTest {};

TEST_F(CamerSpawn, CreatesTheChosenTruckTaggedPlayerAtTheStartPoint) {
  Onbtnclick::selectedbike = "truck3";
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  sy::GameObject* truck = Engine::get().findWithTag("Player");
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->name(), "monsterbike_truck3");
  expectNear(truck->transform().position(), {0, 1.2f, 0}, "start point");
  camer* cam = levelCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->player.get(), truck);
  // The camera writes the chosen template back into its own field.
  EXPECT_EQ(cam->bikeToLoad, "monsterbike_truck3");
  EXPECT_EQ(cam->playerPoint.get(), Engine::get().find("playerPoint"));
  EXPECT_EQ(camer::LevelName, "VelkLevel-1");
}

TEST_F(CamerSpawn, TruckOneWritesItsDebugLine) {
  // Has to exist before the load, because the line is written while the camera is created.
  sy::log::Capture cap;
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "biketoload=monsterbike"));
  Onbtnclick::selectedbike = "truck2";
  // Drops the first load's line, which would otherwise fail the check for truck2.
  cap.clear();
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  EXPECT_FALSE(cap.containsSubstring("biketoload="));
}

TEST_F(CamerSpawn, MissingTemplateLeavesNoVehicleAndNoCrash) {
  Onbtnclick::selectedbike = "bike1";
  sy::log::Capture cap;
  ASSERT_TRUE(Engine::get().loadSceneNow("Level2"));
  EXPECT_GE(cap.count(sy::log::Level::Error), 1u);
  EXPECT_EQ(Engine::get().findWithTag("Player"), nullptr);
  camer* cam = levelCamera();
  ASSERT_NE(cam, nullptr);
  // With no player, the frames below have no target, so the follow code must test the reference
  // before using it.
  EXPECT_FALSE(cam->player);
  const Vec3 before = cam->transform().position();
  frames(3);  // nothing to follow: the camera stays put
  expectNear(cam->transform().position(), before, "camera without a vehicle");
}

TEST_F(CamerSpawn, PedalImagesAreSizedFromTheHeightAndHidden) {
  // Set before the load, since the images are sized on creation.
  sy::Screen::setSize(1280, 900);
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  for (const char* n : {"Acceleration", "back", "tiltleft", "tiltright"}) {
    auto* img = Engine::get().find(n)->getComponent<sy::ScreenImage>();
    ASSERT_NE(img, nullptr) << n;
    EXPECT_EQ(img->pixelInset, sy::Rect(0, 0, 200, 200)) << n;
    // Just the image component is off; the object stays active, so find still reaches it by name.
    EXPECT_FALSE(img->enabled()) << n;
  }
  camer* cam = levelCamera();
  EXPECT_EQ(cam->front.get(), Engine::get().find("Acceleration")->getComponent<sy::ScreenImage>());
  EXPECT_EQ(cam->right.get(), Engine::get().find("tiltright")->getComponent<sy::ScreenImage>());
}

TEST_F(CamerSpawn, TruckCourseNumberComesFromTheName) {
  struct Case {
    const char* scene;
    // Start values differ from the number in the name, so a result of 2 or 3 must come from
    // parsing. VelkLevel-X has the prefix but no number and gives 0 with an error; Level1 lacks
    // the prefix, so it keeps 6 and logs nothing.
    int start, expected;
    bool error;
  } cases[] = {{"VelkLevel-2", 9, 2, false}, {"VelkLevel-3", 0, 3, false}, {"VelkLevel-X", 5, 0, true},
               {"Level1", 6, 6, false}};
  for (const Case& c : cases) {
    Motorcycle_Controller::CurrentLevel = c.start;
    sy::log::Capture cap;
    ASSERT_TRUE(Engine::get().loadSceneNow(c.scene)) << c.scene;
    EXPECT_EQ(Motorcycle_Controller::CurrentLevel, c.expected) << c.scene;
    EXPECT_EQ(cap.containsSubstring("carries no course number"), c.error) << c.scene;
    EXPECT_EQ(camer::LevelName, c.scene);
    frames(2);  // a course without a number still runs
  }
}

// --- the help screen ----------------------------------------------------------

struct HelpCase {
  const char* scene;
  bool fromvehicle;
  float timeScale;
  bool helpActive;
  // The opposite of helpActive in these cases: false while the help is open, true once it is
  // closed or was not wanted.
  bool helpDisplayed;
};

class CamerHelp : public CourseTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(CamerHelp, ShownOnlyOnTheFirstCourseFromTheGarage) {
  const HelpCase& c = GetParam();
  VehSelection::fromvehicle = c.fromvehicle;
  ASSERT_TRUE(Engine::get().loadSceneNow(c.scene));
  EXPECT_FLOAT_EQ(sy::Time::timeScale(), c.timeScale) << c.scene;
  // find passes over inactive objects, so a hidden help reads as null here, while the camera's
  // helpPop still refers to it.
  sy::GameObject* help = Engine::get().find("helpScreen");
  EXPECT_EQ(help != nullptr, c.helpActive) << c.scene;
  EXPECT_EQ(camer::helpDisplayed, c.helpDisplayed) << c.scene;
  // Without a help screen the load itself uses up the flag; with one, it stays set until the tap
  // that closes it.
  if (!c.helpActive) {
    EXPECT_FALSE(VehSelection::fromvehicle) << c.scene;
  }
  camer* cam = levelCamera();
  ASSERT_TRUE(cam->helpPop);
  if (c.helpActive) {
    // 720 / 0.98 is about 734.7, a little taller than the screen.
    EXPECT_EQ(cam->helpPop->pixelInset, sy::Rect(0, 0, 1280, 720 / 0.98f));
  }
}

// The help needs both Level1 and the flag, and the other rows lack one or both. Test names may
// hold letters, digits and underscores, so the hyphen in VelkLevel-1 is replaced; the index keeps
// names unique.
INSTANTIATE_TEST_SUITE_P(Cases, CamerHelp,
                         ::testing::Values(HelpCase{"Level1", true, 0.0f, true, false},
                                           HelpCase{"Level1", false, 1.0f, false, true},
                                           HelpCase{"VelkLevel-1", true, 1.0f, false, true},
                                           HelpCase{"VelkLevel-2", false, 1.0f, false, true}),
                         [](const auto& i) { std::string n = std::string(i.param.scene) + (i.param.fromvehicle ? "FromGarage" : "") + "_" + std::to_string(i.index); for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_'; return n; });

TEST_F(CamerHelp, TapOnTheHelpClosesItAndStartsTheIntro) {
  VehSelection::fromvehicle = true;
  // Puts the intro at its start, so a count still at 0 after ten frames shows that the open help
  // holds it.
  camer::camDelay = 0;
  ASSERT_TRUE(Engine::get().loadSceneNow("Level1"));
  sy::GameObject* help = Engine::get().find("helpScreen");
  ASSERT_NE(help, nullptr);
  const float startX = levelCamera()->transform().position().x;

  frames(10);  // the camera waits behind the help
  EXPECT_EQ(camer::camDelay, 0);
  EXPECT_FLOAT_EQ(levelCamera()->transform().position().x, startX);

  tap({640, 360});
  EXPECT_FALSE(help->activeSelf());
  EXPECT_FLOAT_EQ(sy::Time::timeScale(), 1.0f);
  EXPECT_TRUE(camer::helpDisplayed);
  EXPECT_FALSE(VehSelection::fromvehicle);
  frames(1);
  EXPECT_GT(camer::camDelay, 0);
  EXPECT_LT(levelCamera()->transform().position().x, startX);
}

TEST_F(CamerHelp, TapOutsideTheHelpOrOnAClosedOneDoesNothing) {
  VehSelection::fromvehicle = true;
  ASSERT_TRUE(Engine::get().loadSceneNow("Level1"));
  sy::GameObject* help = Engine::get().find("helpScreen");
  help->transform().setPosition({0.5f, 0, 5});  // now covers the right half only
  // The left edge is now at 0.5 * 1280 = 640, so this tap misses by one pixel.
  tap({639, 360});
  EXPECT_TRUE(help->activeSelf());
  EXPECT_FLOAT_EQ(sy::Time::timeScale(), 0.0f);
  // The operation alone, on a point inside, closes it; a second time is a no-op.
  levelCamera()->MovementControl({640, 0});
  EXPECT_FALSE(help->activeSelf());
  // Neither 0 nor 1, so a second close that set the time scale again would show.
  sy::Time::setTimeScale(0.5f);
  levelCamera()->MovementControl({640, 0});
  EXPECT_FLOAT_EQ(sy::Time::timeScale(), 0.5f);
}

// Save points across a reload: which flags the save-point objects set, where
// the level camera puts the new vehicle and its own start, and the banner.

#include <gtest/gtest.h>

#include "camer_support.h"
#include "cameras/FinishMoment.h"
#include "course/camTrigger.h"
#include "platform/Log.h"

using camtest::CourseTest;
using sy::Engine;
using sy::Vec3;

namespace {

const Vec3 kStart{0, 1.2f, 0};         // "playerPoint" of the fixture courses
const Vec3 kTemplatePose{50, 7, 50};   // where the "monsterbike" template stands

void expectAt(const Vec3& a, const Vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

Vec3 truckPosition() {
  sy::GameObject* t = Engine::get().findWithTag("Player");
  return t ? t->transform().position() : Vec3{-999, -999, -999};
}

}  // namespace

struct RestoreCase {
  const char* name;
  const char* scene;
  bool savePoint1, savePoint2;
  Vec3 expected;
  bool savePoint1After;
};

class SavePointRestore : public CourseTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(SavePointRestore, VehicleStartsWhereTheFlagsSay) {
  const RestoreCase& c = GetParam();
  camer::savePoint1 = c.savePoint1;
  camer::savePoint2 = c.savePoint2;
  BodyTriggerCs::SavedPos = {1, 2, 140};
  sy::log::Capture cap;
  ASSERT_TRUE(Engine::get().loadSceneNow(c.scene));
  expectAt(truckPosition(), c.expected, c.name);
  EXPECT_EQ(camer::savePoint1, c.savePoint1After) << c.name;
  EXPECT_EQ(camer::savePoint2, c.savePoint2) << c.name << ": nothing clears savePoint2";
  bool restored = c.savePoint1 && !c.savePoint1After;
  EXPECT_EQ(cap.contains(sy::log::Level::Debug, "position (1.0, 2.0, 140.0)"), restored) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePointRestore,
    ::testing::Values(RestoreCase{"no flags", "VelkLevel-1", false, false, kStart, false},
                      RestoreCase{"save point 1", "VelkLevel-1", true, false, {1, 2, 140}, false},
                      RestoreCase{"save point 2 only", "VelkLevel-1", false, true, kTemplatePose, false},
                      RestoreCase{"both", "VelkLevel-1", true, true, {1, 2, 140}, false},
                      RestoreCase{"ignored by the course", "VelkLevel-3", true, false, kTemplatePose, true},
                      RestoreCase{"ignored, no flags", "VelkLevel-3", false, false, kStart, false}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
      return n;
    });

class SavePointRuns : public CourseTest {
 protected:
  BodyTriggerCs* bodyTrigger() {
    sy::GameObject* truck = Engine::get().findWithTag("Player");
    BodyTriggerCs* b = truck->getComponent<BodyTriggerCs>();
    return b ? b : truck->addComponent<BodyTriggerCs>();
  }
};

TEST_F(SavePointRuns, ReloadsAfterASavePointThenFromTheStartAgain) {
  camer::camDelay = 0;
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(2);
  // The truck body passes the course's "SavePoint" gate at z 120.
  bodyTrigger()->contact("SavePoint", "Untagged", {0, 1.5f, 120});
  EXPECT_TRUE(camer::savePoint1);
  expectAt(BodyTriggerCs::SavedPos, {0, 1.5f, 120}, "recorded");
  frames(500);

  // A fall reloads the course: at the save point, and the flag is used up.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  expectAt(truckPosition(), {0, 1.5f, 120}, "first reload");
  EXPECT_FALSE(camer::savePoint1);
  // The intro was played: the camera starts framing the truck at the save
  // point, not at the course start.
  expectAt(levelCamera()->transform().position(), Vec3{0, 1.5f, 120} + Vec3{-3, 3, -10}, "camera after the intro");

  // The next fall without passing the gate again starts from the start point.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  expectAt(truckPosition(), kStart, "second reload");
}

TEST_F(SavePointRuns, SecondSavePointKeepsTheTemplatePoseOnEveryReload) {
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  camer::savePoint2 = true;  // the truck passed "SavePoint2"
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
    expectAt(truckPosition(), kTemplatePose, "reload " + std::to_string(i));
  }
}

TEST_F(SavePointRuns, SavePointOneGateRecordsNoPosition) {
  // camTrigger's "SavePoint1" sets the flag only; SavedPos stays at its default.
  ASSERT_TRUE(Engine::get().loadSceneNow("SaveBanner"));
  frames(1);
  Engine::get().find("SaveGate")->getComponent<camTrigger>()->reached("SavePoint1");
  EXPECT_TRUE(camer::savePoint1);
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  expectAt(truckPosition(), {0, 0, 0}, "default SavedPos");
}

TEST_F(SavePointRuns, CourseIgnoringSavePointsStartsTheCameraFramingTheTruck) {
  camer::camDelay = 600;
  camer::savePoint1 = true;
  BodyTriggerCs::SavedPos = {2, 3, 80};
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-3"));
  // The truck starts at the start line; the camera frames it there.
  expectAt(levelCamera()->transform().position(), truckPosition() + Vec3{-3, 3, -10}, "camera");
  EXPECT_TRUE(camer::savePoint1);
}

TEST_F(SavePointRuns, FirstIntroKeepsTheSceneCameraStart) {
  camer::camDelay = 500;  // below 501: the scene's own start stays
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  expectAt(levelCamera()->transform().position(), {300, 12, 40}, "camera");
}

// --- rider / truck body trigger rules ------------------------------------------

TEST_F(SavePointRuns, BodyTriggerRules) {
  struct Case {
    const char* name;
    const char* tag;
    bool crashBefore;
    bool finish, savePoint1, crash;
    const char* cameraName;
  } cases[] = {
      {"SavePoint", "Untagged", false, false, true, false, "cam2"},
      {"SavePoint", "Untagged", true, false, true, true, "cam2"},  // recorded even after a crash
      {"camera2", "Untagged", false, false, false, false, "cam2"},
      {"Coin 3", "Coin", false, false, false, false, "cam1"},
      {"Head001", "Untagged", false, false, false, false, "cam1"},
      {"Rock", "Untagged", false, false, false, true, "cam1"},
      {"Rock", "Untagged", true, false, false, true, "cam2"},  // after a crash: nothing more
      {"Gate", "Finish", true, false, false, true, "cam2"},    // a crash blocks the finish
  };
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(1);
  BodyTriggerCs* b = bodyTrigger();
  frames(1);
  for (const Case& c : cases) {
    camer::savePoint1 = false;
    BodyTriggerCs::finish = false;
    BodyTriggerCs::cameraName = "cam2";
    Motorcycle_Controller::crash = c.crashBefore;
    b->contact(c.name, c.tag, {0, 0, 7});
    EXPECT_EQ(BodyTriggerCs::finish, c.finish) << c.name;
    EXPECT_EQ(camer::savePoint1, c.savePoint1) << c.name;
    EXPECT_EQ(Motorcycle_Controller::crash, c.crash) << c.name;
    EXPECT_EQ(BodyTriggerCs::cameraName, c.cameraName) << c.name;
  }
}

TEST_F(SavePointRuns, WideCameraZoneEndsAfterFourSeconds) {
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(1);
  BodyTriggerCs* b = bodyTrigger();
  b->contact("camera2", "Untagged", {});
  EXPECT_EQ(BodyTriggerCs::cameraName, "cam2");
  frames(235);
  EXPECT_EQ(BodyTriggerCs::cameraName, "cam2");
  frames(10);
  EXPECT_EQ(BodyTriggerCs::cameraName, "cam1");
}

TEST_F(SavePointRuns, FinishTagLoadsTheLevelCompleteScreen) {
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(1);
  BodyTriggerCs* b = bodyTrigger();
  b->contact("Gate", "Finish", {});
  EXPECT_TRUE(BodyTriggerCs::finish);
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  frames(1);
  // The celebration at the line first, then the screen.
  EXPECT_EQ(Engine::get().sceneName(), "VelkLevel-1");
  EXPECT_TRUE(FinishMoment::celebrating());
  frames(70);
  EXPECT_EQ(Engine::get().sceneName(), "levelcom");
}

// --- the banner -------------------------------------------------------------------

class SaveBanner : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    sy::Screen::setSize(1283, 720);
    ASSERT_TRUE(Engine::get().loadSceneNow("SaveBanner"));
    frames(1);
    banner = Engine::get().find("savePointText");
    image = banner->getComponent<sy::ScreenImage>();
    gate = Engine::get().find("SaveGate")->getComponent<camTrigger>();
  }
  static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  sy::GameObject* banner = nullptr;
  sy::ScreenImage* image = nullptr;
  camTrigger* gate = nullptr;
};

TEST_F(SaveBanner, StartsHiddenAndSizedFromTheWidth) {
  EXPECT_EQ(image->pixelInset, sy::Rect(0, 0, 320, 160));  // 1283 / 4 and / 8, integer division
  seconds(0.2f);
  EXPECT_EQ(image->alpha(), 0.0f);
  EXPECT_EQ(gate->savePointText.get(), image);
}

TEST_F(SaveBanner, SlidesInThenOn) {
  struct Case {
    const char* object;
    float slideTo;
    bool sp1, sp2;
  } cases[] = {{"SavePoint1", 0.4f, true, false}, {"SavePoint2", 0.5f, false, true}};
  for (const Case& c : cases) {
    camer::savePoint1 = camer::savePoint2 = false;
    banner->transform().setPosition({0.1f, 0.6f, 3});
    seconds(0.2f);
    gate->reached(c.object);
    EXPECT_EQ(camer::savePoint1, c.sp1) << c.object;
    EXPECT_EQ(camer::savePoint2, c.sp2) << c.object;
    seconds(0.9f);  // still waiting its delay
    EXPECT_EQ(image->alpha(), 0.0f) << c.object;
    seconds(1.15f);  // faded in, slid to its place
    EXPECT_EQ(image->alpha(), 1.0f) << c.object;
    EXPECT_EQ(banner->transform().position().x, c.slideTo) << c.object;
    seconds(2.6f);  // 2 s wait, 1 s delay, 1.5 s out
    EXPECT_EQ(image->alpha(), 0.0f) << c.object;
    EXPECT_EQ(banner->transform().position().x, 0.8f) << c.object;
    EXPECT_FLOAT_EQ(banner->transform().position().y, 0.6f) << c.object;
  }
}

TEST_F(SaveBanner, OtherObjectsDoNothingAndARepeatRestartsIt) {
  seconds(0.2f);  // the hiding fade is over
  gate->reached("SavePoint");
  gate->reached("savepoint1");
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_FALSE(camer::savePoint2);
  EXPECT_EQ(sy::Tween::count(banner), 0u);

  gate->reached("SavePoint1");
  seconds(1.5f);
  gate->reached("SavePoint1");
  EXPECT_TRUE(camer::savePoint1);
  seconds(6.2f);  // the second pass's slide-out ends last
  EXPECT_EQ(image->alpha(), 0.0f);
  EXPECT_EQ(banner->transform().position().x, 0.8f);
  EXPECT_EQ(sy::Tween::count(banner), 0u);
}

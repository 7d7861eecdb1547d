// The classic bikes' screens and course buttons: every button that changes
// the scene puts the time scale back to 1 first (a finish or a fall leaves
// it at 0), "NEXT LEVEL" follows the finish count and falls back to the
// course list past the last course, and the title screen and course list
// lead where they say and fit every screen.

#include <gtest/gtest.h>

#include "classic_support.h"
#include "screens/start.h"
#include "screens/startLevels.h"
#include "vehicles/bikemoveRules.h"

namespace {

using classictest::ClassicTest;

class ClassicScreens : public ClassicTest {};

TEST_F(ClassicScreens, CourseButtonsLoadAtTimeScaleOne) {
  struct Case {
    const char* name;
    sy::Rect (*rect)(int, int);
    int finishes;
    const char* scene;
  } cases[] = {
      {"home", bikerules::homeRect, 2, "START"},
      {"levels", bikerules::levelsRect, 2, "LEVELS"},
      {"next_level_by_the_count", bikerules::nextLevelRect, 2, "LEVEL2"},
      {"next_level_past_the_last_course", bikerules::nextLevelRect, 3, "LEVELS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    sy::GameObject* bike = spawn("GearBike");
    ASSERT_NE(bike, nullptr);
    frames(1);
    bikemove* b = bike->getComponent<bikemove>();
    b->isfinish = true;  // as the finish leaves it: frozen behind "NEXT LEVEL"
    bikemove::levecompletecheck = c.finishes;
    frames(1);
    ASSERT_EQ(sy::Time::timeScale(), 0.0f);
    tapGui(c.rect(1280, 720));
    EXPECT_EQ(sy::Engine::get().sceneName(), c.scene);
    EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  }
}

TEST_F(ClassicScreens, ResetTakesItsXFromTheHeight) {
  // As laid out: x from the height, y from the width; on a wide screen it
  // stays on screen.
  EXPECT_EQ(bikerules::resetRect(1280, 720), sy::Rect(180, 320, 120, 213));
  const sy::Rect wide = bikerules::resetRect(2560, 1080);
  EXPECT_LE(wide.y + wide.height, 1080);
  EXPECT_FLOAT_EQ(bikerules::nextLevelRect(1280, 720).y, 720 / 3.5f);
}

TEST_F(ClassicScreens, BikemoveThreeAlwaysOffersResetAndCountsOnItsOwn) {
  sy::GameObject* bike = spawn("GearBike3", 0, true);
  ASSERT_NE(bike, nullptr);
  sy::Ref<sy::GameObject> marker = sy::Engine::get().createObject("reload marker");
  frames(1);
  tapGui(bikerules::resetRect(1280, 720));
  EXPECT_FALSE(marker);
  EXPECT_EQ(sy::Engine::get().sceneName(), "ClassicYard");
  EXPECT_EQ(bikemove::levecompletecheck, 1);
  EXPECT_EQ(bikemove_3::levecompletecheck, 1);
}

TEST_F(ClassicScreens, StartOpensTheCourseList) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("START"));
  sy::Engine::get().createObject("title")->addComponent<start>();
  sy::Time::setTimeScale(0);
  frames(1);
  EXPECT_EQ(start::buttonRect(1280, 720), sy::Rect(320, 180, 160, 90));
  EXPECT_EQ(start::buttonRect(801, 481), sy::Rect(200, 120, 100, 60));
  tapGui(start::buttonRect(1280, 720));
  EXPECT_EQ(sy::Engine::get().sceneName(), "LEVELS");
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

TEST_F(ClassicScreens, CourseListFitsEveryScreen) {
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {800, 480}, {2560, 1080}, {720, 1280}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const sy::Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    auto inside = [&](const sy::Rect& r) {
      return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height;
    };
    auto overlap = [](const sy::Rect& a, const sy::Rect& b) {
      return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    std::vector<sy::Rect> all{startLevels::backRect(s.w, s.h), startLevels::menuRect(s.w, s.h)};
    for (int i = 0; i < 5; ++i) all.push_back(startLevels::courseRect(i, 5, s.w, s.h));
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_TRUE(inside(all[i])) << "button " << i;
      EXPECT_GT(all[i].width, 40) << "button " << i;
      for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(overlap(all[i], all[j])) << i << " and " << j;
    }
  }
}

TEST_F(ClassicScreens, CourseListButtonsLead) {
  struct Case {
    const char* name;
    sy::Rect rect;
    const char* scene;
  } cases[] = {
      {"course_two", startLevels::courseRect(1, 5, 1280, 720), "LEVEL2"},
      {"back", startLevels::backRect(1280, 720), "START"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("LEVELS"));
    sy::Engine::get().createObject("list")->addComponent<startLevels>()->captions = {"a", "b", "c", "d", "e"};
    sy::Time::setTimeScale(0);
    frames(1);
    tapGui(c.rect);
    EXPECT_EQ(sy::Engine::get().sceneName(), c.scene);
    EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  }
}

}  // namespace

// The course timer HUD, and the level camera template it ships in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "camer_support.h"
#include "cameras/CourseTimerHud.h"

namespace fs = std::filesystem;
using camtest::CourseTest;
using sy::Engine;

// Checks the course timer HUD from two sides. Its text, star and layout functions are called
// directly with tables of values. The fixture then writes a scratch course in which the shipped
// camera template replaces the fixture's camera, and the run counts the texts drawn in the GUI
// pass through intro, pause and skip. That count tells whether the hint or the timer is on screen.
TEST(CourseTimerHudText, MinutesAndTwoDigitSeconds) {
  struct Case {
    int m, s;
    const char* text;
  } cases[] = {{0, 0, "0:00"}, {0, 7, "0:07"}, {0, 59, "0:59"}, {1, 15, "1:15"}, {12, 3, "12:03"}};
  for (const Case& c : cases) EXPECT_EQ(CourseTimerHud::timerText(c.m, c.s), c.text);
}

TEST(CourseTimerHudText, StarsFollowTheRatingTable) {
  struct Case {
    // Rows sit on both sides of an edge: course 1 has three stars at 0:50 and two at 0:51, two at
    // 0:59 and one at 1:00. Course 8 drops its stars a minute later.
    int course, m, s, stars;
  } cases[] = {{1, 0, 50, 3}, {1, 0, 51, 2}, {1, 0, 59, 2}, {1, 1, 0, 1}, {0, 0, 10, 3},
               {8, 1, 50, 3}, {8, 1, 51, 2}, {8, 2, 0, 1}, {3, 9, 59, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(CourseTimerHud::starsNow(c.course, c.m, c.s), c.stars) << c.course << " " << c.m << ":" << c.s;
}

TEST(CourseTimerHudText, LayoutFollowsTheScreen) {
  CourseTimerHud::Layout a = CourseTimerHud::layout(1280, 720);
  EXPECT_EQ(a.plate, sy::Rect(530, 14, 220, 64));
  EXPECT_EQ(a.fontSize, 36);
  CourseTimerHud::Layout b = CourseTimerHud::layout(640, 360);
  EXPECT_EQ(b.plate, sy::Rect(265, 7, 110, 32));
  EXPECT_EQ(b.fontSize, 18);
  // 21:9 scales by the height, portrait by the width: centred, and inside the screen.
  struct Case {
    int w, h;
    // Scale against 1280 by 720, taking the smaller ratio: 2560x1080 gives min(2, 1.5) = 1.5, and
    // 720x1280 gives 720 / 1280 = 0.5625.
    float k;
  } cases[] = {{2560, 1080, 1.5f}, {720, 1280, 0.5625f}, {3840, 2160, 3.0f}, {800, 480, 0.625f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    CourseTimerHud::Layout l = CourseTimerHud::layout(c.w, c.h);
    EXPECT_NEAR(l.plate.width, 220 * c.k, 0.01f);
    EXPECT_NEAR(l.plate.x + l.plate.width / 2, c.w / 2.0f, 0.01f);
    EXPECT_LE(l.stars[2].xMax(), static_cast<float>(c.w));
    CourseTimerHud::Banner b = CourseTimerHud::bannerLayout(c.w, c.h);
    EXPECT_GE(b.plate.x, 0.0f);
    EXPECT_LE(b.plate.xMax(), static_cast<float>(c.w));
    EXPECT_LE(b.plate.yMax(), static_cast<float>(c.h));
  }
  for (int i = 0; i < 3; ++i) {
    // Inside the plate, side by side.
    EXPECT_GE(a.stars[i].x, a.plate.x);
    EXPECT_LE(a.stars[i].xMax(), a.plate.xMax());
    if (i > 0) {
      EXPECT_GE(a.stars[i].x, a.stars[i - 1].xMax());
    }
  }
  EXPECT_LE(a.text.xMax(), a.stars[0].x);
}

// A course built on the shipped level camera template.
class CourseTimerHudRun : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder.
    root_ = fs::temp_directory_path() / ("sy_hud_course_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "templates");
    const fs::path fixtures = std::string(STUNTYARD_FIXTURE_DIR) + "/screens";
    fs::copy_file(fixtures / "templates/monsterbike.json", root_ / "templates/monsterbike.json");
    // Linked, not copied, so the run reads the shipped templates themselves; remove_all in
    // TearDown deletes the link and not its target.
    fs::create_directory_symlink(fs::path(STUNTYARD_ASSET_DIR) / "templates/course", root_ / "templates/course");
    std::ifstream in(fixtures / "scenes/VelkLevel-1.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The same course with the shipped camera in place of the fixture's own.
    const std::string from = "{ \"name\": \"Main Camera\"";
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    // Everything from the camera entry to the list's closing bracket is replaced, so the camera
    // must stay the last entry in the fixture's list, or the entries after it are lost.
    size_t end = text.find("\n  ]", at);
    text = text.substr(0, at) +
           "{ \"name\": \"Main Camera\", \"template\": \"course/LevelCamera\", \"override\": "
           "[ { \"type\": \"camer\", \"CameraPos\": {\"ref\": \"CameraPos\"} } ] }" +
           text.substr(end);
    std::ofstream(root_ / "scenes/VelkLevel-1.json") << text;
    Engine::get().setAssetRoot(root_.string());
  }
  void TearDown() override {
    // The base class finishes first, while the asset folder still exists.
    CourseTest::TearDown();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(CourseTimerHudRun, ShownFromTheEndOfTheIntro) {
  camer::camDelay = 0;
  // A value the load has to replace with 1, taken from the scene name.
  Motorcycle_Controller::CurrentLevel = 99;
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  camer* cam = levelCamera();
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(cam->gameObject().getComponent<CourseTimerHud>(), nullptr);
  EXPECT_EQ(cam->CameraPos.get(), Engine::get().find("CameraPos"));
  EXPECT_EQ(Motorcycle_Controller::CurrentLevel, 1);
  EXPECT_EQ(Engine::get().findWithTag("Player")->name(), "monsterbike");

  frames(10);
  EXPECT_FALSE(CourseTimerHud::visible());
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 1) << "the keys hint; the skip button has no caption, the timer waits";
  sy::Time::setTimeScale(0);  // paused in the intro: no hint, no skip under the panel
  frames(1);
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 0);
  // The same tap is made twice, ignored at time scale 0 and accepted at 1, so the first result
  // cannot come from a missed button.
  tap(guiCentre(camer::skipRect(1280, 720)));
  EXPECT_EQ(camer::gameActive, 0) << "skipped under the pause panel";
  sy::Time::setTimeScale(1);
  frames(1);
  tap(guiCentre(camer::skipRect(1280, 720)));
  frames(1);
  EXPECT_TRUE(CourseTimerHud::visible());
  // Still one text, but now it is the timer: the hint went with the intro.
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 1);

  sy::Time::setTimeScale(0);  // paused: hidden
  frames(1);
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 0);
  sy::Time::setTimeScale(1);
  frames(1);
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 1);
}

// The level-complete screens' geometry on windows of every shape: once the
// entrance is over, every button is on screen, no two buttons overlap, the
// score box keeps clear of the buttons and the title, and the written points
// sit in their row of the box at a readable size. Rectangles, not pixels.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "camer_support.h"
#include "layout_support.h"
#include "platform/ScreenArea.h"
#include "screens/ResultOverlay.h"
#include "screens/gamewin.h"
#include "screens/levelCompleteScreen.h"

namespace fs = std::filesystem;
using camtest::image;
using layouttest::fromGui;
using layouttest::inside;
using layouttest::overlap;
using layouttest::screen;
using sy::Rect;

namespace {

struct Size {
  int w, h;
};
const Size kSizes[] = {{800, 480},   {1024, 768},  {1280, 720}, {1920, 1080}, {2560, 1080},
                       {3440, 1440}, {3840, 2160}, {720, 1280}, {1080, 1920}, {480, 800}};

std::string name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

class LevelCompleteLayout : public camtest::CourseTest, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    root_ = fs::temp_directory_path() / ("sy_lclayout_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path assets = STUNTYARD_ASSET_DIR;
    for (const char* d : {"scenes", "art", "templates"}) fs::create_directory_symlink(assets / d, root_ / d);
    sy::Engine::get().setAssetRoot(root_.string());
    sy::Screen::setSize(GetParam().w, GetParam().h);
  }
  void TearDown() override {
    CourseTest::TearDown();
    fs::remove_all(root_);
  }
  // Opens the screen and lets the whole entrance play (the last buttons land at 3.3 s).
  void open(const std::string& scene) {
    ASSERT_TRUE(sy::Engine::get().loadSceneNow(scene));
    frames(4 * 60);
  }
  static Rect rect(const std::string& object) {
    sy::ScreenImage* img = image(object);
    EXPECT_NE(img, nullptr) << object;
    return img ? layouttest::visibleRect(*img) : Rect{};
  }
  // Every button on screen and clear of the others and of `clearOf`.
  static void expectButtonsFit(const std::vector<sy::ScreenImage*>& buttons, const std::vector<std::string>& clearOf) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Rect r = layouttest::visibleRect(*buttons[i]);
      EXPECT_TRUE(inside(r, screen())) << buttons[i]->name() << " leaves the screen";
      for (size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(overlap(r, layouttest::visibleRect(*buttons[j])))
            << buttons[i]->name() << " lies over " << buttons[j]->name();
      for (const std::string& o : clearOf) EXPECT_FALSE(overlap(r, rect(o))) << buttons[i]->name() << " lies over " << o;
    }
  }
  fs::path root_;
};

TEST_P(LevelCompleteLayout, FullScreenButtonsBoxAndTitleKeepApart) {
  open("levelcom");
  gamewin* g = sy::Engine::get().findComponent<gamewin>();
  ASSERT_NE(g, nullptr);
  std::vector<sy::ScreenImage*> buttons;
  for (size_t i = 0; i < g->buttons().size(); ++i)
    if (g->buttons().image(i)) buttons.push_back(g->buttons().image(i));
  // Next, replay, home, achievements, leaderboard, share: more only adds.
  ASSERT_GE(buttons.size(), 6u);
  for (const char* more : {"Moregames", "Google"})
    if (std::find(buttons.begin(), buttons.end(), image(more)) == buttons.end()) buttons.push_back(image(more));
  expectButtonsFit(buttons, {"starbox", "GWTitle", "LCstar1", "LCstar2", "LCstar3"});
  EXPECT_FALSE(overlap(rect("starbox"), rect("GWTitle")));
  for (const char* s : {"LCstar1", "LCstar2", "LCstar3"}) {
    EXPECT_TRUE(inside(rect(s), screen())) << s;
    EXPECT_FALSE(overlap(rect(s), rect("starbox"))) << s;
  }
}

// The watch-run and race-ghost buttons show only after a recorded run (and
// a new best): here they are shown where they come to rest, and must fit too.
TEST_P(LevelCompleteLayout, RunButtonsFitBesideTheOthers) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("levelcom"));
  const struct {
    const char* name;
    sy::GameObject* object;
  } runButtons[] = {{"WatchRunBtn", sy::Engine::get().find("WatchRunBtn")},
                    {"RaceGhostBtn", sy::Engine::get().find("RaceGhostBtn")}};
  frames(4 * 60);
  gamewin* g = sy::Engine::get().findComponent<gamewin>();
  ASSERT_NE(g, nullptr);
  const sy::Vec3 rest[] = {g->watchPos, g->ghostPos};
  std::vector<sy::ScreenImage*> buttons;
  for (size_t i = 0; i < g->buttons().size(); ++i)
    if (g->buttons().image(i)) buttons.push_back(g->buttons().image(i));
  for (int k = 0; k < 2; ++k) {
    ASSERT_NE(runButtons[k].object, nullptr) << runButtons[k].name;
    runButtons[k].object->setActive(true);
    runButtons[k].object->transform().setPosition(rest[k]);
    sy::ScreenImage* img = runButtons[k].object->getComponent<sy::ScreenImage>();
    if (std::find(buttons.begin(), buttons.end(), img) == buttons.end()) buttons.push_back(img);
  }
  for (const char* more : {"Moregames", "Google"})
    if (std::find(buttons.begin(), buttons.end(), image(more)) == buttons.end()) buttons.push_back(image(more));
  expectButtonsFit(buttons, {"starbox", "GWTitle", "LCstar1", "LCstar2", "LCstar3"});
}

TEST_P(LevelCompleteLayout, FullScreenLabelsSitInTheirRowsOfTheBox) {
  open("levelcom");
  gamewin* g = sy::Engine::get().findComponent<gamewin>();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->hidegui) << "the labels are written after 3 s";
  sy::GuiStyle st = g->guiStyle;
  st.fontSize = levelcomplete::scaledFontSize(g->guiStyle.effectiveFontSize());
  EXPECT_GE(st.fontSize, 16) << "readable";
  // The label's own picture ("Score", "Total") and the number written beside it.
  const struct {
    Rect label;
    const char* picture;
  } rows[] = {{gamewin::pointsLabelRect(), "ScoreText"}, {gamewin::totalLabelRect(), "TotalText"}};
  const Rect box = rect("starbox");
  for (const auto& row : rows) {
    const sy::Vec2 size = sy::Gui::textSize(st, "10000");
    const Rect text = fromGui({row.label.x, row.label.y, size.x, size.y});
    const Rect pic = rect(row.picture);
    EXPECT_TRUE(inside(text, box)) << row.picture << " number leaves the score box";
    EXPECT_TRUE(inside(pic, box)) << row.picture << " leaves the score box";
    EXPECT_LE(pic.xMax(), text.x) << row.picture << " is written over";
    // On one line: the number's middle within the picture's height.
    const float mid = text.y + text.height / 2;
    EXPECT_GE(mid, pic.y) << row.picture;
    EXPECT_LE(mid, pic.yMax()) << row.picture;
    // About as tall as the picture's caption, whatever the window's shape.
    EXPECT_GT(text.height, pic.height * 0.6f) << row.picture;
    EXPECT_LT(text.height, pic.height * 2.0f) << row.picture;
  }
  // The best-times and achievements panel: on the page, not stretched by a tall window.
  const Rect panel = fromGui(ResultOverlay::panelRect(GetParam().w, GetParam().h));
  EXPECT_TRUE(inside(panel, sy::ScreenArea::of(sy::ScreenFrame::Landscape)));
  EXPECT_LT(panel.height, panel.width);
  const Rect time = fromGui(ResultOverlay::timeLineRect(GetParam().w, GetParam().h));
  EXPECT_TRUE(inside(time, screen()));
  EXPECT_FALSE(overlap(time, box));
  for (size_t i = 0; i < g->buttons().size(); ++i) {
    sy::ScreenImage* b = g->buttons().image(i);
    if (b) {
      EXPECT_FALSE(overlap(time, layouttest::visibleRect(*b))) << b->name();
    }
  }
}

TEST_P(LevelCompleteLayout, TimedScreenButtonsClearOfItsBoxes) {
  open("levelcom_timed");
  std::vector<sy::ScreenImage*> buttons;
  for (const char* b : {"Homebtn", "replay_btn", "playbutton", "Moregames", "LBoard", "Google", "Achivements",
                        "ShareonFB"})
    buttons.push_back(image(b));
  expectButtonsFit(buttons, {"starbox", "sqbox", "LCTitle"});
  // The score caption sits on the box's upper rim as a tab: its middle is in the box.
  for (const char* l : {"scoretext", "Totalscore"}) EXPECT_TRUE(rect("sqbox").contains(rect(l).center())) << l;
}

TEST_P(LevelCompleteLayout, FlatAndPanelScreensFit) {
  open("levelcom_flat");
  expectButtonsFit({image("Homebtn"), image("Moregames")}, {"Title", "ScoreLabel", "TotalLabel"});
  open("levelcom_panel");
  // The panel's buttons rise in with a spring; wait until they rest.
  frames(60);
  expectButtonsFit({image("PanelNext"), image("PanelRetry"), image("PanelHome")}, {"Title"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelCompleteLayout, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& i) { return name(i.param); });

}  // namespace

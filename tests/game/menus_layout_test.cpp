// The screens between courses on windows of every shape: once a screen's
// entrance is over, each of its pictures stands where the 1280 x 720 page
// puts it, scaled into the window's landscape area, and backdrops cover the
// whole window. Rectangles, not pixels.

#include <map>
#include <string>
#include <tuple>

#include "layout_support.h"
#include "menus_support.h"
#include "platform/Camera.h"
#include "platform/ScreenArea.h"
#include "platform/ScreenText.h"
#include "screens/KeyBindingsPanel.h"

namespace {

using layouttest::inside;
using layouttest::overlap;
using sy::Rect;

struct Size {
  int w, h;
};
const Size kSizes[] = {{800, 480}, {1024, 768}, {2560, 1080}, {3840, 2160}, {720, 1280}};
const char* const kScreens[] = {"Menu",     "Settings",         "SelectLevel", "LevelList",
                                "TruckLevels", "vehicleselection", "BikeGarage"};

// Every drawn screen image of the scene, by object name, as it stands now.
std::map<std::string, const sy::ScreenImage*> drawnImages() {
  std::map<std::string, const sy::ScreenImage*> out;
  for (sy::ScreenImage* img : sy::Engine::get().findComponents<sy::ScreenImage>()) {
    if (!img->isActiveAndEnabled() || img->color.a <= 0) continue;
    const Rect r = img->screenRect();
    if (r.width > 0 && r.height > 0) out[img->name()] = img;
  }
  return out;
}

class MenusLayout : public menutest::MenuTest, public ::testing::WithParamInterface<std::tuple<const char*, Size>> {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    stubs({"Menu", "LoadingScene", "Loading", "Settings", "TruckLevels", "LevelList", "SelectLevel", "BikeGarage",
           "vehicleselection", "StuntLevelselection", "START", "SideViewShowcase"});
    ship({std::get<0>(GetParam())});
  }
  // The screen at w x h after its entrance (the slowest lands at about 3 s).
  void openAt(int w, int h) {
    sy::Screen::setSize(w, h);
    open(std::get<0>(GetParam()));
    frames(4 * 60);
  }
};

TEST_P(MenusLayout, EveryPictureKeepsItsPlaceOnThePage) {
  const Size s = std::get<1>(GetParam());
  openAt(1280, 720);
  std::map<std::string, Rect> page;
  for (const auto& [name, img] : drawnImages()) page[name] = img->screenRect();
  ASSERT_FALSE(page.empty());
  std::map<std::string, std::pair<sy::Vec2, int>> pageTexts;
  for (sy::ScreenText* t : sy::Engine::get().findComponents<sy::ScreenText>())
    if (t->isActiveAndEnabled() && !t->text.empty()) pageTexts[t->name()] = {t->anchorPoint(), t->effectiveFontSize()};

  openAt(s.w, s.h);
  const Rect area = sy::ScreenArea::of(sy::ScreenFrame::Landscape);
  const float k = area.width / 1280.0f;
  const auto now = drawnImages();
  for (const auto& [name, want] : page) {
    SCOPED_TRACE(name);
    auto it = now.find(name);
    ASSERT_NE(it, now.end()) << "drawn at 1280 x 720 only";
    const sy::ScreenImage& img = *it->second;
    const Rect r = img.screenRect();
    if (img.frame == sy::ScreenFrame::Screen) {
      // Only backdrops stay on the whole screen, and they cover it.
      EXPECT_TRUE(inside(layouttest::screen(), r)) << "a whole-screen picture that leaves the window partly bare";
      continue;
    }
    const Rect mapped{area.x + want.x * k, area.y + want.y * k, want.width * k, want.height * k};
    const float tol = std::max(1.5f, k);
    EXPECT_NEAR(r.x, mapped.x, tol);
    EXPECT_NEAR(r.y, mapped.y, tol);
    EXPECT_NEAR(r.width, mapped.width, tol);
    EXPECT_NEAR(r.height, mapped.height, tol);
    // What was on the page is on the window; what was off it (the other
    // pages of a list) stays off, out of the bands beside the area too.
    if (inside(want, {0, 0, 1280, 720})) {
      EXPECT_TRUE(inside(r, layouttest::screen()));
    }
    if (!overlap(want, {0, 0, 1280, 720})) {
      EXPECT_FALSE(overlap(r, layouttest::screen())) << "off the page, but seen";
    }
  }
  // Texts: anchored at the mapped point, in a font scaled alike.
  for (const auto& [name, want] : pageTexts) {
    SCOPED_TRACE(name);
    sy::GameObject* o = sy::Engine::get().find(name);
    ASSERT_NE(o, nullptr);
    const sy::ScreenText* t = o->getComponent<sy::ScreenText>();
    EXPECT_NEAR(t->anchorPoint().x, area.x + want.first.x * k, std::max(1.5f, k));
    EXPECT_NEAR(t->anchorPoint().y, area.y + want.first.y * k, std::max(1.5f, k));
    EXPECT_NEAR(t->effectiveFontSize(), want.second * k, 1.0f);
  }
}

TEST_P(MenusLayout, TheSceneryKeepsTheSidesOfASixteenByNineView) {
  const Size s = std::get<1>(GetParam());
  openAt(s.w, s.h);
  sy::Camera* cam = sy::Camera::main();
  ASSERT_NE(cam, nullptr);
  // A point at the right edge of the page's view lands at the landscape
  // area's right edge, on any window.
  const float t = std::tan(cam->fieldOfView * 3.14159265f / 360.0f);
  const sy::Vec3 edge = cam->transform().position() + cam->transform().rotation() * sy::Vec3(t * 16.0f / 9.0f * 10, 0, 10);
  const sy::Vec3 p = cam->worldToScreenPoint(edge);
  const Rect area = sy::ScreenArea::of(sy::ScreenFrame::Landscape);
  EXPECT_NEAR(p.x, area.xMax(), 1.0f);
  EXPECT_NEAR(p.y, static_cast<float>(s.h) / 2, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenusLayout, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, Size>>& i) {
                           const Size s = std::get<1>(i.param);
                           return std::string(std::get<0>(i.param)) + "_" + std::to_string(s.w) + "x" +
                                  std::to_string(s.h);
                         });

// The key rows sit on the settings page below its icon row, on screen.
class SettingsKeysLayout : public menutest::MenuTest, public ::testing::WithParamInterface<Size> {};

TEST_P(SettingsKeysLayout, KeyRowsStayBelowTheIconsAndOnScreen) {
  ship({"Settings"});
  stubs({"Menu"});
  sy::Screen::setSize(GetParam().w, GetParam().h);
  open("Settings");
  frames(4 * 60);
  const Rect icons[] = {layouttest::visibleRect(*camtest::image("home_button")),
                        layouttest::visibleRect(*camtest::image("soundicon"))};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    const Rect r = layouttest::fromGui(KeyBindingsPanel::rowButton(row, GetParam().w, GetParam().h));
    EXPECT_TRUE(inside(r, sy::ScreenArea::of(sy::ScreenFrame::Landscape)));
    for (const Rect& icon : icons) EXPECT_FALSE(overlap(r, icon));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsKeysLayout, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace

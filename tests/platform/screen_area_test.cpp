// The landscape frame of screen images and texts: the area's shape on every
// window, and images and texts placed in it exactly as on the whole screen,
// only offset and sized by the area.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ScreenArea.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"

namespace {

using sy::Rect;
using sy::ScreenArea;
using sy::ScreenFrame;

// A window size and the landscape area expected in it, in pixels with y counted from the bottom.
struct AreaCase {
  float w, h;
  Rect area;
};
// On 2560x1080 the height limits: 1080 * 16 / 9 = 1920 wide, leaving (2560 - 1920) / 2 = 320 at
// the left. On 800x480 the width limits: 450 high, with 15 below. On 720x1280 the height is 405
// and the offset 437.5 is expected as 437, a whole pixel. The 1x1 window must still give an area
// one pixel high, not zero.
const AreaCase kAreas[] = {
    {1280, 720, {0, 0, 1280, 720}},   {1920, 1080, {0, 0, 1920, 1080}}, {3840, 2160, {0, 0, 3840, 2160}},
    {2560, 1080, {320, 0, 1920, 1080}}, {3440, 1440, {440, 0, 2560, 1440}}, {800, 480, {0, 15, 800, 450}},
    {1024, 768, {0, 96, 1024, 576}},  {720, 1280, {0, 437, 720, 405}},  {1, 1, {0, 0, 1, 1}},
};

TEST(ScreenAreaShape, LandscapeIsTheLargestCentredSixteenByNine) {
  for (const AreaCase& c : kAreas) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(ScreenArea::of(ScreenFrame::Landscape, c.w, c.h), c.area);
    EXPECT_EQ(ScreenArea::of(ScreenFrame::Screen, c.w, c.h), Rect(0, 0, c.w, c.h));
    // The GUI sees the same rectangle from the top.
    const Rect g = ScreenArea::gui(ScreenFrame::Landscape, c.w, c.h);
    // The flip uses the top edge of the area. For 720x1280 that is 1280 - (437 + 405) = 438, one
    // more than the offset from the bottom because the odd pixel ends up above.
    EXPECT_EQ(g, Rect(c.area.x, c.h - c.area.yMax(), c.area.width, c.area.height));
  }
}

TEST(ScreenAreaShape, SceneFilesNameTheFrame) {
  using Traits = sy::ValueTraits<ScreenFrame>;
  // Starts at the value not being read, so a conversion that returns true without storing anything
  // fails the next check.
  ScreenFrame f = ScreenFrame::Screen;
  std::string err;
  ASSERT_TRUE(Traits::from(sy::Value("landscape"), f, nullptr, err)) << err;
  EXPECT_EQ(f, ScreenFrame::Landscape);
  ASSERT_TRUE(Traits::from(sy::Value("screen"), f, nullptr, err)) << err;
  EXPECT_EQ(f, ScreenFrame::Screen);
  // Covers an unknown word, a value of the wrong kind and a default-made value.
  for (const sy::Value& bad : {sy::Value("portrait"), sy::Value(1), sy::Value()}) {
    // Both are set again each time, so neither an earlier message nor an earlier value can satisfy
    // the checks.
    f = ScreenFrame::Landscape;
    err.clear();
    EXPECT_FALSE(Traits::from(bad, f, nullptr, err)) << bad.toJson();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(f, ScreenFrame::Landscape) << "a refused value leaves the field alone";
  }
  EXPECT_EQ(Traits::to(ScreenFrame::Landscape), sy::Value("landscape"));
}

class LandscapeFrame : public ::testing::TestWithParam<AreaCase> {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
    sy::Screen::setSize(static_cast<int>(GetParam().w), static_cast<int>(GetParam().h));
  }
  // The screen size is global and outlives the test, so it goes back to 1280x720 for whatever runs
  // next.
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Screen::setSize(1280, 720);
  }
};

// Position and scale are fractions of the area and the inset is in pixels. The scaled size is
// centred on the position, hence half of it is subtracted. At 1280x720: x = 320 - 64 - 4 = 252, y
// = 432 - 72 + 6 = 366, width = 100 + 128 = 228, height = 50 + 144 = 194.
TEST_P(LandscapeFrame, ImagesArePlacedAndScaledInTheArea) {
  const Rect a = GetParam().area;
  sy::GameObject* o = sy::Engine::get().createObject("img");
  o->transform().setPosition({0.25f, 0.6f, 1});
  o->transform().setLocalScale({0.1f, 0.2f, 1});
  auto* img = o->addComponent<sy::ScreenImage>();
  img->pixelInset = {-4, 6, 100, 50};
  img->frame = ScreenFrame::Landscape;
  EXPECT_EQ(img->frameRect(), a);
  const Rect r = img->screenRect();
  EXPECT_FLOAT_EQ(r.x, a.x + 0.25f * a.width - 0.05f * a.width - 4);
  EXPECT_FLOAT_EQ(r.y, a.y + 0.6f * a.height - 0.1f * a.height + 6);
  EXPECT_FLOAT_EQ(r.width, 100 + 0.1f * a.width);
  EXPECT_FLOAT_EQ(r.height, 50 + 0.2f * a.height);
  // Presses land where it is drawn.
  EXPECT_TRUE(img->hitTest(r.center()));
  // One pixel left of the drawn edge must already miss.
  EXPECT_FALSE(img->hitTest({r.x - 1, r.center().y}));
  // The whole-screen frame keeps the old rule.
  img->frame = ScreenFrame::Screen;
  // With zero scale the size comes from the inset alone; at 1280x720 the rectangle is (316, 438,
  // 100, 50).
  o->transform().setLocalScale({0, 0, 0});
  EXPECT_EQ(img->screenRect(), Rect(0.25f * GetParam().w - 4, 0.6f * GetParam().h + 6, 100, 50));
}

TEST_P(LandscapeFrame, TextsAnchorInTheArea) {
  const Rect a = GetParam().area;
  sy::GameObject* o = sy::Engine::get().createObject("label");
  o->transform().setPosition({0.5f, 0.25f, 0});
  auto* t = o->addComponent<sy::ScreenText>();
  t->text = "Total";
  t->fontSize = 20;
  t->anchor = sy::TextAnchor::MiddleCenter;
  t->pixelOffset = {3, -2};
  t->frame = ScreenFrame::Landscape;
  // The offset is added in pixels after the fraction is taken, so it does not grow with the
  // window. At 1280x720 the point is (640 + 3, 180 - 2) = (643, 178).
  EXPECT_EQ(t->anchorPoint(), sy::Vec2(a.x + 0.5f * a.width + 3, a.y + 0.25f * a.height - 2));
  const Rect r = t->screenRect();
  // A middle-centre anchor puts the centre of the text on the point whatever the text measures, so
  // no font size has to be known here.
  EXPECT_NEAR(r.center().x, t->anchorPoint().x, 1e-3f);
  EXPECT_NEAR(r.center().y, t->anchorPoint().y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LandscapeFrame, ::testing::ValuesIn(kAreas),
                         [](const ::testing::TestParamInfo<AreaCase>& i) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so the sizes are printed as integers,
                           // such as "1280x720".
                           return std::to_string(static_cast<int>(i.param.w)) + "x" +
                                  std::to_string(static_cast<int>(i.param.h));
                         });

}  // namespace

namespace {

// On windows narrower than the camera's narrowest aspect the view widens, so
// the sides seen are those of that aspect; wider windows see the authored view.
TEST(CameraNarrowestAspect, KeepsTheSidesOfTheNarrowestView) {
  // A narrowest aspect of 0 turns widening off, even on the tall window. 720x1280 has aspect
  // 0.5625, below both 16:9 and 4:3, so both widen it.
  const struct {
    int w, h;
    float narrowest;
    bool widened;
  } cases[] = {{1280, 720, 16.0f / 9, false}, {2560, 1080, 16.0f / 9, false}, {1024, 768, 16.0f / 9, true},
               {720, 1280, 16.0f / 9, true},  {720, 1280, 0, false},          {720, 1280, 4.0f / 3, true}};
  sy::Engine::get().reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " narrowest " + std::to_string(c.narrowest));
    sy::Screen::setSize(c.w, c.h);
    sy::GameObject* o = sy::Engine::get().createObject("cam");
    auto* cam = o->addComponent<sy::Camera>();
    cam->fieldOfView = 50;
    cam->narrowestAspect = c.narrowest;
    // The small margin over the authored 50 keeps rounding from counting as widening.
    EXPECT_EQ(cam->viewFieldOfView() > 50.001f, c.widened);
    // The right edge of the narrowest view, 10 ahead.
    const float half = std::tan(25 * 3.14159265f / 180);
    // A widened view shows the sides of the narrowest aspect, any other those of the window. For
    // 1024x768 the edge lies at tan(25°) * 16 / 9 * 10, about 8.29, and must land on pixel column
    // 1024.
    const float shown = c.widened ? c.narrowest : static_cast<float>(c.w) / c.h;
    const sy::Vec3 edge(half * shown * 10, 0, 10);
    const sy::Vec3 p = cam->worldToScreenPoint(edge);
    EXPECT_NEAR(p.x, static_cast<float>(c.w), 0.5f);
    // Rays and projection agree.
    const sy::Ray r = cam->screenPointToRay({p.x, p.y});
    // Comparing x / z leaves the length of the ray's direction out of it.
    EXPECT_NEAR(r.direction.x / r.direction.z, edge.x / edge.z, 1e-4f);
    // Element 5 is the second one on the diagonal, which carries the vertical field of view.
    // Equality shows that the projection uses the widened angle and not the authored one.
    EXPECT_EQ(sy::Mat4::perspective(cam->viewFieldOfView(), cam->aspect(), cam->nearClip, cam->farClip).m[5],
              cam->projectionMatrix().m[5]);
    // Removed at once, so each case runs with only its own camera.
    sy::Engine::get().destroyImmediate(o);
  }
  sy::Screen::setSize(1280, 720);
}

}  // namespace

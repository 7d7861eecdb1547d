// The tuning panel on a live showcase vehicle: its sliders reach every
// wheel, negative suspension values stay harmless, the compression colours,
// a vehicle without wheels, and wheels that vanish while the panel is open.

#include <cmath>

#include "game/v2d_support.h"
#include "vehicles/V2DGameSettingPanel.h"

namespace v2dtest {
namespace {

using sy::InputEvent;
using sy::Rect;

class Panel : public V2DTest {
 protected:
  V2DGameSettingPanel* open(Vehicle2D* v, int tab) {
    auto* p = v->gameObject().getComponent<V2DGameSettingPanel>();
    if (!p) p = v->gameObject().addComponent<V2DGameSettingPanel>();
    steps(1);
    tapGui({10, 10, 110, 40});  // "Open Settings"
    EXPECT_TRUE(p->settingsMode);
    tapGui({10.0f + 100.0f * static_cast<float>(tab), 10, 100, 40});  // the toolbar cell
    EXPECT_EQ(p->toolbarIndex, tab);
    return p;
  }
  // Goes down on a slider of the tab at `share` of its travel and lets go.
  static void slide(float sliderY, float sliderX, float share) {
    // The thumb is 12 wide, so its centre travels 288 of the 300.
    sy::Vec2 at{sliderX + 6 + share * 288, sliderY + 8};
    pointer(InputEvent::Type::PointerDown, at);
    steps(2);
    pointer(InputEvent::Type::PointerUp, at);
    steps(1);
  }
  static int textsDrawn() {
    steps(1);
    return sy::Gui::lastPassStats().texts;
  }
};

TEST_F(Panel, TheSizeSliderGivesEveryWheelTheSameSize) {
  floor();
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  auto& wheels = v->parts()->wheels;
  wheels[1]->setSize(0.5f);
  open(v, 1);
  slide(95, 5, 0.5f);
  const float expected = 0.1f + 0.5f * 1.9f;
  for (const auto& w : wheels) {
    SCOPED_TRACE(w->name());
    EXPECT_NEAR(w->size(), expected, 0.01f);
    EXPECT_EQ(w->size(), wheels[0]->size());
  }
}

TEST_F(Panel, TheLimitSliderReachesEverySuspensionAndItsJoint) {
  floor();
  Vehicle2D* v = showcase("PickUp", {0, 1.8f, 0});
  open(v, 1);
  slide(295, 5, 0.25f);  // "Suspension Limit:" 0 to 2
  for (const auto& w : v->parts()->wheels) {
    Suspension2D* s = w->suspension();
    EXPECT_NEAR(s->Limit(), 0.5f, 0.01f);
    EXPECT_EQ(s->suspensionJoint()->linearLimit.limit, s->Limit());
    EXPECT_EQ(s->suspensionJoint()->targetPosition, sy::Vec3(0, s->Limit(), 0));
  }
}

// The damper and force sliders run from -100: at the joint those count as 0,
// so the vehicle rides on instead of shaking itself apart.
TEST_F(Panel, NegativeDamperAndForceFromTheSlidersLeaveTheVehicleWhole) {
  floor();
  Vehicle2D* v = showcase("BigFoot", {0, 2.4f, 0});
  steps(30);
  sy::log::Capture cap;
  open(v, 1);
  slide(395, 5, 0);  // "Suspension Damper:" to -100
  for (const auto& w : v->parts()->wheels) {
    EXPECT_EQ(w->suspension()->Damper(), -100);  // the panel's value is kept
    EXPECT_EQ(w->suspension()->suspensionJoint()->yDrive.positionDamper, -100);
  }
  float worst = 0;
  for (int i = 0; i < 200; ++i) {
    steps(1);
    for (const auto& rb : v->rigidbodys) worst = std::max(worst, rb->velocity().magnitude());
  }
  EXPECT_TRUE(std::isfinite(worst));
  EXPECT_LT(worst, 3);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 2u);  // once per suspension joint
  EXPECT_NEAR(v->transform().position().x, 0, 0.5f);
}

TEST_F(Panel, CompressionTurnsYellowAtHalfTheStrokeAndRedAtNineTenths) {
  const sy::Color green{0, 1, 0, 1}, yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1};
  const struct {
    float distance;
    sy::Color color;
  } cases[] = {{0, green}, {0.49f, green}, {0.5f, yellow}, {0.89f, yellow}, {0.9f, red}, {1, red}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(V2DGameSettingPanel::compressionColor(c.distance * 0.6f, 0.6f), c.color);
  }
}

TEST_F(Panel, NumbersShowTwoDecimalsAtMost) {
  const struct {
    float v;
    const char* text;
  } cases[] = {{3.14159f, "3.14"}, {2, "2"}, {12.5f, "12.5"}, {-0.004f, "0"}, {-7.256f, "-7.26"}};
  for (const auto& c : cases) EXPECT_EQ(V2DGameSettingPanel::rounded(c.v), c.text);
}

TEST_F(Panel, AVehicleWithoutWheelsShowsNoWheelRows) {
  Vehicle2D* bare = Vehicle2DConctructor::CreateVehicle2D();
  V2DGameSettingPanel* p = open(bare, 1);
  p->toolbarIndex = 1;
  int wheelsTab = textsDrawn();
  p->toolbarIndex = 2;
  int infoTab = textsDrawn();
  p->toolbarIndex = 5;  // no tab: the button and the toolbar alone
  int frame = textsDrawn();
  EXPECT_EQ(wheelsTab, frame);
  // Info: speed and torque rows, "Wheels:" and the model rows, no wheel rows.
  EXPECT_EQ(infoTab, frame + 4 + 1 + 4);
  Vehicle2DConctructor::AddWheel(bare);
  p->toolbarIndex = 2;
  EXPECT_EQ(textsDrawn(), infoTab + 5);  // name, speed pair, compression pair
}

TEST_F(Panel, AWheelRemovedWhileInfoIsOpenLeavesTheList) {
  floor();
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  open(v, 2);
  int both = textsDrawn();
  v->parts()->wheels[0]->RemoveInEditor();
  steps(1);  // this pass finds the gap and refreshes
  EXPECT_EQ(v->parts()->wheels.size(), 1u);
  EXPECT_EQ(textsDrawn(), both - 5);
}

TEST_F(Panel, GeneralSlidersWriteTheBodyAndEngine) {
  floor();
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  open(v, 0);
  slide(95, 15, 1);    // "Weight:" to 100
  slide(300, 15, 0.5f);  // "Torque:" to 50
  EXPECT_NEAR(v->mass(), 100, 0.01f);
  EXPECT_NEAR(v->torque, 50, 0.5f);
  tapGui({325, 10, 110, 40});  // "Close Settings"
  auto* p = v->gameObject().getComponent<V2DGameSettingPanel>();
  EXPECT_FALSE(p->settingsMode);
  EXPECT_EQ(p->toolbarIndex, 0);  // remembered for the next opening
}

}  // namespace
}  // namespace v2dtest

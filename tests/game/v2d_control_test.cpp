// The showcase's keyboard control: which drive inputs the keys give the
// vehicle, and that it follows whichever vehicle the chooser left active.

#include "game/v2d_support.h"
#include "vehicles/V2DControl.h"

namespace v2dtest {
namespace {

using sy::InputEvent;

class Control : public V2DTest {
 protected:
  static void key(InputEvent::Type t, const char* name) {
    InputEvent e;
    e.type = t;
    e.name = name;
    sy::Input::queue(e);
  }
  static void down(const char* name) { key(InputEvent::Type::KeyDown, name); }
  static void up(const char* name) { key(InputEvent::Type::KeyUp, name); }
};

TEST_F(Control, ArrowsThrottleAndTiltSpaceBrakesRResets) {
  floor();
  sy::Engine::get().createObject("StartingPos")->transform().setPosition({-3, 2, 0});
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  auto* c = sy::Engine::get().createObject("Controls")->addComponent<V2DControl>();
  steps(10);
  EXPECT_EQ(c->driven(), v);
  down("right");
  steps(1);
  EXPECT_EQ(v->currentTorgue(), v->torque);
  up("right");
  down("left");
  steps(1);
  EXPECT_EQ(v->currentTorgue(), -v->torque);
  up("left");
  steps(1);
  EXPECT_EQ(v->currentTorgue(), 0);
  down("space");
  steps(1);
  for (const auto& w : v->parts()->wheels) EXPECT_TRUE(w->IsOnBreak());
  up("space");
  steps(1);
  for (const auto& w : v->parts()->wheels) EXPECT_FALSE(w->IsOnBreak());
  // Up leans the body back: it turns nose up, counter-clockwise about +z.
  sy::Physics::setGravity({});
  v->physics()->setAngularVelocity({});
  down("up");
  steps(3);
  EXPECT_GT(v->physics()->angularVelocity().z, 0.01f);
  up("up");
  down("r");
  steps(2);  // the vehicle acts on it in its next frame
  EXPECT_NEAR(v->transform().position().x, -3, 0.1f);
}

TEST_F(Control, FollowsTheActiveVehicle) {
  floor();
  Vehicle2D* a = showcase("Coupe", {0, 1.6f, 0});
  Vehicle2D* b = showcase("Moto", {10, 1.6f, 0});
  auto* c = sy::Engine::get().createObject("Controls")->addComponent<V2DControl>();
  steps(2);
  EXPECT_EQ(c->driven(), a);
  a->gameObject().setActive(false);
  down("right");
  steps(1);
  EXPECT_EQ(c->driven(), b);
  EXPECT_EQ(b->currentTorgue(), b->torque);
  EXPECT_EQ(a->currentTorgue(), 0);
}

TEST_F(Control, TheMenuButtonAsksForTheMenu) {
  sy::log::Capture cap;
  sy::Engine::get().createObject("Controls")->addComponent<V2DControl>();
  steps(1);
  tapGui(V2DControl::menuRect(sy::Screen::width()));
  // This scratch folder has no "Menu": the request is logged and ignored.
  EXPECT_TRUE(cap.containsSubstring("Menu"));
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
}

}  // namespace
}  // namespace v2dtest

// The garage cameras and showpieces: orbit gains and clamps, the secondary
// button variant, the shuttling showpiece and the turntables.

#include <gtest/gtest.h>

#include "cameras/AngarCamera.h"
#include "cameras/MenuVehicleAnimation.h"
#include "cameras/WorkShopCamera.h"
#include "cameras/carRevolveAnim.h"
#include "cameras/truckrotate.h"
#include "menus_support.h"

using sy::Engine;

namespace {
// Fixture for the cameras and showpieces: make() builds a camera aimed at a target at (1, 2, 3)
// and runs it past its first frame, while axis() and button() queue input that the following
// frames act on. An axis keeps its value until another event changes it, so one queued event
// drives every frame after it; tests must queue a 0 to stop a motion.
class Orbit : public menutest::MenuTest {
 protected:
  template <class Cam>
  Cam* make() {
    sy::GameObject* target = Engine::get().createObject("target");
    target->transform().setPosition({1, 2, 3});
    sy::GameObject* o = Engine::get().createObject("cam");
    Cam* c = o->addComponent<Cam>();
    c->target.reset(target);
    // The pointer rests where the drags press, so pressing moves nothing.
    sy::InputEvent m;
    m.type = sy::InputEvent::Type::PointerMove;
    m.position = {100, 100};
    sy::Input::queue(m);
    frames(2);  // first frame: distance 2
    axis("Mouse X", 0);
    return c;
  }
  static void axis(const std::string& name, float v) {
    sy::InputEvent e;
    e.type = sy::InputEvent::Type::Axis;
    e.name = name;
    e.value = v;
    sy::Input::queue(e);
  }
  static void button(int b, bool down) {
    sy::InputEvent e;
    e.type = down ? sy::InputEvent::Type::PointerDown : sy::InputEvent::Type::PointerUp;
    e.id = b;
    e.position = {100, 100};
    sy::Input::queue(e);
  }
};
}  // namespace

TEST(AngarCamera, ClampAngleWrapsOnceThenClamps) {
  // One full turn is added or taken off beyond 360 degrees either way, then the limits apply: 400
  // becomes 40, -400 becomes -40 and stops at -20, while 100 is not wrapped and stops at 80.
  struct Case {
    float in, out;
  } cases[] = {{400, 40}, {100, 80}, {-400, -20}, {-30, -20}, {30, 30}, {-370, -10}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(AngarCamera::ClampAngle(c.in, -20, 80), c.out) << c.in;
}

TEST_F(Orbit, DragTurnsByGainTimesDistanceAndThePitchStopsAtItsLimit) {
  AngarCamera* cam = make<AngarCamera>();
  EXPECT_FLOAT_EQ(cam->distance, 2);
  button(0, true);
  axis("Mouse X", 1);
  // Read while the press and the axis are still only queued, so the difference below is the work
  // of exactly one frame.
  const float x0 = cam->x;
  frames(1);
  EXPECT_NEAR(cam->x - x0, 4.8f, 1e-4f);  // 1 x 120 x 2 x 0.02
  axis("Mouse X", 0);
  axis("Mouse Y", -1);  // each frame pitches 2.4 degrees up
  // Sixty frames ask for 144 degrees of pitch, so the value checked is the limit and not a sum of
  // steps.
  frames(60);
  EXPECT_FLOAT_EQ(cam->y, 80);
  // The camera sits `distance` from the target along its view.
  const sy::Vec3 d = cam->transform().position() - sy::Vec3(1, 2, 3);
  EXPECT_NEAR(d.magnitude(), 2.0f, 1e-4f);
}

TEST_F(Orbit, WheelZoomsWithoutADragUpToTheLimit) {
  AngarCamera* cam = make<AngarCamera>();
  axis("Mouse ScrollWheel", -1);
  frames(1);
  // A wheel value of -1 adds 5 per frame: 2, 7, 12, then 17 cut to 15. Turned the other way it
  // goes 10, 5, 0, and the last is raised to 0.5.
  EXPECT_FLOAT_EQ(cam->distance, 7);
  frames(3);
  EXPECT_FLOAT_EQ(cam->distance, 15);
  axis("Mouse ScrollWheel", 1);
  frames(4);
  EXPECT_FLOAT_EQ(cam->distance, 0.5f);
}

TEST_F(Orbit, WorkShopCameraTurnsOnlyWithTheSecondaryButton) {
  WorkShopCamera* cam = make<WorkShopCamera>();
  const float x0 = cam->x;
  button(0, true);
  axis("Mouse X", 1);
  frames(2);
  EXPECT_FLOAT_EQ(cam->x, x0) << "a left-button drag does not turn it";
  button(0, false);
  // Mouse X is still 1 from above, so changing the button is all that is needed to start the turn.
  button(1, true);
  frames(1);
  EXPECT_GT(cam->x, x0);
}

TEST_F(Orbit, WithoutATargetItStaysPut) {
  sy::GameObject* o = Engine::get().createObject("cam");
  o->transform().setPosition({5, 5, 5});
  o->addComponent<AngarCamera>();
  // With a target this would change the distance and move the camera, as in the zoom test.
  axis("Mouse ScrollWheel", -1);
  frames(3);
  EXPECT_EQ(o->transform().position(), sy::Vec3(5, 5, 5));
}

TEST_F(Orbit, ShowpieceShuttlesBetweenItsPointsWithItsWheelsTurning) {
  Engine& e = Engine::get();
  sy::GameObject* p1 = e.createObject("p1");
  sy::GameObject* p2 = e.createObject("p2");
  p2->transform().setPosition({30, 0, 0});
  sy::GameObject* truck = e.createObject("truck");
  // The wheel is a child of the truck, so its local rotation can differ from the identity only
  // through its own spin, not through the truck's travel.
  sy::GameObject* wheel = e.createObject("wheel", truck);
  auto* anim = e.createObject("anim")->addComponent<MenuVehicleAnimation>();
  anim->Truck.reset(truck);
  anim->Point1.reset(p1);
  anim->Point2.reset(p2);
  anim->FLWheel.reset(wheel);
  frames(918);  // 0.2 s before setting off, 15 s out, then a 0.2 s halt (15.3 s)
  EXPECT_NEAR(truck->transform().position().x, 30.0f, 1e-3f);
  EXPECT_TRUE(anim->isFrontMove);
  // The halt ends at 15.4 s, 0.1 s from here, so these 8 s reach about 7.9 s into the return.
  frames(60 * 8);  // on the way back
  EXPECT_FALSE(anim->isFrontMove);
  EXPECT_LT(truck->transform().position().x, 30.0f);
  EXPECT_NE(wheel->transform().localRotation(), sy::Quat());
}

TEST_F(Orbit, TurntablesTurnAFixedStepEachFrame) {
  auto* table = Engine::get().createObject("table")->addComponent<truckrotate>();
  table->speed = 2;
  auto* rev = Engine::get().createObject("rev")->addComponent<carRevolveAnim>();
  rev->y = 3;
  // speed and y are degrees per frame, not per second: ten frames give 10 x 2 = 20 and 10 x 3 =
  // 30.
  frames(10);
  EXPECT_NEAR(table->transform().localEulerAngles().y, 20.0f, 1e-3f);
  EXPECT_NEAR(rev->transform().localEulerAngles().y, 30.0f, 1e-3f);
}

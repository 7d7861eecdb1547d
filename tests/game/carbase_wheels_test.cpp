// The car base on a small car built in code: which wheels it finds and how
// it types them, torque in the air, the ground-contact flag of the last
// wheel, steering, and the spin damping while airborne.

#include <cmath>

#include "platform/CarBase.h"
#include "truck_support.h"

using trucktest::TruckTest;

namespace {

class CarBaseWheels : public TruckTest {
 protected:
  // A 1000 kg box on four wheels.
  sy::CarBase* car(sy::Vec3 at) {
    sy::Engine& e = sy::Engine::get();
    e.loadSceneNow("TruckYard");
    sy::GameObject* root = e.createObject("car");
    root->transform().setPosition(at);
    root->addComponent<sy::Rigidbody>()->setMass(1000);
    root->addComponent<sy::BoxCollider>()->size = {2, 0.6f, 4};
    struct W {
      const char* name;
      sy::Vec3 pos;
    } wheels[] = {{"rear wheel", {-1, -0.3f, -1.4f}},
                  {"back left", {1, -0.3f, -1.4f}},
                  {"wheelA", {-1, -0.3f, 1.4f}},  // no hint in the name: its place says front
                  {"front wheel", {1, -0.3f, 1.4f}}};
    for (const W& w : wheels) {
      sy::GameObject* o = e.createObject(w.name, root);
      o->transform().setLocalPosition(w.pos);
      auto* wc = o->addComponent<sy::WheelCollider>();
      wc->radius = 0.4f;
      wc->suspensionDistance = 0.3f;
      wc->suspensionSpring = {60000, 6000, 0.5f};
      e.createObject("model", o);
    }
    return root->addComponent<sy::CarBase>();
  }
};

}  // namespace

TEST_F(CarBaseWheels, FindsAndTypesEveryWheel) {
  sy::CarBase* c = car({0, 1, 0});
  ASSERT_EQ(c->wheels().size(), 4u);
  const int types[] = {sy::kDriveBack, sy::kDriveBack, sy::kDriveFront, sy::kDriveFront};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c->wheels()[i].type, types[i]) << i;
    EXPECT_EQ(c->wheels()[i].maxSteer, types[i] == sy::kDriveFront ? c->maxSteerAngle : 0.0f) << i;
    ASSERT_TRUE(c->wheels()[i].model) << i;
    EXPECT_EQ(c->wheels()[i].model->name(), "model");
  }
  EXPECT_EQ(c->currentGear, 1);
  EXPECT_EQ(c->gearRatios, (std::vector<float>{-10, 9, 6, 4.5f, 3, 2.5f}));
  EXPECT_EQ(c->lastGear(), 5);
  EXPECT_FLOAT_EQ(c->gearRatio(), 9.0f);
  EXPECT_FLOAT_EQ(c->engineRPM, c->idleRPM);
}

TEST_F(CarBaseWheels, SteerGoesToTheFrontWheelsOnly) {
  sy::CarBase* c = car({0, 1, 0});
  c->motorStep(0.5f, 0);
  for (auto& w : c->wheels())
    EXPECT_FLOAT_EQ(w.collider->steerAngle, w.type == sy::kDriveFront ? 0.5f * c->maxSteerAngle : 0.0f);
  c->motorStep(0, 0);
  for (auto& w : c->wheels()) EXPECT_EQ(w.collider->steerAngle, 0.0f);
}

TEST_F(CarBaseWheels, GroundContactIsTheLastWheelsAndAirborneWheelsGetATenth) {
  sy::CarBase* c = car({0, 0.62f, 0});
  steps(30);
  auto& ws = c->wheels();
  c->motorStep(0, 1.0f);
  EXPECT_TRUE(sy::CarBase::grounded);
  // The last wheel switched off never touches the ground: the flag follows it
  // although the other three stand on the yard.
  ws[3].collider->setEnabled(false);
  c->motorStep(0, 1.0f);
  ASSERT_TRUE(ws[0].grounded);
  ASSERT_FALSE(ws[3].grounded);
  EXPECT_FALSE(sy::CarBase::grounded);
  float onGround = ws[2].collider->motorTorque;
  EXPECT_GT(onGround, 0.0f);
  EXPECT_FLOAT_EQ(ws[3].collider->motorTorque, onGround * 0.1f);
}

TEST_F(CarBaseWheels, SpinIsDampedOnlyInTheAir) {
  struct Case {
    float y;
    bool air;
  } cases[] = {{30.0f, true}, {0.62f, false}};
  for (const Case& k : cases) {
    sy::CarBase* c = car({0, k.y, 0});
    c->airAngularDrag = 5;
    steps(30);
    c->body()->setAngularVelocity({0.5f, 0, 0});
    sy::Vec3 before = c->body()->angularVelocity();
    c->motorStep(0, 0);
    sy::Vec3 after = c->body()->angularVelocity();
    if (k.air)
      EXPECT_FLOAT_EQ(after.x, before.x * sy::carbase::dragFactor(5, trucktest::kStep));
    else
      EXPECT_FLOAT_EQ(after.x, before.x);
  }
}

TEST_F(CarBaseWheels, ShiftsKeepTheirStampsInSceneTime) {
  sy::CarBase* c = car({0, 1, 0});
  steps(10);
  float now = sy::Time::timeSinceLevelLoad();
  c->shiftUp();
  EXPECT_EQ(c->currentGear, 2);
  EXPECT_FLOAT_EQ(c->shiftTime, now + 1.0f);
  c->shiftDown();  // too early
  EXPECT_EQ(c->currentGear, 2);
  steps(51);
  c->shiftDown();
  EXPECT_EQ(c->currentGear, 1);
  EXPECT_FLOAT_EQ(c->shiftTime, sy::Time::timeSinceLevelLoad() + 0.1f);
}

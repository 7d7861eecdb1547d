// The side-view kit on the real showcase templates: the throttle's velocity
// assist, the speed clamp, the brake, the ground probe's gravity switch and
// the suspension compression reading.

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/v2d_support.h"

// Looks at a vehicle's parts in every physics step, after the vehicle.
class V2DStepProbe : public sy::Component {
  SY_COMPONENT(V2DStepProbe)
 public:
  sy::Ref<Vehicle2D> vehicle;
  float fastest = 0;
  int steps = 0;
  void fixedUpdate() override {
    if (!vehicle) return;
    ++steps;
    for (const auto& rb : vehicle->rigidbodys) fastest = std::max(fastest, rb->velocity().magnitude());
  }
};
SY_REGISTER(V2DStepProbe) {}

namespace v2dtest {
namespace {

using sy::Vec3;

class Kit : public V2DTest {
 protected:
  // A started Coupe standing still, in the air far from anything, with no
  // gravity so nothing moves unless a test moves it.
  Vehicle2D* still() {
    Vehicle2D* v = showcase("Coupe", {0, 50, 0});
    EXPECT_NE(v, nullptr);
    steps(1);  // first frame: the rigid-body list
    sy::Physics::setGravity({});
    for (const auto& rb : v->rigidbodys) {
      rb->setVelocity({});
      rb->setAngularVelocity({});
    }
    v->_speed = 0;
    v->isTouchingGround = true;  // the probe found nothing up here; tests say where it is
    return v;
  }
  static std::vector<float> xs(Vehicle2D* v) {
    std::vector<float> out;
    for (const auto& rb : v->rigidbodys) out.push_back(rb->velocity().x);
    return out;
  }
  static void setAllX(Vehicle2D* v, float x) {
    for (const auto& rb : v->rigidbodys) rb->setVelocity({x, 0, 0});
  }
};

TEST_F(Kit, TheFirstFrameListsTheBodySuspensionsAndWheels) {
  Vehicle2D* v = still();
  ASSERT_EQ(v->rigidbodys.size(), 5u);
  EXPECT_EQ(v->rigidbodys[0]->gameObject().name(), "Coupe");
  EXPECT_EQ(v->rigidbodys[1]->gameObject().name(), "Wheel_Suspension");
  EXPECT_EQ(v->rigidbodys[2]->gameObject().name(), "Wheel");
  // The limits reached the bodies.
  EXPECT_EQ(v->physics()->maxAngularVelocity(), v->maxAngularVelocity);
  EXPECT_EQ(v->rigidbodys[2]->maxAngularVelocity(), v->maxWheelsRotationSpeed);
  EXPECT_EQ(v->physics()->centerOfMass(), v->COM->transform().localPosition());
}

struct TorqueCase {
  const char* name;
  bool grounded;
  bool prevInput;  // last throttle was reverse
  float speed;     // _speed and every part's X velocity before
  float power;
  int assisted;    // parts that get the change, in list order
  float change;    // added to each of those (in units of initialVelo or _speed as the case says)
};

class Torque : public Kit, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(Torque, AddsToThePartsXVelocityAsTheThrottleSays) {
  const TorqueCase& c = GetParam();
  Vehicle2D* v = still();
  v->initialVelo = 1.5f;
  v->isTouchingGround = c.grounded;
  v->prevInput = c.prevInput;
  setAllX(v, c.speed);
  v->_speed = c.speed;
  std::vector<float> before = xs(v);
  v->SetTorque(c.power);
  std::vector<float> after = xs(v);
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    float expected = static_cast<int>(i) < c.assisted ? before[i] + c.change : before[i];
    EXPECT_NEAR(after[i], expected, 1e-5f);
  }
  // The engine torque follows the throttle on the ground and in the air.
  EXPECT_EQ(v->currentTorgue(), v->torque * c.power);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Torque,
    ::testing::Values(
        TorqueCase{"AtRestForwardGetsTheKick", true, false, 0, 1, 5, 1.5f},
        TorqueCase{"AtRestReverseGetsTheKickBack", true, false, 0, -1, 5, -1.5f},
        TorqueCase{"RollingBackwardForwardStillGetsTheKick", true, true, -6, 1, 5, 1.5f},
        TorqueCase{"AirborneGetsOnlyTheWheelTorque", false, false, 0, 1, 0, 0},
        TorqueCase{"ReversingAtSpeedStopsTheParts", true, false, 10, -1, 5, -10},
        TorqueCase{"ForwardAtSpeedRightAfterReverseIsAssisted", true, true, 10, 1, 5, 10},
        TorqueCase{"TheVeryFirstForwardAtSpeedIsAssisted", true, false, 10, 1, 5, 10},
        TorqueCase{"ReleasedPullsTowardRest", true, false, 6, 0, 5, -6.0f / 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kit, ReleasedLeavesPartsAtRestAlone) {
  Vehicle2D* v = still();
  setAllX(v, 3);
  v->rigidbodys[1]->setVelocity({});
  v->_speed = 3;
  v->SetTorque(0);
  EXPECT_EQ(v->rigidbodys[1]->velocity(), Vec3());
  EXPECT_NEAR(v->rigidbodys[0]->velocity().x, 3 - 3.0f / 15, 1e-5f);
}

// After a change of direction exactly nine part visits see the assist window
// open, however the calls split them: five parts, so all five of the first
// call and four of the second. Reverse at speed adds -_speed (a stop);
// forward adds +_speed, but only when already moving forward fast (any
// backward motion gets the plain start kick instead).
TEST_F(Kit, TheAssistWindowLastsNineVisits) {
  for (float power : {-1.0f, 1.0f}) {
    SCOPED_TRACE(power);
    Vehicle2D* v = still();
    v->prevInput = power > 0;
    v->time = 0;  // a spent window, so only the direction change opens it
    sy::log::Capture cap;
    int assisted = 0;
    for (int call = 0; call < 3; ++call) {
      setAllX(v, 10);
      v->_speed = 10;
      v->SetTorque(power);
      for (float x : xs(v)) assisted += std::fabs(x - (10 + 10 * power)) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(assisted, 9);
    EXPECT_EQ(cap.count(sy::log::Level::Debug), 9u);
    EXPECT_TRUE(cap.contains(sy::log::Level::Debug, power > 0 ? "Increasing velocity" : "Decreasing velocity"));
    sy::Engine::get().destroyImmediate(&v->gameObject());
  }
}

TEST_F(Kit, TheClampKeepsEveryPartWithinMaxSpeedAndItsDirection) {
  Vehicle2D* v = still();
  const Vec3 dirs[] = {{40, 0, 0}, {0, -25, 0}, {9, 9, 0}, {-30, 12, 0}, {2, 1, 0}};
  for (size_t i = 0; i < v->rigidbodys.size(); ++i) v->rigidbodys[i]->setVelocity(dirs[i]);
  v->CalmSpeed();
  for (size_t i = 0; i < v->rigidbodys.size(); ++i) {
    SCOPED_TRACE(i);
    Vec3 vel = v->rigidbodys[i]->velocity();
    EXPECT_LE(vel.magnitude(), v->maxSpeed + 1e-4f);
    EXPECT_NEAR(sy::angle(vel, dirs[i]), 0, 0.01f);
  }
  EXPECT_EQ(v->rigidbodys[4]->velocity(), dirs[4]);  // slow parts untouched
}

// Measured in the same physics step, right after the vehicle's own handler
// (the probe comes later in scene order), every part is within maxSpeed;
// the simulation step after it may add a little gravity and joint push.
TEST_F(Kit, DrivingFlatOutNoPartPassesMaxSpeedAfterTheStep) {
  floor();
  Vehicle2D* v = showcase("Coupe", {0, 1.6f, 0});
  v->maxSpeed = 4;
  v->torque = 100;
  auto* probe = sy::Engine::get().createObject("probe")->addComponent<V2DStepProbe>();
  probe->vehicle = v;
  steps(20);
  float afterSim = 0;
  for (int i = 0; i < 300; ++i) {
    v->SetTorque(1);
    steps(1);
    for (const auto& rb : v->rigidbodys) afterSim = std::max(afterSim, rb->velocity().magnitude());
  }
  EXPECT_GT(probe->steps, 300);
  EXPECT_LE(probe->fastest, 4 + 1e-4f);
  EXPECT_GT(probe->fastest, 3.9f);  // it did get there
  // Unclamped, this torque spins the wheels up to 16 units/s.
  EXPECT_LE(afterSim, 4.5f);
  EXPECT_GT(v->transform().position().x, 20);
}

TEST_F(Kit, ALockedWheelGetsNoTorqueUntilReleased) {
  Vehicle2D* v = still();
  v->torque = 20;
  v->StepOnBrake();
  for (const auto& w : v->parts()->wheels) {
    EXPECT_TRUE(w->IsOnBreak());
    EXPECT_EQ(w->physics()->constraints(), sy::FreezeRotationZ);
  }
  v->SetTorque(1);
  steps(20);
  for (const auto& w : v->parts()->wheels) EXPECT_NEAR(w->angularSpeed(), 0, 1e-3f);
  v->ReleaseWheels();
  steps(20);
  for (const auto& w : v->parts()->wheels) {
    EXPECT_FALSE(w->IsOnBreak());
    EXPECT_EQ(w->physics()->constraints(), sy::FreezeNone);
    EXPECT_LT(w->angularSpeed(), -1);  // positive torque turns it clockwise seen from the camera
  }
}

TEST_F(Kit, AWheelOffTheEngineNeverTurnsByItself) {
  Vehicle2D* moto = showcase("Moto", {0, 50, 0});
  steps(1);
  sy::Physics::setGravity({});
  moto->torque = 20;
  moto->isTouchingGround = false;
  moto->SetTorque(1);
  steps(10);
  Wheel2D* front = moto->parts()->GetWheelByName("Wheel");
  Wheel2D* rear = moto->parts()->GetWheelByName("Wheel 1");
  ASSERT_TRUE(front && rear);
  EXPECT_FALSE(front->IsConnectedToEngine);
  EXPECT_NEAR(front->angularSpeed(), 0, 1e-3f);
  EXPECT_LT(rear->angularSpeed(), -1);
}

struct ProbeCase {
  float height;  // of the body above the floor
  float gravityY;
};

TEST_F(Kit, GravityIsLightWithinFiveUnitsOfGroundAndFiveTimesHeavierAbove) {
  const ProbeCase cases[] = {{1.5f, -10}, {4.8f, -10}, {5.3f, -50}, {30, -50}};
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.height);
    sy::Engine::get().reset();
    sy::Physics::install();
    floor();
    Vehicle2D* v = showcase("Coupe", {0, c.height, 0});
    steps(1);
    EXPECT_EQ(sy::Physics::gravity(), Vec3(0, c.gravityY, 0));
    EXPECT_EQ(v->isTouchingGround, c.gravityY == -10);
  }
}

TEST_F(Kit, AResetPutsTheVehicleBackAtStartingPosAtRest) {
  floor();
  sy::GameObject* start = sy::Engine::get().createObject("StartingPos");
  start->transform().setPosition({-5, 3, 0});
  Vehicle2D* v = showcase("Coupe", {10, 1.6f, 0});
  steps(5);
  v->physics()->setVelocity({4, 0, 0});
  Vehicle2D::reset = true;
  steps(1);
  EXPECT_FALSE(Vehicle2D::reset);
  EXPECT_NEAR(v->transform().position().x, -5, 0.1f);
  EXPECT_LT(std::fabs(v->physics()->velocity().x), 0.5f);
}

struct CompressionCase {
  float limit;
  float markerDistance;  // from the suspension, in units of the stroke
  int percent;
};

TEST_F(Kit, CompressionIsAShareOfTheStrokeClampedToZeroToHundred) {
  const CompressionCase cases[] = {
      {0.25f, 0, 100}, {0.25f, 0.5f, 50}, {0.25f, 1, 0}, {0.25f, 3, 0},
      {0.3f, 2.0f / 3, 34},  // rounded up
      {0, 0, 0},             // no travel: nothing to divide by
  };
  Vehicle2D* v = still();
  Wheel2D* w = v->parts()->wheels.front().get();
  Suspension2D* s = w->suspension();
  for (const CompressionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " " << c.markerDistance);
    s->setLimit(c.limit);
    Vec3 at = s->transform().position() + Vec3(0, c.markerDistance * 2 * c.limit, 0);
    s->limitRenderer()->transform().setPosition(at);
    EXPECT_EQ(w->suspensionCompressionPercentage(), c.percent);
  }
}

TEST_F(Kit, TheMarkerSitsALimitAboveItsSuspension) {
  Vehicle2D* v = still();
  for (const auto& w : v->parts()->wheels) {
    Suspension2D* s = w->suspension();
    s->UpdateLimitRenderer();
    sy::GameObject* m = s->limitRenderer();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), w->name() + "_Limit");
    EXPECT_EQ(m->parent(), v->serviceTransfrom());
    Vec3 d = m->transform().position() - s->transform().position();
    EXPECT_NEAR(d.y, s->Limit(), 1e-4f);
    EXPECT_NEAR(d.x, 0, 1e-4f);
  }
}

}  // namespace
}  // namespace v2dtest

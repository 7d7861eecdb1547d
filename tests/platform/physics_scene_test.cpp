// Physics components from scene and template files, mesh colliders, and bad
// values in files.

#include "platform/Mesh.h"
#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::Rigidbody;

class PhysicsScene : public PhysicsTest {
 protected:
  // Looks an object up by its path and returns its component. EXPECT_NE is used because the ASSERT
  // forms need a void function, so a missing object is logged as a failure and the null still
  // reaches the caller.
  template <class T>
  static T* on(const std::string& object) {
    GameObject* o = sy::Engine::get().findPath(object);
    EXPECT_NE(o, nullptr) << object;
    return o ? o->getComponent<T>() : nullptr;
  }
};

TEST_F(PhysicsScene, EveryFieldTypeLoadsFromAFile) {
  ASSERT_TRUE(eng().loadSceneNow("Fields"));
  auto* g = on<sy::BoxCollider>("Ground");
  EXPECT_EQ(g->material, (sy::PhysicMaterial{0.9f, 1.0f, 0.1f}));
  auto* crate = on<Rigidbody>("Crate");
  EXPECT_EQ(crate->mass(), 40.0f);
  EXPECT_EQ(crate->drag(), 0.1f);
  EXPECT_EQ(crate->angularDrag(), 0.2f);
  EXPECT_EQ(crate->constraints(), sy::FreezeRotationY);
  EXPECT_EQ(crate->maxAngularVelocity(), 12.0f);
  EXPECT_EQ(crate->velocity(), Vec3(1, 0, 0));
  EXPECT_EQ(on<sy::BoxCollider>("Crate")->center, Vec3(0, 0.1f, 0));
  EXPECT_EQ(crate->gameObject().layer(), sy::layerIndex("PhysCrates"));
  auto* ball = on<Rigidbody>("Ball");
  EXPECT_EQ(ball->constraints(), sy::FreezePositionZ | sy::FreezeRotationX);
  EXPECT_EQ(ball->centerOfMass(), Vec3(0, -0.1f, 0));
  EXPECT_TRUE(on<Rigidbody>("Pill")->isKinematic());
  EXPECT_EQ(on<sy::CapsuleCollider>("Pill")->direction, 2);
  EXPECT_TRUE(on<sy::BoxCollider>("Zone")->isTrigger);
  auto* w = on<sy::WheelCollider>("Cart/front wheel");
  EXPECT_EQ(w->radius, 0.35f);
  EXPECT_EQ(w->suspensionDistance, 0.2f);
  EXPECT_EQ(w->suspensionSpring, (sy::JointSpring{20000, 2000, 0.4f}));
  EXPECT_EQ(w->forwardFriction, (sy::WheelFrictionCurve{0.3f, 1.2f, 1.0f, 0.8f, 1.1f}));
  EXPECT_EQ(w->sidewaysFriction.stiffness, 0.9f);
  EXPECT_EQ(w->sidewaysFriction.extremumSlip, 0.2f);  // the rest keep their defaults
  EXPECT_EQ(w->brakeTorque, 50.0f);
  EXPECT_EQ(w->steerAngle, 5.0f);
  auto* h = on<sy::HingeJoint>("Cart/Hinge");
  EXPECT_EQ(h->connectedBody.get(), on<Rigidbody>("Cart"));
  EXPECT_TRUE(h->useLimits);
  EXPECT_EQ(h->maxAngle, 45.0f);
  EXPECT_EQ(h->breakForce, 1e6f);
  // The fields read back as the file gave them.
  const sy::FieldInfo* mass = Rigidbody::staticType().findField("mass");
  ASSERT_NE(mass, nullptr);
  EXPECT_EQ(mass->get(*crate).asNumber(), 40.0);
  EXPECT_EQ(Rigidbody::staticType().findField("constraints")->get(*ball).asInt(),
            sy::FreezePositionZ | sy::FreezeRotationX);
  // A compound field reads back as one value holding named members, which find() picks out. 2000
  // is exact in both float and double, but 0.4 is not, so that one is narrowed to float before the
  // comparison.
  sy::Value spring = sy::WheelCollider::staticType().findField("suspensionSpring")->get(*w);
  EXPECT_EQ(spring.find("damper")->asNumber(), 2000.0);
  EXPECT_EQ(float(spring.find("targetPosition")->asNumber()), 0.4f);
  // 150 steps of 0.02 s are 3 s of simulation, time for the crate and the cart to settle before
  // contact and height are checked.
  steps(150);
  EXPECT_TRUE(h->isFormed());
  EXPECT_TRUE(w->isGrounded());
  // The box centre rests at 0.4, so the object's origin is expected at 0.3.
  EXPECT_NEAR(crate->transform().position().y, 0.4f - 0.1f, 0.02f);  // its box sits 0.1 above the object
}

TEST_F(PhysicsScene, AMeshColliderShapesAStaticRamp) {
  ASSERT_TRUE(eng().loadSceneNow("Fields"));
  sy::RaycastHit hit;
  // The wedge rises from z = 6 (0) to z = 14 (2): 1 high at z = 10.
  ASSERT_TRUE(sy::Physics::raycast(Vec3(0, 5, 10), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Ramp");
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  // The slope climbs 2 over a length of 8, so its direction is (0, 2, 8). The upward vector at
  // right angles to it is (0, 8, -2), of length sqrt(68): about 0.970 in y and -0.243 in z.
  EXPECT_NEAR(hit.normal.z, -2 / std::sqrt(68.0f), 1e-3f);
  EXPECT_NEAR(hit.normal.y, 8 / std::sqrt(68.0f), 1e-3f);
  // A ball dropped on the slope rolls down it, toward -z.
  Rigidbody* ball = dynamicSphere("Marble", {0, 2.5f, 12}, 0.3f);
  steps(100);
  EXPECT_LT(ball->transform().position().z, 10);
  sy::Bounds b = on<sy::MeshCollider>("Ramp")->bounds();
  EXPECT_NEAR(b.max().y, 2, 1e-4f);
  EXPECT_NEAR(b.min().z, 6, 1e-4f);
}

// Three cases side by side: no mesh at all, a mesh on a dynamic body, and a mesh on a kinematic
// one. The first two each log an error and the third joins the world.
TEST_F(PhysicsScene, AMeshColliderNeedsAMeshAndNoMovingBody) {
  sy::log::Capture cap;
  ground();
  GameObject* bare = object("Bare", {0, 1, 0});
  bare->addComponent<sy::MeshCollider>();
  GameObject* dyn = object("Boulder", {3, 3, 0});
  dyn->addComponent<sy::MeshFilter>()->shape = "sphere";
  dyn->addComponent<sy::MeshCollider>();
  dyn->addComponent<Rigidbody>();
  GameObject* lift = object("Lift", {-3, 1, 0});
  lift->addComponent<sy::MeshFilter>()->shape = "box";
  auto* liftMesh = lift->addComponent<sy::MeshCollider>();
  lift->addComponent<Rigidbody>()->setKinematic(true);
  steps(5);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "MeshCollider on 'Bare': needs a MeshFilter on its object"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error,
                           "MeshCollider on 'Boulder': a mesh collider works only without a Rigidbody or on a "
                           "kinematic one"));
  // Five steps have run, so a count of two also shows that neither error is repeated on later
  // steps.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u);
  EXPECT_TRUE(liftMesh->inWorld());
  sy::RaycastHit hit;
  ASSERT_TRUE(sy::Physics::raycast(Vec3(-3, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Lift");
  // The box mesh is 1 high and centred at y = 1, so its top is at 1.5, which is 3.5 below the
  // ray's start.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

// A motion name or material key that can't be understood makes the load itself fail. A number that
// is merely out of range does not, as the BadValues test shows.
TEST_F(PhysicsScene, BadFieldValuesInAFileAreClearErrors) {
  sy::log::Capture cap;
  EXPECT_FALSE(eng().loadSceneNow("BadMotion"));
  EXPECT_TRUE(cap.containsSubstring("field 'yMotion': unknown joint motion 'Sideways' (Locked, Limited or Free)"));
  EXPECT_FALSE(eng().loadSceneNow("BadMaterial"));
  EXPECT_TRUE(cap.containsSubstring("field 'material': unknown key 'friction'"));
}

TEST_F(PhysicsScene, BadValuesInALoadedSceneAreReportedAndTheRestRuns) {
  // The capture opens before the load, so it catches errors logged while loading as well as those
  // logged while stepping.
  sy::log::Capture cap;
  ASSERT_TRUE(eng().loadSceneNow("BadValues"));
  steps(150);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "BoxCollider on 'Ramp': size must be positive"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Anvil': mass must be positive (got 0); it stays 1"));
  // Resting at 0.5 shows that the rejected mass did not take the Anvil out of the simulation.
  EXPECT_NEAR(eng().find("Anvil")->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsScene, ATemplateCreatedAtRunTimeFallsAtOnce) {
  ground();
  // The world is already running when the template arrives, so the single step below tests a late
  // arrival. One step of free fall is only about 4 mm, hence a plain less-than without a margin.
  steps(2);
  GameObject* crate = eng().instantiate("Crate", {0, 4, 0}, sy::Quat());
  ASSERT_NE(crate, nullptr);
  steps(1);
  EXPECT_LT(crate->transform().position().y, 4);
  steps(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(crate->getComponent<Rigidbody>()->mass(), 5.0f);
}

TEST_F(PhysicsScene, ASceneLoadedAgainMovesExactlyAsBefore) {
  auto run = [&] {
    EXPECT_TRUE(eng().loadSceneNow("Fields"));
    steps(120);
    return eng().find("Crate")->transform().position();
  };
  Vec3 first = run();
  // Another scene runs in between, so anything it left behind in the physics world could show up
  // in the second run.
  ASSERT_TRUE(eng().loadSceneNow("Kit"));
  steps(30);
  Vec3 again = run();
  // Compared without a tolerance: the same scene and the same 120 steps must give the same
  // position to the last bit.
  EXPECT_EQ(first, again);
  // Guards against a hollow pass: with nothing in the physics world the crate would stay put and
  // both runs would agree.
  EXPECT_GT(sy::Physics::objectCount(), 5);
}

}  // namespace
}  // namespace phyt

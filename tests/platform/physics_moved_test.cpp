// Objects moved by code reach physics through the moved list: parts below a
// moved parent follow, watch counts follow reparenting and activation, and
// objects without physics below them stay off the list.

#include "platform/Tween.h"
#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::Rigidbody;

// These tests move transforms from outside the physics step and check what the physics side makes
// of it, through body poses, raycasts, the per-object count physicsWatchers() and the moved list
// itself. Most of them leave the list for steps() to consume. The last two step once and then call
// takeMoved() to throw away what the set-up listed, so that the next takeMoved() shows just the
// moves under test.
class PhysicsMoved : public PhysicsTest {};

// The moved list as it stands (taken, so physics will not see these moves).
std::vector<GameObject*> takeMoved() {
  std::vector<GameObject*> out;
  GameObject::takeMoved(out);
  return out;
}

TEST_F(PhysicsMoved, AStaticColliderUnderATweenedParentCarriesWhatStandsOnIt) {
  sy::Tween::install();
  ground();
  // The tween moves a plain holder; the deck below it has the collider.
  GameObject* rig = object("Rig", {0, 0, 0});
  GameObject* arm = object("Arm", {0, 0, 0}, rig);
  GameObject* deck = object("Deck", {0, 0.25f, 0}, arm);
  deck->addComponent<sy::BoxCollider>()->size = {4, 0.5f, 4};
  Rigidbody* crate = dynamicBox("Crate", {0, 1.2f, 0});
  steps(100);
  // The deck's top is at 0.25 + 0.25 = 0.5, so a crate at rest on it has its centre at 1.0.
  // Without this check a crate that never landed would confuse the later results.
  ASSERT_NEAR(crate->transform().position().y, 1.0f, 0.02f);

  sy::TweenArgs up;
  up.value = Vec3(3, 2, 0);
  up.time = 3;
  up.ease = "easeOutSine";
  sy::Tween::moveTo(rig, up);
  // The steps must outlast the 3 second tween, since the deck is expected at its end position.
  steps(200);
  EXPECT_NEAR(deck->transform().position().x, 3, 1e-4f);
  // The crate is no child of the rig and rides by contact alone, hence the looser tolerance in x.
  // In y it ends at 1.0 + 2 = 3.0.
  EXPECT_NEAR(crate->transform().position().x, 3, 0.15f);
  EXPECT_NEAR(crate->transform().position().y, 3.0f, 0.03f);
}

TEST_F(PhysicsMoved, ABodyUnderAMovedParentIsResynced) {
  struct Case {
    const char* name;
    bool kinematic;
  };
  for (const Case& c : {Case{"dynamic", false}, Case{"kinematic", true}}) {
    SCOPED_TRACE(c.name);
    // The reset clears the previous case's objects, and physics has to be installed again after
    // it.
    sy::Engine::get().reset();
    sy::Physics::install();
    GameObject* holder = object("Holder", {0, 10, 0});
    GameObject* box = object("Box", {1, 0, 0}, holder);
    box->addComponent<sy::BoxCollider>();
    Rigidbody* rb = box->addComponent<Rigidbody>();
    rb->setKinematic(c.kinematic);
    // Without gravity the dynamic case keeps its height too, so both cases can expect the same
    // numbers.
    rb->setUseGravity(false);
    steps(2);
    // Only the parent is touched. The box keeps its local (1, 0, 0), which puts it at (21, 3, 0)
    // in the world.
    holder->transform().setPosition({20, 3, 0});
    steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 21, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 3, 1e-4f);
    // A ray finds it where it now is, not where it was.
    sy::RaycastHit hit;
    EXPECT_TRUE(sy::Physics::raycast({21, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_FALSE(sy::Physics::raycast({1, 20, 0}, {0, -1, 0}, hit, 20));
  }
}

TEST_F(PhysicsMoved, AKinematicBodyOnAMovingBodyFollowsIt) {
  ground();
  Rigidbody* cart = dynamicBox("Cart", {0, 0.5f, 0}, {2, 1, 2}, 5);
  // The mast's centre is at 0.5 + 1.5 = 2.0 and its top at 2.5, the height the ray must hit.
  GameObject* mast = object("Mast", {0, 1.5f, 0}, &cart->gameObject());
  mast->addComponent<sy::BoxCollider>()->size = {0.2f, 1, 0.2f};
  mast->addComponent<Rigidbody>()->setKinematic(true);
  steps(20);
  cart->setVelocity({2, 0, 0});
  steps(25);
  float x = cart->transform().position().x;
  // The mast is 0.2 wide, so past 0.3 it is clear of x = 0, where the last ray goes down. That ray
  // ends at 5 - 2.8 = 2.2, below the mast's top but above the cart's at 1.0.
  ASSERT_GT(x, 0.3f);
  // The mast's own body is where its object now is, over the cart.
  sy::RaycastHit hit;
  ASSERT_TRUE(sy::Physics::raycast({x, 5, 0}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.gameObject(), mast);
  EXPECT_NEAR(hit.point.y, 2.5f, 0.05f);
  // Nothing is left where the mast stood.
  EXPECT_FALSE(sy::Physics::raycast({0, 5, 0}, {0, -1, 0}, hit, 2.8f));
}

TEST_F(PhysicsMoved, AColliderMovedWithinItsBodyReshapesIt) {
  Rigidbody* rb = dynamicBox("Body", {0, 10, 0});
  rb->setUseGravity(false);
  GameObject* part = object("Part", {0, 0, 0}, &rb->gameObject());
  part->addComponent<sy::BoxCollider>();
  // The body is first simulated with the part at its centre, so the move below has to change a
  // compound that already exists.
  steps(2);
  part->transform().setLocalPosition({0, 0, 3});
  steps(1);
  sy::RaycastHit hit;
  // At z = 3 the ray passes well outside the body's own box, so only the moved part can be hit.
  ASSERT_TRUE(sy::Physics::raycast({0, 20, 3}, {0, -1, 0}, hit, 20));
  EXPECT_EQ(hit.gameObject(), part);
}

TEST_F(PhysicsMoved, WatchCountsFollowRegistrationReparentingAndActivation) {
  GameObject* a = object("A");
  GameObject* b = object("B");
  GameObject* mid = object("Mid", {}, a);
  GameObject* leaf = object("Leaf", {}, mid);
  auto* box = leaf->addComponent<sy::BoxCollider>();
  leaf->addComponent<Rigidbody>();
  // The collider and the rigidbody count one each, and every ancestor carries the sum of what is
  // below it.
  EXPECT_EQ(leaf->physicsWatchers(), 2);
  EXPECT_EQ(mid->physicsWatchers(), 2);
  EXPECT_EQ(a->physicsWatchers(), 2);
  EXPECT_EQ(b->physicsWatchers(), 0);

  // The whole count of the subtree leaves the old parent chain and joins the new one.
  mid->transform().setParent(&b->transform());
  EXPECT_EQ(a->physicsWatchers(), 0);
  EXPECT_EQ(b->physicsWatchers(), 2);

  box->setEnabled(false);
  EXPECT_EQ(b->physicsWatchers(), 1);
  // Deactivating an ancestor withdraws the rigidbody's count as well, leaving 0 although the
  // component itself is still enabled.
  mid->setActive(false);
  EXPECT_EQ(b->physicsWatchers(), 0);
  EXPECT_EQ(leaf->physicsWatchers(), 0);
  mid->setActive(true);
  box->setEnabled(true);
  EXPECT_EQ(b->physicsWatchers(), 2);

  sy::Engine::get().destroyImmediate(leaf);
  EXPECT_EQ(b->physicsWatchers(), 0);
  EXPECT_EQ(mid->physicsWatchers(), 0);
}

TEST_F(PhysicsMoved, OnlyObjectsWithPhysicsAtOrBelowThemAreListedOnce) {
  GameObject* camera = object("Camera", {0, 5, -10});
  GameObject* truck = object("Truck", {0, 1, 0});
  truck->addComponent<sy::BoxCollider>();
  GameObject* seat = object("Seat", {0, 1, 0}, truck);  // nothing physical below
  steps(1);
  takeMoved();
  for (int i = 0; i < 3; ++i) {
    camera->transform().translate({0, 0, 1});
    // The seat has physics above it but none at or below it, which does not count.
    seat->transform().rotate({0, 10, 0});
    truck->transform().translate({1, 0, 0});
    truck->transform().rotate({0, 5, 0});
  }
  std::vector<GameObject*> moved = takeMoved();
  // Six changes to the truck make one entry.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], truck);
  EXPECT_TRUE(takeMoved().empty());
}

TEST_F(PhysicsMoved, ADestroyedObjectLeavesTheList) {
  GameObject* crate = object("Crate", {0, 1, 0});
  crate->addComponent<sy::BoxCollider>();
  GameObject* other = object("Other", {5, 1, 0});
  other->addComponent<sy::BoxCollider>();
  steps(1);
  takeMoved();
  crate->transform().setPosition({0, 2, 0});
  other->transform().setPosition({5, 2, 0});
  // The crate is already listed here. The list holds plain pointers, so an entry that stayed would
  // dangle.
  sy::Engine::get().destroyImmediate(crate);
  std::vector<GameObject*> moved = takeMoved();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], other);
}

}  // namespace
}  // namespace phyt

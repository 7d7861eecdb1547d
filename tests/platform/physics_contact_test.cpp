// Trigger-enter and collision-enter hooks: once per new pair, on both sides,
// in a fixed order; layer pairs that ignore each other; objects moved by
// code, inactive or destroyed.

#include <algorithm>

#include "platform/Tween.h"
#include "platform/physics_support.h"

// Destroys the other object of the first contact it sees.
class PhysDestroyer : public sy::Component {
  // Both hooks end the other object's life while the step is still handing out contacts, so what
  // is destroyed may still have a hook of its own pending.
  SY_COMPONENT(PhysDestroyer)
 public:
  void onTriggerEnter(sy::Collider& other) override { sy::Engine::get().destroy(&other.gameObject()); }
  void onCollisionEnter(const sy::Collision& c) override { sy::Engine::get().destroy(c.gameObject); }
};
SY_REGISTER(PhysDestroyer) {}

namespace phyt {
namespace {

using sy::Rigidbody;

class PhysicsContact : public PhysicsTest {
 protected:
  // Counts exact matches. An event reads receiver, kind, other: "Gate:trigger:Ball" is Gate's hook
  // being told about Ball, and the reverse direction is a separate string.
  static size_t count(const std::string& e) {
    return static_cast<size_t>(std::count(PhysRecorder::events.begin(), PhysRecorder::events.end(), e));
  }
  // The trigger gets a recorder but no Rigidbody, so any pair it reports has to get its moving
  // body from the other side.
  static sy::BoxCollider* trigger(const std::string& name, Vec3 pos, Vec3 size) {
    auto* b = staticBox(name, pos, size);
    b->isTrigger = true;
    record(&b->gameObject());
    return b;
  }
  // Without gravity the ball keeps a straight path, so the tests can work out where it is from
  // velocity and step count alone.
  static Rigidbody* floatingBall(const std::string& name, Vec3 pos, Vec3 velocity) {
    Rigidbody* rb = dynamicSphere(name, pos);
    rb->setUseGravity(false);
    rb->setVelocity(velocity);
    record(&rb->gameObject());
    return rb;
  }
};

// ------------------------------------------------------------- triggers

TEST_F(PhysicsContact, TriggerEnterOncePerEntryOnBothSides) {
  // The gate spans x -1 to 1. At 5 m/s and 0.02 s a step, 100 steps carry the ball 10 m, from -5
  // to about 5.
  trigger("Gate", {0, 5, 0}, {2, 2, 2});
  Rigidbody* ball = floatingBall("Ball", {-5, 5, 0}, {5, 0, 0});
  steps(100);  // through the gate and out the other side
  EXPECT_GT(ball->transform().position().x, 3);
  // Comparing the whole list checks the order and the absence of extra events as well as the two
  // entries; the later checks only count.
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Gate:trigger:Ball", "Ball:trigger:Gate"}));
  // Back through it: a new entry.
  ball->setVelocity({-5, 0, 0});
  // The same distance in reverse takes the ball out through the gate's other face, so each count
  // rises from 1 to 2.
  steps(100);
  EXPECT_EQ(count("Gate:trigger:Ball"), 2u);
  EXPECT_EQ(count("Ball:trigger:Gate"), 2u);
}

TEST_F(PhysicsContact, StayingInsideATriggerReportsNothingMore) {
  trigger("Zone", {0, 0, 0}, {10, 10, 10});
  // The zone reaches x -5 to 5. After 150 steps at 3 m/s the ball is near x 2, well inside; the
  // slower drift below adds only 1.5 in x and 0.9 in y, so it never leaves.
  Rigidbody* ball = floatingBall("Ball", {-7, 0, 0}, {3, 0, 0});
  steps(150);
  ball->setVelocity({0.5f, 0.3f, 0});
  steps(150);
  EXPECT_EQ(count("Zone:trigger:Ball"), 1u);
}

TEST_F(PhysicsContact, NoTriggerEnterBetweenTwoStaticColliders) {
  trigger("Zone", {0, 0, 0}, {4, 4, 4});
  auto* wall = staticBox("Wall", {0, 0, 0}, {1, 1, 1});
  record(&wall->gameObject());
  auto* mover = staticBox("Mover", {-6, 0, 0}, {1, 1, 1});
  record(&mover->gameObject());
  // The mover covers 60 * 0.2 = 12 m, from x -6 to 6, straight through the zone and the wall. The
  // wall also sits inside the zone from the start, so both a standing and a new overlap between
  // body-less colliders must stay silent.
  for (int i = 0; i < 60; ++i) {
    mover->transform().translate({0.2f, 0, 0}, sy::Space::World);
    steps(1);
  }
  // The streamed front() is evaluated only when the expectation fails, which is when the list has
  // an element to show.
  EXPECT_TRUE(PhysRecorder::events.empty()) << PhysRecorder::events.front();
}

TEST_F(PhysicsContact, AKinematicBodyEntersTriggers) {
  trigger("Zone", {0, 0, 0}, {2, 2, 2});
  Rigidbody* lift = dynamicBox("Lift", {-5, 0, 0});
  lift->setKinematic(true);
  record(&lift->gameObject());
  for (int i = 0; i < 50; ++i) {
    // Each target is taken from the current position, so a step advances the lift by 0.2 and 50
    // steps take it from x -5 to 5, through the zone at -1 to 1.
    lift->movePosition(lift->transform().position() + Vec3(0.2f, 0, 0));
    steps(1);
  }
  EXPECT_EQ(count("Zone:trigger:Lift"), 1u);
  EXPECT_EQ(count("Lift:trigger:Zone"), 1u);
}

TEST_F(PhysicsContact, TriggersOfAndOnABodyReachTheBodysObject) {
  // A truck with a trigger volume as a child passes a static wall and a
  // static save point trigger.
  GameObject* truck = object("Truck", {-8, 1, 0});
  truck->addComponent<sy::BoxCollider>()->size = {2, 1, 2};
  auto* rb = truck->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  record(truck);
  // The position is local to the truck: 1.5 above a truck at y 1 puts the sensor's centre at y
  // 2.5, its box spanning 2 to 3. The truck's own box ends at 1.5.
  GameObject* sensor = object("Sensor", {0, 1.5f, 0}, truck);
  auto* s = sensor->addComponent<sy::BoxCollider>();
  s->isTrigger = true;
  s->size = {1, 1, 1};
  record(sensor);
  trigger("SavePoint", {0, 1, 0}, {1, 4, 4});
  // The beam spans y 2.75 to 3.25, so it cuts into the sensor but clears the truck's box. Moving
  // either height breaks the split between sensor and body contacts checked below.
  auto* beam = staticBox("Beam", {4, 3, 0}, {0.5f, 0.5f, 4});
  record(&beam->gameObject());
  rb->setVelocity({6, 0, 0});
  // 150 steps at 6 m/s are 18 m, from x -8 to about 10, past both the save point at 0 and the beam
  // at 4.
  steps(150);
  // The other side is named after the object that holds the collider, so the sensor's entry is
  // counted as Sensor and not as a second Truck.
  EXPECT_EQ(count("SavePoint:trigger:Truck"), 1u);
  // Once for its box, once for its sensor.
  EXPECT_EQ(count("Truck:trigger:SavePoint"), 2u);
  EXPECT_EQ(count("SavePoint:trigger:Sensor"), 1u);
  EXPECT_EQ(count("Sensor:trigger:Beam"), 1u);
  EXPECT_EQ(count("Truck:trigger:Beam"), 1u);  // the body hears its sensor's contacts
  EXPECT_EQ(count("Beam:trigger:Sensor"), 1u);
  // The beam is a solid box, yet the only collider of the truck that meets it is a trigger, so no
  // collision may be reported.
  EXPECT_EQ(count("Truck:collision:Beam"), 0u);
  // The sensor passed the beam without touching the body's motion.
  EXPECT_NEAR(rb->velocity().x, 6, 1e-3f);
}

TEST_F(PhysicsContact, ATriggerThatComesBackWhileOverlappingReportsAgain) {
  auto* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
  // The ball starts at the centre with zero velocity, so the overlap never ends by motion; only
  // switching the zone off can end it.
  floatingBall("Ball", {0, 0, 0}, {});
  steps(5);
  EXPECT_EQ(count("Zone:trigger:Ball"), 1u);
  // Deactivation has to drop the remembered pair. If it were kept, the overlap after reactivation
  // would not count as new and the count would stay at 1.
  zone->gameObject().setActive(false);
  steps(5);
  zone->gameObject().setActive(true);
  steps(5);
  EXPECT_EQ(count("Zone:trigger:Ball"), 2u);
}

TEST_F(PhysicsContact, AnInactiveTriggerSeesNothing) {
  auto* zone = trigger("Zone", {0, 0, 0}, {2, 2, 2});
  // Switched off before the first step, the zone has no pair to forget; the ball then crosses its
  // whole width from x -5 to 5.
  zone->gameObject().setActive(false);
  floatingBall("Ball", {-5, 0, 0}, {5, 0, 0});
  steps(100);
  EXPECT_TRUE(PhysRecorder::events.empty());
}

// ------------------------------------------------------------ collisions

TEST_F(PhysicsContact, CollisionEnterOncePerNewTouchWithItsContact) {
  sy::BoxCollider* floor = ground();
  record(&floor->gameObject());
  Rigidbody* crate = dynamicBox("Crate", {0, 3, 0});
  record(&crate->gameObject());
  steps(200);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Ground:collision:Crate", "Crate:collision:Ground"}));
  ASSERT_EQ(PhysRecorder::collisions.size(), 2u);
  // Both recorded events are collisions, so the two lists run in parallel: index 0 is what Ground
  // was told, index 1 what Crate was told.
  const sy::Collision& onCrate = PhysRecorder::collisions[1];
  EXPECT_EQ(onCrate.collider, floor);
  EXPECT_EQ(onCrate.gameObject, &floor->gameObject());
  EXPECT_EQ(PhysRecorder::collisions[0].collider, crate->gameObject().getComponent<sy::BoxCollider>());
  EXPECT_EQ(onCrate.rigidbody, nullptr);  // the ground has none
  EXPECT_EQ(PhysRecorder::collisions[0].rigidbody, crate);
  ASSERT_FALSE(onCrate.contacts.empty());
  EXPECT_NEAR(onCrate.contacts[0].point.y, 0, 0.1f);  // within the step's penetration
  EXPECT_NEAR(onCrate.contacts[0].normal.y, 1, 1e-3f);                     // pushes the crate up
  EXPECT_NEAR(PhysRecorder::collisions[0].contacts[0].normal.y, -1, 1e-3f);  // and the ground down
  // Falling 2.5 m: about 7 m/s at impact, the ground moving up relative to the crate.
  EXPECT_GT(onCrate.relativeVelocity.y, 6);
  EXPECT_LT(onCrate.relativeVelocity.y, 7.5f);
  // Lifted and dropped again: a new touch.
  crate->transform().setPosition({0, 2, 0});
  steps(150);
  EXPECT_EQ(count("Crate:collision:Ground"), 2u);
  EXPECT_EQ(count("Ground:collision:Crate"), 2u);
}

TEST_F(PhysicsContact, ABouncingBallReportsEachLanding) {
  auto* g = ground();
  g->material.bounciness = 0.9f;
  record(&g->gameObject());
  Rigidbody* ball = dynamicSphere("Ball", {0, 3, 0});
  ball->gameObject().getComponent<sy::SphereCollider>()->material.bounciness = 0.9f;
  int landings = 0;
  bool above = true;
  // One step at a time, so that the height is sampled at each pose and a short touch is not
  // skipped over.
  for (int i = 0; i < 300; ++i) {
    steps(1);
    float y = ball->transform().position().y;
    // This must run before the flag is updated, since it needs to know whether the ball was up
    // before this sample.
    if (above && y < 0.52f) ++landings;
    // Two thresholds keep jitter near the floor from counting twice; between them the flag holds.
    // Heights 0.7, 0.51, 0.55, 0.51 make one landing, because 0.55 is not high enough to arm the
    // flag again.
    above = y > 0.6f ? true : (y < 0.52f ? false : above);
  }
  EXPECT_GE(landings, 3);
  EXPECT_EQ(count("Ground:collision:Ball"), static_cast<size_t>(landings));
}

TEST_F(PhysicsContact, NoCollisionWithoutAMovingBody) {
  auto* wall = staticBox("Wall", {0, 0, 0}, {1, 3, 3});
  record(&wall->gameObject());
  Rigidbody* a = dynamicBox("Ram", {-4, 0, 0});
  a->setKinematic(true);
  record(&a->gameObject());
  Rigidbody* b = dynamicBox("Other", {4, 0, 0});
  b->setKinematic(true);
  record(&b->gameObject());
  // Each body travels 40 * 0.2 = 8 m, so they swap places between x -4 and 4, passing through the
  // wall and through each other on the way. Kinematic against static and kinematic against
  // kinematic are both covered.
  for (int i = 0; i < 40; ++i) {
    a->movePosition(a->transform().position() + Vec3(0.2f, 0, 0));
    b->movePosition(b->transform().position() - Vec3(0.2f, 0, 0));
    steps(1);
  }
  EXPECT_TRUE(PhysRecorder::events.empty());
}

TEST_F(PhysicsContact, EventsComeInTheOrderTheCollidersEnteredTheWorld) {
  record(&ground()->gameObject());
  // The letter codes 67, 65 and 66 give x 4, 0 and 2. The balls are clear of each other and fall
  // from the same height, so they land together and only creation order, not name or position, can
  // explain the expected C, A, B.
  for (const char* n : {"C", "A", "B"}) record(&dynamicSphere(n, {n[0] * 2.0f - 130, 1, 0})->gameObject());
  steps(60);
  EXPECT_EQ(PhysRecorder::events,
            (std::vector<std::string>{"Ground:collision:C", "C:collision:Ground", "Ground:collision:A",
                                      "A:collision:Ground", "Ground:collision:B", "B:collision:Ground"}));
}

TEST_F(PhysicsContact, ChildCollidersOfABodyReportWithTheirOwnObject) {
  record(&ground()->gameObject());
  GameObject* cart = object("Cart", {0, 2, 0});
  auto* rb = cart->addComponent<Rigidbody>();
  record(cart);
  // The cart has no collider of its own. Each wheel centre is 0.5 below the cart's origin and the
  // spheres have radius 0.5, which is why the cart comes to rest at y 1.0.
  GameObject* wheel = object("front wheel", {0, -0.5f, 1}, cart);
  wheel->addComponent<sy::SphereCollider>();
  GameObject* back = object("rear wheel", {0, -0.5f, -1}, cart);
  back->addComponent<sy::SphereCollider>();
  steps(100);
  EXPECT_EQ(count("Ground:collision:front wheel"), 1u);
  EXPECT_EQ(count("Ground:collision:rear wheel"), 1u);
  // The body's object hears one contact per child collider, while Ground sees each wheel under its
  // own name.
  EXPECT_EQ(count("Cart:collision:Ground"), 2u);
  EXPECT_NEAR(rb->transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsContact, AHookMayDestroyTheOtherObject) {
  auto* pit = staticBox("Pit", {0, -0.5f, 0}, {20, 1, 20});
  record(&pit->gameObject());
  // Pit has a recorder as well, so its side of the contact is logged although its destroyer
  // removes the ball in the same round of hooks.
  pit->gameObject().addComponent<PhysDestroyer>();
  Rigidbody* a = dynamicSphere("A", {0, 1, 0});
  record(&a->gameObject());
  // B falls from the same height as A, so both contacts come up together and B's must still be
  // delivered after A has been destroyed.
  Rigidbody* b = dynamicSphere("B", {3, 1, 0});
  record(&b->gameObject());
  steps(60);
  EXPECT_EQ(count("Pit:collision:A"), 1u);
  EXPECT_EQ(count("Pit:collision:B"), 1u);
  EXPECT_EQ(count("A:collision:Pit"), 0u);  // gone before its turn
  EXPECT_EQ(eng().find("A"), nullptr);
  EXPECT_EQ(eng().find("B"), nullptr);
  // Runs the world on after the removals, so that a contact or body left behind would have a
  // chance to show itself.
  steps(10);
}

TEST_F(PhysicsContact, DisabledComponentsGetNoHooks) {
  auto* zone = trigger("Zone", {0, 0, 0}, {2, 2, 2});
  // Only the recorder is disabled; the collider stays active, so the contact still exists and Ball
  // still hears about it.
  zone->gameObject().getComponent<PhysRecorder>()->setEnabled(false);
  floatingBall("Ball", {-5, 0, 0}, {5, 0, 0});
  steps(100);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Ball:trigger:Zone"}));
}

// ------------------------------------------------------------------ layers

TEST_F(PhysicsContact, IgnoredLayerPairsPassThroughAndCollideAgainOnceReset) {
  int a = sy::layerIndex("PhysTestA"), b = sy::layerIndex("PhysTestB");
  auto* floor = ground("Floor");
  floor->gameObject().setLayer(b);
  // Its top is at y -10, so a ball of radius 0.5 that passes the floor settles at -9.5. It stays
  // on the default layer, which the ignored pair does not include.
  staticBox("Deep", {0, -10.5f, 0}, {20, 1, 20});
  Rigidbody* ball = dynamicSphere("Ball", {0, 2, 0});
  ball->gameObject().setLayer(a);
  // The control: on the default layer it must still land on the same floor that lets the other
  // ball through.
  Rigidbody* other = dynamicSphere("Other", {3, 2, 0});
  sy::Physics::ignoreLayerCollision(a, b);
  // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
  // The reset below swaps them too.
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(b, a));
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(a, a));
  steps(150);
  EXPECT_NEAR(ball->transform().position().y, -9.5f, 0.03f);  // through the floor, onto the deep one
  EXPECT_NEAR(other->transform().position().y, 0.5f, 0.03f);
  sy::Physics::ignoreLayerCollision(b, a, false);
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(a, b));
  ball->transform().setPosition({0, 2, 0});
  ball->setVelocity({});
  steps(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsContact, IgnoringALayerPairDropsContactsAlreadyMade) {
  int a = sy::layerIndex("PhysTestA");
  ground();
  Rigidbody* ball = dynamicSphere("Ball", {0, 0.5f, 0});
  ball->gameObject().setLayer(a);
  steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  // Layer 0 is where objects are that were never given a layer, here the ground. The ball is
  // already resting, so the existing contact has to go; keeping it would hold the ball up.
  sy::Physics::ignoreLayerCollision(a, 0);
  steps(50);
  // 50 steps are 1 s of free fall, about 4.9 m from y 0.5, so -2 leaves a wide margin.
  EXPECT_LT(ball->transform().position().y, -2);
}

TEST_F(PhysicsContact, ALayerChangeAtRunTimeTakesEffect) {
  int a = sy::layerIndex("PhysTestA");
  // The pair is ignored from the start but does not concern the ball yet: it lands while still on
  // layer 0, and only the later layer change brings it under the rule.
  sy::Physics::ignoreLayerCollision(a, 0);
  ground();
  Rigidbody* ball = dynamicSphere("Ball", {0, 2, 0});
  steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
  ball->gameObject().setLayer(a);
  steps(50);
  EXPECT_LT(ball->transform().position().y, -2);
}

TEST_F(PhysicsContact, InstallStartsWithNoIgnoredPairs) {
  sy::Physics::ignoreLayerCollision(3, 4);
  sy::Physics::setGravity({0, -1, 0});
  // A second install must put both the layer pairs and gravity back to their defaults, so settings
  // from one test do not reach the next.
  sy::Physics::install();
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(3, 4));
  EXPECT_EQ(sy::Physics::gravity(), Vec3(0, -9.81f, 0));
}

// --------------------------------------------------- platforms moved by code

TEST_F(PhysicsContact, APlatformMovedByATweenCarriesWhatStandsOnItAndReports) {
  sy::Tween::install();
  ground();
  // Half a unit thick and centred at 0.25, it rests on the ground with its top at 0.5, so the 1 m
  // crate settles with its centre at 1.0.
  auto* platform = staticBox("Platform", {0, 0.25f, 0}, {4, 0.5f, 4});
  record(&platform->gameObject());
  Rigidbody* crate = dynamicBox("Crate", {0, 1.2f, 0});
  record(&crate->gameObject());
  steps(100);
  EXPECT_EQ(count("Platform:collision:Crate"), 1u);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f);

  // Up 2 and along x 3 over 3 s, easing out, as a course piece would.
  sy::TweenArgs up;
  up.value = Vec3(3, 2.25f, 0);
  up.time = 3;
  up.ease = "easeOutSine";
  sy::Tween::moveTo(&platform->gameObject(), up);
  // 200 steps are 4 s, which leaves 1 s after the 3 s tween for the crate to settle.
  steps(200);
  Vec3 p = platform->transform().position();
  EXPECT_NEAR(p.x, 3, 1e-4f);
  EXPECT_NEAR(p.y, 2.25f, 1e-4f);
  // The crate rode along without slipping off.
  EXPECT_NEAR(crate->transform().position().x, 3, 0.15f);  // slips a little as the move starts
  // Platform centre 2.25, plus 0.25 to its top, plus half a crate gives 3.0.
  EXPECT_NEAR(crate->transform().position().y, 3.0f, 0.03f);
  // Still 1 after the ride: a touch that broke and formed again on the way would have added an
  // event.
  EXPECT_EQ(count("Platform:collision:Crate"), 1u);

  // Sliding back down onto a ball on the ground, it reports the new touch.
  Rigidbody* ball = dynamicSphere("Ball", {-2.5f, 0.5f, 0});
  record(&ball->gameObject());
  steps(30);
  sy::TweenArgs back;
  back.value = Vec3(0, 0.25f, 0);
  back.time = 2;
  back.ease = "linear";
  sy::Tween::moveTo(&platform->gameObject(), back);
  steps(150);
  EXPECT_EQ(count("Platform:collision:Ball"), 1u);
  EXPECT_EQ(count("Ball:collision:Platform"), 1u);
  EXPECT_LT(ball->transform().position().x, -2.6f);  // pushed aside
}

TEST_F(PhysicsContact, AKinematicBodyCarriesWhatStandsOnIt) {
  GameObject* carrier = object("Carrier", {0, 0, 0});
  carrier->addComponent<sy::BoxCollider>()->size = {6, 1, 6};
  auto* k = carrier->addComponent<Rigidbody>();
  k->setKinematic(true);
  Rigidbody* crate = dynamicBox("Crate", {0, 1.0f, 0});
  steps(100);
  for (int i = 0; i < 100; ++i) {
    // The transform is moved directly, without movePosition. The crate can only pick up 1 m/s if
    // the solver takes this as motion with a speed and not as a string of jumps.
    carrier->transform().translate({0.02f, 0, 0}, sy::Space::World);  // 1 m/s
    steps(1);
  }
  EXPECT_NEAR(carrier->transform().position().x, 2, 1e-4f);
  // It slips while the carrier jumps to speed, then rides along.
  EXPECT_NEAR(crate->transform().position().x, 2, 0.1f);
  EXPECT_NEAR(crate->velocity().x, 1, 0.02f);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.03f);
}

}  // namespace
}  // namespace phyt

// A step works only on the bodies that are awake: what it writes back, and
// what it reports of sleepers and bodies nested in other bodies.

#include <cmath>
#include <string>
#include <vector>

#include "physics_support.h"

namespace phyt {
namespace {

using sy::Rigidbody;

// A chain of bodies, each object a child of the one before, all falling
// freely side by side. `childFirst` gives the deepest its body first, so
// Bullet holds them deepest first.
struct NestCase {
  int depth;
  bool childFirst;
};

class PhysicsNested : public PhysicsTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(PhysicsNested, EveryBodyOfAChainFallsAsItsOwnBody) {
  const NestCase& c = GetParam();
  std::vector<GameObject*> chain;
  for (int i = 0; i < c.depth; ++i) {
    GameObject* o = object("Link" + std::to_string(i), {}, chain.empty() ? nullptr : chain.back());
    // Apart, so the links never touch.
    o->transform().setPosition({3.0f * float(i), 10.0f + float(i), 0});
    o->addComponent<sy::BoxCollider>();
    chain.push_back(o);
  }
  for (int k = 0; k < c.depth; ++k) chain[c.childFirst ? c.depth - 1 - k : k]->addComponent<Rigidbody>();
  steps(30);
  // Each fell as far as a free body does in 30 steps; a child written before
  // its parent would be carried by the parent's move as well.
  const float drop = 10.0f - chain[0]->transform().position().y;
  EXPECT_GT(drop, 1.5f);
  for (int i = 0; i < c.depth; ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    Vec3 p = chain[size_t(i)]->transform().position();
    EXPECT_NEAR(10.0f + float(i) - p.y, drop, 1e-3f);
    EXPECT_NEAR(p.x, 3.0f * float(i), 1e-3f);
    auto* body = chain[size_t(i)]->getComponent<Rigidbody>();
    EXPECT_NEAR(body->velocity().y, chain[0]->getComponent<Rigidbody>()->velocity().y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, PhysicsNested,
                         ::testing::Values(NestCase{2, false}, NestCase{2, true}, NestCase{3, false},
                                           NestCase{3, true}),
                         [](const auto& i) {
                           return "Depth" + std::to_string(i.param.depth) +
                                  (i.param.childFirst ? "DeepestFirst" : "RootFirst");
                         });

// Put to sleep in mid-fall, a crate hangs still; a ball set down on it then
// meets a crate at rest, whatever the crate's speed was when it last moved.
TEST_F(PhysicsTest, ASleeperTouchedReportsNoSpeedOfItsOwn) {
  Rigidbody* crate = dynamicBox("Crate", {0, 10, 0});
  record(&crate->gameObject());
  steps(25);  // falling at about 5 m/s
  ASSERT_LT(crate->velocity().y, -4.0f);
  crate->sleep();
  const Vec3 hangs = crate->transform().position();
  steps(3);
  EXPECT_TRUE(crate->isSleeping());
  EXPECT_EQ(crate->transform().position(), hangs) << "a sleeper is not moved";
  // A hair above the crate's top: touching from the first step, while the
  // crate still sleeps.
  Rigidbody* ball = dynamicSphere("Ball", hangs + Vec3(0, 0.5f + 0.3f + 0.005f, 0), 0.3f);
  steps(2);
  ASSERT_EQ(eventsOf("Crate:collision:Ball").size(), 1u);
  const sy::Collision* onCrate = nullptr;
  for (const sy::Collision& col : PhysRecorder::collisions)
    if (col.gameObject == &ball->gameObject()) onCrate = &col;
  ASSERT_NE(onCrate, nullptr);
  EXPECT_LT(onCrate->relativeVelocity.magnitude(), 0.5f);
}

}  // namespace
}  // namespace phyt

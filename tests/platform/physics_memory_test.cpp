// The physics library's heap blocks are recycled: what a scene's bodies and
// their touching pairs gave back serves the next scene of the same kind.

#include <string>

#include "physics_support.h"

namespace phyt {

TEST_F(PhysicsTest, ASecondSceneOfTheSameKindTakesNoNewHeapBlocks) {
  ground();  // stays, so the world itself is kept
  constexpr int kCrates = 120;
  // Crates of two colliders each (compound bodies, whose touching pairs carry
  // arrays of their own), dropped in a heap and stepped until they pile up,
  // then destroyed.
  auto pile = [] {
    for (int i = 0; i < kCrates; ++i) {
      GameObject* o = object("Crate" + std::to_string(i), {float(i % 10) * 1.1f, 1.0f + float(i / 10) * 1.1f, 0});
      o->addComponent<sy::BoxCollider>()->size = {1, 0.5f, 1};
      GameObject* lid = object("Lid", {}, o);
      lid->transform().setLocalPosition({0, 0.4f, 0});
      lid->addComponent<sy::BoxCollider>()->size = {0.8f, 0.3f, 0.8f};
      o->addComponent<sy::Rigidbody>();
    }
  };
  long rounds[3] = {};
  for (long& taken : rounds) {
    const long before = sy::Physics::libraryHeapBlocks();
    pile();
    steps(60);
    EXPECT_GT(sy::Physics::work().pairs, kCrates / 2) << "the crates touched";
    for (int i = 0; i < kCrates; ++i) eng().destroy(eng().find("Crate" + std::to_string(i)));
    steps(2);
    taken = sy::Physics::libraryHeapBlocks() - before;
  }
  EXPECT_GT(rounds[0], 0) << "the first pile needed memory";
  EXPECT_EQ(rounds[1], 0) << "the second was served from what the first gave back";
  EXPECT_EQ(rounds[2], 0);
}

}  // namespace phyt

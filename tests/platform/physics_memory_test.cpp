// The physics library's heap blocks are recycled: what a scene's bodies and
// their touching pairs gave back serves the next scene of the same kind.

#include <algorithm>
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

namespace phyt {

class ContactPools : public PhysicsTest {
 protected:
  // Crates of one box each, in rows over the ground.
  static void crates(int n, int first = 0);
  static int mostManifolds(int stepsToRun);
};

void ContactPools::crates(int n, int first) {
  for (int i = first; i < first + n; ++i) {
    GameObject* o = object("Box" + std::to_string(i), {float(i % 20) * 1.2f, 0.6f + float(i / 20) * 1.2f, 0});
    o->addComponent<sy::BoxCollider>()->size = {1, 1, 1};
    o->addComponent<sy::Rigidbody>();
  }
}

int ContactPools::mostManifolds(int stepsToRun) {
  int most = 0;
  for (int i = 0; i < stepsToRun; ++i) {
    steps(1);
    most = std::max(most, sy::Physics::work().manifolds);
  }
  return most;
}

// The pools of contact manifolds are sized from the bodies there at the first
// step: a menu or a course holds a small one (Bullet's own default of 4096
// was 4.5 MB written through at start-up), a big pile gets the full default.
TEST_F(ContactPools, FitTheSceneAtItsFirstStep) {
  struct Case {
    int bodies;
    int mostRoom;  // the room may be no larger than this
  };
  for (const Case& c : {Case{0, 128}, Case{12, 128}, Case{120, 1024}, Case{1000, 4096}}) {
    SCOPED_TRACE(c.bodies);
    eng().reset();
    sy::Physics::install();
    ground();
    crates(c.bodies);
    const int most = mostManifolds(90);
    const int room = sy::Physics::work().manifoldRoom;
    EXPECT_LE(most, room) << "a pile of this size found room for every pair";
    EXPECT_LE(room, c.mostRoom);
    if (c.bodies >= 120) {
      EXPECT_GT(most, c.bodies / 2) << "the crates did pile up";
    }
  }
}

TEST_F(ContactPools, BodiesArrivingBeyondTheRoomStillCollide) {
  ground();
  crates(1);
  steps(1);  // the pools are fitted to one body here
  const int room = sy::Physics::work().manifoldRoom;
  constexpr int kLate = 300;
  crates(kLate, 1);
  const int most = mostManifolds(150);
  EXPECT_GT(most, room) << "more pairs than the pools hold";
  for (int i = 0; i <= kLate; ++i) {
    const float y = eng().find("Box" + std::to_string(i))->transform().position().y;
    ASSERT_GT(y, 0.4f) << "box " << i << " fell through the ground or another box";
  }
}

}  // namespace phyt

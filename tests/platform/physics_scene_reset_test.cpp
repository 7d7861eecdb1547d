// Gravity and the ignored layer pairs belong to a scene: every scene load
// puts them back to the defaults, and a scene that wants others sets them
// again when it starts.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace {
// Sets the gravity a scene wants when it starts.
class MoonGravity : public sy::Component {
  SY_COMPONENT(MoonGravity)
 public:
  void awake() override { sy::Physics::setGravity({0, -1.6f, 0}); }
};
}  // namespace

SY_REGISTER(MoonGravity) {}

TEST(PhysicsSceneReset, EveryLoadStartsFromTheDefaults) {
  sy::Engine& e = sy::Engine::get();
  e.reset();
  e.setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/app");
  sy::Physics::install();
  ASSERT_TRUE(e.loadSceneNow("First"));
  sy::Physics::setGravity({0, -20, 0});
  sy::Physics::ignoreLayerCollision(3, 7);
  sy::Physics::ignoreLayerCollision(0, 0);
  e.loadScene("First");
  e.runFrame(1.0f / 60.0f);
  EXPECT_EQ(sy::Physics::gravity(), sy::Vec3(0, -9.81f, 0));
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(3, 7));
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(7, 3));
  EXPECT_FALSE(sy::Physics::getIgnoreLayerCollision(0, 0));
  // A scene's own setting, made on creation, stands.
  e.createObject("moon")->addComponent<MoonGravity>();
  EXPECT_EQ(sy::Physics::gravity(), sy::Vec3(0, -1.6f, 0));
  e.reset();
}

// The five stunt trucks as the courses get them: the parts the controller,
// the rider triggers and the course objects look up, the layers that keep
// the rider from touching his own truck, and a ride on flat ground.

#include <gtest/gtest.h>

#include <string>

#include "game/bike_support.h"

using biketest::BikeTest;
using MC = Motorcycle_Controller;

namespace {

const char* kTrucks[] = {"monsterbike", "monsterbike_truck2", "monsterbike_truck3", "monsterbike_truck4",
                         "monsterbike_truck5"};

MC* spawnTruck(const std::string& name) {
  sy::Engine& e = sy::Engine::get();
  if (!e.loadSceneNow("StuntYard")) return nullptr;
  sy::GameObject* o = e.instantiate(name, {0, 1.3f, 0}, {});
  return o ? o->getComponent<MC>() : nullptr;
}

}  // namespace

TEST_F(BikeTest, EveryStuntTruckCarriesTheWorkingParts) {
  const int bike = sy::layerIndex("Motorcycle"), rider = sy::layerIndex("Ragdoll");
  for (const char* name : kTrucks) {
    SCOPED_TRACE(name);
    MC* mc = spawnTruck(name);
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->gameObject().layer(), bike);
    EXPECT_EQ(mc->body.get(), mc->gameObject().getComponent<sy::Rigidbody>());
    EXPECT_GT(mc->frontTireSpeed, 0);
    for (auto* w : {&mc->frontWheel, &mc->rearWheel, &mc->rearWheelleft}) {
      ASSERT_TRUE(*w);
      EXPECT_EQ((*w)->layer(), bike);
      EXPECT_NE((*w)->getComponent<sy::Rigidbody>(), nullptr);
      EXPECT_NE((*w)->getComponent<sy::HingeJoint>(), nullptr);
    }
    EXPECT_EQ(mc->frontWheel->name(), "front wheel");
    EXPECT_EQ(mc->rearWheel->name(), "rear wheel");
    EXPECT_EQ(mc->rearWheelleft->name(), "rear wheel");
    EXPECT_NE(mc->rearWheel.get(), mc->rearWheelleft.get());
    // The rider: jointed parts with trigger colliders, one of them the head.
    auto parts = mc->gameObject().getComponentsInChildren<BodyTriggerCs>();
    EXPECT_EQ(parts.size(), 5u);
    bool head = false;
    for (BodyTriggerCs* p : parts) {
      EXPECT_EQ(p->gameObject().layer(), rider);
      EXPECT_NE(p->gameObject().getComponent<sy::HingeJoint>(), nullptr);
      head = head || p->gameObject().name() == "Head001";
    }
    EXPECT_TRUE(head);
    EXPECT_EQ(mc->gameObject().getComponentsInChildren<wheelalignment>().size(), 2u);
  }
}

TEST_F(BikeTest, StuntTrucksDifferInHandling) {
  float lightest = 1e9f, heaviest = 0, slowest = 1e9f, fastest = 0;
  for (const char* name : kTrucks) {
    MC* mc = spawnTruck(name);
    ASSERT_NE(mc, nullptr);
    lightest = std::min(lightest, mc->body->mass());
    heaviest = std::max(heaviest, mc->body->mass());
    slowest = std::min(slowest, mc->speed);
    fastest = std::max(fastest, mc->speed);
  }
  EXPECT_LT(lightest, heaviest);
  EXPECT_LT(slowest, fastest);
}

TEST_F(BikeTest, RiderNeverTouchesHisOwnTruck) {
  // Standing, and then driving on the flat: the rider's triggers overlap the
  // chassis and each other where the joints meet, none of which is a crash.
  for (const char* name : kTrucks) {
    SCOPED_TRACE(name);
    MC* mc = spawnTruck(name);
    ASSERT_NE(mc, nullptr);
    sy::Ref<sy::GameObject> m = marker();
    steps(300);
    ASSERT_TRUE(m) << "the course reloaded";
    EXPECT_FALSE(MC::crash);
    mc = MC::mee.get();
    ASSERT_NE(mc, nullptr);
    const float x0 = mc->transform().position().x;
    mc->accelerate = true;
    steps(150);
    EXPECT_TRUE(m);
    EXPECT_FALSE(MC::crash);
    EXPECT_GT(mc->transform().position().x - x0, 10.0f);
  }
}

TEST_F(BikeTest, UpsideDownLandingIsACrash) {
  MC* mc = spawnTruck("monsterbike");
  ASSERT_NE(mc, nullptr);
  steps(5);
  // Turned over above the ground: the rider's head meets it first.
  mc->transform().setPosition({0, 3.5f, 0});
  mc->transform().setEulerAngles({0, 0, 180});
  sy::Ref<sy::GameObject> m = marker();
  steps(120);
  EXPECT_FALSE(m) << "the course reloaded";
  EXPECT_TRUE(MC::crashed);
}

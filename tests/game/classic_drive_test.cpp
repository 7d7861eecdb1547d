// The simple bikes on the real templates in a flat yard: brake against
// throttle, bikemove_3's growing coast brake, the finish counted once per
// passage although a bike enters the trigger with several colliders, the
// fall below -15 behind "Reset", and the wheel meshes of the newbike kind.

#include <gtest/gtest.h>

#include "cameras/FinishMoment.h"
#include "classic_support.h"
#include "platform/Camera.h"
#include "vehicles/bikemoveRules.h"
#include "vehicles/newbike.h"
#include "vehicles/newbikeFinish.h"
#include "vehicles/newbikecopy.h"
#include "vehicles/stop.h"

// Counts every trigger enter on its object (the yard's "Finish").
class enterCounter : public sy::Component {
  SY_COMPONENT(enterCounter)
 public:
  // Colliders are not told apart, so a bike entering with three of them counts three.
  int enters = 0;
  void onTriggerEnter(sy::Collider&) override { ++enters; }
};
SY_REGISTER(enterCounter) {}

namespace {

using classictest::ClassicTest;

class ClassicDrive : public ClassicTest {};

// Both flags are up at once. The braking frame cuts the motor, brakes the rear wheel and clears
// the brake flag itself, while the throttle flag stays up, so the next frame drives again with
// nothing pressed anew.
TEST_F(ClassicDrive, BrakeWinsOverThrottleForOneFrame) {
  sy::GameObject* bike = spawn("GearBike");
  ASSERT_NE(bike, nullptr);
  bikemove* b = bike->getComponent<bikemove>();
  sy::WheelCollider* f = wheel(bike, "front wheel");
  sy::WheelCollider* r = wheel(bike, "rear wheel");
  frames(1);
  bikemove::accelarate = true;
  bikemove::brake = true;
  frames(1);
  EXPECT_EQ(f->motorTorque, 0);
  EXPECT_EQ(r->motorTorque, 0);
  EXPECT_FLOAT_EQ(r->brakeTorque, b->mass * 0.5f);
  EXPECT_FALSE(bikemove::brake);
  frames(1);
  // Torque is divided by the gear ratio, so a larger ratio gives less. The gear is read after the
  // frame because that frame may have shifted.
  const float drive = b->engtorque / b->gearratio[b->currentgear];
  EXPECT_FLOAT_EQ(f->motorTorque, drive);
  EXPECT_FLOAT_EQ(r->motorTorque, drive);
  EXPECT_EQ(r->brakeTorque, 0);
}

TEST_F(ClassicDrive, NewbikeAndItsCopyBrakeAlike) {
  // Both kinds go through the same checks, and SetUp is called again by hand because the fixture
  // runs it just once per test.
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "newbikecopy" : "newbike");
    SetUp();
    sy::GameObject* bike = spawn("MeshBike", 0, true);
    ASSERT_NE(bike, nullptr);
    newbike* n = bike->getComponent<newbike>();
    if (copy) {
      newbikecopy* c = bike->addComponent<newbikecopy>();
      c->CoM = n->CoM;
      c->WheelF = n->WheelF;
      c->WheelR = n->WheelR;
      c->WFmesh = n->WFmesh;
      c->WRmesh = n->WRmesh;
      c->engtorque = n->engtorque;
      c->mass = n->mass;
      sy::Engine::get().destroy(n);
      // The copy derives from newbike, so the checks below can use it through the same pointer.
      // The old pointer must not be used after the destroy call.
      n = c;
    }
    frames(2);
    // Makes sure the original is gone and a lookup by the base type finds the copy; otherwise the
    // checks could be reading the wrong component.
    ASSERT_EQ(bike->getComponent<newbike>(), n);
    n->accelarate = true;
    n->brake = true;
    frames(1);
    EXPECT_EQ(wheel(bike, "rear wheel")->motorTorque, 0);
    EXPECT_FLOAT_EQ(wheel(bike, "rear wheel")->brakeTorque, n->mass * 0.5f);
    EXPECT_FALSE(n->brake);
    frames(1);
    EXPECT_FLOAT_EQ(wheel(bike, "front wheel")->motorTorque, n->engtorque / n->Gears[n->currentgear]);
    EXPECT_EQ(wheel(bike, "rear wheel")->brakeTorque, 0);
    EXPECT_TRUE(n->accelarate);  // latched for the scene
  }
}

// Each frame without throttle adds 0.1 to both brakes, so 100 frames reach 10. Throttle drops them
// to 0 at once instead of easing them off.
TEST_F(ClassicDrive, BikemoveThreeCoastingBrakeGrowsUntilThrottle) {
  sy::GameObject* bike = spawn("GearBike3", 0, true);
  ASSERT_NE(bike, nullptr);
  sy::WheelCollider* f = wheel(bike, "front wheel");
  sy::WheelCollider* r = wheel(bike, "rear wheel");
  frames(1);  // the first frame zeroes the torques, then coasts once
  // Takes away what the first frame's coasting added, so exactly 100 frames are measured.
  f->brakeTorque = r->brakeTorque = 0;
  frames(100);
  EXPECT_NEAR(f->brakeTorque, 10.0f, 1e-3f);
  EXPECT_NEAR(r->brakeTorque, 10.0f, 1e-3f);
  queue(sy::InputEvent::Type::KeyDown, 0, {}, "space");
  frames(1);
  EXPECT_TRUE(bikemove_3::accelarate);
  EXPECT_EQ(f->brakeTorque, 0);
  EXPECT_EQ(r->brakeTorque, 0);
  EXPECT_GT(r->motorTorque, 0);
  queue(sy::InputEvent::Type::KeyUp, 0, {}, "space");
  frames(1);
  EXPECT_FALSE(bikemove_3::accelarate);
  EXPECT_EQ(r->motorTorque, 0);
}

TEST_F(ClassicDrive, StopRaisesAndClearsBrakeAndAHeldPressBrakesOnce) {
  sy::GameObject* bike = spawn("GearBike");
  ASSERT_NE(bike, nullptr);
  // A pressable brake button straight ahead of the camera, under the screen centre.
  sy::GameObject* button = sy::Engine::get().createObject("Stop");
  button->transform().setPosition({0, 3, -12});
  button->addComponent<sy::BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
  button->addComponent<stop>();
  sy::WheelCollider* r = wheel(bike, "rear wheel");
  frames(1);
  bikemove::accelarate = true;
  // The pointer is at the middle of a 1280 x 720 screen, which is where the button lies.
  queue(sy::InputEvent::Type::PointerDown, 0, {640, 360});
  frames(1);
  EXPECT_FLOAT_EQ(r->brakeTorque, bike->getComponent<bikemove>()->mass * 0.5f);
  EXPECT_EQ(r->motorTorque, 0);
  frames(1);  // still held: the flag was spent, the bike drives again
  EXPECT_EQ(r->brakeTorque, 0);
  EXPECT_GT(r->motorTorque, 0);
  bikemove::brake = true;  // raised again while held ...
  queue(sy::InputEvent::Type::PointerUp, 0, {640, 360});
  // The release is handed to the picking hook without running a whole frame. In a full frame the
  // bike could spend the flag itself, and the check would pass even if the button never cleared
  // it.
  sy::Input::beginFrame(sy::Engine::get().frameCount() + 1);
  sy::Engine::get().hooks().pointerPick();
  EXPECT_FALSE(bikemove::brake);  // ... and the release clears it
}

// One row per bike kind. The function pointers hide where each kind keeps its throttle, finish
// count and finished flag, so the two finish tests can share a single loop.
struct FinishCase {
  const char* tpl;
  bool turned;
  void (*throttle)(sy::GameObject*);
  int (*count)();
  bool (*finished)(sy::GameObject*);
};

// GearBike3 counts in its own field; the other three share the one in bikemove.
const FinishCase kFinishCases[] = {
    {"GearBike", false, [](sy::GameObject*) { bikemove::accelarate = true; },
     [] { return bikemove::levecompletecheck; },
     [](sy::GameObject* b) { return b->getComponent<bikemove>()->nextlevel; }},
    {"GearBike3", true, [](sy::GameObject*) { bikemove_3::accelarate = true; },
     [] { return bikemove_3::levecompletecheck; },
     [](sy::GameObject* b) { return b->getComponent<bikemove_3>()->nextlevel; }},
    {"MeshBike", true, [](sy::GameObject* b) { b->getComponent<newbike>()->accelarate = true; },
     [] { return bikemove::levecompletecheck; },
     [](sy::GameObject* b) { return b->getComponent<newbikeFinish>()->nextlevel; }},
    {"TouchBike", true, [](sy::GameObject*) { multipletouch::acc = true; },
     [] { return bikemove::levecompletecheck; },
     [](sy::GameObject* b) { return b->getComponent<newbikeFinish>()->nextlevel; }},
};

TEST_F(ClassicDrive, FinishCountsOncePerPassage) {
  for (const FinishCase& c : kFinishCases) {
    SCOPED_TRACE(c.tpl);
    SetUp();
    sy::GameObject* bike = spawn(c.tpl, 0, c.turned);
    ASSERT_NE(bike, nullptr);
    frames(1);
    // Throttle is raised before every frame, so the run does not rely on a kind keeping it
    // latched. The loop ends when the finish stops time, or after 1500 frames if the bike never
    // gets there.
    for (int i = 0; i < 1500 && sy::Time::timeScale() > 0; ++i) {
      c.throttle(bike);
      frames(1);
    }
    EXPECT_EQ(sy::Time::timeScale(), 0.0f) << "the bike never reached the finish";
    // The count starts at 1, so 2 means a single finish.
    EXPECT_EQ(c.count(), 2);
    EXPECT_TRUE(c.finished(bike));
  }
}

TEST_F(ClassicDrive, EveryColliderEnteringTheFinishStillCountsOne) {
  for (const FinishCase& c : kFinishCases) {
    SCOPED_TRACE(c.tpl);
    SetUp();
    // Created standing in the trigger, the wheels and the chassis all enter in one step.
    sy::GameObject* bike = spawn(c.tpl, 30, c.turned);
    ASSERT_NE(bike, nullptr);
    // Added before the first frame runs, so it sees the same enters as the bike.
    enterCounter* enters = sy::Engine::get().find("Finish")->addComponent<enterCounter>();
    frames(3);
    // Guards the premise: with a single enter, a count of 2 would say nothing about repeated ones.
    EXPECT_GE(enters->enters, 2);
    EXPECT_EQ(c.count(), 2);
    // The celebration at the line plays before the course freezes behind its buttons.
    EXPECT_TRUE(FinishMoment::celebrating());
    EXPECT_GT(sy::Time::timeScale(), 0.0f);
    EXPECT_FALSE(c.finished(bike));
    // The division is cut to whole frames, and the 3 extra ones make sure the celebration is over
    // before the freeze is checked.
    frames(static_cast<int>(FinishMoment::kSeconds / classictest::kStep) + 3);
    EXPECT_FALSE(FinishMoment::celebrating());
    EXPECT_EQ(sy::Time::timeScale(), 0.0f);
    EXPECT_TRUE(c.finished(bike));
    EXPECT_EQ(c.count(), 2) << "the moment counts no second finish";
    if (std::string(c.tpl) == "GearBike3") {
      EXPECT_EQ(bikemove::levecompletecheck, 1) << "its texts keeper counts nothing";
    }
  }
}

// Reset has to reload the running scene whether or not it is in the build list, so the same fall
// is played in both.
TEST_F(ClassicDrive, FallBelowTheCourseFreezesBehindReset) {
  struct Case {
    const char* tpl;
    const char* scene;  // ClassicYard is in the build list, the other one is not
  } cases[] = {{"GearBike", "ClassicYard"}, {"MeshBike", "ClassicYard"}, {"GearBike", "ClassicYardOffList"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tpl) + " in " + c.scene);
    SetUp();
    sy::Engine& e = sy::Engine::get();
    ASSERT_TRUE(e.loadSceneNow(c.scene));
    // Off the ground's end.
    sy::GameObject* bike = e.instantiate("classic/" + std::string(c.tpl), {-60, 0.6f, 0},
                                         std::string(c.tpl) == "MeshBike" ? sy::Quat::euler(0, 90, 0) : sy::Quat{});
    ASSERT_NE(bike, nullptr);
    // The reference turns false once its object is destroyed. The reloaded scene has the same
    // name, so only the lost marker proves that a reload took place.
    sy::Ref<sy::GameObject> marker = e.createObject("reload marker");
    // Stops as soon as the fall has frozen time; 400 frames is the upper limit.
    for (int i = 0; i < 400 && sy::Time::timeScale() > 0; ++i) frames(1);
    EXPECT_LT(bike->transform().position().y, -15);
    EXPECT_EQ(sy::Time::timeScale(), 0.0f);
    tapGui(bikerules::resetRect(1280, 720));
    EXPECT_FALSE(marker) << "Reset did not reload the course";
    EXPECT_EQ(e.sceneName(), c.scene);
    EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  }
}

TEST_F(ClassicDrive, TiltButtonsPitchTheGearBike) {
  sy::GameObject* bike = spawn("GearBike");
  ASSERT_NE(bike, nullptr);
  // Without this the lift below could come from the bike still dropping onto its wheels.
  frames(30);  // settle on the ground
  tiltrigth::rightrot = true;
  frames(10);
  bikemove* b = bike->getComponent<bikemove>();
  EXPECT_TRUE(b->rrvalue);
  const float lift = wheel(bike, "front wheel")->transform().position().y -
                     wheel(bike, "rear wheel")->transform().position().y;
  EXPECT_GT(lift, 0.3f) << "tilt back should lift the front wheel";
  // Swapping the two flags has to show in the bike's own values within one frame, with the old
  // side cleared.
  tiltrigth::rightrot = false;
  tiltleft::leftrot = true;
  frames(1);
  EXPECT_FALSE(b->rrvalue);
  EXPECT_TRUE(b->Lrvalue);
}

TEST_F(ClassicDrive, WheelMeshRestsOnTheGroundOrHangs) {
  sy::GameObject* bike = spawn("MeshBike", 0, true);
  ASSERT_NE(bike, nullptr);
  frames(40);
  sy::WheelCollider* f = wheel(bike, "front wheel");
  sy::GameObject* mesh = bike->transform().find("WFmesh") ? &bike->transform().find("WFmesh")->gameObject() : nullptr;
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(f->isGrounded());
  // On the ground (its top at y 0) the mesh centre sits one radius up.
  EXPECT_NEAR(mesh->transform().position().y, f->radius, 1e-3f);
  float spin = 10;
  // No frame runs between the lift and the call, so the mesh is placed for the new height before
  // the bike can fall back.
  bike->transform().setPosition(bike->transform().position() + sy::Vec3{0, 5, 0});
  bikerules::placeWheelMesh(f, mesh, spin);
  // With no ground in reach the wheel hangs at full suspension travel below the collider's centre,
  // measured along the bike's own up direction.
  const sy::Vec3 hang = f->transform().transformPoint(f->center) - f->transform().up() * f->suspensionDistance;
  EXPECT_NEAR(mesh->transform().position().y, hang.y, 1e-3f);
  // One rpm is 6 degrees per second (360 / 60), so the call adds rpm x 6 x step to the angle
  // passed in: 100 rpm would turn the wheel 600 degrees in a second.
  EXPECT_FLOAT_EQ(spin, 10 + f->rpm() * 6 * classictest::kStep);
}

}  // namespace

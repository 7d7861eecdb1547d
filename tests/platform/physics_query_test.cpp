// Raycasts, the camera ray, pointer presses on objects, tap picking and
// collider bounds.

#include <cmath>
#include <functional>

#include "core/TapPicker.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/physics_support.h"

// Runs a test's function in its every-frame hook (after input is sampled).
class PhysFrameHook : public sy::Component {
  SY_COMPONENT(PhysFrameHook)
 public:
  std::function<void()> fn;
  void update() override {
    // Calling an empty std::function throws, so a hook whose function is unset or cleared does
    // nothing.
    if (fn) fn();
  }
};
SY_REGISTER(PhysFrameHook) {}

namespace phyt {
namespace {

using sy::Physics;
using sy::RaycastHit;

// Fixture for the query tests. Its helpers supply what the screen-based queries start from: a main
// camera and queued pointer events.
class PhysicsQuery : public PhysicsTest {
 protected:
  static sy::Camera* camera(Vec3 pos, Vec3 euler = {}) {
    GameObject* o = object("Main Camera", pos);
    // The tag makes this the main camera; without one, cameraRay() and the queries built on it
    // find nothing.
    o->setTag("MainCamera");
    o->transform().setEulerAngles(euler);
    return o->addComponent<sy::Camera>();
  }
  // Only queues the event, so a test sees its effect after the next steps(). The fixed id makes a
  // press and a later release belong to the same pointer.
  static void pointer(sy::InputEvent::Type type, sy::Vec2 at) {
    sy::InputEvent e;
    e.type = type;
    e.id = 0;
    e.position = at;
    sy::Input::queue(e);
  }
};

// ------------------------------------------------------------- raycasts

TEST_F(PhysicsQuery, RaycastFindsTheNearestHit) {
  staticBox("Far", {0, 0, 10}, {1, 1, 1});
  // Created after the far box, so creation order alone would give the wrong answer.
  auto* near = staticBox("Near", {0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_EQ(hit.rigidbody, nullptr);
  // The near face lies half a box before the centre: 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  // Also from the other side, and obliquely.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 20), Vec3(0, 0, -2), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Far");
  // The direction had length 2, yet the distance is in world units: 20 - 10.5 = 9.5, not half of
  // that.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // The ray reaches the box's side x = -0.5 after 2.5 units in x, at z = 5.25, which is within the
  // box's 4.5 to 5.5. It therefore enters through the side, and the normal points to -x.
  ASSERT_TRUE(Physics::raycast(Vec3(-3, 0, 5), Vec3(1, 0, 0.1f), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
}

// One distance limit and whether a ray cut there still reaches the wall.
struct LimitCase {
  float maxDistance;
  bool hits;
};

class PhysicsRayLimit : public PhysicsQuery, public ::testing::WithParamInterface<LimitCase> {};

// The wall's front face is at 5 - 0.5 = 4.5, so 4.49 and 4.51 straddle it. Infinity means no
// limit, while zero, negative and NaN limits hit nothing.
TEST_P(PhysicsRayLimit, MaximumDistanceCuts) {
  staticBox("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  EXPECT_EQ(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, GetParam().maxDistance), GetParam().hits);
}

// The index keeps the generated names unique, which the test library requires, as several cases
// share the same outcome.
INSTANTIATE_TEST_SUITE_P(Distances, PhysicsRayLimit,
                         ::testing::Values(LimitCase{1, false}, LimitCase{4.49f, false}, LimitCase{4.51f, true},
                                           LimitCase{100, true}, LimitCase{INFINITY, true}, LimitCase{0, false},
                                           LimitCase{-5, false}, LimitCase{NAN, false}),
                         [](const auto& i) { return std::string(i.param.hits ? "Hits" : "Misses") + std::to_string(i.index); });

TEST_F(PhysicsQuery, AnUnlimitedRayReachesFarAndStaysPrecise) {
  staticBox("Horizon", {0, 0, 3000}, {10, 10, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  // Guards against an unlimited ray losing accuracy because of its great length.
  EXPECT_NEAR(hit.distance, 2999.5f, 0.01f);
}

TEST_F(PhysicsQuery, LayerMasksChooseWhatIsHit) {
  int layer = sy::layerIndex("PhysTestA");
  staticBox("Near", {0, 0, 5}, {1, 1, 1})->gameObject().setLayer(layer);
  staticBox("Hidden", {0, 0, 7}, {1, 1, 1})->gameObject().setLayer(2);  // "Ignore Raycast"
  staticBox("Far", {0, 0, 10}, {1, 1, 1});
  RaycastHit hit;
  // Taking one bit out of the default mask skips Near, and the default already leaves out layer 2,
  // so the ray passes two boxes before Far.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, INFINITY, sy::kDefaultRaycastLayers & ~(1 << layer)));
  EXPECT_EQ(hit.gameObject()->name(), "Far");
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, INFINITY, 1 << layer));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  // Starting at z = 6, behind Near's back face at 5.5, leaves Hidden as the first box in the way,
  // so the result depends on its layer alone.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 6), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Far");  // default: not "Ignore Raycast"
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 6), Vec3(0, 0, 1), hit, INFINITY, sy::kAllLayers));
  EXPECT_EQ(hit.gameObject()->name(), "Hidden");
  // An empty mask selects no layer at all; it does not fall back to the default.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, INFINITY, 0));
}

TEST_F(PhysicsQuery, TriggersAreHitToo) {
  staticBox("Wall", {0, 0, 5}, {1, 1, 1});
  // The trigger stands in front of the wall, with its face at 2 - 0.5 = 1.5, so ignoring triggers
  // would report the wall instead.
  staticBox("Zone", {0, 0, 2}, {1, 1, 1})->isTrigger = true;
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Zone");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
}

TEST_F(PhysicsQuery, ABodysChildColliderIsHitWithItsBody) {
  GameObject* truck = object("Truck", {0, 0, 5});
  auto* rb = truck->addComponent<sy::Rigidbody>();
  rb->setUseGravity(false);
  truck->addComponent<sy::BoxCollider>();
  GameObject* bumper = object("Bumper", {0, 0, -1}, truck);
  bumper->addComponent<sy::BoxCollider>()->size = {1, 1, 0.5f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  // The hit names the child that owns the collider, while the rigidbody is the one on the parent.
  EXPECT_EQ(hit.gameObject(), bumper);
  EXPECT_EQ(hit.rigidbody, rb);
  // The bumper's centre is at z = 5 - 1 = 4 and it is 0.5 deep, so its face is at 3.75, before the
  // truck's own at 4.5.
  EXPECT_NEAR(hit.distance, 3.75f, 1e-4f);
  // Straight down at z = 5 misses the bumper, which ends at 4.25, so the same body now answers
  // with its own collider.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 5), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject(), truck);
}

TEST_F(PhysicsQuery, RaycastAllListsEveryHitNearestFirst) {
  // Created out of order, so that the order of the results must come from sorting by distance.
  for (int z : {9, 3, 6}) staticBox("Box" + std::to_string(z), {0, 0, float(z)}, {1, 1, 1});
  auto hits = Physics::raycastAll({{0, 0, 0}, {0, 0, 1}});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "Box3");
  EXPECT_EQ(hits[1].gameObject()->name(), "Box6");
  EXPECT_EQ(hits[2].gameObject()->name(), "Box9");
  // The front faces are at 2.5, 5.5 and 8.5, so a limit of 6 keeps the first two.
  EXPECT_EQ(Physics::raycastAll({{0, 0, 0}, {0, 0, 1}}, 6).size(), 2u);
}

TEST_F(PhysicsQuery, ObjectsMovedByCodeAreSeenWithoutAStep) {
  auto* box = staticBox("Mover", {0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  // No step follows, so the raycast itself has to bring the collider up to date: the face is now
  // at 8 - 0.5 = 7.5.
  box->transform().setPosition({0, 0, 8});
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
  // Created just now, and gone just now.
  staticBox("New", {0, 0, 2}, {1, 1, 1});
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name(), "New");
  // Deactivating the object also takes effect without a step, and the ray goes on to the box
  // behind it.
  hit.gameObject()->setActive(false);
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject()->name(), "Mover");
}

TEST_F(PhysicsQuery, AnObjectDestroyedThisFrameIsNoLongerHit) {
  auto* box = staticBox("Doomed", {0, 0, 5}, {1, 1, 1});
  staticBox("Behind", {0, 0, 9}, {1, 1, 1});
  // Both stay empty if their ray misses, so a miss fails the checks below.
  std::string first, second;
  auto* hook = object("Hook")->addComponent<PhysFrameHook>();
  // Both rays and the destroy run inside one frame's update, so the second ray comes before any
  // later frame could tidy up.
  hook->fn = [&] {
    RaycastHit hit;
    if (Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit)) first = hit.gameObject()->name();
    eng().destroy(&box->gameObject());
    if (Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit)) second = hit.gameObject()->name();
    hook->fn = nullptr;
  };
  steps(2);
  EXPECT_EQ(first, "Doomed");
  EXPECT_EQ(second, "Behind");
}

TEST_F(PhysicsQuery, BadRaysHitNothing) {
  staticBox("Wall", {0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  // A direction of zero length cannot be normalised, and the next two rays have a component that
  // is not finite.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 0), hit));
  EXPECT_FALSE(Physics::raycast(Vec3(NAN, 0, 0), Vec3(0, 0, 1), hit));
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, INFINITY, 1), hit));
  // The same wall is hit by a proper ray, so the misses above are due to the rays. This call also
  // leaves out the hit result.
  EXPECT_TRUE(Physics::raycast(Vec3(0, 0, 0), Vec3(0, 0, 1)));
}

// ------------------------------------------------------------ camera ray

TEST_F(PhysicsQuery, TheCameraRayThroughTheScreenCentreLooksAhead) {
  camera({0, 1, -10});
  staticBox("Target", {0, 1, 0}, {1, 1, 1});
  sy::Ray ray;
  // The expected numbers take the screen as 800 by 600, which makes (400, 300) its centre.
  ASSERT_TRUE(Physics::cameraRay({400, 300}, ray));
  EXPECT_EQ(ray.origin, Vec3(0, 1, -10));
  EXPECT_NEAR(ray.direction.x, 0, 1e-6f);
  EXPECT_NEAR(ray.direction.y, 0, 1e-6f);
  EXPECT_NEAR(ray.direction.z, 1, 1e-6f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycastFromCamera({400, 300}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Target");
  // Distances count from the camera's position: 10 - 0.5 = 9.5, which is why a limit of 9 falls
  // short.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_FALSE(Physics::raycastFromCamera({400, 300}, hit, 9));
  // The right edge of the screen: half the horizontal field of view.
  ASSERT_TRUE(Physics::cameraRay({800, 300}, ray));
  // The vertical half angle is 30 degrees and the aspect ratio widens it: 0.577 * 4 / 3 = 0.770.
  // Dividing x by z makes the check independent of the direction's length.
  EXPECT_NEAR(ray.direction.x / ray.direction.z, std::tan(30 * sy::kDeg2Rad) * 800.0f / 600.0f, 1e-5f);
}

TEST_F(PhysicsQuery, TheCameraRayTurnsWithTheCamera) {
  camera({0, 0, 0}, {0, 90, 0});
  sy::Ray ray;
  ASSERT_TRUE(Physics::cameraRay({400, 300}, ray));
  // A yaw of 90 degrees turns the forward axis from +z to +x.
  EXPECT_NEAR(ray.direction.x, 1, 1e-5f);
  EXPECT_NEAR(ray.direction.z, 0, 1e-5f);
}

TEST_F(PhysicsQuery, NoMainCameraNoRay) {
  staticBox("Target", {0, 0, 5}, {1, 1, 1});
  sy::Ray ray;
  RaycastHit hit;
  EXPECT_FALSE(Physics::cameraRay({400, 300}, ray));
  EXPECT_FALSE(Physics::raycastFromCamera({400, 300}, hit));
  // The picker reports a missing camera the same way as a miss, with an empty name, although a box
  // is there to be hit.
  EXPECT_EQ(TapPicker::objectAt({400, 300}, 100), "");
}

// -------------------------------------------------------- pointer hooks

TEST_F(PhysicsQuery, PointerPressAndReleaseReachThePressedObject) {
  camera({0, 0, -10});
  record(&staticBox("Button", {0, 0, 0}, {2, 2, 1})->gameObject());
  record(&staticBox("Other", {3, 0, 0}, {1, 1, 1})->gameObject());
  // Move and press arrive in the same frame, and the press must be tested at the new position.
  pointer(sy::InputEvent::Type::PointerMove, {400, 300});
  pointer(sy::InputEvent::Type::PointerDown, {400, 300});
  steps(1);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Button:down"}));
  steps(3);  // held: nothing more
  // Released away from it: the pressed object still hears the release.
  pointer(sy::InputEvent::Type::PointerMove, {10, 10});
  pointer(sy::InputEvent::Type::PointerUp, {10, 10});
  steps(1);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Button:down", "Button:up"}));
  // A press on nothing, and its release, call nobody.
  pointer(sy::InputEvent::Type::PointerDown, {10, 10});
  // At a depth of 10 this corner of the screen is about 7.5 units left of centre, far from both
  // boxes.
  steps(1);
  pointer(sy::InputEvent::Type::PointerUp, {10, 10});
  steps(1);
  EXPECT_EQ(PhysRecorder::events.size(), 2u);
}

TEST_F(PhysicsQuery, PointerReachesAPressedBodyAndSurvivesItsDestruction) {
  camera({0, 0, -10});
  // The cart has a rigidbody but no collider of its own, so it can only hear of a press through
  // the panel's collider.
  GameObject* cart = object("Cart", {0, 0, 0});
  auto* rb = cart->addComponent<sy::Rigidbody>();
  rb->setKinematic(true);
  record(cart);
  GameObject* panel = object("Panel", {0, 0, -0.5f}, cart);
  panel->addComponent<sy::BoxCollider>()->size = {2, 2, 0.2f};
  record(panel);
  pointer(sy::InputEvent::Type::PointerDown, {400, 300});
  steps(1);
  // The collider's own object is called first, then the object that holds its rigidbody.
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Panel:down", "Cart:down"}));
  // Destroyed while pressed: the release must skip the panel and still reach the cart.
  eng().destroy(panel);
  pointer(sy::InputEvent::Type::PointerUp, {400, 300});
  steps(1);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Panel:down", "Cart:down", "Cart:up"}));
}

TEST_F(PhysicsQuery, PointerIgnoresObjectsOnIgnoreRaycast) {
  camera({0, 0, -10});
  // The veil lies before the button as seen from the camera, so it would take the press if its
  // layer were not left out.
  auto* veil = staticBox("Veil", {0, 0, -2}, {4, 4, 0.1f});
  veil->gameObject().setLayer(2);
  record(&veil->gameObject());
  record(&staticBox("Button", {0, 0, 0}, {2, 2, 1})->gameObject());
  pointer(sy::InputEvent::Type::PointerDown, {400, 300});
  steps(1);
  EXPECT_EQ(PhysRecorder::events, (std::vector<std::string>{"Button:down"}));
}

// ------------------------------------------------------------ tap picker

TEST_F(PhysicsQuery, TapPickingNamesTheNearestObjectWithinReach) {
  camera({0, 0, -10});
  staticBox("Level3", {0, 0, 0}, {2, 2, 1});
  staticBox("Backdrop", {0, 0, 20}, {50, 50, 1});
  std::vector<std::string> picked;
  auto* hook = object("Screen")->addComponent<PhysFrameHook>();
  // Asks every frame and notes only real taps, so a tap reported twice would show up as an extra
  // entry.
  hook->fn = [&] {
    std::string name = TapPicker::tapped(100);
    if (!name.empty()) picked.push_back(name);
  };
  steps(1);
  pointer(sy::InputEvent::Type::PointerDown, {400, 300});
  steps(1);
  steps(2);  // held: no new tap
  // The release and the next press share one frame, and that press still has to count as a new
  // tap.
  pointer(sy::InputEvent::Type::PointerUp, {400, 300});
  pointer(sy::InputEvent::Type::PointerDown, {20, 20});
  steps(1);
  EXPECT_EQ(picked, (std::vector<std::string>{"Level3", "Backdrop"}));
  EXPECT_EQ(TapPicker::objectAt({400, 300}, 100), "Level3");
  // Level3's face is 10 - 0.5 = 9.5 away.
  EXPECT_EQ(TapPicker::objectAt({400, 300}, 9), "");  // out of reach
  // The backdrop's face is 29.5 ahead of the camera, and further still along this slanted ray.
  EXPECT_EQ(TapPicker::objectAt({20, 20}, 25), "");
}

// -------------------------------------------------------------- bounds

TEST_F(PhysicsQuery, BoundsFollowTheObjectsPoseAndScale) {
  auto* box = staticBox("Box", {1, 2, 3}, {2, 1, 2});
  box->transform().setEulerAngles({0, 45, 0});
  sy::Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 1, 1e-5f);
  // The bounds are aligned to the world axes, so a 2 by 2 base turned by 45 degrees reaches half
  // its diagonal, 1.414, in x and z. The height is unaffected.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(b.extents.z, std::sqrt(2.0f), 1e-4f);
  // The top is at 2 + 0.5 = 2.5, between the two points tested.
  EXPECT_TRUE(b.contains({1, 2.4f, 3}));
  EXPECT_FALSE(b.contains({1, 2.6f, 3}));

  GameObject* s = object("Ball", {0, 5, 0});
  s->transform().setLocalScale({1, 3, 2});
  auto* sphere = s->addComponent<sy::SphereCollider>();
  sphere->center = {0, 1, 0};
  sy::Bounds sb = sphere->bounds();
  // The collider's centre is scaled with the object: 5 + 1 * 3 = 8.
  EXPECT_NEAR(sb.center.y, 8, 1e-5f);
  // A sphere stays a sphere under uneven scale and takes the largest axis: 0.5 * 3 = 1.5, even in
  // x where the scale is 1.
  EXPECT_NEAR(sb.extents.x, 1.5f, 1e-5f);

  auto* cap = object("Pill", {0, 0, 0})->addComponent<sy::CapsuleCollider>();
  cap->direction = 2;
  cap->height = 4;
  sy::Bounds cb = cap->bounds();
  // Direction 2 lays the capsule along z, and the height includes its round ends: 4 / 2 = 2.
  // Across, only the radius of 0.5 counts.
  EXPECT_NEAR(cb.extents.z, 2, 1e-5f);
  EXPECT_NEAR(cb.extents.x, 0.5f, 1e-5f);

  cap->setEnabled(false);
  // A disabled collider reports bounds of zero size instead of its last ones.
  EXPECT_EQ(cap->bounds().size(), Vec3());
}

TEST_F(PhysicsQuery, ClosestPointsLieOnTheCollider) {
  auto* box = staticBox("Box", {0, 0, 0}, {2, 2, 2});
  // Each coordinate is clamped to the box's half size of 1, so only x changes. A point already
  // inside comes back as it is.
  EXPECT_EQ(box->closestPoint({5, 0.5f, -0.5f}), Vec3(1, 0.5f, -0.5f));
  EXPECT_EQ(box->closestPoint({0.2f, 0.1f, 0}), Vec3(0.2f, 0.1f, 0));  // inside
  auto* ball = object("Ball", {0, 10, 0})->addComponent<sy::SphereCollider>();
  Vec3 p = ball->closestPoint({0, 10, 4});
  // The point is straight out along z, so the answer is one radius, 0.5, from the centre.
  EXPECT_NEAR(p.z, 0.5f, 1e-5f);
  auto* cap = object("Pill", {0, -10, 0})->addComponent<sy::CapsuleCollider>();
  Vec3 q = cap->closestPoint({3, -9.8f, 0});
  EXPECT_NEAR(q.x, 0.5f, 1e-5f);
  // The point is level with the capsule's straight part, so the nearest one is directly sideways
  // at the same height.
  EXPECT_NEAR(q.y, -9.8f, 1e-5f);
}

}  // namespace
}  // namespace phyt

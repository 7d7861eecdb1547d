// Cost of our physics layer over Bullet's own: a course-like world (a static
// course of 300 boxes, 100 dynamic bodies dropped onto it, one vehicle on four
// wheels driving down a clear lane) stepped through the engine's physics step,
// and the same bodies in a bare Bullet world set up alike, alternately in one
// run. Reports the per-step cost of each and their ratio, over the whole run,
// while the bodies fall and pile up ("active"), and once the crates rest with
// both trucks on their wheels ("settled"). Both trucks are held to their lane
// (no sideways travel, no yaw or roll), so neither drifts off the course, and
// both solve their wheels alike (rays, springs and grip, eight passes); the
// run is refused when the two worlds did not do the same work (touching
// pairs, contact points, bodies awake). A camera with no body moves every
// frame, as in a game; physics must not pay for it. A second benchmark scales
// the number of resting bodies from 50 to 3200 (falling, resting, and all
// asleep). Each step's cost is its fastest over the repeated runs, on both
// sides alike. Goal: every ratio below 1.15.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace {

using sy::Vec3;

// Bullet's global hooks as Bullet ships them; ours are swapped out while the
// bare world steps, so that it pays nothing for them.
struct BulletGlobals {
  ContactStartedCallback started = gContactStartedCallback;
  ContactEndedCallback ended = gContactEndedCallback;
  ContactAddedCallback added = gContactAddedCallback;
  CalculateCombinedCallback friction = gCalculateCombinedFrictionCallback;
  CalculateCombinedCallback restitution = gCalculateCombinedRestitutionCallback;
  btShapePairCallback child = gCompoundChildShapePairCallback;
  btShapePairCallback childChild = gCompoundCompoundChildShapePairCallback;
  void apply() const {
    gContactStartedCallback = started;
    gContactEndedCallback = ended;
    gContactAddedCallback = added;
    gCalculateCombinedFrictionCallback = friction;
    gCalculateCombinedRestitutionCallback = restitution;
    gCompoundChildShapePairCallback = child;
    gCompoundCompoundChildShapePairCallback = childChild;
  }
};
const BulletGlobals kPlainBullet;  // taken before our layer installs its own

// The course, shared by both worlds.
struct Piece {
  Vec3 pos, size, euler;
  bool sphere = false;
  float mass = 0;
};

std::vector<Piece> course() {
  std::vector<Piece> out;
  // 300 static boxes: a track of tiles, with ramps and walls among them.
  for (int i = 0; i < 300; ++i) {
    int row = i / 10, col = i % 10;
    Piece p;
    p.pos = {col * 4.0f - 18, -0.5f, row * 4.0f};
    p.size = {4, 1, 4};
    if (col == 0) {
      // The truck's lane stays clear.
    } else if (i % 7 == 3) {
      p.pos.y = 0.4f;
      p.size = {3.5f, 0.4f, 3.5f};
      p.euler = {-10, 0, 0};
    } else if (i % 11 == 5) {
      p.pos.y = 0.5f;
      p.size = {0.4f, 1, 4};
    }
    out.push_back(p);
  }
  // 100 dynamic bodies beside the truck's lane: crates of a few sizes
  // dropped onto the tiles, every fourth onto the one before it, and a few
  // balls in the walled lanes (balls never stop rolling on their own).
  for (int i = 0; i < 100; ++i) {
    Piece p;
    int slot = i - i / 4;  // every fourth shares the slot of the one before
    p.pos = {float(slot % 8) * 3.0f - 9, 1.0f + (i % 4 == 3 ? 1.2f : 0.0f), 2.0f + float(slot / 8) * 5.0f};
    p.sphere = i % 25 == 7;
    p.size = p.sphere ? Vec3(0.4f, 0.4f, 0.4f) : Vec3(0.8f + 0.1f * float(i % 3), 0.6f, 1.0f);
    p.mass = 1.0f + float(i % 4);
    out.push_back(p);
  }
  return out;
}

const Vec3 kChassis{-18, 1.2f, 2};
// Both trucks drive with the same push: 150 N m on wheels of 0.5 m.
constexpr float kMotorTorque = 150;
constexpr float kWheelRadius = 0.5f;
const Vec3 kWheelSpots[4] = {{-1.1f, -0.4f, 1.4f}, {1.1f, -0.4f, 1.4f}, {-1.1f, -0.4f, -1.4f}, {1.1f, -0.4f, -1.4f}};

// ------------------------------------------------------------ our layer

struct Ours {
  std::vector<sy::WheelCollider*> wheels;
  sy::GameObject* camera = nullptr;
  sy::GameObject* chassis = nullptr;
  bool grounded() const {
    for (auto* w : wheels)
      if (!w->isGrounded()) return false;
    return true;
  }
  float travelled() const { return chassis->transform().position().z - kChassis.z; }
  sy::Physics::Work work() const { return sy::Physics::work(); }
  Ours() {
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    sy::Physics::install();
    int n = 0;
    for (const Piece& p : course()) {
      sy::GameObject* o = e.createObject("Piece" + std::to_string(n++));
      o->transform().setPosition(p.pos);
      o->transform().setEulerAngles(p.euler);
      if (p.sphere)
        o->addComponent<sy::SphereCollider>()->radius = p.size.x;
      else
        o->addComponent<sy::BoxCollider>()->size = p.size;
      if (p.mass > 0) o->addComponent<sy::Rigidbody>()->setMass(p.mass);
    }
    sy::GameObject* truck = e.createObject("Truck");
    truck->transform().setPosition(kChassis);
    truck->addComponent<sy::BoxCollider>()->size = {2, 0.8f, 4};
    auto* body = truck->addComponent<sy::Rigidbody>();
    body->setMass(1500);
    body->setConstraints(sy::FreezePositionX | sy::FreezeRotationY | sy::FreezeRotationZ);
    chassis = truck;
    for (const Vec3& s : kWheelSpots) {
      sy::GameObject* w = e.createObject("wheel", truck);
      w->transform().setLocalPosition(s);
      auto* wc = w->addComponent<sy::WheelCollider>();
      wc->radius = kWheelRadius;
      wc->motorTorque = kMotorTorque;
      wheels.push_back(wc);
    }
    // Something always moves in a game: a camera, with no body, following the truck.
    camera = e.createObject("Camera");
  }
  ~Ours() { sy::Engine::get().reset(); }
  // Untimed: the game's own work between steps.
  void frame() {
    sy::Transform& t = camera->transform();
    t.setPosition(wheels[0]->gameObject().parent()->transform().position() + Vec3(0, 3, -8));
    t.rotate({0, 0.1f, 0});
  }
  void step() { sy::Engine::get().hooks().physicsStep(0.02f); }
};

// ----------------------------------------------------------- bare Bullet

struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* chassis = nullptr;

  btRigidBody* add(btCollisionShape* shape, const Vec3& pos, const Vec3& euler, float mass) {
    sy::Quat q = sy::Quat::euler(euler);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(pos.x, pos.y, pos.z));
    // Bullet multiplies frictions: this gives the 0.6 of our default material.
    ci.m_friction = std::sqrt(0.6f);
    ci.m_restitution = 0;
    auto rb = std::make_unique<btRigidBody>(ci);
    if (mass > 0) {
      rb->setSleepingThresholds(0.1f, 0.1f);
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 ext = (hi - lo) * 0.5f;
      float r = std::min({ext.x(), ext.y(), ext.z()});
      rb->setCcdMotionThreshold(r);
      rb->setCcdSweptSphereRadius(r * 0.8f);
      rb->setDamping(0, 1.0f - std::pow(1.0f / (1.0f + 0.05f * 0.02f), 50.0f));
    }
    world.addRigidBody(rb.get());
    bodies.push_back(std::move(rb));
    return bodies.back().get();
  }

  Bare() : Bare(course(), true) {}
  explicit Bare(const std::vector<Piece>& pieces, bool withTruck = false) {
    kPlainBullet.apply();
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    for (const Piece& p : pieces) {
      if (p.sphere)
        shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
      else {
        auto box = std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f);
        box->setMargin(std::min(0.04f, 0.1f * std::min({p.size.x, p.size.y, p.size.z})));
        shapes.push_back(std::move(box));
      }
      add(shapes.back().get(), p.pos, p.euler, p.mass);
    }
    if (!withTruck) return;
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 0.4f, 2)));
    chassis = add(shapes.back().get(), kChassis, {}, 1500);
    // Held to its lane as our truck is: no sideways travel, no yaw or roll.
    chassis->setLinearFactor(btVector3(0, 1, 1));
    chassis->setAngularFactor(btVector3(1, 0, 0));
  }

  int groundedWheels = 0;
  bool grounded() const { return groundedWheels == 4; }
  float travelled() const { return chassis->getCenterOfMassPosition().z() - kChassis.z; }
  sy::Physics::Work work() {
    sy::Physics::Work w;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      int n = dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
      if (n > 0) ++w.pairs;
      w.contacts += n;
    }
    for (auto& rb : bodies)
      if (rb->getInvMass() > 0 && rb->isActive()) ++w.awakeBodies;
    return w;
  }

  // The same vehicle work as our wheels, in plain Bullet terms: four rays,
  // then an implicit spring-damper and load-limited tyre grip per wheel,
  // solved together in eight passes so the wheels share the load (a
  // vehicle on one body needs that however it is written). The drive is a
  // push at each grounded wheel, held to what its grip allows.
  struct Row {
    btVector3 rel, f, s;
    float invN = 0, invF = 0, invS = 0, bias = 0, gamma = 0;
    float spring = 0, J = 0, Js = 0;
  };
  static float invMassAt(const btRigidBody* rb, const btVector3& rel, const btVector3& n) {
    btVector3 rn = rel.cross(n);
    return rb->getInvMass() + rn.dot(rb->getInvInertiaTensorWorld() * rn);
  }
  void wheels() {
    constexpr float dt = 0.02f, k = 35000, c = 4500, travel = 0.3f, rest = 0.5f;
    chassis->activate(true);
    const btTransform& t = chassis->getWorldTransform();
    btVector3 up = t.getBasis().getColumn(1), fwd = t.getBasis().getColumn(2);
    Row rows[4];
    int n = 0;
    for (const Vec3& spot : kWheelSpots) {
      btVector3 centre = t * btVector3(spot.x, spot.y, spot.z);
      btVector3 from = centre + up * kWheelRadius, to = centre - up * (travel + kWheelRadius);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      // The exact ray test, as our wheels cast it (the default one is about
      // 1.4 mm off against boxes): Bullet's own work, the same on both sides.
      cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      world.rayTest(from, to, cb);
      if (!cb.hasHit()) continue;
      Row& r = rows[n++];
      float hit = (travel + 2 * kWheelRadius) * cb.m_closestHitFraction - kWheelRadius;
      float compressed = std::min(travel + kWheelRadius - hit, travel);
      btVector3 nrm = cb.m_hitNormalWorld;
      r.rel = cb.m_hitPointWorld - chassis->getCenterOfMassPosition();
      r.f = (fwd - nrm * nrm.dot(fwd)).normalized();
      r.s = nrm.cross(r.f).normalized();
      r.invN = invMassAt(chassis, r.rel, up);
      r.invF = invMassAt(chassis, r.rel, r.f);
      r.invS = invMassAt(chassis, r.rel, r.s);
      float soft = k * dt + c;
      r.bias = -k * (compressed - rest * travel) / soft;
      r.gamma = 1.0f / (dt * soft);
    }
    groundedWheels = n;
    float sag = -world.getGravity().dot(up) * dt;
    float push = kMotorTorque / kWheelRadius * dt;
    for (int pass = 0; pass < 8; ++pass)
      for (int i = 0; i < n; ++i) {
        Row& r = rows[i];
        float vn = chassis->getVelocityInLocalPoint(r.rel).dot(up) - sag;
        float next = std::max(0.0f, r.spring - (vn + r.bias + r.gamma * r.spring) / (r.invN + r.gamma));
        chassis->applyImpulse(up * (next - r.spring), r.rel);
        r.spring = next;
        btVector3 v = chassis->getVelocityInLocalPoint(r.rel);
        float cap = r.spring;  // grip 1.0 times the load
        float J = std::clamp(push, -cap, cap);
        float Js = std::clamp(r.Js - v.dot(r.s) / r.invS, -cap, cap);
        chassis->applyImpulse(r.f * (J - r.J) + r.s * (Js - r.Js), r.rel);
        r.J = J;
        r.Js = Js;
      }
  }

  void step() {
    wheels();
    world.stepSimulation(0.02f, 0);
  }
};

// --------------------------------------------------------------- bench

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Within a few percent, or a couple of items where the counts are small.
bool alike(int a, int b) { return std::abs(a - b) <= std::max(2, (std::max(a, b) * 5) / 100); }

// Per-step times of both worlds over repeated runs of the same (deterministic)
// simulation. A step's cost is its fastest run: on a shared machine a step
// is only ever made slower, by being preempted, so the minimum is the
// figure least touched by the load. Both sides get the same treatment.
struct Timings {
  std::vector<double> ours, bare;  // fastest so far, per step
  std::vector<char> counted;       // the step belongs to the phase
  void add(size_t step, double a, double b, bool inPhase) {
    if (step >= ours.size()) {
      ours.resize(step + 1, 1e30);
      bare.resize(step + 1, 1e30);
      counted.resize(step + 1, 1);
    }
    ours[step] = std::min(ours[step], a);
    bare[step] = std::min(bare[step], b);
    if (!inPhase) counted[step] = 0;  // in every run, or not at all
  }
};

void report(benchmark::State& state, const char* name, const Timings& t) {
  double a = 0, b = 0;
  long steps = 0;
  for (size_t i = 0; i < t.ours.size(); ++i)
    if (t.counted[i]) {
      a += t.ours[i];
      b += t.bare[i];
      ++steps;
    }
  if (steps == 0) return;
  std::string n(name);
  state.counters[n + "_ours_us"] = 1e6 * a / double(steps);
  state.counters[n + "_bare_us"] = 1e6 * b / double(steps);
  state.counters[n + "_ratio"] = a / b;
  state.counters[n + "_steps"] = double(steps);
}

void BM_PhysicsStepOursVersusBareBullet(benchmark::State& state) {
  const int kSteps = 600, kActive = 200;
  Timings whole, active, settled;
  sy::Physics::Work lastOurs, lastBare;
  float travelOurs = 0, travelBare = 0;
  std::string mismatch;
  for (auto _ : state) {
    Ours a;
    Bare b;
    BulletGlobals mine;  // what our layer installed
    for (int i = 0; i < kSteps; ++i) {
      a.frame();
      auto t0 = std::chrono::steady_clock::now();
      a.step();
      auto t1 = std::chrono::steady_clock::now();
      kPlainBullet.apply();
      auto t2 = std::chrono::steady_clock::now();
      b.step();
      auto t3 = std::chrono::steady_clock::now();
      mine.apply();
      double da = seconds(t1 - t0), db = seconds(t3 - t2);
      whole.add(i, da, db, true);
      active.add(i, da, db, i < kActive);
      settled.add(i, da, db, i >= kSteps - kActive && a.grounded() && b.grounded());
    }
    lastOurs = a.work();
    lastBare = b.work();
    travelOurs = a.travelled();
    travelBare = b.travelled();
    if (!alike(lastOurs.pairs, lastBare.pairs) || !alike(lastOurs.contacts, lastBare.contacts) ||
        !alike(lastOurs.awakeBodies, lastBare.awakeBodies))
      mismatch = "the worlds did different work: pairs " + std::to_string(lastOurs.pairs) + "/" +
                 std::to_string(lastBare.pairs) + ", contacts " + std::to_string(lastOurs.contacts) + "/" +
                 std::to_string(lastBare.contacts) + ", awake " + std::to_string(lastOurs.awakeBodies) + "/" +
                 std::to_string(lastBare.awakeBodies);
    if (travelOurs < 10 || travelBare < 10) mismatch = "a truck did not drive down its lane";
  }
  report(state, "whole", whole);
  report(state, "active", active);
  report(state, "settled", settled);
  state.counters["pairs_ours"] = lastOurs.pairs;
  state.counters["pairs_bare"] = lastBare.pairs;
  state.counters["contacts_ours"] = lastOurs.contacts;
  state.counters["contacts_bare"] = lastBare.contacts;
  state.counters["awake_ours"] = lastOurs.awakeBodies;
  state.counters["awake_bare"] = lastBare.awakeBodies;
  state.counters["metres_ours"] = travelOurs;
  state.counters["metres_bare"] = travelBare;
  if (!mismatch.empty()) state.SkipWithError(mismatch.c_str());
}
BENCHMARK(BM_PhysicsStepOursVersusBareBullet)->Unit(benchmark::kMillisecond)->Iterations(10);

// ------------------------------------------------------- bodies at scale

// N crates dropped in a grid onto a floor of tiles, in both worlds: the
// overhead as the body count grows, while they fall and once they rest.
std::vector<Piece> crates(int n) {
  std::vector<Piece> out;
  int side = int(std::ceil(std::sqrt(double(n))));
  float extent = float(side) * 1.5f;
  int tiles = int(std::ceil(extent / 8.0f));
  for (int x = 0; x < tiles; ++x)
    for (int z = 0; z < tiles; ++z) out.push_back({{x * 8.0f + 4, -0.5f, z * 8.0f + 4}, {8, 1, 8}, {}});
  for (int i = 0; i < n; ++i) {
    Piece p;
    p.pos = {float(i % side) * 1.5f + 0.75f, 0.6f + float(i % 3) * 0.01f, float(i / side) * 1.5f + 0.75f};
    p.size = {1, 1, 1};
    p.mass = 1 + float(i % 3);
    out.push_back(p);
  }
  return out;
}

void BM_PhysicsScaling(benchmark::State& state) {
  const int n = int(state.range(0));
  const int kSteps = 300, kFalling = 100;
  Timings whole, falling, resting, asleep;
  sy::Physics::Work lastOurs, lastBare;
  for (auto _ : state) {
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    sy::Physics::install();
    int k = 0;
    for (const Piece& p : crates(n)) {
      sy::GameObject* o = e.createObject("c" + std::to_string(k++));
      o->transform().setPosition(p.pos);
      o->addComponent<sy::BoxCollider>()->size = p.size;
      if (p.mass > 0) o->addComponent<sy::Rigidbody>()->setMass(p.mass);
    }
    Bare b(crates(n));
    BulletGlobals mine;
    for (int i = 0; i < kSteps; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      e.hooks().physicsStep(0.02f);
      auto t1 = std::chrono::steady_clock::now();
      kPlainBullet.apply();
      auto t2 = std::chrono::steady_clock::now();
      b.world.stepSimulation(0.02f, 0);
      auto t3 = std::chrono::steady_clock::now();
      mine.apply();
      double da = seconds(t1 - t0), db = seconds(t3 - t2);
      whole.add(i, da, db, true);
      falling.add(i, da, db, i < kFalling);
      resting.add(i, da, db, i >= kFalling);
      // Every crate asleep on both sides: what sleepers cost.
      asleep.add(i, da, db, i >= kFalling && sy::Physics::work().awakeBodies == 0 && b.work().awakeBodies == 0);
    }
    lastOurs = sy::Physics::work();
    lastBare = b.work();
    e.reset();
  }
  report(state, "whole", whole);
  report(state, "falling", falling);
  report(state, "resting", resting);
  report(state, "asleep", asleep);
  state.counters["awake_ours"] = lastOurs.awakeBodies;
  state.counters["awake_bare"] = lastBare.awakeBodies;
  state.counters["contacts_ours"] = lastOurs.contacts;
  state.counters["contacts_bare"] = lastBare.contacts;
  if (!alike(lastOurs.awakeBodies, lastBare.awakeBodies) || !alike(lastOurs.contacts, lastBare.contacts))
    state.SkipWithError("the worlds did different work");
}
BENCHMARK(BM_PhysicsScaling)->Arg(50)->Arg(200)->Arg(800)->Arg(3200)->Unit(benchmark::kMillisecond)->Iterations(5);

// Our step alone, for profiling: the world after it has settled.
void BM_PhysicsStepSettled(benchmark::State& state) {
  Ours a;
  for (int i = 0; i < 400; ++i) {
    a.frame();
    a.step();
  }
  for (auto _ : state) {
    a.frame();  // a few transform writes, no physics
    a.step();
  }
}
BENCHMARK(BM_PhysicsStepSettled)->Unit(benchmark::kMicrosecond);

// Our step alone over N resting crates, for profiling the cost of sleepers.
void BM_PhysicsStepResting(benchmark::State& state) {
  sy::log::setConsole(false);
  sy::Engine& e = sy::Engine::get();
  e.reset();
  sy::Physics::install();
  int k = 0;
  for (const Piece& p : crates(int(state.range(0)))) {
    sy::GameObject* o = e.createObject("c" + std::to_string(k++));
    o->transform().setPosition(p.pos);
    o->addComponent<sy::BoxCollider>()->size = p.size;
    if (p.mass > 0) o->addComponent<sy::Rigidbody>()->setMass(p.mass);
  }
  for (int i = 0; i < 300; ++i) e.hooks().physicsStep(0.02f);
  for (auto _ : state) e.hooks().physicsStep(0.02f);
  state.counters["awake"] = sy::Physics::work().awakeBodies;
  e.reset();
}
BENCHMARK(BM_PhysicsStepResting)->Arg(3200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Gives the physics tests a clean engine, short builders for scene objects, and a log of the hooks
 * that objects receive. Every recorder appends to the same static lists, so the order of events
 * across objects is kept, and the fixture empties the lists before and after each test. A test
 * builds its objects, attaches recorders, runs steps and then filters the log by prefix.
 */
#include "platform/physics_support.h"

std::vector<std::string> PhysRecorder::events;
std::vector<sy::Collision> PhysRecorder::collisions;

void PhysRecorder::onTriggerEnter(sy::Collider& other) { events.push_back(name() + ":trigger:" + other.name()); }

void PhysRecorder::onCollisionEnter(const sy::Collision& c) {
  // An event without an object on the other side is logged as "?".
  events.push_back(name() + ":collision:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
  // Stored by value so that tests can read the contact after the hook has returned.
  collisions.push_back(c);
}

void PhysRecorder::onPointerDown() { events.push_back(name() + ":down"); }
void PhysRecorder::onPointerUp() { events.push_back(name() + ":up"); }

SY_REGISTER(PhysRecorder) {}

namespace phyt {

void PhysicsTest::SetUp() {
  sy::log::setConsole(false);
  sy::Engine::get().reset();
  sy::Engine::get().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/physics");
  sy::Screen::setSize(800, 600);
  sy::Physics::install();
  PhysRecorder::events.clear();
  PhysRecorder::collisions.clear();
}

void PhysicsTest::TearDown() {
  sy::Engine::get().reset();
  sy::Physics::install();
  PhysRecorder::events.clear();
  PhysRecorder::collisions.clear();
  sy::log::setConsole(true);
}

// The position is local to the parent if there is one, and in world space otherwise.
GameObject* PhysicsTest::object(const std::string& name, Vec3 pos, GameObject* parent) {
  GameObject* o = sy::Engine::get().createObject(name, parent);
  if (parent)
    o->transform().setLocalPosition(pos);
  else
    o->transform().setPosition(pos);
  return o;
}

sy::BoxCollider* PhysicsTest::staticBox(const std::string& name, Vec3 pos, Vec3 size) {
  auto* b = object(name, pos)->addComponent<sy::BoxCollider>();
  b->size = size;
  return b;
}

sy::BoxCollider* PhysicsTest::ground(const std::string& name) { return staticBox(name, {0, -0.5f, 0}, {200, 1, 200}); }

sy::Rigidbody* PhysicsTest::dynamicBox(const std::string& name, Vec3 pos, Vec3 size, float mass) {
  GameObject* o = object(name, pos);
  o->addComponent<sy::BoxCollider>()->size = size;
  auto* rb = o->addComponent<sy::Rigidbody>();
  rb->setMass(mass);
  return rb;
}

sy::Rigidbody* PhysicsTest::dynamicSphere(const std::string& name, Vec3 pos, float radius, float mass) {
  GameObject* o = object(name, pos);
  o->addComponent<sy::SphereCollider>()->radius = radius;
  auto* rb = o->addComponent<sy::Rigidbody>();
  rb->setMass(mass);
  return rb;
}

std::vector<std::string> PhysicsTest::eventsOf(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind with start 0 can match only at the beginning. A prefix ending in a name also matches
  // longer names that start with it.
  for (const auto& e : PhysRecorder::events)
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  return out;
}

}  // namespace phyt

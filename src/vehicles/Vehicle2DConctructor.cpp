/*
 * Builds vehicles and wheels out of templates and bare objects, leaving each one wired up and
 * named. Both ways of making a vehicle take a free name from NewName() and finish with a hidden
 * centre-of-mass marker under the Service object. AddWheel() then works on such a vehicle and
 * relies on its parts list for numbering.
 */
#include "vehicles/Vehicle2DConctructor.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "vehicles/Suspension2D.h"
#include "vehicles/Vehicle2D.h"
#include "vehicles/Vehicle2DParts.h"
#include "vehicles/Wheel2D.h"

SY_REGISTER(Vehicle2DConctructor) {}

std::string Vehicle2DConctructor::NewName() {
  sy::Engine& e = sy::Engine::get();
  // An object waiting for destruction does not hold its name, so that name can be reused at once.
  auto taken = [&e](const std::string& n) {
    bool found = false;
    e.forEachObject([&](sy::GameObject& o) {
      if (!found && o.name() == n && !o.isDestroyPending()) found = true;
    });
    return found;
  };
  const std::string base = "New Vehicle";
  if (!taken(base)) return base;
  for (int i = 1;; ++i) {
    std::string n = base + " " + std::to_string(i);
    if (!taken(n)) return n;
  }
}

sy::GameObject* Vehicle2DConctructor::CreateSuspensionLimitRenderer() {
  return sy::Engine::get().instantiate(kLimitTemplate);
}

void Vehicle2DConctructor::addCenterOfMass(Vehicle2D& vehicle) {
  sy::GameObject* com = sy::Engine::get().instantiate(kComTemplate);
  if (!com) return;
  com->transform().setParent(&vehicle.serviceTransfrom()->transform());
  com->transform().setLocalPosition({});
  com->setName("CenterOfMass");
  // The marker starts hidden; Vehicle2D::setServiceOjectRenderer() can show it.
  if (auto* r = com->getComponentInChildren<sy::MeshRenderer>(true)) r->setEnabled(false);
  vehicle.COM = com;
}

Vehicle2D* Vehicle2DConctructor::CreateVehicle2D() {
  sy::GameObject* o = sy::Engine::get().createObject(NewName());
  auto* rb = o->addComponent<sy::Rigidbody>();
  auto* v = o->addComponent<Vehicle2D>();
  o->addComponent<Vehicle2DParts>();
  addCenterOfMass(*v);
  rb->setConstraints(sy::FreezePositionZ | sy::FreezeRotationX | sy::FreezeRotationY);
  return v;
}

Vehicle2D* Vehicle2DConctructor::CreateVehicle2D(const std::string& resourcePath) {
  // The name is picked before the template exists in the scene; otherwise a template itself called
  // "New Vehicle" would count as taken and push the result to "New Vehicle 1".
  std::string name = NewName();
  sy::GameObject* o = sy::Engine::get().instantiate(resourcePath);
  Vehicle2D* v = o ? o->getComponent<Vehicle2D>() : nullptr;
  if (!v) {
    sy::log::error("Vehicle2DConctructor: '" + resourcePath + "' is not a side-view vehicle");
    // The object was already created, so a template without a Vehicle2D has to be removed again.
    if (o) sy::Engine::get().destroy(o);
    return nullptr;
  }
  o->setName(name);
  addCenterOfMass(*v);
  return v;
}

sy::GameObject* Vehicle2DConctructor::AddWheel(Vehicle2D* vehicle) {
  if (!vehicle) return nullptr;
  Vehicle2DParts* parts = vehicle->parts();
  std::string wheelName = "Wheel";
  if (parts && parts->GetWheelByName(wheelName))
    for (int i = 1;; ++i) {
      wheelName = "Wheel " + std::to_string(i);
      if (!parts->GetWheelByName(wheelName)) break;
    }
  sy::GameObject* s = sy::Engine::get().instantiate(kSuspensionTemplate);
  if (!s) return nullptr;
  s->transform().setParent(&vehicle->transform());
  s->transform().setLocalPosition({});
  s->transform().setLocalScale(sy::Vec3::one());
  s->transform().setRotation(sy::Quat());
  auto* suspension = s->getComponent<Suspension2D>();
  if (suspension) suspension->SetConnectedBody(vehicle->physics());
  if (Wheel2D* w = suspension ? suspension->connectedWheel() : nullptr) w->SetName(wheelName);
  // The new wheel enters the list only here. Without this it would get no torque or brake from the
  // vehicle, and the next AddWheel() would pick the same name again.
  if (parts) parts->Refresh();
  return s;
}

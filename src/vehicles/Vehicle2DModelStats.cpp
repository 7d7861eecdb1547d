/*
 * Answers questions about a vehicle's model by walking its object tree on each call, with no
 * cached results. renderers() and modelFilters() drop the service markers through isMarker(), and
 * the mesh, count, material and texture queries build on those two. Once the vehicle is gone the
 * lists come back empty and the counts are zero.
 */
#include "vehicles/Vehicle2DModelStats.h"

#include <algorithm>

#include "vehicles/Vehicle2D.h"

Vehicle2DModelStats::Vehicle2DModelStats(Vehicle2D* vehicle) : _vehicle(vehicle) {}

bool Vehicle2DModelStats::isMarker(const sy::GameObject& o) const {
  Vehicle2D* v = _vehicle.get();
  if (!v || !o.parent()) return false;
  const sy::GameObject* service = v->_serviceTransfrom.get();
  // The vehicle's cached link may still be empty. The child is then looked up by name rather than
  // through serviceTransfrom(), which would create a Service object as a side effect of reading.
  if (!service)
    for (const auto& ch : v->gameObject().children())
      if (ch->name() == "Service") service = ch.get();
  return service && o.parent() == service;
}

std::vector<sy::Collider*> Vehicle2DModelStats::colliders() const {
  if (!_vehicle) return {};
  return _vehicle->gameObject().getComponentsInChildren<sy::Collider>();
}

std::vector<sy::MeshRenderer*> Vehicle2DModelStats::renderers() const {
  std::vector<sy::MeshRenderer*> out;
  if (!_vehicle) return out;
  for (sy::MeshRenderer* r : _vehicle->gameObject().getComponentsInChildren<sy::MeshRenderer>())
    if (!isMarker(r->gameObject())) out.push_back(r);
  return out;
}

// Filters without a mesh are dropped here, which is why meshes(), verts() and tris() can use
// mesh() without a null check.
std::vector<sy::MeshFilter*> Vehicle2DModelStats::modelFilters() const {
  std::vector<sy::MeshFilter*> out;
  if (!_vehicle) return out;
  for (sy::MeshFilter* f : _vehicle->gameObject().getComponentsInChildren<sy::MeshFilter>())
    if (!isMarker(f->gameObject()) && f->mesh()) out.push_back(f);
  return out;
}

std::vector<std::shared_ptr<const sy::Mesh>> Vehicle2DModelStats::meshes() const {
  std::vector<std::shared_ptr<const sy::Mesh>> out;
  // Meshes are compared by pointer, so two separate meshes with equal contents count as two.
  for (sy::MeshFilter* f : modelFilters())
    if (std::find(out.begin(), out.end(), f->mesh()) == out.end()) out.push_back(f->mesh());
  return out;
}

// Four filters sharing one 24-vertex mesh give 96, while meshes() lists that mesh once.
long Vehicle2DModelStats::verts() const {
  long n = 0;
  for (sy::MeshFilter* f : modelFilters()) n += static_cast<long>(f->mesh()->positions.size());
  return n;
}

long Vehicle2DModelStats::tris() const {
  long n = 0;
  for (sy::MeshFilter* f : modelFilters()) n += static_cast<long>(f->mesh()->indices.size());
  return n;
}

std::vector<std::string> Vehicle2DModelStats::materials() const {
  std::vector<std::string> out;
  for (sy::MeshRenderer* r : renderers())
    if (std::find(out.begin(), out.end(), r->material) == out.end()) out.push_back(r->material);
  return out;
}

std::vector<sy::Animation*> Vehicle2DModelStats::animations() const {
  if (!_vehicle) return {};
  return _vehicle->gameObject().getComponentsInChildren<sy::Animation>();
}

std::vector<sy::TextureRef> Vehicle2DModelStats::textures() const {
  std::vector<sy::TextureRef> out;
  for (sy::MeshRenderer* r : renderers())
    if (r->texture && std::find(out.begin(), out.end(), r->texture) == out.end()) out.push_back(r->texture);
  return out;
}

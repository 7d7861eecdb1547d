#pragma once
// Triangle meshes built from primitives in code, shared by drawing and by
// mesh colliders. A MeshFilter holds the mesh of its object.

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TypeInfo.h"

namespace sy {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Bumped whenever the data changes, so GPU copies know to refresh.
  uint64_t version = 0;
  // Axis-aligned bounds in the mesh's own space.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
};

// Primitive shapes, unit-sized and centred on the origin unless noted.
namespace meshes {
std::shared_ptr<const Mesh> box();                       // 1 x 1 x 1
std::shared_ptr<const Mesh> plane(int subdivisions = 1);  // 1 x 1 in x-z, facing +y
// Ramp: base 1 x 1 on y = 0, rising from z = -0.5 (height 0) to z = +0.5 (height 1).
std::shared_ptr<const Mesh> wedge();
std::shared_ptr<const Mesh> cylinder(int segments = 24);  // radius 0.5, height 1 along y
std::shared_ptr<const Mesh> sphere(int segments = 24);    // radius 0.5
std::shared_ptr<const Mesh> capsule(int segments = 16);   // radius 0.5, height 2 along y
// By name: "box", "plane", "wedge", "cylinder", "sphere", "capsule"; null if unknown.
std::shared_ptr<const Mesh> byName(const std::string& name);
}  // namespace meshes

class MeshFilter : public Component {
  SY_COMPONENT(MeshFilter)
 public:
  // Primitive name as scene files give it.
  std::string shape = "box";
  std::shared_ptr<const Mesh> mesh() const;
  void setMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }

 private:
  mutable std::shared_ptr<const Mesh> mesh_;
  mutable std::string builtShape_;
};

}  // namespace sy

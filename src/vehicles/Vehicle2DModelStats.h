#pragma once
// What a side-view vehicle's model is made of, for assembly and inspection:
// its colliders, renderers, meshes, vertex and index counts, materials,
// animations and textures. Every property is computed anew on each read over
// the vehicle's active objects, leaving out the service markers (objects
// whose parent is the "Service" object), which are not part of the model.

#include <memory>
#include <string>
#include <vector>

#include "platform/Effects.h"
#include "platform/Image.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Render.h"

class Vehicle2D;

class Vehicle2DModelStats {
 public:
  explicit Vehicle2DModelStats(Vehicle2D* vehicle);

  std::vector<sy::Collider*> colliders() const;
  std::vector<sy::MeshRenderer*> renderers() const;
  // Distinct meshes, first seen first.
  std::vector<std::shared_ptr<const sy::Mesh>> meshes() const;
  // Vertices of every model mesh filter's mesh (a shared mesh counts per filter).
  long verts() const;
  // Triangle indices likewise: three per triangle.
  long tris() const;
  // Distinct material names of renderers(), first seen first.
  std::vector<std::string> materials() const;
  std::vector<sy::Animation*> animations() const;
  // Distinct textures of renderers(), first seen first.
  std::vector<sy::TextureRef> textures() const;

 private:
  bool isMarker(const sy::GameObject& o) const;
  std::vector<sy::MeshFilter*> modelFilters() const;
  sy::Ref<Vehicle2D> _vehicle;
};

/*
 * Builds primitive triangle meshes in code, measures their bounds, and resolves the shape name of
 * a MeshFilter to a mesh. A request goes through a cache keyed by shape name and subdivision
 * count; on a miss a build function feeds vertices and triangles to a Builder, which orders the
 * corners and hands back an immutable shared mesh. Equal requests therefore share one object,
 * which the cache holds until the program ends. MeshFilter::mesh() looks its shape up lazily, on
 * the first call and again once the shape string has changed.
 */
#include "platform/Mesh.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/Log.h"

// Winding: the world is left-handed (x right, y up, z forward), so a triangle
// that looks counter-clockwise from outside has cross(b - a, c - a) pointing
// inwards. The normals array always points outwards; use it, not the cross
// product, when the facing matters.

namespace sy {

// Scans the positions on each call. An empty mesh gives a default Vec3 rather than the huge start
// values below.
Vec3 Mesh::boundsMin() const {
  if (positions.empty()) return {};
  Vec3 m{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  for (const Vec3& p : positions) m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
  return m;
}

Vec3 Mesh::boundsMax() const {
  if (positions.empty()) return {};
  // lowest() is the most negative float. min() is the smallest positive one and would win over a
  // mesh lying wholly below zero.
  Vec3 m{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
         std::numeric_limits<float>::lowest()};
  for (const Vec3& p : positions) m = {std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z)};
  return m;
}

namespace {

struct Builder {
  Mesh m;

  // Adds a vertex without merging equal positions, because corners that meet at a hard edge need
  // different normals.
  uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  // Emits (a, b, c) so that it looks counter-clockwise from the side the
  // normal `outward` points to, whatever order the caller gave.
  void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    // A positive dot product means the corners run clockwise seen from outside, so two of them
    // trade places. Only the sign counts: `outward` may have any length and need only lie on the
    // right side.
    if (dot(cross(pb - pa, pc - pa), outward) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // A flat quad a-b-c-d (in order round its edge) with one normal.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    uint32_t ia = vertex(a, n, {0, 0}), ib = vertex(b, n, {1, 0}), ic = vertex(c, n, {1, 1}), id = vertex(d, n, {0, 1});
    triangle(ia, ib, ic, n);
    triangle(ia, ic, id, n);
  }
  // Moves the mesh out, so the Builder is spent afterwards. Version 1 sets a finished mesh apart
  // from a default one, which has 0.
  std::shared_ptr<const Mesh> done() {
    m.version = 1;
    return std::make_shared<const Mesh>(std::move(m));
  }
};

// Each face has its own four corners, which keeps the edges hard: 6 quads give 24 vertices and 36
// indices.
std::shared_ptr<const Mesh> buildBox() {
  Builder b;
  const float h = 0.5f;
  b.quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  b.quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  b.quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  b.quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  b.quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  return b.done();
}

std::shared_ptr<const Mesh> buildPlane(int n) {
  Builder b;
  n = std::clamp(n, 1, 256);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
      b.vertex({u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
    }
  // Vertices were added row by row with n + 1 in each row, and this must match that order. For n =
  // 2 the middle vertex (1, 1) is 1 * 3 + 1 = 4.
  auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), {0, 1, 0});
      b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), {0, 1, 0});
    }
  return b.done();
}

std::shared_ptr<const Mesh> buildWedge() {
  Builder b;
  const float h = 0.5f;
  // Bottom, the tall back face at z = +0.5, and the slope.
  b.quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, -1, 0});
  b.quad({-h, 0, h}, {h, 0, h}, {h, 1, h}, {-h, 1, h}, {0, 0, 1});
  // The slope runs along (0, 1, 1), and (0, 1, -1) is at right angles to it, facing up and towards
  // the low end.
  b.quad({-h, 0, -h}, {h, 0, -h}, {h, 1, h}, {-h, 1, h}, Vec3{0, 1, -1}.normalized());
  for (float sx : {-1.0f, 1.0f}) {
    Vec3 n{sx, 0, 0};
    uint32_t a = b.vertex({sx * h, 0, -h}, n, {0, 0});
    uint32_t c = b.vertex({sx * h, 0, h}, n, {1, 0});
    uint32_t d = b.vertex({sx * h, 1, h}, n, {1, 1});
    b.triangle(a, c, d, n);
  }
  return b.done();
}

std::shared_ptr<const Mesh> buildCylinder(int seg) {
  Builder b;
  // With at least 3 segments neighbouring normals are at most 120 degrees apart, so n0 + n1 below
  // cannot cancel to zero.
  seg = std::clamp(seg, 3, 256);
  const float r = 0.5f;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
    // The radial normals make the side shade as round although each segment is flat. Vertices are
    // not shared between segments, so u can end at 1 where the first segment starts at 0.
    Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    float u0 = static_cast<float>(i) / static_cast<float>(seg), u1 = static_cast<float>(i + 1) / static_cast<float>(seg);
    uint32_t p = b.vertex(n0 * r + Vec3{0, -0.5f, 0}, n0, {u0, 0});
    uint32_t q = b.vertex(n1 * r + Vec3{0, -0.5f, 0}, n1, {u1, 0});
    uint32_t s = b.vertex(n1 * r + Vec3{0, 0.5f, 0}, n1, {u1, 1});
    uint32_t t = b.vertex(n0 * r + Vec3{0, 0.5f, 0}, n0, {u0, 1});
    Vec3 mid = (n0 + n1).normalized();
    b.triangle(p, q, s, mid);
    b.triangle(p, s, t, mid);
  }
  for (float sy : {-1.0f, 1.0f}) {
    Vec3 n{0, sy, 0};
    uint32_t c = b.vertex({0, 0.5f * sy, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i < seg; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
      ring.push_back(b.vertex({std::cos(a) * r, 0.5f * sy, std::sin(a) * r}, n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    // The modulo closes the fan: with 24 segments the last triangle joins ring[23] to ring[0].
    for (int i = 0; i < seg; ++i) b.triangle(c, ring[i], ring[(i + 1) % seg], n);
  }
  return b.done();
}

// A latitude-longitude sphere of radius 0.5 whose upper and lower halves are
// pushed apart by `stretch` (0 for a sphere, 1 for the capsule).
std::shared_ptr<const Mesh> buildRound(int seg, float stretch) {
  Builder b;
  seg = std::clamp(seg, 4, 256);
  int rings = std::max(2, seg / 2);
  // For example, 10 segments give 5 rings, raised to 6, so that row 3 lies exactly on the equator.
  if (rings % 2) ++rings;  // an equator row lets the capsule split cleanly
  const float r = 0.5f;
  std::vector<std::vector<uint32_t>> rows;
  for (int j = 0; j <= rings; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(rings);
    float phi = kPi * v;  // 0 at the bottom pole
    float y = -std::cos(phi), ring = std::sin(phi);
    std::vector<uint32_t> row;
    // Each half keeps its own copy of the equator so the capsule gets a side band.
    auto makeRow = [&](float offset) {
      row.clear();
      // One vertex more than there are segments: the last repeats the position of the first but
      // has u = 1, which keeps the texture from running backwards across the seam.
      for (int i = 0; i <= seg; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        Vec3 n{std::cos(a) * ring, y, std::sin(a) * ring};
        row.push_back(b.vertex(n * r + Vec3{0, offset, 0}, n, {static_cast<float>(i) / static_cast<float>(seg), v}));
      }
      rows.push_back(row);
    };
    // The capsule gets the equator twice, at y = -0.5 and y = +0.5, and the quads between the two
    // rows form its straight side. With 16 segments that makes 8 rings and 10 rows.
    if (j * 2 == rings && stretch > 0) {
      makeRow(-0.5f * stretch);
      makeRow(0.5f * stretch);
    } else {
      makeRow(j * 2 < rings ? -0.5f * stretch : 0.5f * stretch);
    }
  }
  for (size_t j = 0; j + 1 < rows.size(); ++j)
    for (int i = 0; i < seg; ++i) {
      uint32_t a = rows[j][i], c = rows[j][i + 1], d = rows[j + 1][i + 1], e = rows[j + 1][i];
      Vec3 pa = b.m.positions[a], pc = b.m.positions[c], pd = b.m.positions[d], pe = b.m.positions[e];
      Vec3 centre = (pa + pc + pd + pe) * 0.25f;
      // A rough outward direction is enough, since triangle() uses only its sign.
      Vec3 out = Vec3{centre.x, 0, centre.z}.normalized() + (b.m.normals[a] + b.m.normals[d]) * 0.5f;
      // Skip the triangles that collapse at the poles.
      if ((pa - pc).sqrMagnitude() > 1e-12f) b.triangle(a, c, d, out);
      // At the bottom pole a and c coincide, so only this triangle is kept; at the top d and e
      // coincide and only the one above is.
      if ((pd - pe).sqrMagnitude() > 1e-12f) b.triangle(a, d, e, out);
    }
  return b.done();
}

struct Cache {
  std::map<std::pair<std::string, int>, std::shared_ptr<const Mesh>> meshes;
};

// Built on first use, so it is ready even if a mesh is asked for during static initialisation.
Cache& cache() {
  static Cache c;
  return c;
}

template <class F>
std::shared_ptr<const Mesh> cached(const char* name, int n, F build) {
  // The key is the count as requested, before the build function clamps it. A new slot starts
  // null, which is what triggers the build.
  auto& slot = cache().meshes[{name, n}];
  if (!slot) slot = build();
  return slot;
}

}  // namespace

namespace meshes {
std::shared_ptr<const Mesh> box() { return cached("box", 0, buildBox); }
std::shared_ptr<const Mesh> plane(int n) { return cached("plane", n, [n] { return buildPlane(n); }); }
std::shared_ptr<const Mesh> wedge() { return cached("wedge", 0, buildWedge); }
std::shared_ptr<const Mesh> cylinder(int n) { return cached("cylinder", n, [n] { return buildCylinder(n); }); }
std::shared_ptr<const Mesh> sphere(int n) { return cached("sphere", n, [n] { return buildRound(n, 0.0f); }); }
std::shared_ptr<const Mesh> capsule(int n) { return cached("capsule", n, [n] { return buildRound(n, 1.0f); }); }

// The match is exact and case-sensitive. Shapes with a count get the default from the header, such
// as 24 segments for a sphere.
std::shared_ptr<const Mesh> byName(const std::string& name) {
  if (name == "box") return box();
  if (name == "plane") return plane();
  if (name == "wedge") return wedge();
  if (name == "cylinder") return cylinder();
  if (name == "sphere") return sphere();
  if (name == "capsule") return capsule();
  return nullptr;
}
}  // namespace meshes

SY_REGISTER(MeshFilter) { t.field("shape", &MeshFilter::shape); }

// A mesh given through setMesh() stays for as long as `shape` equals the name last recorded here;
// changing `shape` after that replaces it with the named primitive.
std::shared_ptr<const Mesh> MeshFilter::mesh() const {
  if (builtShape_ != shape) {
    if (builtShape_.empty() && mesh_) {
      // A mesh handed over in code before the first build stays.
      builtShape_ = shape;
      return mesh_;
    }
    // Recorded before the lookup, so an unknown name is logged once and later calls just return
    // null.
    builtShape_ = shape;
    mesh_ = meshes::byName(shape);
    if (!mesh_) log::error("MeshFilter on '" + gameObject().name() + "': unknown shape '" + shape + "'");
  }
  return mesh_;
}

}  // namespace sy

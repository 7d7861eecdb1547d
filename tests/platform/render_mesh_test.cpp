/*
 * Checks the built-in shapes as geometry, then the component that hands them out. A table of
 * expected bounds and volumes drives one parameterized test over the shapes, while a separate test
 * matches up triangle edges to show that the closed ones have no holes. The remaining tests cover
 * lookup by name and how MeshFilter picks its mesh. Many of those compare pointers, which works
 * because a shape is built once and shared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Mesh.h"

namespace {

using sy::Mesh;
using sy::Vec3;

struct ShapeCase {
  const char* name;
  // A callable, so the mesh is made inside the test that uses it and not while the table is
  // filled.
  std::function<std::shared_ptr<const Mesh>()> make;
  Vec3 min, max;
  double volume;  // < 0: open surface (the plane), check area instead
};

constexpr double kPi = 3.14159265358979323846;

// Volume of a regular n-gon prism of radius 0.5 and height 1.
double prism(int n) { return 0.5 * n * 0.25 * std::sin(2 * kPi / n); }

// Enclosed volume by the divergence theorem. Triangles look counter-clockwise
// from outside in this left-handed world, so cross(b - a, c - a) points in.
double volume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Each term is the signed volume of the tetrahedron from the origin to one triangle. Parts
    // outside the shape cancel, so the origin need not lie inside. Subtracting makes the inward
    // winding come out positive.
    v -= sy::dot(a, sy::cross(b, c)) / 6.0;
  }
  return v;
}

// Built on the first call, so it is ready when the suite below asks for names. The cylinder is
// held to its 24-sided prism, 3 sin 15 = 0.776, not to the round 0.785. The capsule is a sphere
// plus a cylinder of height 1, about 1.309.
const std::vector<ShapeCase>& cases() {
  static const std::vector<ShapeCase> c = {
      {"box", [] { return sy::meshes::box(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0},
      {"wedge", [] { return sy::meshes::wedge(); }, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, 0.5},
      {"cylinder", [] { return sy::meshes::cylinder(24); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, prism(24)},
      {"sphere", [] { return sy::meshes::sphere(24); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 4.0 / 3.0 * kPi * 0.125},
      {"capsule", [] { return sy::meshes::capsule(16); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f},
       4.0 / 3.0 * kPi * 0.125 + kPi * 0.25},
      {"plane", [] { return sy::meshes::plane(4); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, -1},
  };
  return c;
}

class PrimitiveMesh : public ::testing::TestWithParam<size_t> {};

TEST_P(PrimitiveMesh, IsWellFormedAndSizedAsDocumented) {
  const ShapeCase& sc = cases()[GetParam()];
  auto m = sc.make();
  ASSERT_TRUE(m);
  ASSERT_EQ(m->positions.size(), m->normals.size());
  ASSERT_EQ(m->positions.size(), m->uvs.size());
  ASSERT_FALSE(m->indices.empty());
  ASSERT_EQ(m->indices.size() % 3, 0u);
  // Checked with ASSERT before any index is used, since the loops below read positions and normals
  // through them.
  for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size());
  for (const Vec3& n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);

  Vec3 lo = m->boundsMin(), hi = m->boundsMax();
  EXPECT_NEAR(lo.x, sc.min.x, 1e-5f);
  EXPECT_NEAR(lo.y, sc.min.y, 1e-5f);
  EXPECT_NEAR(lo.z, sc.min.z, 1e-5f);
  EXPECT_NEAR(hi.x, sc.max.x, 1e-5f);
  EXPECT_NEAR(hi.y, sc.max.y, 1e-5f);
  EXPECT_NEAR(hi.z, sc.max.z, 1e-5f);

  // Every triangle faces the way its vertex normals say, and none is degenerate.
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
    Vec3 geometric = sy::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
    // The length of this cross product is twice the triangle's area, so a near-zero value means a
    // collapsed triangle.
    ASSERT_GT(geometric.magnitude(), 1e-7f) << sc.name << " triangle " << i / 3;
    Vec3 n = m->normals[a] + m->normals[b] + m->normals[c];
    // The cross product points inward and the vertex normals outward, so a correct triangle gives
    // a negative result. Only the sign matters, which is why the summed normals are not
    // normalised.
    EXPECT_LT(sy::dot(geometric, n), 0.0f) << sc.name << " triangle " << i / 3 << " is wound the wrong way";
  }

  if (sc.volume > 0) {
    // Polygons lose a little volume against the round shape: about 2 % at
    // 24 segments, 5 % at 16. Always less, never more.
    bool flat = std::string(sc.name) == "box" || std::string(sc.name) == "wedge";
    // The flat shapes must match almost exactly. The round ones may miss by 6 %, which for the
    // sphere is about 0.031 of 0.524.
    EXPECT_NEAR(volume(*m), sc.volume, flat ? 1e-6 : sc.volume * 0.06) << sc.name;
    EXPECT_LE(volume(*m), sc.volume + 1e-6) << sc.name;
  } else {
    // An open surface encloses nothing, so the plane is measured by area: 1 by 1.
    double area = 0;
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      Vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]], c = m->positions[m->indices[i + 2]];
      area += sy::cross(b - a, c - a).magnitude() * 0.5;
    }
    EXPECT_NEAR(area, 1.0, 1e-5);
  }
}

// The end of the range is exclusive: 0 to 5 for the six rows. A row added to the table is tested
// only if this end is raised too.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMesh, ::testing::Range<size_t>(0, 6), [](const auto& info) {
  return std::string(cases()[info.param].name);
});

TEST(PrimitiveMeshes, ClosedShapesHaveEveryEdgeSharedByTwoTriangles) {
  // The plane is left out because its border edges belong to one triangle.
  for (const char* name : {"box", "wedge", "cylinder", "sphere", "capsule"}) {
    auto m = sy::meshes::byName(name);
    ASSERT_TRUE(m) << name;
    // Weld by position: faces own their vertices for flat shading.
    auto key = [&](uint32_t i) {
      Vec3 p = m->positions[i];
      // Rounding to a grid of 1e-4 gives corners that differ by float noise the same key: -0.5
      // becomes -5000.
      return std::tuple<long, long, long>(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (size_t i = 0; i < m->indices.size(); i += 3)
      for (int e = 0; e < 3; ++e) {
        // The modulo closes the loop, so the third edge runs from corner 2 back to corner 0.
        auto a = key(m->indices[i + e]), b = key(m->indices[i + (e + 1) % 3]);
        edges[{a, b}] += 1;
      }
    for (const auto& [edge, count] : edges) {
      // Each directed edge once, and its reverse once: closed and consistently wound.
      EXPECT_EQ(count, 1) << name;
      // Neighbours wound alike cross their shared edge in opposite directions: triangles a, b, c
      // and b, a, d give a to b and b to a. A count of 2 would mean a flipped or doubled triangle,
      // and a missing reverse means a hole.
      auto rev = edges.find({edge.second, edge.first});
      EXPECT_TRUE(rev != edges.end()) << name << " has an open edge";
    }
  }
}

TEST(PrimitiveMeshes, ByNameKnowsTheSceneNamesAndSharesOneCopy) {
  for (const char* name : {"box", "plane", "wedge", "cylinder", "sphere", "capsule"}) {
    auto a = sy::meshes::byName(name), b = sy::meshes::byName(name);
    ASSERT_TRUE(a) << name;
    // The same pointer, not just equal contents: repeated lookups must not build the mesh again.
    EXPECT_EQ(a.get(), b.get()) << name;
    EXPECT_GT(a->version, 0u);
  }
  EXPECT_FALSE(sy::meshes::byName("Box"));
  EXPECT_FALSE(sy::meshes::byName(""));
  EXPECT_FALSE(sy::meshes::byName("torus"));
}

class MeshFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { sy::Engine::get().reset(); }
  void TearDown() override { sy::Engine::get().reset(); }
};

TEST_F(MeshFilterTest, BuildsItsShapeAndFollowsAChange) {
  auto* o = sy::Engine::get().createObject("piece");
  auto* f = o->addComponent<sy::MeshFilter>();
  // A new filter starts as a box without being told.
  EXPECT_EQ(f->mesh().get(), sy::meshes::box().get());
  // A plain field write with no notice to the filter, so mesh() has to detect the change itself on
  // its next call.
  f->shape = "wedge";
  EXPECT_EQ(f->mesh().get(), sy::meshes::wedge().get());
}

TEST_F(MeshFilterTest, UnknownShapeIsALoggedErrorAndNoMesh) {
  sy::log::Capture cap;
  auto* o = sy::Engine::get().createObject("piece");
  auto* f = o->addComponent<sy::MeshFilter>();
  f->shape = "torus";
  EXPECT_FALSE(f->mesh());
  // The second call is what gives the count below its meaning: a repeated lookup of the same bad
  // name must stay silent.
  EXPECT_FALSE(f->mesh());
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "MeshFilter on 'piece': unknown shape 'torus'"));
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);  // once, not every frame
}

TEST_F(MeshFilterTest, AMeshGivenInCodeStaysUntilTheShapeChanges) {
  auto* o = sy::Engine::get().createObject("piece");
  auto* f = o->addComponent<sy::MeshFilter>();
  auto custom = std::make_shared<Mesh>();
  custom->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  f->setMesh(custom);
  EXPECT_EQ(f->mesh().get(), custom.get());
  // Read twice because a filter that rebuilt from its shape name on a later call would pass the
  // first check and drop the custom mesh here.
  EXPECT_EQ(f->mesh().get(), custom.get());
  f->shape = "sphere";
  EXPECT_EQ(f->mesh().get(), sy::meshes::sphere().get());
}

TEST_F(MeshFilterTest, SceneFieldIsRegistered) {
  const auto& t = sy::MeshFilter::staticType();
  const auto* field = t.findField("shape");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->kind, "text");
}

}  // namespace

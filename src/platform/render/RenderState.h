#pragma once
// The renderer's shared state, GPU caches and passes; internal to the
// renderer (Render.cpp, render/GpuCache.cpp, render/Passes.cpp).

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Effects.h"
#include "platform/Mesh.h"
#include "platform/Render.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/Text3D.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Profile.h"

namespace sy {
class Camera;
}

namespace sy::render {

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint l = gl::GetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
  void set(const char* n, float v) { gl::Uniform1f(loc(n), v); }
  void set(const char* n, int v) { gl::Uniform1i(loc(n), v); }
  void set(const char* n, Vec2 v) { gl::Uniform2f(loc(n), v.x, v.y); }
  void set(const char* n, const Vec3& v) { gl::Uniform3f(loc(n), v.x, v.y, v.z); }
  void set(const char* n, const Color& c) { gl::Uniform4f(loc(n), c.r, c.g, c.b, c.a); }
  void set(const char* n, const Mat4& m) { gl::UniformMatrix4fv(loc(n), 1, GL_FALSE, m.m); }
};

inline Vec3 linear(const Color& c, float k = 1.0f) { return {c.r * c.r * k, c.g * c.g * k, c.b * c.b * k}; }
inline Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

inline Mat4 transpose(const Mat4& a) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = a.at(j, i);
  return r;
}

inline float det3(const Mat4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  long lastUsed = 0;
  Vec3 centre;  // bounding sphere in the mesh's own space
  float radius = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  uint64_t version = 0;
  GLuint id = 0;
  bool mips = false;
  long lastUsed = 0;
};

struct SpriteVertex {
  float x, y, z, u, v, r, g, b, a;
};

struct Batch {
  GLuint texture;
  bool pixelated;
  size_t firstQuad, quads;
};

struct DrawItem {
  const MeshRenderer* renderer;
  const GpuMesh* mesh;
  Mat4 model;
  float distance;
  Vec3 centre;  // world bounding sphere
  float radius;
  bool inView;
  uint64_t order = 0;  // opaque draws: sorted by this, then by distance
};

// The six planes of a view-projection box, for dropping what lies outside.
struct Frustum {
  float p[6][4];
  explicit Frustum(const Mat4& m) {
    for (int i = 0; i < 3; ++i)
      for (int sign = 0; sign < 2; ++sign) {
        float* q = p[i * 2 + sign];
        float k = sign ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) q[c] = m.at(3, c) + k * m.at(i, c);
        float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        if (len > 0)
          for (float& v : std::span<float, 4>(q, 4)) v /= len;
      }
  }
  bool sees(const Vec3& c, float r) const {
    for (const auto& q : p)
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
    return true;
  }
};

struct ScreenItem {
  float z;
  size_t order;
  const ScreenImage* image;
  const ScreenText* text;
};

struct State {
  bool ready = false, gles = false;
  // Mesh programs by variant bits (kFlat | kTextured | kShadowed | kSoftShadow).
  Program meshVariants[16];
  long variantFrame[16] = {};
  Program depth, sky, sprite;
  GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
  GLsizei skyCount = 0;
  std::function<void(Program&)> frameUniforms;
  GLuint spriteVao = 0, spriteVbo = 0, spriteIbo = 0;
  size_t spriteIboQuads = 0, spriteVboBytes = 0;
  GLuint samplerRepeat = 0, samplerClamp = 0, samplerPixel = 0, samplerShadow = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = -1, shadowBuilt = 0;
  Profile profile;
  // Asked for (kAutomaticScale or a share) and used by the next frame.
  float requestedScale = 1.0f, scale = 1.0f;
  DynamicResolution dynamic;
  double lastFrameStart = -1;  // seconds, steady clock
  // The 3D world's target while it is drawn below full size.
  GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
  GLuint sceneDepthLent = 0;  // the frame target's depth, when the scene target uses it
  int sceneW = 0, sceneH = 0;
  bool sceneTargetBroken = false;
  bool warmed = false;  // the programs besides the mesh ones drawn once (warmUp)
  uint32_t warmedVariants = 0;  // bit (1 << variant bits) per mesh program warmed
  GLuint white = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::string drawnScene;    // the scene of the last frame
  long sceneStartFrame = 0;  // its first frame
  RenderStats stats;
  long frame = 0;
  // Reused every frame to keep the frame free of allocations.
  std::vector<DrawItem> opaque, faded;
  std::vector<ScreenItem> screen;
  std::vector<const Text3D*> texts3d;
  std::vector<const ParticleSystem*> particleSystems;
  std::vector<LiveParticle> particles;
  std::vector<SpriteVertex> verts;
  std::vector<Batch> batches;
  TextLayout layout;
};

State& st();

// --- GPU cache (GpuCache.cpp)
bool link(Program& p, const char* vs, const char* fs, bool gles, std::string& error, const std::string& defines = {});
GLuint whiteTexture();
const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& m);
GLuint gpuTexture(const TextureRef& t, bool wantMips);
// The GL name of a texture without uploading it yet (the glyph atlas grows
// while a frame's texts are laid out; it is uploaded once after).
GLuint textureName(const TextureRef& t);
// The texture unit pictures are uploaded on; no pass samples from it.
inline constexpr GLenum kUploadUnit = GL_TEXTURE7;
// Frees GL copies of meshes and textures nobody has drawn for a while.
void sweep();
// The GL copy of a picture held by nothing but the picture cache and not
// drawn since the scene changed (the start-up screen's, once the menu is up)
// goes; it is uploaded again, from its file, if it comes back. Pictures the
// GUI draws by name stay while their scene lasts, so a panel shown again
// is not read from its file again.
void dropUnheldTextures(long sceneStartFrame);
bool buildShadowTarget(int size);
// The scaled world's target, for a frame target `frame` of w x h (a smaller
// world is drawn into its lower-left corner): colour of the frame's size, so
// a changing scale never makes it again (while the driver still held the old
// one, a new one cost a second copy), and the frame target's own depth,
// which the frame does not use once its world is drawn scaled; a depth of
// its own when the frame target has none to lend. False when this GL cannot
// make it; the world is then drawn at full size.
bool ensureSceneTarget(GLuint frame, int w, int h);
void freeSceneTarget();
// Programs aside, what every frame draws with: sky grid, sprite buffers, samplers, white texture.
void createFixedResources();
void deleteResources();

// --- passes (Passes.cpp)
enum MeshVariant { kFlat = 1, kTextured = 2, kShadowed = 4, kSoftShadow = 8 };
// The program of one variant, built on first use, with this frame's shared
// uniforms set the first time it is used in a frame; null when it fails.
Program* meshProgram(int bits);
struct SunSetup;
// The variant a renderer is drawn with under this sun.
int variantBits(const MeshRenderer& r, const SunSetup& sun, bool& textured);

// --- warm-up (Warmup.cpp)
// The mesh programs of `variants` (bit 1 << variant each) and, the first
// time, every other program, each drawn once in every state the passes use
// it in; leaves no framebuffer bound.
void warmUp(uint32_t variants);
struct SceneView {
  Camera* camera = nullptr;
  Light* sun = nullptr;
  RenderSettings* settings = nullptr;
};

// `carry`: the move from stepped to drawn pose of the nearest moving body
// above `o` (null when none), applied to what is drawn under it.
void collect(GameObject& o, SceneView& v, size_t& order, const Mat4* carry = nullptr);

struct SunSetup {
  Vec3 toSun{0, 1, 0};
  Vec3 colour{1, 1, 1};  // linear, with intensity
  bool shadows = false;
  float strength = 0.75f;
  Mat4 lightViewProj;
  float texel = 0;
};

SunSetup setupSun(const SceneView& v, const Vec3& camPos, const Vec3& camFwd);
void shadowPass(const SunSetup& sun);
// Opaque meshes, sky and faded meshes as the camera sees them.
void worldPass(const Camera& cam, const SceneView& view, const RenderSettings& rs, const Mat4& viewProj,
               const SunSetup& sun);
void screenPass(int w, int h);
void particlePass(const Mat4& viewProj, const Transform& cam);
void texts3dPass(const Mat4& viewProj);

}  // namespace sy::render

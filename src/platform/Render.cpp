#include "platform/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <unordered_map>

#include "platform/Camera.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "platform/Text3D.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/Shaders.h"

namespace sy {

SY_REGISTER(MeshRenderer) {
  t.field("material", &MeshRenderer::material)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("textureScale", &MeshRenderer::textureScale)
      .field("flatShading", &MeshRenderer::flatShading)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows)
      .field("emission", &MeshRenderer::emission)
      .field("hidden", &MeshRenderer::hidden);
}

SY_REGISTER(Light) {
  t.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength)
      .field("shadowDistance", &Light::shadowDistance);
}

SY_REGISTER(RenderSettings) {
  t.field("sky", &RenderSettings::sky)
      .field("skyTop", &RenderSettings::skyTop)
      .field("skyHorizon", &RenderSettings::skyHorizon)
      .field("skyBottom", &RenderSettings::skyBottom)
      .field("fog", &RenderSettings::fog)
      .field("fogDensity", &RenderSettings::fogDensity)
      .field("fogColor", &RenderSettings::fogColor)
      .field("ambientSky", &RenderSettings::ambientSky)
      .field("ambientGround", &RenderSettings::ambientGround)
      .field("ambientIntensity", &RenderSettings::ambientIntensity);
}

namespace {

// ------------------------------------------------------------- GL helpers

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

bool compile(GLuint& out, GLenum kind, const char* body, bool gles, std::string& error, const std::string& defines) {
  std::string src = gles ? "#version 300 es\n" : "#version 330 core\n";
  src += defines;
  src += body;
  GLuint s = gl::CreateShader(kind);
  const char* text = src.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    gl::GetShaderInfoLog(s, sizeof buf, nullptr, buf);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
    gl::DeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

bool link(Program& p, const char* vs, const char* fs, bool gles, std::string& error, const std::string& defines = {}) {
  GLuint v = 0, f = 0;
  if (!compile(v, GL_VERTEX_SHADER, vs, gles, error, defines)) return false;
  if (!compile(f, GL_FRAGMENT_SHADER, fs, gles, error, defines)) {
    gl::DeleteShader(v);
    return false;
  }
  p.id = gl::CreateProgram();
  gl::AttachShader(p.id, v);
  gl::AttachShader(p.id, f);
  gl::LinkProgram(p.id);
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    gl::GetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
    error = std::string("link: ") + buf;
    gl::DeleteProgram(p.id);
    p.id = 0;
    return false;
  }
  return true;
}

Vec3 linear(const Color& c, float k = 1.0f) { return {c.r * c.r * k, c.g * c.g * k, c.b * c.b * k}; }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

Mat4 transpose(const Mat4& a) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = a.at(j, i);
  return r;
}

float det3(const Mat4& m) {
  return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
         m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
         m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// -------------------------------------------------------------- caches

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
  bool software = false;
  GLuint white = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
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
  render::TextLayout layout;
};

State& st() {
  static State s;
  return s;
}

GLuint whiteTexture() { return st().white; }

const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& m) {
  State& s = st();
  if (!m || m->indices.empty() || m->positions.empty()) return nullptr;
  GpuMesh& g = s.meshes[m.get()];
  g.lastUsed = s.frame;
  if (g.vao && g.version == m->version && !g.source.expired()) return &g;
  if (!g.vao) {
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
  }
  g.source = m;
  g.version = m->version;
  size_t n = m->positions.size();
  std::vector<float> data(n * 8);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = m->positions[i];
    Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3{0, 1, 0};
    Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
    float* d = &data[i * 8];
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = uv.x, d[7] = uv.y;
  }
  // Indices out of range would read past the buffer on some drivers.
  std::vector<uint32_t> idx;
  idx.reserve(m->indices.size());
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
    if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
      idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  gl::BindVertexArray(0);
  g.count = static_cast<GLsizei>(idx.size());
  Vec3 lo = m->boundsMin(), hi = m->boundsMax();
  g.centre = (lo + hi) * 0.5f;
  g.radius = (hi - lo).magnitude() * 0.5f;
  return &g;
}

GLuint gpuTexture(const TextureRef& t, bool wantMips) {
  State& s = st();
  if (!t || t->image().empty()) return s.white;
  GpuTexture& g = s.textures[t.get()];
  g.lastUsed = s.frame;
  bool stale = !g.id || g.version != t->version() || g.source.expired() || (wantMips && !g.mips);
  if (!stale) return g.id;
  if (!g.id) gl::GenTextures(1, &g.id);
  g.source = t;
  g.version = t->version();
  const Image& im = t->image();
  gl::BindTexture(GL_TEXTURE_2D, g.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, im.width, im.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, im.rgba.data());
  g.mips = wantMips || g.mips;
  if (g.mips) gl::GenerateMipmap(GL_TEXTURE_2D);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, g.mips ? 1000 : 0);
  return g.id;
}

// The GL name of a texture without uploading it yet (the glyph atlas grows
// while a frame's texts are laid out; it is uploaded once after).
GLuint textureName(const TextureRef& t) {
  State& s = st();
  GpuTexture& g = s.textures[t.get()];
  g.lastUsed = s.frame;
  if (!g.id) {
    gl::GenTextures(1, &g.id);
    g.version = 0;
    g.source = t;
  }
  return g.id;
}

// Frees GL copies of meshes and textures nobody has drawn for a while.
void sweep() {
  State& s = st();
  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    if (it->second.source.expired() || s.frame - it->second.lastUsed > 600) {
      gl::DeleteVertexArrays(1, &it->second.vao);
      gl::DeleteBuffers(1, &it->second.vbo);
      gl::DeleteBuffers(1, &it->second.ibo);
      it = s.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (it->second.source.expired() || s.frame - it->second.lastUsed > 600) {
      gl::DeleteTextures(1, &it->second.id);
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
}

bool buildShadowTarget(int size) {
  State& s = st();
  if (s.shadowTex) gl::DeleteTextures(1, &s.shadowTex);
  if (s.shadowFbo) gl::DeleteFramebuffers(1, &s.shadowFbo);
  s.shadowTex = s.shadowFbo = 0;
  s.shadowBuilt = 0;
  if (size <= 0) return true;
  gl::GenTextures(1, &s.shadowTex);
  gl::BindTexture(GL_TEXTURE_2D, s.shadowTex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl::GenFramebuffers(1, &s.shadowFbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
  GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log::warning("shadow map not available on this GL; drawing without shadows");
    gl::DeleteTextures(1, &s.shadowTex);
    gl::DeleteFramebuffers(1, &s.shadowFbo);
    s.shadowTex = s.shadowFbo = 0;
    return false;
  }
  s.shadowBuilt = size;
  return true;
}

// ------------------------------------------------------------- scene walk

struct SceneView {
  Camera* camera = nullptr;
  Light* sun = nullptr;
  RenderSettings* settings = nullptr;
};

void collect(GameObject& o, SceneView& v, size_t& order) {
  if (!o.activeInHierarchy()) return;
  State& s = st();
  for (const auto& cp : o.components()) {
    Component* c = cp.get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
      if (r->hidden) continue;
      auto* f = o.getComponent<MeshFilter>();
      const GpuMesh* g = f ? gpuMesh(f->mesh()) : nullptr;
      if (!g || g->count == 0) continue;
      Mat4 model = o.transform().localToWorldMatrix();
      Vec3 sc = o.transform().lossyScale();
      float grow = std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
      DrawItem d{r, g, model, 0, model.transformPoint(g->centre), g->radius * grow, true};
      (r->color.a >= 0.999f ? s.opaque : s.faded).push_back(d);
    } else if (auto* img = dynamic_cast<ScreenImage*>(c)) {
      s.screen.push_back({o.transform().position().z, order++, img, nullptr});
    } else if (auto* txt = dynamic_cast<ScreenText*>(c)) {
      if (!txt->text.empty()) s.screen.push_back({o.transform().position().z, order++, nullptr, txt});
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
      if (ps->isAlive()) s.particleSystems.push_back(ps);
    } else if (auto* t3 = dynamic_cast<Text3D*>(c)) {
      if (!t3->text.empty()) s.texts3d.push_back(t3);
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      if (!v.sun) v.sun = l;
    } else if (auto* rs = dynamic_cast<RenderSettings*>(c)) {
      if (!v.settings) v.settings = rs;
    }
  }
  for (const auto& ch : o.children()) collect(*ch, v, order);
}

// ------------------------------------------------------------- sprites

void ensureSpriteIndices(size_t quads) {
  State& s = st();
  if (quads <= s.spriteIboQuads) return;
  size_t n = std::max<size_t>(quads, 1024);
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = static_cast<uint32_t>(q * 4);
    uint32_t* d = &idx[q * 6];
    d[0] = b, d[1] = b + 1, d[2] = b + 2, d[3] = b, d[4] = b + 2, d[5] = b + 3;
  }
  gl::BindVertexArray(s.spriteVao);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.spriteIbo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  gl::BindVertexArray(0);
  s.spriteIboQuads = n;
}

// Quad corners in order bottom-left, bottom-right, top-right, top-left.
void pushQuad(GLuint tex, bool pixelated, const Vec3 corners[4], float u0, float v0, float u1, float v1, const Color& c) {
  State& s = st();
  if (s.batches.empty() || s.batches.back().texture != tex || s.batches.back().pixelated != pixelated)
    s.batches.push_back({tex, pixelated, s.verts.size() / 4, 0});
  s.batches.back().quads++;
  const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  for (int i = 0; i < 4; ++i)
    s.verts.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
}

void flushSprites(const Mat4& mvp) {
  State& s = st();
  if (s.verts.empty()) return;
  ensureSpriteIndices(s.verts.size() / 4);
  gl::UseProgram(s.sprite.id);
  s.sprite.set("uMvp", mvp);
  s.sprite.set("uTex", 0);
  gl::BindVertexArray(s.spriteVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  size_t bytes = s.verts.size() * sizeof(SpriteVertex);
  if (bytes > s.spriteVboBytes) {
    s.spriteVboBytes = std::max(bytes, s.spriteVboBytes * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.spriteVboBytes), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), s.verts.data());
  gl::ActiveTexture(GL_TEXTURE0);
  for (const Batch& b : s.batches) {
    gl::BindTexture(GL_TEXTURE_2D, b.texture);
    gl::BindSampler(0, b.pixelated ? s.samplerPixel : s.samplerClamp);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
    s.stats.drawCalls++;
  }
  gl::BindVertexArray(0);
  s.verts.clear();
  s.batches.clear();
}

void addText(const render::TextLayout& l, GLuint atlas, const Mat4* world, float left, float top, float unit, Color c) {
  for (const auto& q : l.quads) {
    Vec3 corners[4] = {{left + q.x0 * unit, top - q.y1 * unit, 0},
                       {left + q.x1 * unit, top - q.y1 * unit, 0},
                       {left + q.x1 * unit, top - q.y0 * unit, 0},
                       {left + q.x0 * unit, top - q.y0 * unit, 0}};
    if (world)
      for (auto& p : corners) p = world->transformPoint(p);
    pushQuad(atlas, false, corners, q.u0, q.v0, q.u1, q.v1, c);
    st().stats.textGlyphs++;
  }
}

// ------------------------------------------------------------- passes

struct SunSetup {
  Vec3 toSun{0, 1, 0};
  Vec3 colour{1, 1, 1};  // linear, with intensity
  bool shadows = false;
  float strength = 0.75f;
  Mat4 lightViewProj;
  float texel = 0;
};

SunSetup setupSun(const SceneView& v, const Vec3& camPos, const Vec3& camFwd) {
  SunSetup sun;
  Quat rot = v.sun ? v.sun->transform().rotation() : Quat::euler(50, -30, 0);
  Vec3 dir = (rot * Vec3::forward()).normalized();
  if (dir.sqrMagnitude() < 0.5f) dir = {0, -1, 0};
  sun.toSun = -dir;
  Color c = v.sun ? v.sun->color : Color::hex(0xfff4e0);
  sun.colour = linear(c, v.sun ? std::max(0.0f, v.sun->intensity) : 1.0f);
  State& s = st();
  sun.shadows = s.shadowBuilt > 0 && (!v.sun || v.sun->shadows);
  sun.strength = v.sun ? mathf::clamp01(v.sun->shadowStrength) : 0.75f;
  if (!sun.shadows) return sun;
  float dist = v.sun ? std::max(1.0f, v.sun->shadowDistance) : 60.0f;
  float radius = dist * 0.5f * 1.15f;
  Vec3 centre = camPos + camFwd * (dist * 0.5f);
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
  Quat lrot = Quat::lookRotation(dir, up);
  // Snap the centre to whole shadow texels so the edges do not crawl as the camera moves.
  float texelWorld = 2 * radius / static_cast<float>(s.shadowBuilt);
  Vec3 local = lrot.inverse() * centre;
  local.x = std::floor(local.x / texelWorld) * texelWorld;
  local.y = std::floor(local.y / texelWorld) * texelWorld;
  centre = lrot * local;
  float depthRange = radius * 2 + 200.0f;  // tall casters behind the box still throw shadows
  Vec3 eye = centre - dir * (radius + 200.0f);
  Mat4 view = Mat4::view(eye, lrot);
  Mat4 proj = Mat4::orthographic(-radius, radius, -radius, radius, 0.0f, depthRange);
  sun.lightViewProj = proj * view;
  sun.texel = 1.0f / static_cast<float>(s.shadowBuilt);
  return sun;
}

void shadowPass(const SunSetup& sun) {
  State& s = st();
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  gl::Viewport(0, 0, s.shadowBuilt, s.shadowBuilt);
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  gl::Disable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(2.0f, 4.0f);
  gl::UseProgram(s.depth.id);
  s.depth.set("uLightViewProj", sun.lightViewProj);
  Frustum light(sun.lightViewProj);
  for (const DrawItem& d : s.opaque) {
    if (!d.renderer->castShadows || !light.sees(d.centre, d.radius)) continue;
    s.depth.set("uModel", d.model);
    gl::BindVertexArray(d.mesh->vao);
    gl::DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    s.stats.shadowCasters++;
    s.stats.drawCalls++;
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_POLYGON_OFFSET_FILL);
}

enum MeshVariant { kFlat = 1, kTextured = 2, kShadowed = 4, kSoftShadow = 8 };

// The program of one variant, built on first use, with this frame's shared
// uniforms set the first time it is used in a frame.
Program* meshProgram(int bits) {
  State& s = st();
  Program& p = s.meshVariants[bits];
  if (!p.id) {
    std::string defines;
    if (bits & kFlat) defines += "#define FLAT 1\n";
    if (bits & kTextured) defines += "#define TEXTURE 1\n";
    if (bits & kShadowed) defines += "#define SHADOW 1\n";
    if (bits & kSoftShadow) defines += "#define SOFT_SHADOW 1\n";
    std::string err;
    if (!link(p, render::shaders::kMeshVertex, render::shaders::kMeshFragment, s.gles, err, defines)) {
      log::error("renderer: mesh shader (" + std::to_string(bits) + "): " + err);
      return nullptr;
    }
    s.variantFrame[bits] = 0;
  }
  gl::UseProgram(p.id);
  if (s.variantFrame[bits] != s.frame) {
    s.variantFrame[bits] = s.frame;
    if (s.frameUniforms) s.frameUniforms(p);
  }
  return &p;
}

void drawMeshes(const std::vector<DrawItem>& items, const SunSetup& sun) {
  State& s = st();
  int current = -1;
  Program* pp = nullptr;
  for (const DrawItem& d : items) {
    const MeshRenderer& r = *d.renderer;
    if (!d.inView) {
      s.stats.meshesCulled++;
      continue;
    }
    if (r.color.a <= 0.001f) continue;  // faded out completely
    bool textured = r.texture && !r.texture->image().empty();
    int bits = (r.flatShading ? kFlat : 0) | (textured ? kTextured : 0);
    if (sun.shadows && r.receiveShadows) bits |= kShadowed | (s.software ? 0 : kSoftShadow);
    if (bits != current) {
      pp = meshProgram(bits);
      current = bits;
    }
    if (!pp) continue;
    Program& p = *pp;
    p.set("uModel", d.model);
    if (!r.flatShading) p.set("uNormalMat", transpose(d.model.inverse()));
    p.set("uColor", r.color);
    p.set("uEmission", mathf::clamp01(r.emission));
    if (textured) {
      p.set("uUvScale", r.textureScale);
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, gpuTexture(r.texture, true));
      gl::BindSampler(0, r.texture->pixelated ? s.samplerPixel : s.samplerRepeat);
    }
    // A mirroring scale turns the triangles round.
    gl::FrontFace(det3(d.model) < 0 ? GL_CW : GL_CCW);
    gl::BindVertexArray(d.mesh->vao);
    gl::DrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    s.stats.meshesDrawn++;
    s.stats.drawCalls++;
    s.stats.trianglesDrawn += d.mesh->count / 3;
  }
  gl::FrontFace(GL_CCW);
  gl::BindVertexArray(0);
}

void screenPass(int w, int h) {
  State& s = st();
  std::stable_sort(s.screen.begin(), s.screen.end(), [](const ScreenItem& a, const ScreenItem& b) { return a.z < b.z; });
  GLuint atlas = 0;
  for (const ScreenItem& it : s.screen) {
    if (it.image) {
      const ScreenImage& img = *it.image;
      Rect r = img.screenRect();
      if (!(r.width > 0) || !(r.height > 0) || img.color.a <= 0) continue;
      Vec3 c[4] = {{r.x, r.y, 0}, {r.xMax(), r.y, 0}, {r.xMax(), r.yMax(), 0}, {r.x, r.yMax(), 0}};
      GLuint tex = img.texture ? gpuTexture(img.texture, false) : whiteTexture();
      pushQuad(tex, img.texture && img.texture->pixelated, c, 0, 0, 1, 1, img.color);
      s.stats.screenItems++;
    } else {
      const ScreenText& t = *it.text;
      if (t.color.a <= 0) continue;
      render::FontAtlas::get().layout(t.font, t.effectiveFontSize(), t.text, anchorX(t.anchor), t.lineSpacing, s.layout);
      if (s.layout.quads.empty()) continue;
      atlas = textureName(render::FontAtlas::get().texture());
      Vec3 p = t.transform().position();
      float ax = p.x * static_cast<float>(w) + t.pixelOffset.x, ay = p.y * static_cast<float>(h) + t.pixelOffset.y;
      float left = std::round(ax - anchorX(t.anchor) * s.layout.width);
      float top = std::round(ay + anchorY(t.anchor) * s.layout.height);
      addText(s.layout, atlas, nullptr, left, top, 1.0f, t.color);
      s.stats.screenItems++;
    }
  }
  // Every text of the frame is laid out: one upload covers all their glyphs.
  if (atlas) gpuTexture(render::FontAtlas::get().texture(), false);
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  flushSprites(Mat4::orthographic(0, static_cast<float>(w), 0, static_cast<float>(h), -1, 1));
}

// Camera-facing soft squares; blended ones first, then the glows added on top.
void particlePass(const Mat4& viewProj, const Transform& cam) {
  State& s = st();
  if (s.particleSystems.empty()) return;
  static const TextureRef disc = Textures::get("disc");
  GLuint tex = disc ? gpuTexture(disc, false) : whiteTexture();
  Vec3 right = cam.right() * 0.5f, up = cam.up() * 0.5f;
  Vec3 camPos = cam.position();
  std::vector<const ParticleSystem*>& systems = s.particleSystems;
  std::stable_sort(systems.begin(), systems.end(), [&](const ParticleSystem* a, const ParticleSystem* b) {
    if (a->additive() != b->additive()) return !a->additive();
    return (a->transform().position() - camPos).sqrMagnitude() > (b->transform().position() - camPos).sqrMagnitude();
  });
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  bool additive = false;
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const ParticleSystem* ps : systems) {
    if (ps->additive() != additive) {
      flushSprites(viewProj);
      additive = ps->additive();
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    s.particles.clear();
    ps->collect(s.particles);
    for (const LiveParticle& p : s.particles) {
      if (!(p.size > 0) || p.color.a <= 0) continue;
      Vec3 r = right * p.size, u = up * p.size;
      Vec3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
      pushQuad(tex, false, c, 0, 0, 1, 1, p.color);
      s.stats.particlesDrawn++;
    }
  }
  flushSprites(viewProj);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void texts3dPass(const Mat4& viewProj) {
  State& s = st();
  if (s.texts3d.empty()) return;
  GLuint atlas = 0;
  for (const Text3D* t : s.texts3d) {
    if (t->color.a <= 0) continue;
    int px = std::clamp(t->fontSize, 8, 128);
    render::FontAtlas::get().layout(t->font, px, t->text, anchorX(t->anchor), t->lineSpacing, s.layout);
    if (s.layout.quads.empty()) continue;
    atlas = textureName(render::FontAtlas::get().texture());
    float unit = t->characterSize / static_cast<float>(px);
    float left = -anchorX(t->anchor) * s.layout.width * unit;
    float top = anchorY(t->anchor) * s.layout.height * unit;
    Mat4 world = t->transform().localToWorldMatrix();
    addText(s.layout, atlas, &world, left, top, unit, t->color);
  }
  if (atlas) gpuTexture(render::FontAtlas::get().texture(), false);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  flushSprites(viewProj);
}

}  // namespace

// ------------------------------------------------------------------ API

bool Render::init(bool gles, std::string* error) {
  State& s = st();
  if (s.ready) return true;
  auto fail = [&](const std::string& e) {
    if (error) *error = e;
    log::error("renderer: " + e);
    return false;
  };
  const char* missing = nullptr;
  if (!gl::load(+[](const char* n) { return SDL_GL_GetProcAddress(n); }, &missing))
    return fail(std::string("GL entry point ") + (missing ? missing : "?") + " missing");
  s.gles = gles;
  // A software renderer gets the cheaper choices: a smaller shadow map and
  // one shadow compare a pixel.
  const GLubyte* who = gl::GetString(GL_RENDERER);
  std::string renderer = who ? reinterpret_cast<const char*>(who) : "";
  s.software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
               renderer.find("SwiftShader") != std::string::npos;
  std::string err;
  if (!link(s.depth, render::shaders::kDepthVertex, render::shaders::kDepthFragment, gles, err) ||
      !link(s.sky, render::shaders::kSkyVertex, render::shaders::kSkyFragment, gles, err) ||
      !link(s.sprite, render::shaders::kSpriteVertex, render::shaders::kSpriteFragment, gles, err))
    return fail(err);

  // Sky: a 32 x 18 grid over the screen; the gradient is worked out at its points.
  {
    const int gx = 32, gy = 18;
    std::vector<float> grid;
    for (int j = 0; j <= gy; ++j)
      for (int i = 0; i <= gx; ++i)
        grid.insert(grid.end(), {-1.0f + 2.0f * static_cast<float>(i) / gx, -1.0f + 2.0f * static_cast<float>(j) / gy});
    std::vector<uint32_t> idx;
    for (int j = 0; j < gy; ++j)
      for (int i = 0; i < gx; ++i) {
        uint32_t a = static_cast<uint32_t>(j * (gx + 1) + i), b = a + 1, c = a + gx + 1, d = c + 1;
        idx.insert(idx.end(), {a, b, d, a, d, c});
      }
    gl::GenVertexArrays(1, &s.skyVao);
    gl::GenBuffers(1, &s.skyVbo);
    gl::GenBuffers(1, &s.skyIbo);
    gl::BindVertexArray(s.skyVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, s.skyVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.skyIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    s.skyCount = static_cast<GLsizei>(idx.size());
  }

  gl::GenVertexArrays(1, &s.spriteVao);
  gl::GenBuffers(1, &s.spriteVbo);
  gl::GenBuffers(1, &s.spriteIbo);
  gl::BindVertexArray(s.spriteVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
  gl::BindVertexArray(0);
  s.spriteIboQuads = 0;
  s.spriteVboBytes = 0;

  gl::GenSamplers(1, &s.samplerRepeat);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::GenSamplers(1, &s.samplerClamp);
  gl::SamplerParameteri(s.samplerClamp, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerClamp, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerClamp, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::SamplerParameteri(s.samplerClamp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::GenSamplers(1, &s.samplerPixel);
  gl::SamplerParameteri(s.samplerPixel, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerPixel, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerPixel, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::SamplerParameteri(s.samplerPixel, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::GenSamplers(1, &s.samplerShadow);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &s.white);
  gl::BindTexture(GL_TEXTURE_2D, s.white);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

  buildShadowTarget(Render::shadowMapSize());
  s.ready = true;
  return true;
}

bool Render::ready() { return st().ready; }

void Render::shutdown() {
  State& s = st();
  // Only our own hook goes; one that something else put in its place stays.
  auto& draw = Engine::get().hooks().draw;
  if (auto* fn = draw.target<void (*)()>(); fn && *fn == &Render::drawFrame) draw = nullptr;
  if (!s.ready) return;
  for (auto& [k, g] : s.meshes) {
    gl::DeleteVertexArrays(1, &g.vao);
    gl::DeleteBuffers(1, &g.vbo);
    gl::DeleteBuffers(1, &g.ibo);
  }
  for (auto& [k, g] : s.textures) gl::DeleteTextures(1, &g.id);
  for (Program& p : s.meshVariants)
    if (p.id) gl::DeleteProgram(p.id);
  for (Program* p : {&s.depth, &s.sky, &s.sprite})
    if (p->id) gl::DeleteProgram(p->id);
  GLuint vaos[2] = {s.skyVao, s.spriteVao};
  gl::DeleteVertexArrays(2, vaos);
  GLuint bufs[4] = {s.skyVbo, s.skyIbo, s.spriteVbo, s.spriteIbo};
  gl::DeleteBuffers(4, bufs);
  GLuint samplers[4] = {s.samplerRepeat, s.samplerClamp, s.samplerPixel, s.samplerShadow};
  gl::DeleteSamplers(4, samplers);
  gl::DeleteTextures(1, &s.white);
  buildShadowTarget(0);
  int keep = s.shadowSize;
  s = State{};
  s.shadowSize = keep;
}

void Render::install() { Engine::get().hooks().draw = &Render::drawFrame; }

const RenderStats& Render::lastStats() { return st().stats; }

int Render::shadowMapSize() {
  State& s = st();
  if (s.shadowSize >= 0) return s.shadowSize;
  return s.software ? 1024 : 2048;
}

void Render::setShadowMapSize(int size) {
  State& s = st();
  s.shadowSize = size < 0 ? -1 : std::min(size, 4096);
  if (s.ready && s.shadowBuilt != shadowMapSize()) buildShadowTarget(shadowMapSize());
}

unsigned Render::textureId(const std::string& name, int* width, int* height) {
  if (!st().ready) return 0;
  TextureRef t = Textures::get(name);
  if (!t || t->image().empty()) return 0;
  if (width) *width = t->width();
  if (height) *height = t->height();
  return gpuTexture(t, false);
}

void Render::drawFrame() {
  State& s = st();
  if (!s.ready) return;
  ++s.frame;
  s.stats = RenderStats{};
  GLint target = 0;
  gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const int w = Screen::width(), h = Screen::height();

  s.opaque.clear();
  s.faded.clear();
  s.screen.clear();
  s.texts3d.clear();
  s.particleSystems.clear();
  SceneView view;
  size_t order = 0;
  for (const auto& root : Engine::get().roots()) collect(*root, view, order);
  view.camera = Camera::main();
  static const RenderSettings defaults;
  const RenderSettings& rs = view.settings ? *view.settings : defaults;

  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);

  Camera* cam = view.camera;
  Mat4 viewProj;
  Vec3 camPos;
  if (cam) {
    camPos = cam->transform().position();
    viewProj = cam->projectionMatrix() * cam->viewMatrix();
    SunSetup sun = setupSun(view, camPos, cam->transform().forward());
    if (sun.shadows) shadowPass(sun);

    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl::Viewport(0, 0, w, h);
    Color bg = cam->backgroundColor;
    gl::ClearColor(bg.r, bg.g, bg.b, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    Color fogColour = rs.fogColor.a > 0 ? rs.fogColor : (rs.sky ? rs.skyHorizon : cam->backgroundColor);
    const RenderSettings* rsp = &rs;
    s.frameUniforms = [=](Program& p) {
      p.set("uViewProj", viewProj);
      p.set("uLightViewProj", sun.lightViewProj);
      p.set("uTex", 0);
      p.set("uShadow", 1);
      p.set("uShadowTexel", Vec2{sun.texel, sun.texel});
      p.set("uShadowStrength", sun.strength);
      p.set("uSunDir", sun.toSun);
      p.set("uSunColor", sun.colour);
      p.set("uAmbSky", linear(rsp->ambientSky, rsp->ambientIntensity));
      p.set("uAmbGround", linear(rsp->ambientGround, rsp->ambientIntensity));
      p.set("uCamPos", camPos);
      p.set("uFogColor", rgb(fogColour));
      p.set("uFogDensity", rsp->fog ? std::max(0.0f, rsp->fogDensity) : 0.0f);
    };
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, s.shadowTex ? s.shadowTex : s.white);
    gl::BindSampler(1, s.samplerShadow);
    Frustum seen(viewProj);
    for (DrawItem& d : s.opaque) d.inView = seen.sees(d.centre, d.radius);
    for (DrawItem& d : s.faded) d.inView = seen.sees(d.centre, d.radius);
    // Nearest first, so the depth test spares the shading of hidden pixels.
    for (DrawItem& d : s.opaque) d.distance = (Vec3{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)} - camPos).sqrMagnitude();
    std::sort(s.opaque.begin(), s.opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    drawMeshes(s.opaque, sun);

    if (rs.sky) {
      // After the opaque meshes, at the far plane: only uncovered pixels are shaded.
      gl::DepthMask(GL_FALSE);
      gl::Disable(GL_CULL_FACE);
      gl::UseProgram(s.sky.id);
      float ty = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f), tx = ty * cam->aspect();
      const Transform& ct = cam->transform();
      s.sky.set("uForward", ct.forward());
      s.sky.set("uRight", ct.right() * tx);
      s.sky.set("uUp", ct.up() * ty);
      s.sky.set("uTop", rgb(rs.skyTop));
      s.sky.set("uHorizon", rgb(rs.skyHorizon));
      s.sky.set("uBottom", rgb(rs.skyBottom));
      s.sky.set("uSunDir", sun.toSun);
      s.sky.set("uSunColor", rgb(view.sun ? view.sun->color : Color::hex(0xfff4e0)));
      // The disc is worked out per pixel only while the sun can be on screen.
      float halfDiagonal = std::atan(std::sqrt(tx * tx + ty * ty));
      s.sky.set("uSunDisc", angle(ct.forward(), sun.toSun) * kDeg2Rad < halfDiagonal + 0.05f ? 1.0f : 0.0f);
      gl::BindVertexArray(s.skyVao);
      gl::DrawElements(GL_TRIANGLES, s.skyCount, GL_UNSIGNED_INT, nullptr);
      gl::BindVertexArray(0);
      s.stats.drawCalls++;
      gl::DepthMask(GL_TRUE);
      gl::Enable(GL_CULL_FACE);
    }

    if (!s.faded.empty()) {
      for (DrawItem& d : s.faded) d.distance = (Vec3{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)} - camPos).sqrMagnitude();
      std::sort(s.faded.begin(), s.faded.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
      // Faded meshes still receive shadows but cast none.
      drawMeshes(s.faded, sun);
      gl::DepthMask(GL_TRUE);
    }
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::BindSampler(1, 0);
    gl::ActiveTexture(GL_TEXTURE0);

    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particlePass(viewProj, cam->transform());
    texts3dPass(viewProj);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl::Viewport(0, 0, w, h);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screenPass(w, h);

  // Leave the state the GUI layer expects to find.
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_CULL_FACE);
  gl::BindSampler(0, 0);
  gl::UseProgram(0);
  if (s.frame % 120 == 0) sweep();
}

}  // namespace sy

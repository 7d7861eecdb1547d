// The passes of one frame: scene walk, shadow map, meshes, sky, particles,
// 3D texts and the screen layer.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/render/RenderState.h"
#include "platform/render/Shaders.h"

namespace sy::render {

namespace {

// ------------------------------------------------------------- sprites

void ensureSpriteIndices(size_t quads) {
  State& s = st();
  // The index pattern is the same whatever the sprites are, so a buffer once filled serves smaller
  // batches too and is rebuilt only to grow.
  if (quads <= s.spriteIboQuads) return;
  size_t n = std::max<size_t>(quads, 1024);
  std::vector<uint32_t> idx(n * 6);
  for (size_t q = 0; q < n; ++q) {
    uint32_t b = static_cast<uint32_t>(q * 4);
    uint32_t* d = &idx[q * 6];
    // Two triangles over the four corners pushQuad() writes: quad 1 gets 4, 5, 6 and 4, 6, 7.
    d[0] = b, d[1] = b + 1, d[2] = b + 2, d[3] = b, d[4] = b + 2, d[5] = b + 3;
  }
  // The VAO has to be bound here, because it records the element buffer; flushSprites() binds only
  // the VAO and counts on finding the indices in it.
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
  // A quad joins the last batch only if texture and filter match. Earlier batches are not
  // searched, since blending depends on the drawing order. A new batch starts at the current quad
  // count: with 12 vertices stored, at quad 3.
  if (s.batches.empty() || s.batches.back().texture != tex || s.batches.back().pixelated != pixelated)
    s.batches.push_back({tex, pixelated, s.verts.size() / 4, 0});
  s.batches.back().quads++;
  // v0 is the upper edge of the picture, so the two bottom corners take v1.
  const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  for (int i = 0; i < 4; ++i)
    s.verts.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], c.r, c.g, c.b, c.a});
}

// Uploads the collected quads, draws them batch by batch and empties both lists for the next pass.
// Depth, culling and blending are left to the caller, who has to set them first.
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
  // Grows to at least double, so that slowly rising numbers do not reallocate each time: with 1000
  // bytes held and 1100 needed it becomes 2000.
  if (bytes > s.spriteVboBytes) {
    s.spriteVboBytes = std::max(bytes, s.spriteVboBytes * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.spriteVboBytes), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), s.verts.data());
  gl::ActiveTexture(GL_TEXTURE0);
  for (const Batch& b : s.batches) {
    gl::BindTexture(GL_TEXTURE_2D, b.texture);
    gl::BindSampler(0, b.pixelated ? s.samplerPixel : s.samplerClamp);
    // The offset into the index buffer is in bytes: a batch from quad 3 starts at 3 * 6 * 4 = 72.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
    s.stats.drawCalls++;
  }
  gl::BindVertexArray(0);
  s.verts.clear();
  s.batches.clear();
}

// Turns laid-out glyphs into quads. Layout y runs down from the top while quad y runs up, hence
// the subtraction: with top 100 and unit 1, a glyph from y0 = 2 to y1 = 12 spans 88 to 98. `world`
// places 3D text and is null for screen text.
void addText(const TextLayout& l, GLuint atlas, const Mat4* world, float left, float top, float unit, Color c) {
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

}  // namespace

// Walks the tree depth first and sorts active components into the lists the passes read. It only
// appends, so the lists must be empty when a frame's walk begins. `carry` is a world-space
// correction handed down from a body further up, or null; the first light and the first settings
// met are the ones used.
void collect(GameObject& o, SceneView& v, size_t& order, const Mat4* carry) {
  if (!o.activeInHierarchy()) return;
  State& s = st();
  // A body between physics steps is drawn at its interpolated pose, and
  // everything under it moves with it; a body of its own replaces the carry.
  Mat4 own;
  if (const Rigidbody* rb = o.getComponent<Rigidbody>()) {
    Vec3 p;
    Quat q;
    // A kinematic body without a drawn pose keeps the carry from above, unlike the other bodies.
    if (Physics::drawnPose(*rb, p, q)) {
      const Transform& t = o.transform();
      // Goes back through the body's current pose and out through the drawn one. A body at x = 10
      // drawn at x = 9.8 shifts itself and its children by -0.2. Scale stays at 1 because the
      // model matrix already contains it.
      own = Mat4::trs(p, q, {1, 1, 1}) * Mat4::trs(t.position(), t.rotation(), {1, 1, 1}).inverse();
      // Pointing at a local works because the recursion into the children ends before this call
      // returns.
      carry = &own;
    } else if (!rb->isKinematic()) {
      carry = nullptr;  // stepped where it is (asleep, or just moved by code)
    }
  }
  for (const auto& cp : o.components()) {
    Component* c = cp.get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
      if (r->hidden) continue;
      auto* f = o.getComponent<MeshFilter>();
      const GpuMesh* g = f ? gpuMesh(f->mesh()) : nullptr;
      if (!g || g->count == 0) continue;
      Mat4 model = carry ? *carry * o.transform().localToWorldMatrix() : o.transform().localToWorldMatrix();
      Vec3 sc = o.transform().lossyScale();
      // The largest scale by size, so the sphere still encloses the mesh when it is stretched or
      // mirrored: (1, -3, 2) turns a radius of 2 into 6.
      float grow = std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)});
      // Distance and sort order are filled in later, and visibility is decided in worldPass(). An
      // alpha of 0.999 or more goes to the opaque list, the only one that casts shadows.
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
  for (const auto& ch : o.children()) collect(*ch, v, order, carry);
}

// Works out direction, colour and shadow projection of the sun, with fixed defaults when the scene
// has no light. The projection and the texel size are filled in only when `shadows` is true, which
// needs a shadow map already built.
SunSetup setupSun(const SceneView& v, const Vec3& camPos, const Vec3& camFwd) {
  SunSetup sun;
  Quat rot = v.sun ? v.sun->transform().rotation() : Quat::euler(50, -30, 0);
  Vec3 dir = (rot * Vec3::forward()).normalized();
  // A unit vector has a squared length of 1, so a value under 0.5 means the direction could not be
  // normalized; the light then falls straight down.
  if (dir.sqrMagnitude() < 0.5f) dir = {0, -1, 0};
  sun.toSun = -dir;
  Color c = v.sun ? v.sun->color : Color::hex(0xfff4e0);
  sun.colour = linear(c, v.sun ? std::max(0.0f, v.sun->intensity) : 1.0f);
  State& s = st();
  sun.shadows = s.shadowBuilt > 0 && (!v.sun || v.sun->shadows);
  sun.strength = v.sun ? mathf::clamp01(v.sun->shadowStrength) : 0.75f;
  if (!sun.shadows) return sun;
  float dist = v.sun ? std::max(1.0f, v.sun->shadowDistance) : 60.0f;
  // Half the width of the lit box. The default distance of 60 gives 60 * 0.5 * 1.15 = 34.5, around
  // a point 30 units ahead of the camera.
  float radius = dist * 0.5f * 1.15f;
  Vec3 centre = camPos + camFwd * (dist * 0.5f);
  // The up vector must not be parallel to the view direction, so a nearly vertical sun uses
  // forward instead.
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up();
  Quat lrot = Quat::lookRotation(dir, up);
  // Snap the centre to whole shadow texels so the edges do not crawl as the camera moves.
  float texelWorld = 2 * radius / static_cast<float>(s.shadowBuilt);
  // Done in light space, where the texel grid runs along x and y; z does not move the grid and is
  // left alone. With a radius of 34.5 and a map of 2048, one step is 69 / 2048, about 0.034 units.
  Vec3 local = lrot.inverse() * centre;
  local.x = std::floor(local.x / texelWorld) * texelWorld;
  local.y = std::floor(local.y / texelWorld) * texelWorld;
  centre = lrot * local;
  float depthRange = radius * 2 + 200.0f;  // tall casters behind the box still throw shadows
  // Together with the range this reaches from radius + 200 before the centre to radius behind it:
  // for 34.5 the eye is 234.5 back and the range is 269.
  Vec3 eye = centre - dir * (radius + 200.0f);
  Mat4 view = Mat4::view(eye, lrot);
  Mat4 proj = Mat4::orthographic(-radius, radius, -radius, radius, 0.0f, depthRange);
  sun.lightViewProj = proj * view;
  sun.texel = 1.0f / static_cast<float>(s.shadowBuilt);
  return sun;
}

// Draws the depth of the opaque casters as the sun sees them. It is meant for a `sun` with shadows
// on, as it uses the shadow framebuffer and matrix. That framebuffer, the viewport and the
// disabled culling stay set, so the next pass has to choose its own.
void shadowPass(const SunSetup& sun) {
  State& s = st();
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  gl::Viewport(0, 0, s.shadowBuilt, s.shadowBuilt);
  // Clearing obeys the depth mask, so writing has to be on before the clear or the old map would
  // remain.
  gl::DepthMask(GL_TRUE);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  gl::Disable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  // Moves the stored depth slightly away from the light, so that lit surfaces do not shadow
  // themselves.
  gl::PolygonOffset(2.0f, 4.0f);
  gl::UseProgram(s.depth.id);
  s.depth.set("uLightViewProj", sun.lightViewProj);
  // Culled against the light's view and not the camera's, because a mesh out of sight can still
  // throw a shadow into the picture.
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

// Picks the shader variant for one mesh. Shadows need both the sun and the mesh to allow them, and
// the soft kind is only added on top of shadows. `textured` tells the caller whether a picture has
// to be bound.
int variantBits(const MeshRenderer& r, const SunSetup& sun, bool& textured) {
  textured = r.texture && !r.texture->image().empty();
  int bits = (r.flatShading ? kFlat : 0) | (textured ? kTextured : 0);
  if (sun.shadows && r.receiveShadows) bits |= kShadowed | (st().profile.softShadows ? kSoftShadow : 0);
  return bits;
}

// Links a variant on first use, makes it current and sends it the uniforms shared by the frame.
// Uniform values belong to a program, so each variant needs them for itself, once a frame. Returns
// nullptr when the variant does not link.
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
  // The frame is noted even if no function is set, so `frameUniforms` has to be in place before
  // the first mesh of the frame.
  if (s.variantFrame[bits] != s.frame) {
    s.variantFrame[bits] = s.frame;
    if (s.frameUniforms) s.frameUniforms(p);
  }
  return &p;
}

namespace {

// Nearest first, so the depth test spares the shading of hidden pixels. A
// software rasteriser also keeps a copy of the pixel state for every change
// of program or texture until the frame is drawn (about 13 KB each on
// llvmpipe; nearest-first alone changes it at nearly every draw), so there
// draws go by distance bands of a factor of two, by material within a band.
void orderOpaque(std::vector<DrawItem>& items, const Vec3& camPos, const SunSetup& sun) {
  const bool byMaterial = st().profile.groupDrawsByMaterial;
  for (DrawItem& d : items) {
    // Measured from the object's origin, the translation column of the matrix. The squared value
    // orders just as well and saves the root.
    d.distance = (Vec3{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)} - camPos).sqrMagnitude();
    d.order = 0;
    // With the order left at 0 the sort falls back to distance alone. Items out of view are not
    // drawn, so they need no key.
    if (!byMaterial || !d.inView) continue;
    bool textured = false;
    const uint64_t bits = static_cast<uint64_t>(variantBits(*d.renderer, sun, textured));
    const uint64_t texture = textured ? gpuTexture(d.renderer->texture, true) : 0;
    // Squared distance: a factor of two in distance is two steps of log2.
    const uint64_t band = static_cast<uint64_t>(std::max(0, std::ilogb(std::max(d.distance, 1.0f)) / 2));
    // From high to low: band, variant, texture name. The variant has eight bits here and must stay
    // below 256, or it would spill into the band. A distance of 10 gives 100 squared, log2 6 and
    // band 3, which holds distances from 8 up to 16.
    d.order = band << 40 | bits << 32 | (texture & 0xffffffffu);
  }
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.order != b.order ? a.order < b.order : a.distance < b.distance;
  });
}

// Draws the items in the order given, so the caller sorts them and sets `inView` first. The
// program is switched only when the variant changes; -1 matches no variant, so the first visible
// item picks one.
void drawMeshes(const std::vector<DrawItem>& items, const SunSetup& sun) {
  State& s = st();
  int current = -1;
  GLuint currentTexture = 0;
  Program* pp = nullptr;
  for (const DrawItem& d : items) {
    const MeshRenderer& r = *d.renderer;
    if (!d.inView) {
      s.stats.meshesCulled++;
      continue;
    }
    if (r.color.a <= 0.001f) continue;  // faded out completely
    bool textured = false;
    const int bits = variantBits(r, sun, textured);
    if (bits != current) {
      pp = meshProgram(bits);
      current = bits;
      // Forgotten with the program, so that the first texture after a switch is not counted as a
      // second change.
      currentTexture = 0;
      s.stats.materialChanges++;
    }
    // The variant did not link: its meshes are left out while the others are still drawn.
    if (!pp) continue;
    Program& p = *pp;
    p.set("uModel", d.model);
    // The inverse transpose keeps normals at right angles to their surface under uneven scale.
    // Flat shading does without it, which saves an inversion for each mesh.
    if (!r.flatShading) p.set("uNormalMat", transpose(d.model.inverse()));
    p.set("uColor", r.color);
    p.set("uEmission", mathf::clamp01(r.emission));
    if (textured) {
      p.set("uUvScale", r.textureScale);
      const GLuint tex = gpuTexture(r.texture, true);
      if (tex != currentTexture && currentTexture) s.stats.materialChanges++;
      currentTexture = tex;
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, tex);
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

}  // namespace

// Draws the screen layer in pixels, with the origin at the bottom left. Lower z comes first, and
// the stable sort keeps walk order among equal z. The blend state is used as it was left.
void screenPass(int w, int h) {
  State& s = st();
  std::stable_sort(s.screen.begin(), s.screen.end(), [](const ScreenItem& a, const ScreenItem& b) { return a.z < b.z; });
  GLuint atlas = 0;
  for (const ScreenItem& it : s.screen) {
    if (it.image) {
      const ScreenImage& img = *it.image;
      Rect r = img.screenRect();
      // Written as a negated test so that a size that is not a number is skipped as well.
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
      // Only the name is needed while batching; later texts in this loop may still add glyphs, and
      // the pixels go up after it.
      atlas = textureName(render::FontAtlas::get().texture());
      const Vec2 a = t.anchorPoint();
      // Whole pixels keep the glyphs sharp. With an anchor factor of 0.5, a width of 101 and x =
      // 200, the left edge of 149.5 becomes 150.
      float left = std::round(a.x - anchorX(t.anchor) * s.layout.width);
      float top = std::round(a.y + anchorY(t.anchor) * s.layout.height);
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
  // Halved, because the corners lie on both sides of the particle's centre; `size` is thus the
  // full edge of the square.
  Vec3 right = cam.right() * 0.5f, up = cam.up() * 0.5f;
  Vec3 camPos = cam.position();
  std::vector<const ParticleSystem*>& systems = s.particleSystems;
  // Blended systems come before additive ones, and within each group the farthest goes first. The
  // order is by system, not by particle.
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
      // Quads collected so far belong to the old blend function and have to be drawn before it
      // changes. The sort puts additive systems last, so this happens at most once.
      flushSprites(viewProj);
      additive = ps->additive();
      // Adds colour only: the factors zero and one keep the alpha already in the target.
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
    // The font size sets how finely the glyphs are made, not how large they appear, since `unit`
    // divides by it again. At 32 pixels and a character size of 1, one layout pixel is 1/32 of a
    // unit.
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
  // Texts are hidden by nearer meshes but write no depth, so the clear parts of one quad do not
  // cut into another.
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  flushSprites(viewProj);
}

// Draws opaque meshes, then the sky, then faded meshes, which need both behind them to blend with.
// It expects collect() to have filled the lists and, if shadows are on, shadowPass() to have drawn
// the map.
void worldPass(const Camera& cam, const SceneView& view, const RenderSettings& rs, const Mat4& viewProj,
               const SunSetup& sun) {
  State& s = st();
  Vec3 camPos = cam.transform().position();
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // A fog colour with no alpha counts as not set. The horizon or the background then takes its
  // place, so that distant meshes fade into what is behind them.
  Color fogColour = rs.fogColor.a > 0 ? rs.fogColor : (rs.sky ? rs.skyHorizon : cam.backgroundColor);
  const RenderSettings* rsp = &rs;
  // Run later by meshProgram(), once for each variant used in the frame. The values are copied,
  // but `rsp` is a pointer, so `rs` must live as long as this function can be called.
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
  // Both loops come before the sorting and drawing, which read `inView`.
  for (DrawItem& d : s.opaque) d.inView = seen.sees(d.centre, d.radius);
  for (DrawItem& d : s.faded) d.inView = seen.sees(d.centre, d.radius);
  orderOpaque(s.opaque, camPos, sun);
  drawMeshes(s.opaque, sun);

  if (rs.sky) {
    // After the opaque meshes, at the far plane: only uncovered pixels are shaded.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(s.sky.id);
    // Half the height and width of the view at distance 1: a field of view of 90 degrees gives ty
    // = 1, and an aspect of 16:9 then tx = 1.78.
    float ty = std::tan(cam.viewFieldOfView() * kDeg2Rad * 0.5f), tx = ty * cam.aspect();
    const Transform& ct = cam.transform();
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
    // Compares the sun's angle from the view direction with that of a screen corner, about 64
    // degrees for the values above. The extra 0.05 radians, near 3 degrees, leave room for the
    // disc's own width.
    s.sky.set("uSunDisc", angle(ct.forward(), sun.toSun) * kDeg2Rad < halfDiagonal + 0.05f ? 1.0f : 0.0f);
    gl::BindVertexArray(s.skyVao);
    gl::DrawElements(GL_TRIANGLES, s.skyCount, GL_UNSIGNED_INT, nullptr);
    gl::BindVertexArray(0);
    s.stats.drawCalls++;
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
  }

  if (!s.faded.empty()) {
    // Farthest first, the reverse of the opaque order, because each faded mesh blends over what is
    // already drawn.
    for (DrawItem& d : s.faded) d.distance = (Vec3{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)} - camPos).sqrMagnitude();
    std::sort(s.faded.begin(), s.faded.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Still tested against the opaque depth but not written, so one faded mesh does not hide
    // another.
    gl::DepthMask(GL_FALSE);
    // Faded meshes still receive shadows but cast none.
    drawMeshes(s.faded, sun);
    gl::DepthMask(GL_TRUE);
  }
  // Takes the shadow map off its unit, so it is not bound for sampling when it is next drawn into,
  // and removes the comparing sampler from that unit. Unit 0 is left active for the passes that
  // follow.
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::BindSampler(1, 0);
  gl::ActiveTexture(GL_TEXTURE0);

}

}  // namespace sy::render

// GPU copies of meshes and textures, shader programs and the fixed GL objects.

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/render/MipChain.h"
#include "platform/render/RenderState.h"

namespace sy::render {

namespace {

// Builds one shader stage from three pieces in a fixed order: version line, defines, body. GLSL
// wants #version ahead of other code, so `body` must not bring its own. On success the caller owns
// the shader in `out` and has to delete it. On failure the shader is already deleted, `out` is
// untouched and `error` names the stage and carries the driver's log.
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
    // Zero-filled, so it is a valid empty string even if the driver writes no log. A longer log is
    // cut to 2047 characters.
    char buf[2048] = {};
    gl::GetShaderInfoLog(s, sizeof buf, nullptr, buf);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
    gl::DeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

}  // namespace

// Compiles both stages with the same defines and links them into `p.id`. After a failed link
// `p.id` is 0; after a failed compile it keeps the value it came with. Callers read 0 as "no
// program yet".
bool link(Program& p, const char* vs, const char* fs, bool gles, std::string& error, const std::string& defines) {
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
  // An attached shader is only marked for deletion here and goes away with the program, so from
  // now on `p.id` is the one name to keep track of.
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

// The single State shared by the caches and the passes: created on the first call, the same object
// on later ones.
State& st() {
  static State s;
  return s;
}

GLuint whiteTexture() { return st().white; }

// Finds the GL copy of a mesh by its address and refills it when the version differs or the source
// has expired. The expiry test is needed because a new Mesh can be allocated at the address of a
// dead one with the same version number. A null mesh, or one without vertices or indices, gives
// nullptr and makes no entry. Draw items keep the returned pointer, so the entry must not be swept
// before they are drawn.
const GpuMesh* gpuMesh(const std::shared_ptr<const Mesh>& m) {
  State& s = st();
  if (!m || m->indices.empty() || m->positions.empty()) return nullptr;
  GpuMesh& g = s.meshes[m.get()];
  // Marked on a plain hit too, not just on upload, since sweep() counts the frames from here.
  g.lastUsed = s.frame;
  if (g.vao && g.version == m->version && !g.source.expired()) return &g;
  // A refill keeps the three names and replaces only what they hold.
  if (!g.vao) {
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
  }
  g.source = m;
  g.version = m->version;
  size_t n = m->positions.size();
  // Eight interleaved floats a vertex: position, normal, uv. That is the stride of 32 bytes and
  // the offsets 0, 12 and 24 given to GL below; the two have to change together.
  std::vector<float> data(n * 8);
  for (size_t i = 0; i < n; ++i) {
    Vec3 p = m->positions[i];
    // Normals and uvs may be fewer than the positions. A vertex without a normal gets one pointing
    // up, one without a uv gets the default.
    Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3{0, 1, 0};
    Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
    float* d = &data[i * 8];
    d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = uv.x, d[7] = uv.y;
  }
  // Indices out of range would read past the buffer on some drivers.
  std::vector<uint32_t> idx;
  idx.reserve(m->indices.size());
  // `i + 2` leaves out an incomplete triangle at the end: with 8 indices i takes 0 and 3, and the
  // last two are ignored. One bad index drops its whole triangle, so the grouping of the others
  // does not shift.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
    if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
      idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
  // Bound before the buffers, because the VAO records the element buffer binding and, for each
  // attribute, the vertex buffer bound when its pointer is set.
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
  // Counts the indices kept, so it can be 0 although the mesh has some; collect() passes over such
  // a mesh.
  g.count = static_cast<GLsizei>(idx.size());
  Vec3 lo = m->boundsMin(), hi = m->boundsMax();
  // A sphere around the bounding box in mesh space, which collect() moves to world space for
  // culling. A box from (0, 0, 0) to (2, 4, 4) has a diagonal of 6, so the centre is (1, 2, 2) and
  // the radius 3.
  g.centre = (lo + hi) * 0.5f;
  g.radius = (hi - lo).magnitude() * 0.5f;
  return &g;
}

// Gives the GL name for a picture and uploads it only when the copy is absent, outdated or lacks
// levels that are now wanted. A null or empty picture gives the white texture, so callers can bind
// the result without a check.
GLuint gpuTexture(const TextureRef& t, bool wantMips) {
  State& s = st();
  if (!t || t->image().empty()) return s.white;
  GpuTexture& g = s.textures[t.get()];
  g.lastUsed = s.frame;
  bool stale = !g.id || g.version != t->version() || g.source.expired() || (wantMips && !g.mips);
  if (!stale) return g.id;
  // An upload needs the pixels in memory. If they cannot be brought back, the old copy is drawn,
  // or white when there is none. The stored version is not touched, so the next call tries again.
  if (t->pixelsReleased() && !t->restorePixels()) return g.id ? g.id : s.white;
  if (!g.id) gl::GenTextures(1, &g.id);
  g.source = t;
  g.version = t->version();
  const Image& im = t->image();
  // A coverage picture is one red byte a texel, read as white with that alpha.
  const bool coverage = im.channels == 1;
  const GLint internal = coverage ? GL_R8 : GL_RGBA8;
  const GLenum format = coverage ? GL_RED : GL_RGBA;
  // On a unit no pass samples from: the world pass uploads its pictures with
  // the shadow map bound on the active unit, and binding one there would
  // leave that frame without shadows.
  GLint active = GL_TEXTURE0;
  // Read back so that the caller's active unit can be put back after the upload.
  gl::GetIntegerv(GL_ACTIVE_TEXTURE, &active);
  gl::ActiveTexture(kUploadUnit);
  gl::BindTexture(GL_TEXTURE_2D, g.id);
  // Rows are packed tightly. With GL's default alignment of 4, a coverage row of 5 bytes would be
  // read as 8, which skews the picture and runs past its end.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, internal, im.width, im.height, 0, format, GL_UNSIGNED_BYTE, im.rgba.data());
  // The swizzle is set for both kinds, because a reused name may have held the other kind before.
  // A coverage byte of 128 is sampled as (1, 1, 1, 0.5).
  const GLint rgb = coverage ? GL_ONE : GL_RED;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, rgb);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, coverage ? GL_ONE : GL_GREEN);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, coverage ? GL_ONE : GL_BLUE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, coverage ? GL_RED : GL_ALPHA);
  // Once a texture has levels it keeps them on later uploads, even for a caller that does not ask.
  // Otherwise two users with different wishes would make it upload again and again.
  g.mips = wantMips || g.mips;
  int top = 0;
  if (g.mips) {
    // Our own levels: the driver's generator is a shader compile on software GL.
    std::vector<Image> levels = mipChain(im);
    // The chain starts at level 1, hence the increment before use. An 8 x 8 picture adds 4 x 4, 2
    // x 2 and 1 x 1, which leaves `top` at 3.
    for (const Image& l : levels)
      gl::TexImage2D(GL_TEXTURE_2D, ++top, internal, l.width, l.height, 0, format, GL_UNSIGNED_BYTE, l.rgba.data());
  }
  // Without this limit GL expects levels down to 1 x 1, and a picture with level 0 alone would be
  // incomplete under a mipmapping filter.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, top);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::ActiveTexture(static_cast<GLenum>(active));
  // GL has its own copy now; a picture that can be made again lets go of its pixels.
  t->releasePixels();
  return g.id;
}

// Hands out a name without uploading, so that text quads can be batched while the font atlas is
// still gaining glyphs. The caller follows up with gpuTexture() before drawing; that fills the
// same name, since an existing id is reused.
GLuint textureName(const TextureRef& t) {
  State& s = st();
  GpuTexture& g = s.textures[t.get()];
  g.lastUsed = s.frame;
  if (!g.id) {
    gl::GenTextures(1, &g.id);
    // gpuTexture() compares this with the picture's version to decide whether an upload is due.
    g.version = 0;
    g.source = t;
  }
  return g.id;
}

namespace {
// Deletes the GL copies of the textures `drop` picks.
template <class Drop>
void dropTextures(State& s, Drop drop) {
  // erase() returns the entry after the removed one, so the iterator is advanced by hand only when
  // nothing was erased.
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (drop(it->second)) {
      gl::DeleteTextures(1, &it->second.id);
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

// Frees GL copies of meshes and textures nobody has drawn for a while.
void sweep() {
  State& s = st();
  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    // A dead source is freed at once, a living one after more than 600 frames without use: last
    // used in frame 100, it stays through 700 and goes in 701. If it is needed later, gpuMesh()
    // uploads it afresh.
    if (it->second.source.expired() || s.frame - it->second.lastUsed > 600) {
      gl::DeleteVertexArrays(1, &it->second.vao);
      gl::DeleteBuffers(1, &it->second.vbo);
      gl::DeleteBuffers(1, &it->second.ibo);
      it = s.meshes.erase(it);
    } else {
      ++it;
    }
  }
  dropTextures(s, [&](const GpuTexture& g) { return g.source.expired() || s.frame - g.lastUsed > 600; });
}

// Frees textures left over from before `sceneStartFrame` without waiting for the 600 frames of
// sweep(). An entry whose source has expired fails the lock below and is left to sweep().
void dropUnheldTextures(long sceneStartFrame) {
  State& s = st();
  dropTextures(s, [&](const GpuTexture& g) {
    // Spares what was used since the scene began, and also what was used in this frame or the one
    // before: in frame 50 a mark of 49 stays, 48 may go.
    if (g.lastUsed >= sceneStartFrame || s.frame - g.lastUsed < 2) return false;
    // Ours and the cache's: nothing else holds it.
    TextureRef t = g.source.lock();
    // Once the pixels are released GL may hold the only copy, so canRelease() has to agree before
    // it is given up.
    return t && t.use_count() <= 2 && (!t->pixelsReleased() || t->canRelease());
  });
}

// Replaces the shadow map with one of size x size texels, or just removes it for a size of 0 or
// less, which counts as success. `shadowBuilt` is what setupSun() reads to turn shadows on, so it
// stays 0 until the framebuffer has proved complete.
bool buildShadowTarget(int size) {
  State& s = st();
  if (s.shadowTex) gl::DeleteTextures(1, &s.shadowTex);
  if (s.shadowFbo) gl::DeleteFramebuffers(1, &s.shadowFbo);
  s.shadowTex = s.shadowFbo = 0;
  s.shadowBuilt = 0;
  if (size <= 0) return true;
  gl::GenTextures(1, &s.shadowTex);
  gl::BindTexture(GL_TEXTURE_2D, s.shadowTex);
  if (s.profile.shadowDepth16)
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  else
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl::GenFramebuffers(1, &s.shadowFbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowTex, 0);
  // There is no colour attachment, so drawing and reading colour are switched off; desktop GL may
  // otherwise call the framebuffer incomplete.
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

namespace {

// The depth renderbuffer of framebuffer `fbo`, 0 when it has none of its own.
GLuint depthOf(GLuint fbo) {
  if (!fbo) return 0;
  GLint type = GL_NONE, name = 0;
  // Leaves `fbo` bound, so callers have to bind the framebuffer they want afterwards.
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  // When depth and stencil are different objects GL rejects this query and `type` keeps GL_NONE,
  // so the answer is 0, the same as for depth held in a texture.
  gl::GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_RENDERBUFFER)
    gl::GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  return type == GL_RENDERBUFFER ? static_cast<GLuint>(name) : 0;
}

}  // namespace

// Makes sure there is an offscreen target of at least w x h, with the depth buffer of `frame`
// attached when it has one to lend. Both edges must fit: 1280 x 720 serves 640 x 360, but 1300 x
// 700 means a rebuild. A different lent buffer means one too. The framebuffer binding is not
// restored.
bool ensureSceneTarget(GLuint frame, int w, int h) {
  State& s = st();
  const GLuint lent = depthOf(frame);
  // Big enough already: a smaller world is drawn into its corner.
  if (s.sceneFbo && s.sceneW >= w && s.sceneH >= h && s.sceneDepthLent == lent) return true;
  // Set after a failure, so that the attempt and its warning are not repeated each frame.
  if (s.sceneTargetBroken) return false;
  freeSceneTarget();
  gl::GenFramebuffers(1, &s.sceneFbo);
  gl::GenRenderbuffers(1, &s.sceneColour);
  bool ok = false;
  if (lent) {
    gl::BindRenderbuffer(GL_RENDERBUFFER, s.sceneColour);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::BindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.sceneColour);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, lent);
    ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    s.sceneDepthLent = lent;
  }
  if (!ok) {  // nothing to borrow, or a GL that will not mix them
    s.sceneDepthLent = 0;
    // The framebuffer and colour names from above are used again; only the depth buffer is new,
    // and this one is ours to delete.
    gl::GenRenderbuffers(1, &s.sceneDepth);
    ok = gl::makeColourDepthTarget(s.sceneFbo, s.sceneColour, s.sceneDepth, w, h);
  }
  if (!ok) {
    log::warning("renderer: no target for a scaled world; drawing it at full size");
    freeSceneTarget();
    s.sceneTargetBroken = true;
    return false;
  }
  s.sceneW = w;
  s.sceneH = h;
  return true;
}

// Deletes what ensureSceneTarget() created. The lent depth buffer belongs to another framebuffer,
// so its name is forgotten, not deleted. With the names at zero a second call deletes nothing.
void freeSceneTarget() {
  State& s = st();
  if (s.sceneFbo) gl::DeleteFramebuffers(1, &s.sceneFbo);
  if (s.sceneColour) gl::DeleteRenderbuffers(1, &s.sceneColour);
  if (s.sceneDepth) gl::DeleteRenderbuffers(1, &s.sceneDepth);
  s.sceneFbo = s.sceneColour = s.sceneDepth = s.sceneDepthLent = 0;
  s.sceneW = s.sceneH = 0;
}

// Makes the GL objects that do not depend on a scene. It needs a current context and has to run
// before drawing, since the white texture that gpuTexture() falls back on is 0 until then.
void createFixedResources() {
  State& s = st();
  // Sky: a 32 x 18 grid over the screen; the gradient is worked out at its points.
  {
    const int gx = 32, gy = 18;
    std::vector<float> grid;
    // Cells have one more point than their number along each edge, so this is 33 x 19 points in
    // clip space: i = 0 lies at x = -1, i = 16 at 0 and i = 32 at 1.
    for (int j = 0; j <= gy; ++j)
      for (int i = 0; i <= gx; ++i)
        grid.insert(grid.end(), {-1.0f + 2.0f * static_cast<float>(i) / gx, -1.0f + 2.0f * static_cast<float>(j) / gy});
    std::vector<uint32_t> idx;
    for (int j = 0; j < gy; ++j)
      for (int i = 0; i < gx; ++i) {
        // The corners of one cell, with 33 points to a row: for i = 0, j = 1 they are a = 33, b =
        // 34, c = 66 and d = 67. Both triangles run counter-clockwise and share the diagonal from
        // a to d.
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
  // The offsets 0, 12 and 20 expect SpriteVertex to hold three floats of position, two of uv and
  // four of colour, in that order.
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(0));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
  gl::BindVertexArray(0);
  // No storage exists yet. Capacities of 0 make the first flush allocate both buffers, and that is
  // also when the index buffer gets attached to this VAO.
  s.spriteIboQuads = 0;
  s.spriteVboBytes = 0;

  // A bound sampler overrides the filter and wrap settings of the texture, so one texture can be
  // drawn in different ways without changing it.
  gl::GenSamplers(1, &s.samplerRepeat);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::SamplerParameteri(s.samplerRepeat, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The only one of the four that reads mip levels, which is why drawMeshes() asks gpuTexture()
  // for them.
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
  // A lookup returns the outcome of comparing a reference depth with the stored one, 1 when it is
  // less or equal, instead of the depth itself.
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::SamplerParameteri(s.samplerShadow, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &s.white);
  gl::BindTexture(GL_TEXTURE_2D, s.white);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

}

// Deletes the GL names but leaves the maps and fields as they are, so nothing may be drawn from
// this State afterwards. The shadow map and the scene target are not included;
// buildShadowTarget(0) and freeSceneTarget() release those.
void deleteResources() {
  State& s = st();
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
}

}  // namespace sy::render

// A software GL builds the pixel code of a program on its first draw, once
// for each blend, depth and texture set-up it meets. Left to the frames,
// that lands in the frames where something first appears (a faded piece,
// the first sparks at a jump: tens of milliseconds each on llvmpipe). So
// before the first frame with a world the sky, sprite, depth and blit
// programs, and before the first frame that shows a kind of material its
// mesh program, are linked and drawn once, into a small target of the
// frame's own formats, in each state the passes use. Mesh programs no scene
// has shown are not built: each costs a software GL about a megabyte.

#include "platform/render/RenderState.h"

namespace sy::render {

namespace {

struct Scratch {
  GLuint fbo = 0, colour = 0, depth = 0, vao = 0, vbo = 0, tex = 0;

  Scratch() {
    gl::GenFramebuffers(1, &fbo);
    gl::GenRenderbuffers(1, &colour);
    gl::GenRenderbuffers(1, &depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 4, 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    // One triangle over the target, laid out like a mesh vertex (position, normal, uv).
    const float tri[24] = {-1, -1, 0.5f, 0, 0, -1, 0, 0, 3, -1, 0.5f, 0, 0, -1, 1, 0, -1, 3, 0.5f, 0, 0, -1, 0, 1};
    gl::GenVertexArrays(1, &vao);
    gl::GenBuffers(1, &vbo);
    gl::BindVertexArray(vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    // A surface texture as the art's are: power-of-two RGBA with levels.
    const uint8_t px[16] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
    gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl::TexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
  }
  ~Scratch() {
    gl::DeleteTextures(1, &tex);
    gl::DeleteBuffers(1, &vbo);
    gl::DeleteVertexArrays(1, &vao);
    gl::DeleteRenderbuffers(1, &colour);
    gl::DeleteRenderbuffers(1, &depth);
    gl::DeleteFramebuffers(1, &fbo);
  }
  void draw() const {
    gl::BindVertexArray(vao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
  }
};

void blendOver() { gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

void warmMeshes(const Scratch& k, uint32_t variants) {
  State& s = st();
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, s.shadowTex ? s.shadowTex : s.white);
  gl::BindSampler(1, s.samplerShadow);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, k.tex);
  gl::BindSampler(0, s.samplerRepeat);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  for (int bits = 0; bits < 32; ++bits) {
    if (!(variants >> bits & 1u)) continue;
    Program* p = meshProgram(bits);
    if (!p) continue;
    p->set("uModel", Mat4{});
    p->set("uViewProj", Mat4{});
    p->set("uTex", 0);
    p->set("uShadow", 1);
    p->set("uColor", Color::white());
    // Opaque meshes, then faded ones (blended, depth kept).
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    k.draw();
    gl::Enable(GL_BLEND);
    blendOver();
    gl::DepthMask(GL_FALSE);
    k.draw();
  }
  // The uniforms set here are not the frame's: let the frame set its own.
  for (long& f : s.variantFrame) f = 0;
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::BindSampler(1, 0);
  gl::ActiveTexture(GL_TEXTURE0);
}

void warmSprites(const Scratch& k) {
  State& s = st();
  gl::UseProgram(s.sprite.id);
  s.sprite.set("uMvp", Mat4{});
  s.sprite.set("uTex", 0);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  gl::BindTexture(GL_TEXTURE_2D, k.tex);
  for (bool depth : {false, true}) {  // screen layer; particles and 3D texts
    if (depth)
      gl::Enable(GL_DEPTH_TEST);
    else
      gl::Disable(GL_DEPTH_TEST);
    for (GLuint sampler : {s.samplerClamp, s.samplerPixel}) {
      gl::BindSampler(0, sampler);
      blendOver();
      k.draw();
    }
    if (depth) {
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);  // glowing particles
      k.draw();
    }
  }
  gl::BindSampler(0, 0);
}

void leaveClean() {
  gl::BindVertexArray(0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  gl::UseProgram(0);
}

}  // namespace

void warmUp(uint32_t variants) {
  State& s = st();
  Scratch k;
  gl::Viewport(0, 0, 4, 4);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  warmMeshes(k, variants);
  s.warmedVariants |= variants;
  if (s.warmed) {
    gl::Finish();
    leaveClean();
    return;
  }
  s.warmed = true;

  // The sky behind the meshes.
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::UseProgram(s.sky.id);
  gl::BindVertexArray(s.skyVao);
  gl::DrawElements(GL_TRIANGLES, s.skyCount, GL_UNSIGNED_INT, nullptr);

  warmSprites(k);

  if (s.shadowFbo) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    gl::Viewport(0, 0, 4, 4);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(2.0f, 4.0f);
    gl::UseProgram(s.depth.id);
    s.depth.set("uLightViewProj", Mat4{});
    s.depth.set("uModel", Mat4{});
    k.draw();
    gl::Disable(GL_POLYGON_OFFSET_FILL);
  }

  if (s.profile.dynamicResolution) {
    // The scaled world's way up to the frame.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, k.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, k.fbo);
    gl::BlitFramebuffer(0, 0, 2, 2, 2, 2, 4, 4, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  gl::Finish();
  leaveClean();
}

}  // namespace sy::render

/*
 * Starts and stops the renderer and conducts each frame, while the passes it calls do the drawing.
 * Everything works on the one State that st() returns: init fills it and sets ready last,
 * drawFrame does nothing until then, and shutdown returns it to its defaults apart from two
 * settings. In a frame, drawFrame gathers the scene into lists, drawWorld draws the 3D part of
 * them either straight into the bound framebuffer or through a scene target that is stretched onto
 * it, and the screen layer follows at full size. The shadow size and render scale can be set
 * before init, which then uses them.
 */
#include "platform/Render.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "platform/render/RenderState.h"
#include "platform/render/Shaders.h"

namespace sy {

// The names are plain text, so renaming a member leaves its name in the type table as it was.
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

using namespace render;

// ------------------------------------------------------------------ API

bool Render::init(bool gles, std::string* error) {
  State& s = st();
  if (s.ready) return true;
  // Logs the reason and hands it to the caller if one was asked for. Since ready is still false,
  // drawFrame keeps returning at once after a failure.
  auto fail = [&](const std::string& e) {
    if (error) *error = e;
    log::error("renderer: " + e);
    return false;
  };
  const char* missing = nullptr;
  if (!gl::load(+[](const char* n) { return SDL_GL_GetProcAddress(n); }, &missing))
    return fail(std::string("GL entry point ") + (missing ? missing : "?") + " missing");
  s.gles = gles;
  // GetString may return null, which the profile lookup gets as an empty name.
  const GLubyte* who = gl::GetString(GL_RENDERER);
  // Has to come before the shadow target is built, because shadowMapSize() falls back on the
  // profile when no size was set.
  s.profile = profileFor(who ? reinterpret_cast<const char*>(who) : "");
  s.dynamic.reset(1.0f);
  s.lastFrameStart = -1;
  std::string err;
  // Stops at the first program that does not link, so err describes that one. The mesh programs
  // are not built here but by warmUp, once a scene needs them.
  if (!link(s.depth, render::shaders::kDepthVertex, render::shaders::kDepthFragment, gles, err) ||
      !link(s.sky, render::shaders::kSkyVertex, render::shaders::kSkyFragment, gles, err) ||
      !link(s.sprite, render::shaders::kSpriteVertex, render::shaders::kSpriteFragment, gles, err))
    return fail(err);

  createFixedResources();
  buildShadowTarget(Render::shadowMapSize());
  s.ready = true;
  return true;
}

bool Render::ready() { return st().ready; }

void Render::shutdown() {
  State& s = st();
  // Only our own hook goes; one that something else put in its place stays.
  auto& draw = Engine::get().hooks().draw;
  // Done even when init never succeeded, since install() does not depend on it.
  if (auto* fn = draw.target<void (*)()>(); fn && *fn == &Render::drawFrame) draw = nullptr;
  if (!s.ready) return;
  deleteResources();
  buildShadowTarget(0);
  freeSceneTarget();
  // The caller's shadow size and scale outlive the reset, so a later init starts with the same
  // choices.
  int keep = s.shadowSize;
  float keepScale = s.requestedScale;
  s = State{};
  s.shadowSize = keep;
  s.requestedScale = keepScale;
}

// Stored as a bare function pointer because shutdown recognises the hook by that exact type;
// wrapped in a lambda it would not be cleared.
void Render::install() { Engine::get().hooks().draw = &Render::drawFrame; }

// The reference is to the live counters, which the next drawFrame resets.
const RenderStats& Render::lastStats() { return st().stats; }

int Render::shadowMapSize() {
  State& s = st();
  // Zero is a real choice, no shadows, so only a negative size falls through to the profile.
  if (s.shadowSize >= 0) return s.shadowSize;
  return s.profile.shadowMapSize;
}

bool Render::softwareRenderer() { return st().profile.software; }

bool Render::wantsFrameTarget() {
  const State& s = st();
  // Before init the answer is yes. Drawing in the window relies on the scene target for depth, so
  // once that target is broken the frame needs one from the window.
  return !s.ready || !s.profile.frameInWindow || s.sceneTargetBroken;
}

void Render::setRenderScale(float scale) {
  State& s = st();
  // Automatic is 0 and must be tested before the clamp, which would turn it into 0.25. Other
  // values are limited: 0.1 becomes 0.25 and 3 becomes 1.
  s.requestedScale = scale == kAutomaticScale ? kAutomaticScale : std::clamp(scale, 0.25f, 1.0f);
  s.dynamic.reset(1.0f);
  // Negative means no earlier frame to measure from, so the next frame only notes its start time.
  s.lastFrameStart = -1;
}

float Render::renderScale() {
  State& s = st();
  if (s.requestedScale != kAutomaticScale) return s.requestedScale;
  return s.profile.dynamicResolution ? s.dynamic.scale() : 1.0f;
}

void Render::setShadowMapSize(int size) {
  State& s = st();
  s.shadowSize = size < 0 ? -1 : std::min(size, 4096);
  // Before init the size is only stored. A size that resolves to the one already built costs
  // nothing.
  if (s.ready && s.shadowBuilt != shadowMapSize()) buildShadowTarget(shadowMapSize());
}

unsigned Render::textureId(const std::string& name, int* width, int* height) {
  if (!st().ready) return 0;
  TextureRef t = Textures::get(name);
  // On every return of 0, width and height are left as the caller had them.
  if (!t || t->image().empty()) return 0;
  if (width) *width = t->width();
  if (height) *height = t->height();
  return gpuTexture(t, false);
}

namespace {

// The time since the last frame began steers the automatic scale.
void steerScale(State& s) {
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (s.lastFrameStart >= 0 && s.requestedScale == Render::kAutomaticScale && s.profile.dynamicResolution)
    s.dynamic.update((now - s.lastFrameStart) * 1e3);
  s.lastFrameStart = now;
}

// Shadows, the world, particles and 3D texts seen by `cam`, into `target`
// (w x h); below full size through a target of their own, scaled up after.
void drawWorld(State& s, Camera& cam, const SceneView& view, const RenderSettings& rs, GLint target, int w, int h) {
  const Vec3 camPos = cam.transform().position();
  const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
  SunSetup sun = setupSun(view, camPos, cam.transform().forward());
  // Before the first frame that shows a material of a kind not drawn yet
  // (the start-up and menu screens need none of these programs). Courses
  // use three of the eight mesh programs; each one built costs the
  // software rasteriser about a megabyte.
  if (!s.opaque.empty() || !s.faded.empty()) {
    uint32_t needed = 0;
    bool textured = false;
    for (const std::vector<DrawItem>* items : {&s.opaque, &s.faded})
      for (const DrawItem& d : *items) needed |= 1u << variantBits(*d.renderer, sun, textured);
    // Each bit stands for one mesh program. With needed 0101 and warmed 0001, only 0100 is passed
    // on to be built.
    if (!s.warmed || (needed & ~s.warmedVariants)) warmUp(needed & ~s.warmedVariants);
  }
  if (sun.shadows) shadowPass(sun);

  const float scale = Render::renderScale();
  int ww = w, wh = h;
  bool scaled = false;
  if (scale < 1.0f) {
    // 1280 x 720 at 0.5 gives 640 x 360; the lower limit of 1 keeps a tiny window from rounding to
    // nothing.
    ww = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    wh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  }
  // The window's own buffer has no depth: the world goes through its target then.
  if (ww < w || wh < h || (target == 0 && s.profile.frameInWindow))
    scaled = ensureSceneTarget(static_cast<GLuint>(target), w, h);
  // Without a scene target nothing would stretch the picture afterwards, so the world is drawn at
  // full size straight into target.
  if (!scaled) ww = w, wh = h;
  gl::BindFramebuffer(GL_FRAMEBUFFER, scaled ? s.sceneFbo : static_cast<GLuint>(target));
  gl::Viewport(0, 0, ww, wh);
  Color bg = cam.backgroundColor;
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  // The whole target, not just the corner in use: a software GL clears
  // whole tiles cheaply, but a clipped clear is a draw with programs of its own.
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s.stats.worldWidth = ww;
  s.stats.worldHeight = wh;

  worldPass(cam, view, rs, viewProj, sun);

  gl::Enable(GL_BLEND);
  // Alpha has its own source factor of 1 so that an opaque target stays opaque: 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  particlePass(viewProj, cam.transform());
  texts3dPass(viewProj);
  if (scaled) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Only the corner that was drawn is read. Depth is not copied, so target does not receive the
    // world's depth.
    gl::BlitFramebuffer(0, 0, ww, wh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl::Viewport(0, 0, w, h);
  }
}

}  // namespace

void Render::drawFrame() {
  State& s = st();
  if (!s.ready) return;
  ++s.frame;
  // meshPrograms is summed with += at the end, so without this reset it would grow every frame.
  s.stats = RenderStats{};
  steerScale(s);
  GLint target = 0;
  // Read before any pass binds a framebuffer of its own; this is where the finished picture must
  // end up.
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

  // Clears obey the scissor and the write masks, so leftovers from other drawing would leave parts
  // of the old picture or depth standing.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_BLEND);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);

  if (view.camera) {
    drawWorld(s, *view.camera, view, rs, target, w, h);
  } else {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    gl::Viewport(0, 0, w, h);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Set again because drawWorld, which also sets it, is skipped without a camera.
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screenPass(w, h);

  // Leave the state the GUI layer expects to find.
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_CULL_FACE);
  gl::BindSampler(0, 0);
  gl::UseProgram(0);
  if (const std::string& scene = Engine::get().sceneName(); scene != s.drawnScene) {
    s.drawnScene = scene;
    s.sceneStartFrame = s.frame;
  }
  // A new scene is noticed at the end of its first frame, so this runs in three frames: one
  // starting at 100 drops textures in 100, 101 and 102.
  if (s.frame - s.sceneStartFrame <= 2) dropUnheldTextures(s.sceneStartFrame);
  if (s.frame % 120 == 0) sweep();
  s.stats.texturesHeld = static_cast<int>(s.textures.size());
  for (const Program& p : s.meshVariants) s.stats.meshPrograms += p.id != 0;
}

}  // namespace sy

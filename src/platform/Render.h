#pragma once
// Drawing the scene: the components that say what is drawn and how, and the
// renderer that draws them into the window's GL context.
//
// A MeshRenderer draws its object's MeshFilter mesh with a simple material
// (colour with alpha, optional texture tiled `textureScale` times, flat or
// smooth shading). It is drawn when enabled, not hidden, and its object is
// active in the hierarchy. Opaque ones (alpha 1) cast and receive the sun's
// shadow; faded ones blend over the scene, farthest first, and cast none.
// The tweening service fades them through AlphaCarrier (the colour's alpha).
//
// Light: the sun. Shines along its object's forward (+z) axis. The first
// enabled one in scene order lights the scene; without one a default sun
// from the upper left lights it so no scene is black.
//
// RenderSettings: sky gradient, fog, ambient light for the scene; the first
// enabled one counts, defaults otherwise. Fog fades distant things into the
// sky's horizon colour.
//
// One frame (Render::drawFrame, installed as the engine's draw hook): shadow
// map from the sun, opaque meshes nearest first, the sky behind them, faded
// meshes farthest first, particles (camera-facing soft squares, glows added)
// and 3D texts, then the screen images and screen texts
// by z, all with the main camera. Without a camera only the screen layer is
// drawn, over black.
// The GUI pass draws after this, then the window presents.
//
// Nothing here needs a window until Render::init(); components load and run
// headless exactly the same.

#include <cstdint>
#include <string>

#include "platform/Alpha.h"
#include "platform/Image.h"
#include "platform/TypeInfo.h"

namespace sy {

class MeshRenderer : public Component, public AlphaCarrier {
  SY_COMPONENT(MeshRenderer)
 public:
  // Identifies a shared look for tools that count materials; drawing uses
  // the fields below.
  std::string material = "Default";
  Color color = Color::hex(0xd8d4cc);
  TextureRef texture;
  Vec2 textureScale{1, 1};
  // Faceted low-poly shading from the triangles themselves; false uses the
  // mesh's normals (smooth cylinders and spheres).
  bool flatShading = true;
  bool castShadows = true;
  bool receiveShadows = true;
  // Extra light of its own colour (lamps, signs): 0 none, 1 fully lit.
  float emission = 0.0f;
  bool hidden = false;

  bool visible() const { return !hidden && isActiveAndEnabled(); }
  float alpha() const override { return color.a; }
  void setAlpha(float a) override { color.a = a; }
};

class Light : public Component {
  SY_COMPONENT(Light)
 public:
  Color color = Color::hex(0xfff4e0);
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;  // 1: shadowed parts get ambient light only
  // Shadows are cast within this distance in front of the main camera.
  float shadowDistance = 60.0f;
};

class RenderSettings : public Component {
  SY_COMPONENT(RenderSettings)
 public:
  bool sky = true;  // false: clear to the main camera's background colour
  Color skyTop = Color::hex(0x4f8fd8);
  Color skyHorizon = Color::hex(0xcfe6f5);
  Color skyBottom = Color::hex(0x8fa3b0);
  bool fog = true;
  // Exponential-squared fog; the fog colour is the sky's horizon colour
  // unless `fogColor` has a non-zero alpha.
  float fogDensity = 0.008f;
  Color fogColor = Color::clear();
  Color ambientSky = Color::hex(0x9fb8d8);
  Color ambientGround = Color::hex(0x6a5f55);
  float ambientIntensity = 0.55f;
};

struct RenderStats {
  int meshesDrawn = 0;
  int meshesCulled = 0;  // outside the camera's view
  int shadowCasters = 0;
  int screenItems = 0;
  int textGlyphs = 0;
  int particlesDrawn = 0;
  int drawCalls = 0;
  // Switches of program or texture between the world's mesh draws.
  int materialChanges = 0;
  // Mesh programs built so far (a kind of material each; built as scenes show them).
  int meshPrograms = 0;
  long trianglesDrawn = 0;
  // Pixels the 3D world was drawn at (the window's size times the render scale).
  int worldWidth = 0, worldHeight = 0;
  // Pictures with a GL copy after the frame.
  int texturesHeld = 0;
};

class Render {
 public:
  // Needs a current GL 3.3 core (or GLES 3.0) context, as Window::open
  // makes. False with `error` when the context lacks what the renderer
  // needs; nothing is drawn then.
  static bool init(bool gles, std::string* error = nullptr);
  static bool ready();
  // Frees every GL object; call before the context goes.
  static void shutdown();
  // Sets the engine's draw hook to drawFrame; shutdown clears it again if it
  // is still ours.
  static void install();

  // Draws one frame into the bound framebuffer at the current screen size.
  static void drawFrame();
  static const RenderStats& lastStats();

  // GL name of a texture found by name (Textures::get), uploaded as needed;
  // 0 when unknown or before init. Row 0 is the top of the picture.
  static unsigned textureId(const std::string& name, int* width = nullptr, int* height = nullptr);

  // Square shadow map of 0 (no shadows) to 4096 texels; -1 (the default)
  // picks 2048, or 1024 on a software renderer such as llvmpipe.
  static void setShadowMapSize(int size);
  static int shadowMapSize();

  // Share of the window's width and height the 3D world is drawn at before
  // it is scaled up to the window; the screen layer and GUI stay sharp.
  // 1 (the default) is full size, 0.25..1 a fixed share. kAutomaticScale
  // follows the frame time on a software renderer and is full size on a GPU.
  static constexpr float kAutomaticScale = 0.0f;
  static void setRenderScale(float scale);
  // The share the next frame is drawn at.
  static float renderScale();
  // From the GL's renderer name at init: a CPU rasteriser such as llvmpipe.
  static bool softwareRenderer();
  // Whether the window should give the frame a target of its own (with the
  // depth the world is drawn with) rather than its own buffer.
  static bool wantsFrameTarget();
};

}  // namespace sy

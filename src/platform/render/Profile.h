#pragma once
// What the renderer draws with on the GL it found. A software rasteriser
// (Mesa's llvmpipe and softpipe, SwiftShader, Windows' WARP) spends nearly
// all its frame shading pixels on the CPU, so there the world is drawn at a
// resolution that follows the frame time, with a smaller shadow map and one
// shadow compare a pixel. On a GPU nothing changes.

#include <string>

namespace sy::render {

struct Profile {
  bool software = false;
  int shadowMapSize = 2048;
  bool shadowDepth16 = false;   // half the shadow map's memory and reads
  bool softShadows = true;       // four compares instead of one
  bool dynamicResolution = false;  // when the game asks for the automatic scale
  bool groupDrawsByMaterial = false;  // fewer pixel-state copies held per frame
  // The frame goes straight into the window's buffer; the world, with the
  // only depth buffer, through the scene target at any scale (a frame
  // target of its own would be one more full-size colour and depth).
  bool frameInWindow = false;
};

bool isSoftwareRenderer(const std::string& glRenderer);
Profile profileFor(const std::string& glRenderer);

}  // namespace sy::render

/*
 * Looks for a CPU rasteriser's name in the GL renderer string and, on a match, swaps the default
 * settings for cheaper ones.
 */
#include "platform/render/Profile.h"

#include <algorithm>
#include <cctype>

namespace sy::render {

bool isSoftwareRenderer(const std::string& glRenderer) {
  std::string r = glRenderer;
  // Lets "SwiftShader" match the lower-case names below; tolower is undefined for negative values,
  // hence unsigned char.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "LLVM" alone is no sign: AMD's GPU drivers name their LLVM too.
  for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "basic render driver", "software rasterizer",
                           "software renderer"})
    if (r.find(name) != std::string::npos) return true;
  // An empty or unlisted string counts as a GPU.
  return false;
}

Profile profileFor(const std::string& glRenderer) {
  Profile p;
  p.software = isSoftwareRenderer(glRenderer);
  if (p.software) {
    // A quarter of the default 2048 map's texels.
    p.shadowMapSize = 1024;
    p.softShadows = false;
    p.shadowDepth16 = true;
    p.dynamicResolution = true;
    p.groupDrawsByMaterial = true;
    p.frameInWindow = true;
  }
  return p;
}

}  // namespace sy::render

// Writes the showcase scene's pictures as PNG files, drawn in code so the art
// can be remade at any time:
//
//   artgen assets/art/showcase
//
// The pictures are drawn in light greys and white where a material or image
// colour is meant to tint them.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Image.h"

namespace {

using sy::Color;
using sy::Image;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance to a rounded rectangle centred in a w x h picture.
float roundedBox(float x, float y, float w, float h, float inset, float radius) {
  float px = std::fabs(x - w * 0.5f), py = std::fabs(y - h * 0.5f);
  float qx = std::fmax(px - (w * 0.5f - inset - radius), 0.0f), qy = std::fmax(py - (h * 0.5f - inset - radius), 0.0f);
  return std::sqrt(qx * qx + qy * qy) - radius;
}

// A race badge: a dark plate with a light rim and a chequered flag strip.
Image badge() {
  const int w = 256, h = 96;
  Image im = Image::filled(w, h, Color::clear());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      float d = roundedBox(fx, fy, w, h, 2, 18);
      float a = clamp01(0.5f - d);
      if (a <= 0) continue;
      float shade = 0.16f + 0.08f * (1.0f - fy / h);
      Color c(shade, shade + 0.01f, shade + 0.03f, a);
      if (d > -4) c = Color(0.95f, 0.95f, 0.95f, a);  // rim
      // Chequered strip near the left end, inside the rim.
      if (d < -6 && fx > 18 && fx < 66 && fy > 16 && fy < h - 16) {
        int cx = static_cast<int>((fx - 18) / 8), cy = static_cast<int>((fy - 16) / 8);
        float v = ((cx + cy) % 2) ? 0.95f : 0.08f;
        c = Color(v, v, v, a);
      }
      im.setPixel(x, y, c);
    }
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artgen OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string err;
  for (auto [name, picture] : {std::pair{"badge.png", badge()}}) {
    if (!sy::writePng(dir + "/" + name, picture, err)) {
      std::fprintf(stderr, "artgen: %s\n", err.c_str());
      return 1;
    }
  }
  return 0;
}

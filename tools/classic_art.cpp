// Writes the classic bikes' pictures as PNG files, drawn in code so the art
// can be remade at any time:
//
//   classic_art assets/art/classic
//
// btn_stop: the brake button of the gear-ratio bike courses, a red octagon
// with a white bar, in the look of the course HUD's round buttons.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Image.h"

namespace {

using sy::Color;
using sy::Image;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance to a regular octagon of circumradius-ish `r` at the origin.
float octagon(float x, float y, float r) {
  const float k = 0.92387953f;  // cos(22.5 deg)
  float ax = std::fabs(x), ay = std::fabs(y);
  float d = std::fmax(ax, ay);
  d = std::fmax(d, (ax + ay) * 0.70710678f);
  return d - r * k;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image stopButton() {
  const int n = 160;
  Image im = Image::filled(n, n, Color::clear());
  const Color rim(0.1f, 0.1f, 0.14f, 1), red(0.86f, 0.16f, 0.14f, 1), dark(0.6f, 0.08f, 0.07f, 1);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float fx = static_cast<float>(x) + 0.5f - n * 0.5f, fy = static_cast<float>(y) + 0.5f - n * 0.5f;
      float d = octagon(fx, fy, n * 0.5f - 3);
      float a = clamp01(0.5f - d);
      if (a <= 0) continue;
      Color c = rim;
      if (d < -7) c = mix(red, dark, clamp01((fy + n * 0.5f) / n));  // lit from the top
      if (d < -7 && std::fabs(fy) < n * 0.09f && std::fabs(fx) < n * 0.27f) c = Color(1, 1, 1, 1);
      if (d < -7 && fy > n * 0.18f && d > -16) c = mix(c, Color(1, 1, 1, 1), 0.18f);  // gloss
      c.a *= a;
      im.setPixel(x, y, c);
    }
  return im;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: classic_art OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string err;
  if (!sy::writePng(dir + "/btn_stop.png", stopButton(), err)) {
    std::fprintf(stderr, "classic_art: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

// Puts screenshots side by side on one picture, each shrunk into a cell of
// the same size and captioned with its file name, so one look shows a screen
// at every window size (tools/shoot_screens.sh makes the screenshots).
//
//   contact_sheet OUT.png CELL_W CELL_H COLUMNS IN.png...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace {

// Rows are packed without padding, three bytes a pixel. set drops points outside, so drawing code
// need not clip.
struct Canvas {
  int w, h;
  std::vector<unsigned char> px;  // RGB
  void set(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  }
};

// Box-filtered shrink (or nearest-pixel growth) of `src` into the rectangle.
void blit(Canvas& c, const unsigned char* src, int sw, int sh, int x0, int y0, int dw, int dh) {
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      // Each target pixel averages the source pixels it covers: shrinking 1280 to 320, x = 1 takes
      // columns 4 to 7. When growing, the span would be empty, so it is forced to at least one
      // pixel, which also keeps n above zero.
      int sx0 = x * sw / dw, sx1 = std::max(sx0 + 1, (x + 1) * sw / dw);
      int sy0 = y * sh / dh, sy1 = std::max(sy0 + 1, (y + 1) * sh / dh);
      long acc[3] = {0, 0, 0}, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const unsigned char* p = src + (static_cast<size_t>(sy) * sw + sx) * 3;
          acc[0] += p[0], acc[1] += p[1], acc[2] += p[2], ++n;
        }
      c.set(x0 + x, y0 + y, static_cast<unsigned char>(acc[0] / n), static_cast<unsigned char>(acc[1] / n),
            static_cast<unsigned char>(acc[2] / n));
    }
}

// The text becomes filled rectangles, drawn at double size in yellow. The fixed buffer limits how
// much is drawn: at 64 bytes a rectangle, it holds at most 937.
void caption(Canvas& c, int x0, int y0, const std::string& text) {
  static char buf[60000];
  int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buf, sizeof buf);
  const float* v = reinterpret_cast<const float*>(buf);
  for (int q = 0; q < quads; ++q) {
    const float* a = v + q * 16;  // four vertices of x, y, z, colour
    // Each vertex takes four floats' space, so a[0] and a[1] are the first corner and a[8] and
    // a[9] the opposite one.
    int l = static_cast<int>(a[0]), t = static_cast<int>(a[1]), r = static_cast<int>(a[8]), b = static_cast<int>(a[9]);
    for (int y = t * 2; y < b * 2; ++y)
      for (int x = l * 2; x < r * 2; ++x) c.set(x0 + x, y0 + y, 255, 255, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: contact_sheet OUT.png CELL_W CELL_H COLUMNS IN.png...\n");
    return 2;
  }
  const int cw = std::atoi(argv[2]), ch = std::atoi(argv[3]), cols = std::max(1, std::atoi(argv[4]));
  // Rows are rounded up: 7 pictures in 3 columns give (7 + 2) / 3 = 3. capH reserves a strip above
  // each picture for its name.
  const int n = argc - 5, rows = (n + cols - 1) / cols, pad = 6, capH = 20;
  Canvas c{cols * (cw + pad) + pad, rows * (ch + capH + pad) + pad, {}};
  c.px.assign(static_cast<size_t>(c.w) * c.h * 3, 40);
  for (int i = 0; i < n; ++i) {
    const int x0 = pad + (i % cols) * (cw + pad), y0 = pad + (i / cols) * (ch + capH + pad);
    std::string name = argv[5 + i];
    if (auto s = name.find_last_of('/'); s != std::string::npos) name = name.substr(s + 1);
    caption(c, x0, y0 + 2, name);
    int w = 0, h = 0, comp = 0;
    unsigned char* img = stbi_load(argv[5 + i], &w, &h, &comp, 3);
    // An unreadable picture keeps its cell, with a note in it, and the rest of the sheet is still
    // made.
    if (!img) {
      caption(c, x0, y0 + capH + 4, "cannot read");
      continue;
    }
    // The smaller ratio keeps the proportions and fits both ways: 1280 x 720 in a 320 x 240 cell
    // gives 0.25, so 320 x 180.
    const float k = std::min(static_cast<float>(cw) / w, static_cast<float>(ch) / h);
    const int dw = std::max(1, static_cast<int>(w * k)), dh = std::max(1, static_cast<int>(h * k));
    blit(c, img, w, h, x0, y0 + capH, dw, dh);
    stbi_image_free(img);
  }
  if (!stbi_write_png(argv[1], c.w, c.h, 3, c.px.data(), c.w * 3)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

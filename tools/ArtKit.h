/*
 * Pictures are built up on a canvas of float pixels by layering shapes, and only the final write
 * turns them into 8-bit PNG data. A shape is a function that gives the signed distance from a
 * point to its edge, negative inside, so shapes can be joined, cut or grown by wrapping one
 * function in another before anything is drawn. The canvas samples that function at pixel centres,
 * turns the distance into coverage and blends a colour by it. Text takes another route: glyphs are
 * rendered into a coverage mask, which is blended directly. Each call draws over what is already
 * there, so order matters: shadow first, then dark outline, then fill, then details.
 */
#pragma once
// The drawing kit of the art tools: a canvas with smooth "over" blending,
// shapes by signed distance, outlined text, and the round buttons and icons
// of the game's look. One tool (one translation unit) includes it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
namespace art {

constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1 and the colour is not multiplied by alpha. The default value is fully
// transparent.
struct RGBA {
  float r = 0, g = 0, b = 0, a = 0;
};

// Takes 0xRRGGBB, with alpha given separately. For example 0xffd43b gives r = 255/255 = 1, g =
// 212/255 = 0.83 and b = 59/255 = 0.23.
RGBA hex(uint32_t v, float a = 1) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}
// t is not clamped here, so callers keep it within 0 to 1; otherwise the result leaves the range
// of the two colours.
RGBA mix(RGBA x, RGBA y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// An S-curve from 0 at e0 to 1 at e1, flat at both ends. The two edges must differ because their
// difference is the divisor.
float smooth(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Canvas with y down, premultiplied "over" blending.
struct Canvas {
  // Pixels are stored row by row, so (x, y) sits at y * w + x. They start transparent, which
  // leaves undrawn areas transparent in the PNG.
  int w, h;
  std::vector<RGBA> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_)) {}

  // Points off the canvas are ignored, so shapes and text may hang over the edges without checks
  // of their own.
  void blend(int x, int y, RGBA c, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    RGBA& d = px[static_cast<size_t>(y * w + x)];
    // Because stored colours are not multiplied by alpha, the weighted sum is divided by the new
    // alpha. Half-opaque paint over a half-opaque pixel gives outA = 0.5 + 0.5 * 0.5 = 0.75, and
    // the new colour counts for 0.5 / 0.75, or two thirds.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
  }

  // Fills where the distance `sd` (pixels, negative inside) is below 0, with
  // a colour that may vary over the picture.
  void shape(const std::function<float(float, float)>& sd, const std::function<RGBA(float, float)>& paint) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Sampling at the pixel centre keeps a shape symmetrical about the coordinates it was
        // given.
        float fx = x + 0.5f, fy = y + 0.5f;
        float d = sd(fx, fy);
        // The edge fades over one pixel: coverage is 1 at d = -0.5, 0.5 right on the edge and 0 at
        // d = 0.5. This relies on `sd` changing by about 1 per pixel; a steeper or flatter
        // function gives a harder or softer edge.
        float cov = clamp01(0.5f - d);
        if (cov > 0) blend(x, y, paint(fx, fy), cov);
      }
  }
  void shape(const std::function<float(float, float)>& sd, RGBA c) {
    shape(sd, [c](float, float) { return c; });
  }
  // A soft shadow: the shape offset and blurred by `blur` pixels.
  void shadow(const std::function<float(float, float)>& sd, float dx, float dy, float blur, RGBA c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Moving the sample point back by (dx, dy) moves the shape forward by the same amount.
        float d = sd(x + 0.5f - dx, y + 0.5f - dy);
        // Coverage falls from 1 at `blur` pixels inside the edge to 0 at `blur` pixels outside, so
        // the shadow spreads past the shape. `blur` must be above zero, as it sets the divisor in
        // smooth.
        float cov = 1 - smooth(-blur, blur, d);
        if (cov > 0) blend(x, y, c, cov);
      }
  }

  // Rounds each channel to the nearest of 256 levels and keeps alpha separate from colour, as PNG
  // expects. Returns false when the file cannot be written; the folder has to exist already.
  bool write(const std::string& path) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); ++i) {
      bytes[i * 4 + 0] = static_cast<uint8_t>(std::lround(clamp01(px[i].r) * 255));
      bytes[i * 4 + 1] = static_cast<uint8_t>(std::lround(clamp01(px[i].g) * 255));
      bytes[i * 4 + 2] = static_cast<uint8_t>(std::lround(clamp01(px[i].b) * 255));
      bytes[i * 4 + 3] = static_cast<uint8_t>(std::lround(clamp01(px[i].a) * 255));
    }
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
  }
};

// --- distances --------------------------------------------------------------

using SD = std::function<float(float, float)>;

SD circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// The box is shrunk by `rad`, measured from its centre, and then grown back, which rounds the
// corners. For a box from 0 to 10 with rad 2, the half size is 3: the point (12, 5) gives qx = 4
// and a distance of 4 - 2 = 2, while the centre gives -3 - 2 = -5. `rad` should not exceed half
// the shorter side.
SD roundRect(float x0, float y0, float x1, float y1, float rad) {
  return [=](float x, float y) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - rad, hy = (y1 - y0) / 2 - rad;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - rad;
  };
}
// A line with round ends and half-width r. t is the nearest point along the line, clamped so that
// points beyond an end measure to that end. The two ends must differ, since the squared length is
// the divisor.
SD segment(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    float t = clamp01((px * vx + py * vy) / (vx * vx + vy * vy));
    return std::hypot(px - vx * t, py - vy * t) - r;
  };
}
// Convex or not: even-odd inside test with the distance to the nearest edge.
SD polygon(std::vector<std::array<float, 2>> pts) {
  return [pts](float x, float y) {
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the outline closes itself and the first point
    // need not be repeated.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      float ax = pts[j][0], ay = pts[j][1], bx = pts[i][0], by = pts[i][1];
      float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
      float t = clamp01((px * vx + py * vy) / (vx * vx + vy * vy));
      best = std::min(best, std::hypot(px - vx * t, py - vy * t));
      // Counts the edges crossed by a ray going right from the point; an odd count means inside.
      // The first test holds only when the edge's ends lie on different sides of y, so by - ay is
      // never zero in the division.
      if (((ay > y) != (by > y)) && (x < (bx - ax) * (y - ay) / (by - ay) + ax)) inside = !inside;
    }
    return inside ? -best : best;
  };
}
// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is at -90
// degrees, which is straight up because y points down, at (cx, cy - outer).
std::vector<std::array<float, 2>> starPoints(float cx, float cy, float outer, float inner) {
  std::vector<std::array<float, 2>> p;
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + i * kPi / 5;
    float r = (i % 2 == 0) ? outer : inner;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}
// The smaller distance wins, so a point is inside when it is inside either shape.
SD unite(SD a, SD b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Inside means inside `a` and outside `b`: negating b's distance swaps its inside and outside, and
// the maximum demands both.
SD subtract(SD a, SD b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// Lowering every distance moves the edge outwards by `by` pixels, and a negative value moves it
// inwards. A circle of radius 10 grown by 3 has its edge at 13.
SD grow(SD a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}
// `width` is centred on r, so r = 20 with width 6 covers radii 17 to 23.
SD ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
// Vertical gradient between two colours over [y0, y1].
std::function<RGBA(float, float)> vgrad(RGBA top, RGBA bottom, float y0, float y1) {
  return [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); };
}

// --- text -------------------------------------------------------------------

struct Font {
  // `info` keeps pointing into these bytes after load, so they must stay alive and unchanged for
  // as long as the font is used. Copying a loaded Font would leave the copy's `info` pointing at
  // the original's bytes.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    data.assign(std::istreambuf_iterator<char>(f), {});
    return stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
  }
};

// How every art tool starts: OUTPUT_DIR [FONT_DIR] (after the tool's own
// switches, named in `switches` for the usage line), the bold face loaded and
// the folder made. 0 to go on, else the exit code (2: usage, 1: no font).
inline int startArtTool(int argc, char** argv, const char* switches, std::filesystem::path& out, Font& bold) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s %sOUTPUT_DIR [FONT_DIR]\n", argv[0], switches);
    return 2;
  }
  out = argv[1];
  const std::string fontDir = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
  if (!bold.load(fontDir + "/DejaVuSans-Bold.ttf")) {
    std::fprintf(stderr, "cannot read %s/DejaVuSans-Bold.ttf\n", fontDir.c_str());
    return 1;
  }
  // With an error code the call reports failure without throwing. The result is not checked here,
  // so a folder that could not be made shows up when the tool writes its picture.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  return 0;
}

// Coverage mask of a line of text at `px` pixels high, with its width.
struct TextMask {
  int w = 0, h = 0;
  std::vector<float> a;
};
// Works in two passes: the first adds up advances, tracking and kerning to size the mask, the
// second draws each glyph at the same running position. Both must use the same spacing sums or the
// text will not fit its mask. Each byte of `text` is taken as one character code.
TextMask renderText(const Font& f, const std::string& text, float px, float tracking = 0) {
  float scale = stbtt_ScaleForPixelHeight(&f.info, px);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  float width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f.info, text[i], &adv, &lsb);
    width += adv * scale + tracking;
    if (i + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(&f.info, text[i], text[i + 1]);
  }
  TextMask m;
  m.w = static_cast<int>(std::ceil(width)) + 2;
  // descent is negative for parts below the baseline, so subtracting it gives the full line
  // height. The 2 extra pixels leave a margin of one on each side, which is why x and the baseline
  // start from 1.
  m.h = static_cast<int>(std::ceil((ascent - descent) * scale)) + 2;
  m.a.assign(static_cast<size_t>(m.w * m.h), 0);
  float x = 1;
  float baseline = 1 + ascent * scale;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&f.info, text[i], &adv, &lsb);
    int x0, y0, x1, y1;
    // The fraction of x goes into the glyph's rendering and the whole part into its placement, so
    // spacing stays even instead of snapping to whole pixels.
    float shift = x - std::floor(x);
    stbtt_GetCodepointBitmapBoxSubpixel(&f.info, text[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(static_cast<size_t>(gw * gh));
      stbtt_MakeCodepointBitmapSubpixel(&f.info, g.data(), gw, gh, gw, scale, scale, shift, 0, text[i]);
      int ox = static_cast<int>(std::floor(x)) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
      for (int yy = 0; yy < gh; ++yy)
        for (int xx = 0; xx < gw; ++xx) {
          int tx = ox + xx, ty = oy + yy;
          if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
          float& d = m.a[static_cast<size_t>(ty * m.w + tx)];
          // Keeping the larger value stops a glyph's empty box corners from erasing a neighbour
          // that kerning has pulled underneath.
          d = std::max(d, g[static_cast<size_t>(yy * gw + xx)] / 255.0f);
        }
    }
    x += adv * scale + tracking;
    if (i + 1 < text.size()) x += scale * stbtt_GetCodepointKernAdvance(&f.info, text[i], text[i + 1]);
  }
  return m;
}

// Draws the text centred on (cx, cy) with an outline of `outline` pixels, a
// drop shadow and a vertical fill gradient.
void drawText(Canvas& c, const Font& f, const std::string& text, float px, float cx, float cy, RGBA top,
              RGBA bottom, RGBA outlineColor, float outline, float tracking = 0, float maxWidth = 0) {
  TextMask m = renderText(f, text, px, tracking);
  // Shrinks to fit the width it is given.
  for (int i = 0; i < 20 && maxWidth > 0 && m.w > maxWidth; ++i) {
    // Each round takes off 5 percent and measures again. Twenty rounds reach about 36 percent of
    // the starting size, and text still too wide after that is drawn as it is.
    px *= 0.95f;
    m = renderText(f, text, px, tracking);
  }
  int ox = static_cast<int>(std::lround(cx - m.w / 2.0f)), oy = static_cast<int>(std::lround(cy - m.h / 2.0f));
  auto at = [&](int x, int y) -> float {
    if (x < 0 || y < 0 || x >= m.w || y >= m.h) return 0;
    return m.a[static_cast<size_t>(y * m.w + x)];
  };
  // The outline buffer is r pixels larger than the mask on every side, hence the `- r` wherever
  // its coordinates are turned back into mask or canvas ones.
  int r = static_cast<int>(std::ceil(outline));
  // Outline: the mask dilated by a disc.
  std::vector<float> dil(static_cast<size_t>((m.w + 2 * r) * (m.h + 2 * r)), 0);
  int dw = m.w + 2 * r, dh = m.h + 2 * r;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float best = 0;
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
          float dist = std::hypot(static_cast<float>(i), static_cast<float>(j));
          if (dist > outline + 0.5f) continue;
          // Softens the disc's rim. With an outline of 4, an offset of 3 pixels counts fully and
          // one of 4 pixels counts 4.5 - 4 = 0.5.
          float edge = clamp01(outline + 0.5f - dist);
          best = std::max(best, at(x - r + i, y - r + j) * edge);
        }
      dil[static_cast<size_t>(y * dw + x)] = best;
    }
  RGBA shadowC{0, 0, 0, 0.45f};
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) c.blend(ox - r + x + 3, oy - r + y + 4, shadowC, dil[static_cast<size_t>(y * dw + x)]);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) c.blend(ox - r + x, oy - r + y, outlineColor, dil[static_cast<size_t>(y * dw + x)]);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float t = static_cast<float>(y) / std::max(1, m.h - 1);
      c.blend(ox + x, oy + y, mix(top, bottom, t), at(x, y));
    }
}

// --- pictures ----------------------------------------------------------------

const RGBA kInk = hex(0x1b1f3b);
const RGBA kWhite = hex(0xffffff);

// The border is the panel minus itself shrunk by 4, a 4-pixel band just inside the edge. It goes
// on last so that it covers the fill.
void panel(Canvas& c, float top, float bottom, RGBA fillTop, RGBA fillBottom, RGBA border) {
  float w = static_cast<float>(c.w);
  SD p = roundRect(8, top, w - 8, bottom, 26);
  c.shadow(p, 0, 6, 10, {0, 0, 0, 0.35f});
  c.shape(p, vgrad(fillTop, fillBottom, top, bottom));
  c.shape(subtract(p, grow(p, -4)), border);
}

using Icon = std::function<void(Canvas&, float cx, float cy, float s)>;

// Sizes follow the canvas width, so one design serves several resolutions: at 100 pixels the ink
// disc has radius 44 and the coloured disc 40.5, leaving a 3.5-pixel rim. The icon is drawn last
// and gets the disc's radius as its size.
void roundButton(Canvas& c, RGBA top, RGBA bottom, const Icon& icon) {
  float w = static_cast<float>(c.w), cx = w / 2, cy = c.h / 2, r = w * 0.44f;
  c.shadow(circle(cx, cy, r), 0, w * 0.035f, w * 0.04f, {0, 0, 0, 0.4f});
  c.shape(circle(cx, cy, r), kInk);
  c.shape(circle(cx, cy, r - w * 0.035f), vgrad(top, bottom, cy - r, cy + r));
  // Glossy upper half.
  SD gloss = [=](float x, float y) {
    // The maximum of two distances is their overlap: a circle shifted upwards, cut off below the
    // button's centre line.
    return std::max(std::hypot(x - cx, y - (cy - r * 0.35f)) - r * 0.72f, y - cy);
  };
  c.shape(gloss, hex(0xffffff, 0.18f));
  icon(c, cx, cy, r);
}

// The ink copy is the same shape grown by 0.06 of s, and the white one on top leaves just that rim
// visible: 6 pixels at s = 100. Most other icons are outlined the same way.
void iconPlay(Canvas& c, float cx, float cy, float s) {
  SD tri = polygon({{cx - s * 0.32f, cy - s * 0.42f}, {cx + s * 0.45f, cy}, {cx - s * 0.32f, cy + s * 0.42f}});
  c.shape(grow(tri, s * 0.06f), kInk);
  c.shape(tri, kWhite);
}
void iconReplay(Canvas& c, float cx, float cy, float s) {
  // A clockwise arc with a gap at the top; the head sits at the arc's end.
  float r = s * 0.4f;
  // With y down, angles grow clockwise and -90 degrees is up, so the gap lies from just left of
  // the top to the upper right.
  const float gapFrom = -100 * kPi / 180, gapTo = -40 * kPi / 180;
  SD arc = [=](float x, float y) {
    float d = std::fabs(std::hypot(x - cx, y - cy) - r) - s * 0.09f;
    float ang = std::atan2(y - cy, x - cx);
    // Inside the gap the distance is held at 2 or more, past the 0.5 where coverage ends, so no
    // white is drawn there.
    return (ang > gapFrom && ang < gapTo) ? std::max(d, 2.0f) : d;
  };
  float ex = cx + r * std::cos(gapFrom), ey = cy + r * std::sin(gapFrom);
  float tx = -std::sin(gapFrom), ty = std::cos(gapFrom);  // along the arc
  float nx = std::cos(gapFrom), ny = std::sin(gapFrom);   // outwards
  SD head = polygon({{ex + tx * s * 0.3f, ey + ty * s * 0.3f},
                     {ex + nx * s * 0.24f, ey + ny * s * 0.24f},
                     {ex - nx * s * 0.24f, ey - ny * s * 0.24f}});
  SD all = unite(arc, head);
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, kWhite);
}
// Roof and body overlap slightly so no seam shows between them, and the door reaches below the
// body so that it cuts right through the lower edge.
void iconHome(Canvas& c, float cx, float cy, float s) {
  SD roof = polygon({{cx - s * 0.5f, cy - s * 0.02f}, {cx, cy - s * 0.5f}, {cx + s * 0.5f, cy - s * 0.02f}});
  SD body = roundRect(cx - s * 0.34f, cy - s * 0.08f, cx + s * 0.34f, cy + s * 0.42f, s * 0.04f);
  SD door = roundRect(cx - s * 0.1f, cy + s * 0.12f, cx + s * 0.1f, cy + s * 0.44f, s * 0.04f);
  SD house = subtract(unite(roof, body), door);
  c.shape(grow(house, s * 0.06f), kInk);
  c.shape(house, kWhite);
}
void iconGrid(Canvas& c, float cx, float cy, float s) {
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // Squares of 0.36 s repeat every 0.44 s, leaving gaps of 0.08 s. The ink grows by 0.05 s,
      // which is less than the gap, so a later square's outline does not cover an earlier square's
      // fill.
      float x0 = cx - s * 0.4f + i * s * 0.44f, y0 = cy - s * 0.4f + j * s * 0.44f;
      SD sq = roundRect(x0, y0, x0 + s * 0.36f, y0 + s * 0.36f, s * 0.08f);
      c.shape(grow(sq, s * 0.05f), kInk);
      c.shape(sq, (i + j) % 2 ? hex(0xffe066) : kWhite);
    }
}
void iconPodium(Canvas& c, float cx, float cy, float s) {
  SD a = roundRect(cx - s * 0.5f, cy - s * 0.05f, cx - s * 0.18f, cy + s * 0.42f, s * 0.04f);
  SD b = roundRect(cx - s * 0.16f, cy - s * 0.42f, cx + s * 0.16f, cy + s * 0.42f, s * 0.04f);
  SD d = roundRect(cx + s * 0.18f, cy + s * 0.08f, cx + s * 0.5f, cy + s * 0.42f, s * 0.04f);
  // The three blocks are joined before growing, so all the ink lies beneath all the white and
  // fills the narrow gaps between them.
  SD all = unite(unite(a, b), d);
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, kWhite);
}
void iconPad(Canvas& c, float cx, float cy, float s) {
  SD body = unite(roundRect(cx - s * 0.5f, cy - s * 0.22f, cx + s * 0.5f, cy + s * 0.2f, s * 0.2f),
                  unite(circle(cx - s * 0.3f, cy + s * 0.16f, s * 0.2f), circle(cx + s * 0.3f, cy + s * 0.16f, s * 0.2f)));
  c.shape(grow(body, s * 0.06f), kInk);
  c.shape(body, kWhite);
  SD cross = unite(roundRect(cx - s * 0.38f, cy - s * 0.04f, cx - s * 0.14f, cy + s * 0.04f, 1),
                   roundRect(cx - s * 0.3f, cy - s * 0.12f, cx - s * 0.22f, cy + s * 0.12f, 1));
  c.shape(cross, kInk);
  c.shape(circle(cx + s * 0.22f, cy - s * 0.02f, s * 0.06f), hex(0xe03131));
  c.shape(circle(cx + s * 0.34f, cy + s * 0.08f, s * 0.06f), hex(0x2f9e44));
}
void iconTrophy(Canvas& c, float cx, float cy, float s) {
  SD cup = [=](float x, float y) {
    float top = cy - s * 0.42f, bottom = cy + s * 0.08f;
    // The half-width tapers from 0.3 s at the rim to 0.65 of that at the bottom: 30 to 19.5 pixels
    // at s = 100.
    float half = s * 0.3f * (1 - 0.35f * clamp01((y - top) / (bottom - top)));
    float dx = std::fabs(x - cx) - half, dy = std::max(top - y, y - bottom);
    return std::max(dx, dy);
  };
  // The rings are centred on the cup's top corners' sides, so joining them with the cup hides
  // their inner parts and leaves a handle on each side.
  SD handles = unite(ring(cx - s * 0.3f, cy - s * 0.22f, s * 0.14f, s * 0.07f),
                     ring(cx + s * 0.3f, cy - s * 0.22f, s * 0.14f, s * 0.07f));
  SD stem = roundRect(cx - s * 0.07f, cy + s * 0.04f, cx + s * 0.07f, cy + s * 0.3f, 1);
  SD base = roundRect(cx - s * 0.28f, cy + s * 0.28f, cx + s * 0.28f, cy + s * 0.42f, s * 0.04f);
  SD all = unite(unite(cup, handles), unite(stem, base));
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, hex(0xffd43b));
}
void iconShare(Canvas& c, float cx, float cy, float s) {
  // Point b on the left is shared by both bars, which run to a at the upper right and d at the
  // lower right.
  float ax = cx + s * 0.3f, ay = cy - s * 0.32f, bx = cx - s * 0.3f, by = cy, dx = cx + s * 0.3f, dy = cy + s * 0.32f;
  SD all = unite(unite(segment(ax, ay, bx, by, s * 0.07f), segment(bx, by, dx, dy, s * 0.07f)),
                 unite(circle(ax, ay, s * 0.17f), unite(circle(bx, by, s * 0.17f), circle(dx, dy, s * 0.17f))));
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, kWhite);
}

void pill(Canvas& c, const Font& bold, const std::string& text, RGBA top, RGBA bottom, const Icon& icon) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  // The radius is half the body's height, which makes both ends semicircles. With h = 92 the body
  // runs from 4 to 84 and the radius is 40; the wider bottom margin leaves room for the shadow. h
  // must be above 12.
  SD p = roundRect(4, 4, w - 4, h - 8, (h - 12) / 2);
  c.shadow(p, 0, 4, 6, {0, 0, 0, 0.4f});
  c.shape(p, kInk);
  c.shape(grow(p, -4), vgrad(top, bottom, 4, h - 8));
  float s = (h - 12) * 0.42f;
  icon(c, 6 + (h - 12) / 2 + 6, (h - 4) / 2, s);
  // Centred at 0.6 w and limited to 0.62 w, the text stays between 0.29 w and 0.91 w, which leaves
  // the left end to the icon.
  drawText(c, bold, text, h * 0.42f, w * 0.6f, (h - 4) / 2, kWhite, hex(0xdde6ff), kInk, 3, 0, w * 0.62f);
}

// The text may be 12 pixels narrower than the canvas at most, so the 4-pixel outline fits on both
// sides.
void label(Canvas& c, const Font& bold, const std::string& text, RGBA top, RGBA bottom) {
  drawText(c, bold, text, c.h * 0.78f, c.w / 2.0f, c.h / 2.0f, top, bottom, kInk, 4, 1, c.w - 12.0f);
}


void iconClose(Canvas& c, float cx, float cy, float s) {
  float d = s * 0.36f;
  SD x = unite(segment(cx - d, cy - d, cx + d, cy + d, s * 0.1f), segment(cx - d, cy + d, cx + d, cy - d, s * 0.1f));
  c.shape(grow(x, s * 0.06f), kInk);
  c.shape(x, kWhite);
}


}  // namespace art

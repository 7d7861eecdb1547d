// Draws the pictures of the screens between the courses (main menu, loading
// screen, course lists, garages, settings, the pause overlay), authored for
// the 1280-pixel-wide page, in the look of the level-complete screen:
//
//   menu_art OUTPUT_DIR [FONT_DIR]      (assets/art/menu)
//
// Deterministic: the same program writes the same bytes.

#include "ArtKit.h"

using namespace art;

namespace {

// A dusk sky over a workshop floor, with the chequered finish strip.
void backdrop(Canvas& c, uint32_t top, uint32_t bottom, uint32_t glow) {
  // The glow is centred right of the middle and below it: on a 1280 by 720 canvas, at about x 922,
  // y 446.
  const float cx = c.w * 0.72f, cy = c.h * 0.62f;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float fy = static_cast<float>(y) / c.h;
      RGBA base = mix(hex(top), hex(bottom), fy);
      // Scaling the vertical distance by 1.4 makes the glow wider than it is tall. At 1280 wide it
      // fades out 704 pixels to each side but about 503 above and below.
      float d = std::hypot(x - cx, (y - cy) * 1.4f) / (c.w * 0.55f);
      // Squaring the falloff keeps the glow soft at its rim. The mix is 0.45 at the centre, about
      // 0.11 halfway out and zero beyond the radius, where clamp01 stops the negative value from
      // squaring back into light.
      base = mix(base, hex(glow), 0.45f * clamp01(1 - d) * clamp01(1 - d));
      // Floor boards below the horizon.
      if (fy > 0.78f) {
        // Boards repeat every 64 pixels. The shift grows with depth, reaching nearly 198 pixels at
        // the bottom edge, so the seams slant to the left on the way down. The second half of each
        // board is darkened by 0.45 instead of 0.35.
        float band = std::fmod((x + (fy - 0.78f) * 900) / 64.0f, 1.0f);
        base = mix(base, hex(0x0b0e24), 0.35f + 0.1f * smooth(0.45f, 0.5f, band));
      }
      // Both offsets run from -1 to 1 across the canvas, so brightness falls to about 0.7 at the
      // middle of an edge and 0.4 in the corners.
      float vx = (x - c.w * 0.5f) / (c.w * 0.5f), vy = (y - c.h * 0.5f) / (c.h * 0.5f);
      float v = clamp01(1 - 0.3f * (vx * vx + vy * vy));
      base.r *= v;
      base.g *= v;
      base.b *= v;
      base.a = 1;
      // The pixel is overwritten, not blended, so this loop has to finish before the translucent
      // strip below is laid over it.
      c.px[static_cast<size_t>(y * c.w + x)] = base;
    }
  int cell = 20;
  for (int y = 0; y < cell * 2; ++y)
    for (int x = 0; x < c.w; ++x) {
      // The parity of column plus row picks the colour: x 25, y 5 is cell 1, row 0, an odd sum, so
      // it is light, while the top left cell is dark.
      bool dark = ((x / cell) + (y / cell)) % 2 == 0;
      c.blend(x, y, dark ? hex(0x111111, 0.55f) : hex(0xffffff, 0.35f), 1);
    }
}

// The heights are fractions of the canvas, so the same code serves the 100-pixel and 90-pixel
// titles. At 90 the ribbon spans y 10.8 to 81, and the space left below it takes the shadow, which
// is dropped by 6.
void ribbonTitle(Canvas& c, const Font& bold, const std::string& text, uint32_t top, uint32_t bottom) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  SD ribbon = roundRect(8, h * 0.12f, w - 8, h * 0.9f, 20);
  c.shadow(ribbon, 0, 6, 8, {0, 0, 0, 0.35f});
  c.shape(ribbon, vgrad(hex(top), hex(bottom), h * 0.12f, h * 0.9f));
  // Subtracting the ribbon shrunk by 5 leaves only a band of that width just inside the edge,
  // which becomes the yellow rim.
  c.shape(subtract(ribbon, grow(ribbon, -5)), hex(0xffe066));
  drawText(c, bold, text, h * 0.56f, w / 2, h * 0.52f, hex(0xffffff), hex(0xffe8a3), kInk, 5, 2, w - 60);
}

// --- icons ---------------------------------------------------------------------

void outlined(Canvas& c, const SD& shape, float s) {
  // The grown ink copy must go first: the white shape then covers all but a rim of 0.06 s. Callers
  // unite their parts beforehand so that one rim runs round the whole silhouette and no ink line
  // shows where parts meet.
  c.shape(grow(shape, s * 0.06f), kInk);
  c.shape(shape, kWhite);
}

void iconTruck(Canvas& c, float cx, float cy, float s) {
  SD body = unite(roundRect(cx - s * 0.55f, cy - s * 0.2f, cx + s * 0.55f, cy + s * 0.12f, s * 0.06f),
                  roundRect(cx - s * 0.2f, cy - s * 0.45f, cx + s * 0.3f, cy - s * 0.1f, s * 0.06f));
  SD wheels = unite(circle(cx - s * 0.32f, cy + s * 0.25f, s * 0.22f), circle(cx + s * 0.32f, cy + s * 0.25f, s * 0.22f));
  outlined(c, unite(body, wheels), s);
  // The hubs are drawn after outlined, since its white fill would cover them.
  c.shape(circle(cx - s * 0.32f, cy + s * 0.25f, s * 0.08f), kInk);
  c.shape(circle(cx + s * 0.32f, cy + s * 0.25f, s * 0.08f), kInk);
}

void iconBike(Canvas& c, float cx, float cy, float s) {
  SD wheels = unite(ring(cx - s * 0.38f, cy + s * 0.18f, s * 0.22f, s * 0.09f),
                    ring(cx + s * 0.38f, cy + s * 0.18f, s * 0.22f, s * 0.09f));
  // Both lower tubes start at a wheel centre and share the end point at (-0.02 s, -0.12 s), so
  // they join without a gap. The third segment rises from the right wheel as the fork, and the
  // last is the short bar of the seat.
  SD frame = unite(unite(segment(cx - s * 0.38f, cy + s * 0.18f, cx - s * 0.02f, cy - s * 0.12f, s * 0.07f),
                         segment(cx - s * 0.02f, cy - s * 0.12f, cx + s * 0.38f, cy + s * 0.18f, s * 0.07f)),
                   unite(segment(cx + s * 0.2f, cy - s * 0.32f, cx + s * 0.38f, cy + s * 0.18f, s * 0.07f),
                         segment(cx - s * 0.2f, cy - s * 0.18f, cx + s * 0.1f, cy - s * 0.18f, s * 0.08f)));
  outlined(c, unite(wheels, frame), s);
}

void iconList(Canvas& c, float cx, float cy, float s) {
  // This is only a starting value for the variable. The first row replaces it instead of being
  // united with it, otherwise a stray point at the canvas corner would become part of the icon.
  SD all = segment(0, 0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    float y = cy + (i - 1) * s * 0.3f;
    SD row = unite(circle(cx - s * 0.38f, y, s * 0.09f), roundRect(cx - s * 0.2f, y - s * 0.07f, cx + s * 0.45f, y + s * 0.07f, s * 0.05f));
    all = i == 0 ? row : unite(all, row);
  }
  outlined(c, all, s);
}

void iconGear(Canvas& c, float cx, float cy, float s) {
  // A polar shape whose radius depends on the angle. The cosine peaks eight times per turn, giving
  // eight teeth, and a whole number of peaks is needed for the outline to close where atan2 jumps
  // from pi to -pi. The smooth step flattens the tips at 0.48 s and the valleys at 0.36 s. The
  // result is a radial difference, not an exact distance, on the sides of the teeth.
  SD teeth = [=](float x, float y) {
    float a = std::atan2(y - cy, x - cx), r = std::hypot(x - cx, y - cy);
    float tooth = 0.5f + 0.5f * std::cos(a * 8);
    return r - s * (0.36f + 0.12f * smooth(0.3f, 0.7f, tooth));
  };
  outlined(c, subtract(teeth, circle(cx, cy, s * 0.14f)), s);
}

void iconStar(Canvas& c, float cx, float cy, float s) {
  outlined(c, polygon(starPoints(cx, cy + s * 0.04f, s * 0.5f, s * 0.22f)), s);
}

void iconWheelie(Canvas& c, float cx, float cy, float s) {
  // A classic bike rearing up: the same bike, tilted.
  iconBike(c, cx, cy, s * 0.95f);
  // The ground line has no ink rim and is drawn last, so it lies over the lower edge of the
  // wheels.
  c.shape(segment(cx - s * 0.6f, cy + s * 0.45f, cx + s * 0.6f, cy + s * 0.45f, s * 0.04f), hex(0xffffff, 0.6f));
}

void iconSpeaker(Canvas& c, float cx, float cy, float s, bool on) {
  SD box = polygon({{cx - s * 0.45f, cy - s * 0.16f}, {cx - s * 0.2f, cy - s * 0.16f}, {cx + s * 0.08f, cy - s * 0.42f},
                    {cx + s * 0.08f, cy + s * 0.42f}, {cx - s * 0.2f, cy + s * 0.16f}, {cx - s * 0.45f, cy + s * 0.16f}});
  // Two rings centred on the mouth of the cone, at radii 0.24 s and 0.42 s, each reaching 0.05 s
  // to either side. The max with the vertical limit cuts away everything left of cx + 0.2 s, so
  // only the arcs on the right remain.
  SD waves = [=](float x, float y) {
    float r = std::hypot(x - (cx + s * 0.08f), y - cy);
    float band = std::min(std::fabs(r - s * 0.24f), std::fabs(r - s * 0.42f)) - s * 0.05f;
    return std::max(band, (cx + s * 0.2f) - x);
  };
  outlined(c, on ? unite(box, waves) : box, s);
  if (!on) {
    // The cross takes the place of the waves and brings its own ink rim, because outlined could
    // only fill it white.
    SD cross = unite(segment(cx + s * 0.2f, cy - s * 0.2f, cx + s * 0.5f, cy + s * 0.2f, s * 0.07f),
                     segment(cx + s * 0.2f, cy + s * 0.2f, cx + s * 0.5f, cy - s * 0.2f, s * 0.07f));
    c.shape(grow(cross, s * 0.05f), kInk);
    c.shape(cross, hex(0xff6b6b));
  }
}

// `dir` is -1 for a chevron pointing left and +1 for right. It mirrors the x offsets, so the
// shared tip lies at cx + dir * 0.2 s and the open ends on the other side.
void iconChevron(Canvas& c, float cx, float cy, float s, float dir) {
  SD v = unite(segment(cx - dir * s * 0.15f, cy - s * 0.36f, cx + dir * s * 0.2f, cy, s * 0.11f),
               segment(cx + dir * s * 0.2f, cy, cx - dir * s * 0.15f, cy + s * 0.36f, s * 0.11f));
  outlined(c, v, s);
}

// The bars stand 0.16 s apart and the ink rim takes 0.06 s from each side, so a clear gap of only
// 0.04 s is left. Thicker bars or a wider rim would close it.
void iconPauseBars(Canvas& c, float cx, float cy, float s) {
  outlined(c, unite(roundRect(cx - s * 0.3f, cy - s * 0.36f, cx - s * 0.08f, cy + s * 0.36f, s * 0.05f),
                    roundRect(cx + s * 0.08f, cy - s * 0.36f, cx + s * 0.3f, cy + s * 0.36f, s * 0.05f)), s);
}

void padlock(Canvas& c) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h), cx = w / 2;
  // The upper part of a ring of radius 0.22 w, reaching 0.07 w to either side and cut off below
  // 0.46 h. The legs span 0.15 w to 0.29 w from the centre, exactly the ring's width, so they
  // continue it straight down.
  SD shackle = [=](float x, float y) {
    float d = std::fabs(std::hypot(x - cx, y - h * 0.42f) - w * 0.22f) - w * 0.07f;
    return std::max(d, y - h * 0.46f);
  };
  SD legs = unite(roundRect(cx - w * 0.29f, h * 0.4f, cx - w * 0.15f, h * 0.5f, 1),
                  roundRect(cx + w * 0.15f, h * 0.4f, cx + w * 0.29f, h * 0.5f, 1));
  SD body = roundRect(w * 0.14f, h * 0.46f, w * 0.86f, h * 0.92f, w * 0.08f);
  c.shadow(body, 0, 3, 4, {0, 0, 0, 0.4f});
  c.shape(grow(unite(unite(shackle, legs), body), w * 0.04f), kInk);
  c.shape(unite(shackle, legs), vgrad(hex(0xe9ecef), hex(0x868e96), h * 0.1f, h * 0.5f));
  // The body is painted after the shackle to hide the legs, which run on to 0.5 h, below the
  // body's top at 0.46 h.
  c.shape(body, vgrad(hex(0xffd43b), hex(0xf08c00), h * 0.46f, h * 0.92f));
  c.shape(unite(circle(cx, h * 0.64f, w * 0.07f), roundRect(cx - w * 0.03f, h * 0.64f, cx + w * 0.03f, h * 0.8f, 1)), kInk);
}

// A wide caption button: icon on the left, text on the right.
void wide(Canvas& c, const Font& bold, const std::string& text, uint32_t top, uint32_t bottom, const Icon& icon) {
  pill(c, bold, text, hex(top), hex(bottom), icon);
}

// A course tile: rounded square with its number.
void tile(Canvas& c, const Font& bold, int n, uint32_t top, uint32_t bottom) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  SD t = roundRect(6, 6, w - 6, h - 10, 22);
  c.shadow(t, 0, 5, 7, {0, 0, 0, 0.4f});
  c.shape(t, kInk);
  c.shape(grow(t, -5), vgrad(hex(top), hex(bottom), 6, h - 10));
  // The max intersects the tile shrunk by 8 with everything above 0.42 h. On a 130-pixel tile the
  // gloss covers y 14 to about 55, and it is laid down before the number so that it does not veil
  // the digits.
  SD gloss = [=](float x, float y) { return std::max(t(x, y) + 8, y - h * 0.42f); };
  c.shape(gloss, hex(0xffffff, 0.16f));
  drawText(c, bold, std::to_string(n), h * 0.5f, w / 2, h * 0.48f, kWhite, hex(0xdde6ff), kInk, 4, 0, w - 30);
}

void panelBox(Canvas& c) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  // The lower margin is 14 instead of 10 because the shadow falls 6 pixels downwards.
  SD p = roundRect(10, 10, w - 10, h - 14, 30);
  c.shadow(p, 0, 6, 10, {0, 0, 0, 0.45f});
  c.shape(p, vgrad(hex(0x24357e, 0.92f), hex(0x0f1640, 0.92f), 10, h - 14));
  c.shape(subtract(p, grow(p, -5)), hex(0x8fa6ff, 0.95f));
}

void spinnerRing(Canvas& c) {
  float w = static_cast<float>(c.w), cx = w / 2, cy = c.h / 2;
  // Twelve spokes 30 degrees apart, starting at the right. As y grows downwards, they follow each
  // other clockwise, and opacity rises from 0.25 for the first to 1 for the last, so the brightest
  // spoke sits next to the faintest.
  for (int i = 0; i < 12; ++i) {
    float a = i * kPi / 6;
    float x0 = cx + std::cos(a) * w * 0.26f, y0 = cy + std::sin(a) * w * 0.26f;
    float x1 = cx + std::cos(a) * w * 0.42f, y1 = cy + std::sin(a) * w * 0.42f;
    c.shape(segment(x0, y0, x1, y1, w * 0.045f), hex(0xffd43b, 0.25f + 0.75f * i / 11.0f));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  Font bold;
  // A non-zero result ends the program with that exit code. Otherwise `out` and `bold` are ready
  // for the drawing below.
  if (int code = startArtTool(argc, argv, "", out, bold)) return code;
  int failures = 0;
  // A failed write is reported and counted but does not stop the run, so the remaining pictures
  // are still attempted. The count decides the exit code at the end.
  auto save = [&](const Canvas& c, const std::string& name) {
    std::string p = (out / (name + ".png")).string();
    if (!c.write(p)) {
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
      ++failures;
    }
  };
  // An icon is called with a canvas, a centre and a size only, so these wrappers fix the extra
  // direction or on/off argument.
  auto chevL = [](Canvas& c, float x, float y, float s) { iconChevron(c, x, y, s, -1); };
  auto chevR = [](Canvas& c, float x, float y, float s) { iconChevron(c, x, y, s, 1); };
  auto spkOn = [](Canvas& c, float x, float y, float s) { iconSpeaker(c, x, y, s, true); };
  auto spkOff = [](Canvas& c, float x, float y, float s) { iconSpeaker(c, x, y, s, false); };

  { Canvas c(1280, 720); backdrop(c, 0x2b1f6b, 0x120c30, 0xff8a3d); save(c, "background"); }
  { Canvas c(1280, 720); backdrop(c, 0x14245e, 0x080c22, 0x3d8bff); save(c, "loading"); }
  { Canvas c(1280, 720); backdrop(c, 0x1e3d6b, 0x0b1530, 0x49e0a0); save(c, "listbg"); }
  { Canvas c(520, 100); ribbonTitle(c, bold, "STUNTYARD", 0xff9f1c, 0xe8590c); save(c, "title"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "TRUCK TOUR", 0xff9f1c, 0xe8590c); save(c, "title_trucktour"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "CAREER", 0xff9f1c, 0xe8590c); save(c, "title_career"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "20 COURSES", 0xff9f1c, 0xe8590c); save(c, "title_courses"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "GARAGE", 0xff9f1c, 0xe8590c); save(c, "title_garage"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "BIKE GARAGE", 0xff9f1c, 0xe8590c); save(c, "title_bikegarage"); }
  { Canvas c(420, 90); ribbonTitle(c, bold, "SETTINGS", 0xff9f1c, 0xe8590c); save(c, "title_settings"); }
  { Canvas c(330, 90); wide(c, bold, "CAREER", 0x69db7c, 0x2b8a3e, iconTrophy); save(c, "btn_career"); }
  { Canvas c(330, 90); wide(c, bold, "FREE RIDE", 0xffa94d, 0xe8590c, iconPlay); save(c, "btn_freeride"); }
  { Canvas c(260, 64); wide(c, bold, "TRUCK TOUR", 0x74c0fc, 0x1864ab, iconTruck); save(c, "btn_trucktour"); }
  { Canvas c(260, 64); wide(c, bold, "BIKE TOUR", 0x74c0fc, 0x1864ab, iconBike); save(c, "btn_biketour"); }
  { Canvas c(260, 64); wide(c, bold, "20 COURSES", 0x74c0fc, 0x1864ab, iconList); save(c, "btn_courses"); }
  { Canvas c(260, 64); wide(c, bold, "CLASSIC BIKES", 0x74c0fc, 0x1864ab, iconWheelie); save(c, "btn_classic"); }
  { Canvas c(260, 64); wide(c, bold, "SHOWCASE", 0x74c0fc, 0x1864ab, iconStar); save(c, "btn_showcase"); }
  { Canvas c(260, 64); wide(c, bold, "SETTINGS", 0xda77f2, 0x862e9c, iconGear); save(c, "btn_settings"); }
  { Canvas c(228, 70); wide(c, bold, "MORE GAMES", 0xda77f2, 0x862e9c, iconGrid); save(c, "btn_more"); }
  { Canvas c(96, 96); roundButton(c, hex(0x74c0fc), hex(0x1864ab), iconHome); save(c, "btn_home"); }
  { Canvas c(142, 80); wide(c, bold, "BACK", 0x74c0fc, 0x1864ab, chevL); save(c, "btn_back"); }
  { Canvas c(96, 96); roundButton(c, hex(0xffa94d), hex(0xe8590c), chevL); save(c, "btn_prev"); }
  { Canvas c(96, 96); roundButton(c, hex(0xffa94d), hex(0xe8590c), chevR); save(c, "btn_next"); }
  { Canvas c(150, 150); roundButton(c, hex(0x69db7c), hex(0x2b8a3e), spkOn); save(c, "sound_on"); }
  { Canvas c(150, 150); roundButton(c, hex(0xadb5bd), hex(0x495057), spkOff); save(c, "sound_off"); }
  { Canvas c(80, 80); roundButton(c, hex(0x74c0fc), hex(0x1864ab), iconPauseBars); save(c, "btn_pause"); }
  { Canvas c(150, 150); roundButton(c, hex(0x69db7c), hex(0x2b8a3e), iconPlay); save(c, "btn_resume"); }
  { Canvas c(150, 150); roundButton(c, hex(0xffa94d), hex(0xe8590c), iconReplay); save(c, "btn_retry"); }
  { Canvas c(150, 150); roundButton(c, hex(0x74c0fc), hex(0x1864ab), iconHome); save(c, "btn_home_big"); }
  { Canvas c(150, 150); roundButton(c, hex(0xda77f2), hex(0x862e9c), iconGrid); save(c, "btn_more_round"); }
  { Canvas c(64, 64); padlock(c); save(c, "lock"); }
  { Canvas c(640, 360); panelBox(c); save(c, "panel"); }
  { Canvas c(160, 160); spinnerRing(c); save(c, "spinner"); }
  for (int n = 1; n <= 20; ++n) {
    Canvas c(130, 130);
    // Courses 1 to 10 get blue tiles and 11 to 20 green ones. The file names carry the plain
    // number without padding, from tile_1 to tile_20.
    tile(c, bold, n, n <= 10 ? 0x4dabf7 : 0x38d9a9, n <= 10 ? 0x1864ab : 0x087f5b);
    save(c, "tile_" + std::to_string(n));
  }
  return failures == 0 ? 0 : 1;
}

// Draws the pictures of the level-complete screens, the course timer plate and
// the intro skip button, authored for the 1280-pixel-wide page, and writes
// them as PNGs:
//
//   levelcomplete_art OUTPUT_DIR [FONT_DIR]
//   levelcomplete_art --pause OUTPUT_DIR [FONT_DIR]   (the course pause panel instead)
//   levelcomplete_art --hud OUTPUT_DIR [FONT_DIR]     (the course touch buttons and pause button)
//
// Everything is drawn from signed distances, so edges are smooth at any size.
// The result is deterministic: the same program writes the same bytes.

#include "ArtKit.h"

using namespace art;

namespace {

void background(Canvas& c) {
  float cx = c.w * 0.5f, cy = c.h * 1.05f;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float fy = static_cast<float>(y) / c.h;
      RGBA base = mix(hex(0x2d6bd6), hex(0x15205a), fy);
      // Sun rays fanning from below the bottom edge.
      float ang = std::atan2(y - cy, x - cx);
      float ray = 0.5f + 0.5f * std::cos(ang * 18);
      float fade = 1 - clamp01(std::hypot(x - cx, y - cy) / (c.w * 0.9f));
      base = mix(base, hex(0x5aa2ff), 0.22f * smooth(0.45f, 0.55f, ray) * fade);
      // Vignette.
      float vx = (x - c.w * 0.5f) / (c.w * 0.5f), vy = (y - c.h * 0.5f) / (c.h * 0.5f);
      float v = clamp01(1 - 0.35f * (vx * vx + vy * vy));
      base.r *= v;
      base.g *= v;
      base.b *= v;
      base.a = 1;
      c.px[static_cast<size_t>(y * c.w + x)] = base;
    }
  // A chequered finish strip along the top.
  int cell = 20;
  for (int y = 0; y < cell * 2; ++y)
    for (int x = 0; x < c.w; ++x) {
      bool dark = ((x / cell) + (y / cell)) % 2 == 0;
      c.blend(x, y, dark ? hex(0x111111, 0.55f) : hex(0xffffff, 0.35f), 1);
    }
}

void title(Canvas& c, const Font& bold) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  SD ribbon = roundRect(10, h * 0.22f, w - 10, h * 0.92f, 22);
  c.shadow(ribbon, 0, 6, 8, {0, 0, 0, 0.35f});
  c.shape(ribbon, vgrad(hex(0xff9f1c), hex(0xe8590c), h * 0.22f, h * 0.92f));
  c.shape(subtract(ribbon, grow(ribbon, -5)), hex(0xffe066));
  drawText(c, bold, "LEVEL COMPLETE!", h * 0.5f, w / 2, h * 0.57f, hex(0xffffff), hex(0xffe8a3), kInk, 5, 1, w - 70);
}

void star(Canvas& c, bool filled) {
  float w = static_cast<float>(c.w), cx = w / 2, cy = c.h / 2 + w * 0.03f;
  SD s = grow(polygon(starPoints(cx, cy, w * 0.44f, w * 0.19f)), -w * 0.02f);
  if (filled) {
    c.shadow(s, 0, w * 0.03f, w * 0.04f, {0, 0, 0, 0.35f});
    c.shape(grow(s, w * 0.035f), hex(0x8a4b00));
    c.shape(s, vgrad(hex(0xfff3a0), hex(0xf5a300), cy - w * 0.44f, cy + w * 0.38f));
    // Facets: the lower half of each point a shade darker.
    SD inner = polygon(starPoints(cx, cy, w * 0.2f, w * 0.09f));
    c.shape(inner, hex(0xffffff, 0.35f));
  } else {
    c.shape(grow(s, w * 0.03f), hex(0x0b1030, 0.55f));
    c.shape(subtract(grow(s, w * 0.03f), s), hex(0xffffff, 0.25f));
  }
}

// A glowing disc that sits behind an earned star.
void starGlow(Canvas& c) {
  float w = static_cast<float>(c.w), cx = w / 2, cy = c.h / 2;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / (w / 2);
      float ang = std::atan2(y - cy, x - cx);
      float rays = 0.6f + 0.4f * std::cos(ang * 10);
      float a = clamp01(1 - d) * clamp01(1 - d) * rays;
      c.blend(x, y, hex(0xffe680), a * 0.9f);
    }
  c.shape(ring(cx, cy, w * 0.4f, w * 0.025f), hex(0xffffff, 0.45f));
}








// --- the pause panel ---------------------------------------------------------

void iconClose(Canvas& c, float cx, float cy, float s) {
  float d = s * 0.36f;
  SD x = unite(segment(cx - d, cy - d, cx + d, cy + d, s * 0.1f), segment(cx - d, cy + d, cx + d, cy - d, s * 0.1f));
  c.shape(grow(x, s * 0.06f), kInk);
  c.shape(x, kWhite);
}

// A round button in the upper part of the picture with its caption below.
void captionedButton(Canvas& c, const Font& bold, const std::string& caption, RGBA top, RGBA bottom,
                     const Icon& icon) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  const int size = c.h * 3 / 4, left = (c.w - size) / 2;
  Canvas disc(size, size);
  roundButton(disc, top, bottom, icon);
  for (int y = 0; y < disc.h; ++y)
    for (int x = 0; x < disc.w; ++x) c.blend(left + x, y, disc.px[static_cast<size_t>(y * disc.w + x)], 1);
  float band = h - size;
  drawText(c, bold, caption, band * 0.7f, w / 2, size + band / 2 - 2, kWhite, hex(0xdde6ff), kInk, 3, 1, w - 8);
}

void pauseBackdrop(Canvas& c) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  SD p = roundRect(10, 10, w - 10, h - 14, 30);
  c.shadow(p, 0, 6, 10, {0, 0, 0, 0.45f});
  c.shape(p, vgrad(hex(0x24357e, 0.94f), hex(0x0f1640, 0.94f), 10, h - 14));
  // A lighter band behind the title, and the rim.
  SD band = [=](float x, float y) { return std::max(p(x, y), std::fabs(y - h * 0.27f) - h * 0.1f); };
  c.shape(band, hex(0x5c7cfa, 0.22f));
  c.shape(subtract(p, grow(p, -5)), hex(0x8fa6ff, 0.95f));
  // Chequered corner flags, the game's finish-line motif.
  int cell = 12;
  for (int y = 24; y < 24 + cell * 2; ++y)
    for (int x = 26; x < 26 + cell * 4; ++x) {
      bool dark = ((x - 26) / cell + (y - 24) / cell) % 2 == 0;
      c.blend(x, y, dark ? hex(0x111111, 0.6f) : hex(0xffffff, 0.6f), 1);
    }
}

void pauseTitle(Canvas& c, const Font& bold) {
  float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  SD ribbon = roundRect(8, h * 0.14f, w - 8, h * 0.9f, 20);
  c.shadow(ribbon, 0, 5, 7, {0, 0, 0, 0.35f});
  c.shape(ribbon, vgrad(hex(0xff9f1c), hex(0xe8590c), h * 0.14f, h * 0.9f));
  c.shape(subtract(ribbon, grow(ribbon, -4)), hex(0xffe066));
  drawText(c, bold, "PAUSED", h * 0.56f, w / 2, h * 0.53f, hex(0xffffff), hex(0xffe8a3), kInk, 4, 3, w - 60);
}

void writePause(const Font& bold, const std::function<void(const Canvas&, const std::string&)>& save) {
  // Sizes as authored for the 1280-pixel page; the panel places them by
  // offsets from one anchor (see pauseScreen).
  { Canvas c(674, 512); pauseBackdrop(c); save(c, "backdrop"); }
  { Canvas c(350, 96); pauseTitle(c, bold); save(c, "title"); }
  { Canvas c(140, 150); captionedButton(c, bold, "RETRY", hex(0xffa94d), hex(0xe8590c), iconReplay); save(c, "btn_retry"); }
  { Canvas c(140, 150); captionedButton(c, bold, "HOME", hex(0x74c0fc), hex(0x1864ab), iconHome); save(c, "btn_home"); }
  { Canvas c(64, 64); roundButton(c, hex(0xff8787), hex(0xc92a2a), iconClose); save(c, "btn_close"); }
  { Canvas c(228, 88); pill(c, bold, "MORE GAMES", hex(0xda77f2), hex(0x862e9c), iconGrid); save(c, "btn_more"); }
}

// --- the course HUD ------------------------------------------------------------

// A straight arrow; `dir` is -1 for up, +1 for down.
void iconArrow(Canvas& c, float cx, float cy, float s, float dir) {
  float tip = cy + dir * s * 0.5f, neck = cy + dir * s * 0.02f, tail = cy - dir * s * 0.46f;
  SD head = polygon({{cx, tip}, {cx + s * 0.44f, neck}, {cx - s * 0.44f, neck}});
  SD shaft = roundRect(cx - s * 0.15f, std::min(neck, tail), cx + s * 0.15f, std::max(neck, tail), s * 0.05f);
  SD all = unite(head, shaft);
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, kWhite);
}
void iconUp(Canvas& c, float cx, float cy, float s) { iconArrow(c, cx, cy + s * 0.02f, s, -1); }
void iconDown(Canvas& c, float cx, float cy, float s) { iconArrow(c, cx, cy - s * 0.02f, s, 1); }

// An arc over the top with rounded ends and a head on one of them: on the
// left for an anticlockwise turn (nose up), on the right for a clockwise one.
void iconCurved(Canvas& c, float cx, float cy, float s, bool clockwise) {
  const float r = s * 0.4f, half = s * 0.1f;
  const float from = 25 * kPi / 180, to = 155 * kPi / 180;  // the open gap at the bottom
  auto endAt = [&](float a) { return std::array<float, 2>{cx + r * std::cos(a), cy + r * std::sin(a)}; };
  const auto e1 = endAt(from), e2 = endAt(to);
  SD arc = [=](float x, float y) {
    float ang = std::atan2(y - cy, x - cx);
    if (ang > from && ang < to)
      return std::min(std::hypot(x - e1[0], y - e1[1]), std::hypot(x - e2[0], y - e2[1])) - half;
    return std::fabs(std::hypot(x - cx, y - cy) - r) - half;
  };
  const float a = clockwise ? from : to;
  const auto e = clockwise ? e1 : e2;
  // Along the arc in the direction of the turn, and outwards.
  float tx = clockwise ? -std::sin(a) : std::sin(a), ty = clockwise ? std::cos(a) : -std::cos(a);
  float nx = std::cos(a), ny = std::sin(a);
  SD head = polygon({{e[0] + tx * s * 0.34f, e[1] + ty * s * 0.34f},
                     {e[0] + nx * s * 0.26f - tx * s * 0.04f, e[1] + ny * s * 0.26f - ty * s * 0.04f},
                     {e[0] - nx * s * 0.26f - tx * s * 0.04f, e[1] - ny * s * 0.26f - ty * s * 0.04f}});
  SD all = unite(arc, head);
  c.shape(grow(all, s * 0.06f), kInk);
  c.shape(all, kWhite);
}
void iconTiltBack(Canvas& c, float cx, float cy, float s) { iconCurved(c, cx, cy + s * 0.06f, s, false); }
void iconTiltForward(Canvas& c, float cx, float cy, float s) { iconCurved(c, cx, cy + s * 0.06f, s, true); }

void iconPause(Canvas& c, float cx, float cy, float s) {
  SD bars = unite(roundRect(cx - s * 0.34f, cy - s * 0.4f, cx - s * 0.08f, cy + s * 0.4f, s * 0.06f),
                  roundRect(cx + s * 0.08f, cy - s * 0.4f, cx + s * 0.34f, cy + s * 0.4f, s * 0.06f));
  c.shape(grow(bars, s * 0.07f), kInk);
  c.shape(bars, kWhite);
}

void writeHud(const std::function<void(const Canvas&, const std::string&)>& save) {
  // 160 pixels: the pedal images' side on the 720-pixel-high page; the
  // smaller touch buttons use the same pictures.
  { Canvas c(160, 160); roundButton(c, hex(0x69db7c), hex(0x2b8a3e), iconUp); save(c, "btn_drive"); }
  { Canvas c(160, 160); roundButton(c, hex(0xff8787), hex(0xc92a2a), iconDown); save(c, "btn_reverse"); }
  { Canvas c(160, 160); roundButton(c, hex(0x74c0fc), hex(0x1864ab), iconTiltBack); save(c, "btn_tiltback"); }
  { Canvas c(160, 160); roundButton(c, hex(0xffc078), hex(0xe8590c), iconTiltForward); save(c, "btn_tiltforward"); }
  // Twice the 50-pixel button it fills.
  { Canvas c(100, 100); roundButton(c, hex(0x91a7ff), hex(0x364fc7), iconPause); save(c, "btn_pause"); }
}

}  // namespace

int main(int argc, char** argv) {
  const bool pauseSet = argc > 1 && std::string(argv[1]) == "--pause";
  const bool hudSet = argc > 1 && std::string(argv[1]) == "--hud";
  if (pauseSet || hudSet) {
    --argc;
    ++argv;
  }
  std::filesystem::path out;
  Font bold;
  if (int code = startArtTool(argc, argv, "[--pause | --hud] ", out, bold)) return code;

  int failures = 0;
  auto save = [&](const Canvas& c, const std::string& name) {
    std::string p = (out / (name + ".png")).string();
    if (!c.write(p)) {
      std::fprintf(stderr, "cannot write %s\n", p.c_str());
      ++failures;
    }
  };

  if (pauseSet) {
    writePause(bold, save);
    return failures == 0 ? 0 : 1;
  }
  if (hudSet) {
    writeHud(save);
    return failures == 0 ? 0 : 1;
  }
  { Canvas c(1280, 720); background(c); save(c, "background"); }
  { Canvas c(640, 150); title(c, bold); save(c, "title"); }
  { Canvas c(140, 140); star(c, true); save(c, "star"); }
  { Canvas c(170, 170); starGlow(c); save(c, "starglow"); }
  { Canvas c(140, 140); star(c, false); save(c, "starslot"); }
  // Score panel: the plate and its shadow end 68 pixels above the lower edge,
  // so the bottom row of buttons and the small right-hand ones stay clear.
  { Canvas c(560, 300); panel(c, 4, 216, hex(0x1b2a6b, 0.82f), hex(0x0f1640, 0.82f), hex(0x6f8cff, 0.9f)); save(c, "scorepanel"); }
  // A glowing rim that sits around the score panel (same anchor, same size).
  { Canvas c(560, 300);
    SD p = roundRect(8, 4, 552, 216, 26);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        float d = p(x + 0.5f, y + 0.5f);
        if (d > 0) c.blend(x, y, hex(0x8ce99a), 0.55f * (1 - smooth(0, 9, d)));
      }
    c.shape(subtract(grow(p, 2), grow(p, -2)), hex(0xd3f9d8, 0.9f));
    save(c, "sqbox"); }
  // A rule between the points and the total; it hangs 44 pixels above the
  // anchor the screen gives it so it clears the total's digits.
  { Canvas c(360, 60);
    c.shape(roundRect(6, 10, 354, 16, 3), hex(0xffe066, 0.85f));
    save(c, "divider"); }
  { Canvas c(150, 150); roundButton(c, hex(0x69db7c), hex(0x2b8a3e), iconPlay); save(c, "btn_next"); }
  { Canvas c(150, 150); roundButton(c, hex(0xffa94d), hex(0xe8590c), iconReplay); save(c, "btn_replay"); }
  { Canvas c(150, 150); roundButton(c, hex(0x74c0fc), hex(0x1864ab), iconHome); save(c, "btn_home"); }
  { Canvas c(150, 150); roundButton(c, hex(0xda77f2), hex(0x862e9c), iconGrid); save(c, "btn_more"); }
  { Canvas c(70, 70); roundButton(c, hex(0xffe066), hex(0xf08c00), iconPodium); save(c, "btn_leaderboard"); }
  { Canvas c(70, 70); roundButton(c, hex(0x8ce99a), hex(0x2f9e44), iconPad); save(c, "btn_games"); }
  { Canvas c(70, 70); roundButton(c, hex(0xff8787), hex(0xc92a2a), iconTrophy); save(c, "btn_achievements"); }
  { Canvas c(220, 84); pill(c, bold, "SHARE", hex(0x5c7cfa), hex(0x364fc7), iconShare); save(c, "btn_share"); }
  { Canvas c(220, 84); pill(c, bold, "WATCH RUN", hex(0x63e6be), hex(0x087f5b), iconPlay); save(c, "btn_watch"); }
  { Canvas c(220, 84); pill(c, bold, "RACE GHOST", hex(0xe599f7), hex(0x7048e8), iconReplay); save(c, "btn_ghost"); }
  { Canvas c(170, 44); label(c, bold, "SCORE", hex(0xffffff), hex(0xc5d0ff)); save(c, "label_score"); }
  { Canvas c(170, 44); label(c, bold, "TOTAL", hex(0xffe066), hex(0xffa94d)); save(c, "label_total"); }
  // Course timer plate and the intro skip button.
  { Canvas c(220, 64); SD p = roundRect(4, 4, 216, 58, 18);
    c.shadow(p, 0, 3, 5, {0, 0, 0, 0.35f});
    c.shape(p, hex(0x0f1640, 0.7f));
    c.shape(subtract(p, grow(p, -3)), hex(0xffffff, 0.5f));
    save(c, "timerplate"); }
  { Canvas c(240, 120); pill(c, bold, "SKIP", hex(0xffa94d), hex(0xe8590c), iconPlay); save(c, "btn_skip"); }
  return failures == 0 ? 0 : 1;
}


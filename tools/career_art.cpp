// Writes the career courses' pictures as PNG files, drawn in code so the art
// can be remade at any time:
//
//   career_art assets/art/career [FONT_DIR]
//
// help: the first course's help screen (1280 x 720, the whole screen): the
// four pedals with the keys that match them, and how a run ends.
#include "ArtKit.h"

using namespace art;

namespace {

// An arrow pointing along (dx, dy), centred on (cx, cy), size s.
void iconArrow(Canvas& c, float cx, float cy, float s, float dx, float dy) {
  const float px = -dy, py = dx;  // across
  auto p = [&](float along, float side) {
    return std::array<float, 2>{cx + dx * along * s + px * side * s, cy + dy * along * s + py * side * s};
  };
  SD head = polygon({p(0.5f, 0), p(0.0f, 0.42f), p(0.0f, -0.42f)});
  SD shaft = polygon({p(0.02f, 0.16f), p(-0.48f, 0.16f), p(-0.48f, -0.16f), p(0.02f, -0.16f)});
  c.shape(unite(head, shaft), kWhite);
}

// A curved lean arrow: a ring segment with a head, turning `turn` (+1 back, -1 forward).
void iconLean(Canvas& c, float cx, float cy, float s, float turn) {
  SD arc = [=](float x, float y) {
    float d = std::fabs(std::hypot(x - cx, y - cy) - s * 0.42f) - s * 0.11f;
    return std::max(d, y - cy - s * 0.05f);  // the upper half only
  };
  c.shape(arc, kWhite);
  float hx = cx + turn * s * 0.42f, hy = cy + s * 0.05f;
  c.shape(polygon({{hx - s * 0.26f, hy}, {hx + s * 0.26f, hy}, {hx, hy + s * 0.34f}}), kWhite);
}

void pedal(Canvas& c, float x, float y, float r, uint32_t top, uint32_t bottom, const Icon& icon) {
  c.shadow(circle(x, y, r), 0, 4, 6, {0, 0, 0, 0.4f});
  c.shape(circle(x, y, r), kInk);
  c.shape(circle(x, y, r - 4), vgrad(hex(top), hex(bottom), y - r, y + r));
  icon(c, x, y, r);
}

void help(Canvas& c, const Font& bold) {
  panel(c, 20, 700, hex(0x24347a), hex(0x121a44), hex(0x7f9cff));
  drawText(c, bold, "HOW TO DRIVE", 64, 640, 92, hex(0xffd23f), hex(0xff9f1c), kInk, 4);
  struct Row {
    uint32_t top, bottom;
    Icon icon;
    const char* text;
  } rows[] = {
      {0x69db7c, 0x2b8a3e, [](Canvas& k, float x, float y, float s) { iconArrow(k, x, y, s, 0, -1); },
       "THROTTLE      green pedal or Up arrow"},
      {0xff8787, 0xc92a2a, [](Canvas& k, float x, float y, float s) { iconArrow(k, x, y, s, 0, 1); },
       "BRAKE, REVERSE      red pedal or Down arrow"},
      {0x74c0fc, 0x1864ab, [](Canvas& k, float x, float y, float s) { iconLean(k, x, y, s, -1); },
       "LEAN BACK      blue pedal or Left arrow"},
      {0xffa94d, 0xe8590c, [](Canvas& k, float x, float y, float s) { iconLean(k, x, y, s, 1); },
       "LEAN FORWARD      orange pedal or Right arrow"},
  };
  for (int i = 0; i < 4; ++i) {
    const float y = 200 + i * 100.0f;
    pedal(c, 250, y, 40, rows[i].top, rows[i].bottom, rows[i].icon);
    drawText(c, bold, rows[i].text, 34, 700, y, kWhite, hex(0xdfe6ff), kInk, 3, 0, 760);
  }
  drawText(c, bold, "Land on your wheels: if the driver touches the ground, the course starts again.", 26, 640,
           610, hex(0xdfe6ff), hex(0xb8c4ff), kInk, 2, 0, 1100);
  drawText(c, bold, "TAP TO START", 40, 640, 660, hex(0x69db7c), hex(0x2b8a3e), kInk, 3);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  Font bold;
  if (int code = startArtTool(argc, argv, "", out, bold)) return code;
  Canvas c(1280, 720);
  help(c, bold);
  const std::string p = (out / "help.png").string();
  if (!c.write(p)) {
    std::fprintf(stderr, "cannot write %s\n", p.c_str());
    return 1;
  }
  return 0;
}

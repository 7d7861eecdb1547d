/*
 * Draws the ghost setting's row and flips the stored switch when its button is pressed. One
 * placement calculation feeds both rectangles, and drawing uses those same rectangles, so a change
 * to it moves caption, button and plate together. The state is kept by GhostCar and asked for at
 * each draw.
 */
#include "screens/GhostSwitch.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "vehicles/GhostCar.h"

namespace {

float scale(int w, int h) { return std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f); }

sy::GuiStyle textStyle(int size, sy::Color c) {
  sy::GuiStyle s;
  s.font = "DejaVuSans-Bold";
  s.fontSize = size;
  s.alignment = sy::TextAnchor::MiddleCenter;
  s.normal.textColor = c;
  return s;
}

// Between the home and sound buttons where the settings screen leaves them:
// their left edges at 0.2 and 0.585 of the width, 150 design pixels wide
// (scaled by the width), bottoms at 0.35 of the height from the bottom.
struct Band {
  float centreX, centreY, width, k;
};

// At 1280 x 720 the gap runs from 256 + 150 = 406 to 748.8, so the centre is x 577.4, y 468 - 75 =
// 393. The width is 320, since the gap less its margins would allow 326.8.
Band band(int w, int h) {
  const float W = static_cast<float>(w), H = static_cast<float>(h), s = W / 1280.0f;
  Band b{};
  b.k = scale(w, h);
  const float left = 0.2f * W + 150 * s, right = 0.585f * W;
  b.centreX = (left + right) / 2;
  b.centreY = 0.65f * H - 75 * s;
  b.width = std::min(320 * b.k, right - left - 16 * b.k);
  return b;
}

}  // namespace

sy::Rect GhostSwitch::captionRect(int w, int h) {
  const Band b = band(w, h);
  // Caption, space and button stack to 86 design pixels, centred on the band: at 1280 x 720 the
  // caption starts at y 350 and the button at 392.
  const float total = (36 + 6 + 44) * b.k;
  return {b.centreX - b.width / 2, b.centreY - total / 2, b.width, 36 * b.k};
}

sy::Rect GhostSwitch::buttonRect(int w, int h) {
  const Band b = band(w, h);
  const sy::Rect c = captionRect(w, h);
  const float bw = std::min(140 * b.k, b.width);
  return {b.centreX - bw / 2, c.y + c.height + 6 * b.k, bw, 44 * b.k};
}

bool GhostSwitch::toggle() {
  const bool on = !GhostCar::switchedOn();
  GhostCar::setSwitchedOn(on);
  return on;
}

void GhostSwitch::onGUI() {
  const int w = sy::Screen::width(), h = sy::Screen::height();
  const float k = scale(w, h);
  const sy::Rect c = captionRect(w, h);
  static const std::string caption = "Ghost of your best run";  // built once: menus allocate nothing a frame
  // As large as fits the room between the buttons.
  sy::GuiStyle probe = textStyle(static_cast<int>(24 * k + 0.5f), sy::Color::white());
  const float wide = sy::Gui::textSize(probe, caption).x;
  // A 24-pixel caption measuring 400 in a 320-wide band shrinks to 24 * 300.8 / 400, cut to 18;
  // the size never goes below 8.
  const int fs = std::max(8, static_cast<int>(wide > c.width * 0.94f ? static_cast<float>(probe.fontSize) * c.width * 0.94f / wide
                                                                     : static_cast<float>(probe.fontSize)));
  sy::GuiStyle plate;
  plate.normal.fill = sy::Color(0.05f, 0.06f, 0.14f, 0.85f);
  const sy::Rect b = buttonRect(w, h);
  sy::Gui::box({c.x - 6 * k, c.y - 6 * k, c.width + 12 * k, b.y + b.height - c.y + 12 * k}, "", plate);
  sy::Gui::label(c, caption, textStyle(fs, sy::Color(1.0f, 0.85f, 0.2f)));
  const bool on = GhostCar::switchedOn();
  sy::GuiStyle s = textStyle(fs, sy::Color::white());
  s.normal.fill = on ? sy::Color(0.15f, 0.6f, 0.3f, 0.95f) : sy::Color(0.45f, 0.2f, 0.22f, 0.95f);
  s.hover = s.normal;
  s.hover.fill.a = 1.0f;
  s.active = s.hover;
  if (sy::Gui::button(b, on ? "ON" : "OFF", s)) toggle();
}

SY_REGISTER(GhostSwitch) {}

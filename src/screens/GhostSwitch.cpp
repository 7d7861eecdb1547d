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

}  // namespace

sy::Rect GhostSwitch::captionRect(int w, int h) {
  const float k = scale(w, h);
  return {static_cast<float>(w) / 2 - 160 * k, static_cast<float>(h) * 0.44f, 320 * k, 36 * k};
}

sy::Rect GhostSwitch::buttonRect(int w, int h) {
  const float k = scale(w, h);
  const sy::Rect c = captionRect(w, h);
  return {static_cast<float>(w) / 2 - 70 * k, c.y + c.height + 6 * k, 140 * k, 44 * k};
}

bool GhostSwitch::toggle() {
  const bool on = !GhostCar::switchedOn();
  GhostCar::setSwitchedOn(on);
  return on;
}

void GhostSwitch::onGUI() {
  const int w = sy::Screen::width(), h = sy::Screen::height();
  const float k = scale(w, h);
  const int fs = static_cast<int>(24 * k + 0.5f);
  const sy::Rect c = captionRect(w, h);
  sy::GuiStyle plate;
  plate.normal.fill = sy::Color(0.05f, 0.06f, 0.14f, 0.85f);
  const sy::Rect b = buttonRect(w, h);
  sy::Gui::box({c.x - 8 * k, c.y - 6 * k, c.width + 16 * k, b.y + b.height - c.y + 14 * k}, "", plate);
  static const std::string caption = "Ghost of your best run";  // built once: menus allocate nothing a frame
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

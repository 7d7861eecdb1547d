/*
 * Draws the key rows and runs the change of one key across frames. A press on a row's button calls
 * listenFor, later updates wait for the first key that goes down, and multitouchdemo::rebind
 * accepts or refuses it. The keys themselves live in multitouchdemo, which is told to reload them
 * at start and is read again at each draw; only the waiting state and the message are held here.
 */
#include "screens/KeyBindingsPanel.h"

#include <algorithm>
#include <cctype>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ScreenArea.h"

SY_REGISTER(KeyBindingsPanel) {}

namespace {

using Action = multitouchdemo::Action;

sy::GuiStyle text(int size, sy::TextAnchor a, sy::Color c = sy::Color::white()) {
  sy::GuiStyle s;
  s.font = "DejaVuSans-Bold";
  s.fontSize = size;
  s.alignment = a;
  s.normal.textColor = c;
  return s;
}

sy::GuiStyle keyButton(int size, bool live) {
  sy::GuiStyle s = text(size, sy::TextAnchor::MiddleCenter, live ? sy::Color(0.1f, 0.1f, 0.2f) : sy::Color::white());
  s.normal.fill = live ? sy::Color(1.0f, 0.85f, 0.2f) : sy::Color(0.2f, 0.3f, 0.7f, 0.9f);
  s.hover = s.normal;
  s.hover.fill = live ? s.normal.fill : sy::Color(0.3f, 0.42f, 0.85f, 0.95f);
  s.active = s.hover;
  return s;
}

struct Geometry {
  float k, top, rowH, left, width;
};

// Below the settings page's icon row, in the landscape area the page lives in.
Geometry geometry(int w, int h) {
  const sy::Rect a = sy::ScreenArea::gui(sy::ScreenFrame::Landscape, static_cast<float>(w), static_cast<float>(h));
  const float W = a.width, H = a.height;
  Geometry g{};
  g.k = std::min(W / 1280.0f, H / 720.0f);
  // The seven rows share 0.3 of the height: on a 1280 x 720 area each is about 30.9 pixels high,
  // and they run from y 478.8 to 694.8.
  g.top = a.y + H * 0.665f;
  g.rowH = H * 0.3f / 7.0f;  // title, five actions, a message line
  g.width = std::min(W * 0.9f, 820 * g.k);
  g.left = a.x + (W - g.width) / 2;
  return g;
}

}  // namespace

sy::Rect KeyBindingsPanel::rowButton(int row, int w, int h) {
  const Geometry g = geometry(w, h);
  const float y = g.top + g.rowH * static_cast<float>(row + 1);
  // The reset button shares the title's line; the action rows begin one line lower, so row 0 is at
  // top + rowH.
  if (row >= 5) return {g.left + g.width * 0.72f, g.top, g.width * 0.28f, g.rowH * 0.9f};
  return {g.left + g.width * 0.72f, y, g.width * 0.28f, g.rowH * 0.9f};
}

void KeyBindingsPanel::start() { multitouchdemo::reloadBindings(); }

void KeyBindingsPanel::listenFor(Action a) {
  waiting_ = true;
  action_ = a;
  listeningSince_ = sy::Time::frameCount();
  message_ = "Press a key (Escape keeps the old one)";
}

void KeyBindingsPanel::update() {
  // The frame that began the listening is passed over, so a key going down in it is not taken as
  // the new one.
  if (!waiting_ || sy::Time::frameCount() <= listeningSince_) return;
  const std::vector<std::string> down = sy::Input::keysDown();
  if (down.empty()) return;
  // Waiting ends before the key is judged, so after a refused key the player has to press the
  // row's button again.
  waiting_ = false;
  const std::string& key = down.front();
  if (key == "escape") {
    message_.clear();
    return;
  }
  message_ = multitouchdemo::rebind(action_, key) ? std::string() : "\"" + key + "\" is taken or cannot be used";
}

void KeyBindingsPanel::onGUI() {
  const int w = sy::Screen::width(), h = sy::Screen::height();
  const Geometry g = geometry(w, h);
  // Never below 12 px: the rows stay readable on the small page of a portrait window.
  const int fs = std::max(12, static_cast<int>(std::min(g.rowH * 0.6f, 26 * g.k)));
  // A plate of its own, so the rows read cleanly over whatever the page has there.
  sy::GuiStyle plate;
  plate.normal.fill = sy::Color(0.05f, 0.06f, 0.14f, 0.92f);
  sy::Gui::box({g.left - 16 * g.k, g.top - 6 * g.k, g.width + 32 * g.k, g.rowH * 7 + 6 * g.k}, "", plate);
  sy::Gui::label({g.left, g.top, g.width * 0.7f, g.rowH}, "Truck keys", text(fs, sy::TextAnchor::MiddleLeft, sy::Color(1.0f, 0.85f, 0.2f)));
  // Handled before the rows are drawn, so they show the reset keys in this same pass; a pending
  // change is dropped.
  if (sy::Gui::button(rowButton(5, w, h), "Default keys", keyButton(fs, false))) {
    multitouchdemo::resetBindings();
    waiting_ = false;
    message_.clear();
  }
  const auto& list = multitouchdemo::bindings();
  // The layout has room for five action rows, with the message line straight below them.
  for (size_t i = 0; i < list.size() && i < 5; ++i) {
    const auto& b = list[i];
    const float y = g.top + g.rowH * static_cast<float>(i + 1);
    sy::Gui::label({g.left, y, g.width * 0.4f, g.rowH}, b.caption, text(fs, sy::TextAnchor::MiddleLeft));
    std::string fixed = b.fixedKey;
    fixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fixed[0])));
    sy::Gui::label({g.left + g.width * 0.4f, y, g.width * 0.3f, g.rowH}, fixed + "  or",
                   text(fs, sy::TextAnchor::MiddleRight, sy::Color(0.8f, 0.85f, 0.95f)));
    const bool live = waiting_ && action_ == b.action;
    std::string own = b.key;
    own[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(own[0])));
    // live was worked out before this press, so the dots appear from the next draw on.
    if (sy::Gui::button(rowButton(static_cast<int>(i), w, h), live ? "..." : own, keyButton(fs, live))) listenFor(b.action);
  }
  if (!message_.empty())
    sy::Gui::label({g.left, g.top + g.rowH * 6, g.width, g.rowH}, message_, text(fs, sy::TextAnchor::MiddleCenter));
}

#include "screens/start.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Gui.h"

SY_REGISTER(start) {}

sy::Rect start::buttonRect(int W, int H) {
  return {static_cast<float>(W / 4), static_cast<float>(H / 4), static_cast<float>(W / 8),
          static_cast<float>(H / 8)};
}

void start::onGUI() {
  // The caption grows with the screen like the button does.
  sy::GuiStyle look = sy::Gui::style("classicButton");
  look.fontSize = std::max(12, sy::Screen::height() / 20);
  if (sy::Gui::button(buttonRect(sy::Screen::width(), sy::Screen::height()), "START", look)) {
    sy::Time::setTimeScale(1);
    sy::Engine::get().loadScene("LEVELS");
  }
}

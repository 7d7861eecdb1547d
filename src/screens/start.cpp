#include "screens/start.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/ScreenArea.h"

SY_REGISTER(start) {}

sy::Rect start::buttonRect(int W, int H) {
  return {static_cast<float>(W / 4), static_cast<float>(H / 4), static_cast<float>(W / 8),
          static_cast<float>(H / 8)};
}

void start::onGUI() {
  // The caption grows with the screen like the button does, by the height of
  // the 16:9 page the window holds: on a portrait window the button is narrow.
  sy::GuiStyle look = sy::Gui::style("classicButton");
  look.fontSize = std::max(12, static_cast<int>(sy::ScreenArea::of(sy::ScreenFrame::Landscape).height) / 20);
  if (sy::Gui::button(buttonRect(sy::Screen::width(), sy::Screen::height()), "START", look)) {
    sy::Time::setTimeScale(1);
    sy::Engine::get().loadScene("LEVELS");
  }
}

#include "screens/startLevels.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/ScreenArea.h"

SY_REGISTER(startLevels) { t.field("captions", &startLevels::captions); }

sy::Rect startLevels::courseRect(int i, int n, int W, int H) {
  // A row across the middle; the cells shrink with more courses but keep a
  // gap of a fortieth of the width between them and at the sides.
  const float gap = static_cast<float>(W) / 40.0f;
  const float cells = static_cast<float>(n > 0 ? n : 1);
  const float w = std::min((static_cast<float>(W) - gap * (cells + 1)) / cells, static_cast<float>(H) * 0.4f);
  const float left = (static_cast<float>(W) - (w * cells + gap * (cells - 1))) / 2.0f;
  return {left + static_cast<float>(i) * (w + gap), static_cast<float>(H) * 0.36f, w, w * 0.75f};
}

sy::Rect startLevels::backRect(int W, int H) {
  return {static_cast<float>(W) * 0.03f, static_cast<float>(H) * 0.85f, static_cast<float>(W) * 0.16f,
          static_cast<float>(H) * 0.1f};
}

sy::Rect startLevels::menuRect(int W, int H) {
  return {static_cast<float>(W) * 0.81f, static_cast<float>(H) * 0.85f, static_cast<float>(W) * 0.16f,
          static_cast<float>(H) * 0.1f};
}

void startLevels::play(int i) {
  sy::Time::setTimeScale(1);
  sy::Engine::get().loadScene("LEVEL" + std::to_string(i + 1));
}

void startLevels::onGUI() {
  const int W = sy::Screen::width(), H = sy::Screen::height();
  const int n = static_cast<int>(captions.size());
  // Captions grow with the screen like the buttons do, by the height of the
  // 16:9 page the window holds, so they still fit the narrow cells of a portrait window.
  const int pageH = static_cast<int>(sy::ScreenArea::of(sy::ScreenFrame::Landscape).height);
  auto sized = [pageH](const char* name, int share) {
    sy::GuiStyle s = sy::Gui::style(name);
    s.fontSize = std::max(11, pageH / share);
    return s;
  };
  const sy::GuiStyle cell = sized("classicCourse", 11), caption = sized("classicCaption", 34),
                     button = sized("classicButton", 26);
  for (int i = 0; i < n; ++i) {
    const sy::Rect r = courseRect(i, n, W, H);
    if (sy::Gui::button(r, std::to_string(i + 1), cell)) play(i);
    sy::Gui::label({r.x - r.width * 0.1f, r.y + r.height + static_cast<float>(H) * 0.02f, r.width * 1.2f,
                    static_cast<float>(H) * 0.12f},
                   captions[i], caption);
  }
  if (sy::Gui::button(backRect(W, H), "BACK", button)) {
    sy::Time::setTimeScale(1);
    sy::Engine::get().loadScene("START");
  }
  if (sy::Gui::button(menuRect(W, H), "MENU", button)) {
    sy::Time::setTimeScale(1);
    sy::Engine::get().loadScene("Menu");
  }
}

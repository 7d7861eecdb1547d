// The GUI drawn by ImGui's OpenGL3 backend into the window (Mesa's llvmpipe
// under SDL's offscreen driver, so no X server is needed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace {

class GuiWindowProbe : public sy::Component {
  SY_COMPONENT(GuiWindowProbe)
 public:
  std::function<void()> draw;
  void onGUI() override {
    if (draw) draw();
  }
};

}  // namespace

// Registers the type with no fields or operations, since the tests set `draw` directly in code.
SY_REGISTER(GuiWindowProbe) {}

namespace {

constexpr int kW = 320, kH = 240;

class GuiWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment. The variable has to be in place
    // before the window is opened, which is when SDL reads it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    sy::Engine::get().reset();
    sy::Input::reset();
    sy::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    std::string err;
    // Skipping returns from `SetUp` with `probe` still null. GoogleTest then leaves out the test
    // body but still calls `TearDown`, so closing the window must also work when opening it
    // failed.
    if (!sy::Window::open(o, &err)) GTEST_SKIP() << "no GL context can be created here: " << err;
    if (!sy::Gui::hasRenderer()) GTEST_SKIP() << "the GUI has no renderer on this context (GLES)";
    probe = sy::Engine::get().createObject("probe")->addComponent<GuiWindowProbe>();
  }
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Window::close();
  }
  // Pixel at GUI coordinates (top-left origin) of the last presented frame.
  sy::Color pixelAt(int x, int y) const {
    // Four bytes per pixel, rows from the top. With a width of 320, pixel (20, 30) starts at byte
    // (30 * 320 + 20) * 4 = 38480. The coordinates are not checked, and `frame()` must have filled
    // the buffer first.
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
  // The order matters: events are pumped before the engine uses them, and pixels are read after
  // the frame is presented. A failed ASSERT here leaves this helper only, not the test that called
  // it.
  void frame() {
    ASSERT_TRUE(sy::Window::pumpEvents());
    sy::Engine::get().runFrame(1.0f / 60.0f);
    sy::Window::present();
    ASSERT_TRUE(sy::Window::readPixels(rgba, w, h));
    ASSERT_EQ(w, kW);
  }
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  GuiWindowProbe* probe = nullptr;
};

TEST_F(GuiWindow, ButtonBackgroundCoversExactlyItsRectangle) {
  sy::GuiStyle green;
  // All three states get the same fill, so the result does not depend on where the pointer happens
  // to be.
  green.normal.fill = green.hover.fill = green.active.fill = sy::Color(0, 1, 0, 1);
  probe->draw = [&] { sy::Gui::button({20, 30, 100, 50}, "", green); };
  frame();
  frame();
  // The rectangle covers x 20 to 119 and y 30 to 79. The four corners and an inner point must be
  // green, and the points one pixel outside each side, tested next, must not.
  for (auto [x, y] : {std::pair{20, 30}, {119, 30}, {20, 79}, {119, 79}, {70, 55}}) {
    sy::Color c = pixelAt(x, y);
    EXPECT_GT(c.g, 0.95f) << x << "," << y;
    EXPECT_LT(c.r, 0.05f) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{19, 55}, {120, 55}, {70, 29}, {70, 80}}) EXPECT_LT(pixelAt(x, y).g, 0.9f) << x << "," << y;
}

TEST_F(GuiWindow, TextIsDrawnInTheStyleColour) {
  sy::GuiStyle black, white;
  black.normal.fill = sy::Color(0, 0, 0, 1);
  white.normal.textColor = sy::Color(1, 1, 1, 1);
  white.fontSize = 32;
  probe->draw = [&] {
    sy::Gui::box({0, 0, 320, 120}, "", black);
    sy::Gui::label({10, 10, 300, 100}, "HELLO", white);
  };
  frame();
  int bright = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 320; ++x) bright += pixelAt(x, y).r > 0.8f ? 1 : 0;
  // The lower bound shows that glyphs were drawn; the upper bound is half of the 320 by 120 box,
  // which a solid block in place of the text would exceed.
  EXPECT_GT(bright, 150) << "glyph pixels";
  EXPECT_LT(bright, 320 * 60) << "not a filled block";
  // This point is inside the black box but left of the label, which starts at x 10, so it shows
  // the background alone.
  EXPECT_LT(pixelAt(5, 115).r, 0.05f);
}

// After the first frame the atlas lets go of its font files; a family asked
// for later must still be baked from the files, and the first one with it.
TEST_F(GuiWindow, AFamilyFirstAskedForLaterIsDrawnAndTheOthersStay) {
  sy::GuiStyle black, plain, serif;
  black.normal.fill = sy::Color(0, 0, 0, 1);
  plain.normal.textColor = serif.normal.textColor = sy::Color(1, 1, 1, 1);
  plain.fontSize = serif.fontSize = 32;
  serif.font = "DejaVuSerif-Bold";
  bool withSerif = false;
  probe->draw = [&] {
    sy::Gui::box({0, 0, 320, 240}, "", black);
    sy::Gui::label({10, 10, 300, 100}, "HELLO", plain);
    // The serif label is left out of the first frame on purpose, so its font is requested only
    // after the atlas has been built once.
    if (withSerif) sy::Gui::label({10, 130, 300, 100}, "HELLO", serif);
  };
  auto bright = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 320; ++x) n += pixelAt(x, y).r > 0.8f ? 1 : 0;
    return n;
  };
  frame();
  const int before = bright(0, 120);
  ASSERT_GT(before, 150);
  withSerif = true;
  for (int i = 0; i < 3; ++i) frame();  // asked for, baked, drawn
  EXPECT_GT(bright(120, 240), before) << "bold serif glyphs";
  // The upper half may differ by 5 percent, computed in whole pixels; since `before` is above 150
  // that is at least 7.
  EXPECT_NEAR(bright(0, 120), before, before / 20) << "the first family as before";
}

}  // namespace

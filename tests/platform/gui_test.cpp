/*
 * Tests the immediate-mode GUI without a window. A probe component runs the closure a test gives
 * it during the GUI pass, while the fixture queues pointer and touch events and steps the engine
 * one frame at a time, so input queued before `frame()` is what that frame's widgets see. Results
 * are read from values the closures store, from frame numbers, from pass statistics and from
 * captured log messages. Engine, input and GUI settings are global, so the fixture rebuilds its
 * state for each test, and tests that change other GUI settings put them back themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScriptedInput.h"
#include "platform/TypeInfo.h"

namespace {

// Runs whatever the test puts in `draw` in its GUI pass.
class GuiTestProbe : public sy::Component {
  SY_COMPONENT(GuiTestProbe)
 public:
  std::function<void()> draw;
  int hits = 0;
  float lastValue = -1;
  void hit() { ++hits; }
  void value(float v) { lastValue = v; }
  void onGUI() override {
    if (draw) draw();
  }
};

}  // namespace

// Scene controls reach these methods by the registered names, so "Hit" and "Value" must match the
// `message` strings used in the scene control test.
SY_REGISTER(GuiTestProbe) { t.op("Hit", &GuiTestProbe::hit).op("Value", &GuiTestProbe::value); }

namespace {

using sy::Gui::button;
using sy::InputEvent;
using sy::Rect;
using sy::Vec2;

constexpr int kW = 800, kH = 600;

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine::get().reset();
    sy::Engine::get().setAssetRoot(STUNTYARD_FIXTURE_DIR "/gui");
    sy::Screen::setSize(kW, kH);
    sy::Gui::reloadStyles();
    sy::Gui::install(false);
    probe = sy::Engine::get().createObject("probe")->addComponent<GuiTestProbe>();
  }
  void TearDown() override {
    // The input system was given the address of `script`, a member of this fixture, so it has to
    // be removed before the fixture is destroyed.
    sy::Input::removeSource(&script);
    sy::Engine::get().reset();
  }
  void frame() { sy::Engine::get().runFrame(1.0f / 60.0f); }

  // Pointer events in GUI coordinates (top-left origin), as the window would send them.
  static Vec2 screen(Vec2 gui) { return {gui.x, static_cast<float>(kH) - gui.y}; }
  // Flips y, since screen coordinates start at the bottom: with a height of 600, GUI (150, 120) is
  // queued as screen (150, 480).
  static void pointer(InputEvent::Type t, Vec2 gui) {
    InputEvent e;
    e.type = t;
    e.id = 0;
    e.position = screen(gui);
    sy::Input::queue(e);
  }
  static void down(Vec2 p) { pointer(InputEvent::Type::PointerDown, p); }
  static void up(Vec2 p) { pointer(InputEvent::Type::PointerUp, p); }
  static void move(Vec2 p) { pointer(InputEvent::Type::PointerMove, p); }
  static void finger(InputEvent::Type t, int id, Vec2 gui) {
    InputEvent e;
    e.type = t;
    e.id = id;
    e.position = screen(gui);
    sy::Input::queue(e);
  }

  // Draws one button every pass; returns the frames (1-based) on which it fired.
  void drawButton(Rect r, const std::string& caption = "OK") {
    // The rectangle and caption are captured by value because the closure runs in later frames,
    // after this call has returned. `this` is captured for `fired`, so the closure must not
    // outlive the fixture.
    probe->draw = [this, r, caption] {
      if (button(r, caption)) fired.push_back(sy::Engine::get().frameCount());
    };
  }

  GuiTestProbe* probe = nullptr;
  std::vector<long> fired;
  sy::ScriptedInput script;
};

const Rect kButton{100, 100, 200, 50};

// Frame 2 takes the press, frame 3 only holds it and frame 4 takes the release. Frame 5 has no new
// input and shows that the same release does not fire the button twice.
TEST_F(GuiTest, ButtonFiresOnceOnTheFrameOfTheRelease) {
  drawButton(kButton);
  frame();  // 1: the probe starts
  down({150, 120});
  frame();  // 2
  EXPECT_TRUE(fired.empty());
  frame();  // 3: still held
  move({160, 125});
  up({160, 125});
  frame();  // 4
  frame();  // 5
  EXPECT_EQ(fired, std::vector<long>{4});
}

TEST_F(GuiTest, PressNeedsDownAndUpOverTheButton) {
  struct Case {
    const char* what;
    Vec2 down, up;
    bool sameFrame;
    bool fires;
  } cases[] = {
      {"down and up inside", {110, 110}, {290, 140}, false, true},
      {"down inside, up outside", {110, 110}, {310, 140}, false, false},
      {"down outside, up inside", {90, 110}, {110, 110}, false, false},
      {"tap within one frame", {200, 120}, {200, 120}, true, true},
      {"left and top edges belong to it", {100, 100}, {100, 100}, false, true},
      {"right edge does not", {300, 120}, {300, 120}, false, false},
      {"bottom edge does not", {200, 150}, {200, 150}, false, false},
  };
  for (const auto& c : cases) {
    // Restarts the engine for each case so that frame numbers begin at 1 again. This also makes a
    // new probe, so the button has to be set up after it, not before the loop.
    SetUp();
    drawButton(kButton);
    frame();
    // The button covers x from 100 up to but not including 300 and y from 100 up to but not
    // including 150. That is why (100, 100) fires while x 300 and y 150 do not.
    down(c.down);
    if (!c.sameFrame) frame();
    move(c.up);
    up(c.up);
    frame();
    frame();
    EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.what;
    if (c.fires && !fired.empty()) {
      // Frame 1 is the warm-up. A tap queued whole is seen in frame 2; otherwise frame 2 takes the
      // press and frame 3 the release.
      EXPECT_EQ(fired[0], c.sameFrame ? 2 : 3) << c.what;
    }
    // `SetUp` does not touch `fired`, so without this a hit from one case would be counted in the
    // next.
    fired.clear();
  }
}

TEST_F(GuiTest, ASecondFingerDoesNotStealThePress) {
  const Rect a{0, 0, 100, 100}, b{200, 0, 100, 100};
  std::vector<std::string> log;
  // These closures hold locals by reference, which is sound only because frames are run while the
  // test body is still active.
  probe->draw = [&] {
    if (button(a, "A")) log.push_back("A");
    if (button(b, "B")) log.push_back("B");
  };
  frame();
  // The first finger to touch becomes the pointer. Finger 2 is then put down and lifted over B,
  // which must neither press B nor end the press that finger 1 holds on A.
  finger(InputEvent::Type::TouchBegin, 1, {50, 50});
  frame();
  finger(InputEvent::Type::TouchBegin, 2, {250, 50});
  frame();
  finger(InputEvent::Type::TouchEnd, 2, {250, 50});
  frame();
  EXPECT_TRUE(log.empty()) << "the second finger's release is not the pointer's";
  finger(InputEvent::Type::TouchEnd, 1, {50, 50});
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"A"});

  // A second finger alone on a button, while the first rests elsewhere, presses nothing.
  log.clear();
  // Finger 3 now owns the pointer at (500, 500), away from both buttons, so a complete tap by
  // finger 4 on A has to be ignored.
  finger(InputEvent::Type::TouchBegin, 3, {500, 500});
  frame();
  finger(InputEvent::Type::TouchBegin, 4, {50, 50});
  frame();
  finger(InputEvent::Type::TouchEnd, 4, {50, 50});
  frame();
  finger(InputEvent::Type::TouchEnd, 3, {500, 500});
  frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(GuiTest, FirstDrawnOfOverlappingButtonsTakesThePress) {
  std::vector<std::string> log;
  // Both buttons contain (150, 150), so drawing order alone decides. The one drawn first claims
  // the press, and the later one, though painted over it, gets nothing.
  probe->draw = [&] {
    if (button({0, 0, 200, 200}, "under")) log.push_back("under");
    if (button({100, 100, 200, 200}, "over")) log.push_back("over");
  };
  frame();
  down({150, 150});
  frame();
  up({150, 150});
  frame();
  EXPECT_EQ(log, std::vector<std::string>{"under"});
}

TEST_F(GuiTest, AMovingButtonKeepsItsPressAndIdenticalButtonsStayApart) {
  float x = 100;
  std::vector<int> log;
  // Both captions are empty and both sizes equal, and the rectangles move during the press, so
  // neither caption nor rectangle is enough to tell which button was pressed.
  probe->draw = [&] {
    if (button({x, 100, 100, 50}, "")) log.push_back(1);
    if (button({x + 300, 100, 100, 50}, "")) log.push_back(2);
  };
  frame();
  down({420, 120});  // the second of two identical buttons
  frame();
  // The second button moves from x 400 to x 410 and still contains the pointer at 420, so the
  // release must count for it even though its rectangle differs from the one that was pressed.
  x = 110;  // both slide right, the pointer stays over the second
  up({420, 120});
  frame();
  EXPECT_EQ(log, std::vector<int>{2});
}

TEST_F(GuiTest, DisabledGuiAndCallsOutsideThePassPressNothing) {
  drawButton(kButton);
  frame();
  // The press arrives while the GUI is disabled. Enabling it before the release must not complete
  // a press that no button ever took.
  sy::Gui::enabled = false;
  down({150, 120});
  frame();
  sy::Gui::enabled = true;
  up({150, 120});
  frame();
  EXPECT_TRUE(fired.empty());

  sy::log::Capture cap;
  down({150, 120});
  up({150, 120});
  // Advances the input directly instead of running an engine frame, so a full tap over the button
  // is pending while no GUI pass is open.
  sy::Input::beginFrame(99);
  EXPECT_FALSE(button(kButton, "OK"));
  // The slider still returns a usable value outside the pass: 5 is clamped into 0 to 1 and gives
  // 1, and the pointer is not consulted.
  EXPECT_EQ(sy::Gui::horizontalSlider({0, 0, 100, 10}, 5, 0, 1), 1.0f) << "clamped, unchanged otherwise";
  EXPECT_TRUE(cap.containsSubstring("only in the GUI pass"));
}

TEST_F(GuiTest, PressInFlightIsDroppedWhenASceneLoads) {
  drawButton(kButton);
  frame();
  down({150, 120});
  frame();
  // Calls the unload hook by hand, between press and release, so the engine and the probe stay in
  // place and only the GUI's reaction is tested.
  sy::Engine::get().hooks().sceneUnloading();
  up({150, 120});
  frame();
  EXPECT_TRUE(fired.empty());
}

TEST_F(GuiTest, ScriptedTapPressesAButtonAsAPlayerWould) {
  drawButton(kButton);
  std::string err;
  // GUI (150, 120) is screen (150, 480).
  ASSERT_TRUE(script.parse("3 tap 150 480\n", err)) << err;
  // The script names frame 3 for the tap, and the button is expected to report on frame 4, one
  // frame later.
  sy::Input::addSource(&script);
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(fired, std::vector<long>{4});
}

// ------------------------------------------------------------------ slider and toolbar

TEST_F(GuiTest, SliderFollowsThePointerWhileHeld) {
  // 200 wide with a 12-pixel thumb: the thumb centre travels 188 pixels from x 106.
  const Rect r{100, 300, 200, 16};
  float value = 0;
  std::vector<float> seen;
  // The slider keeps no value of its own: the result is fed back in on the next pass, which is how
  // a dragged value persists after the release.
  probe->draw = [&] {
    value = sy::Gui::horizontalSlider(r, value, 0, 10);
    seen.push_back(value);
  };
  frame();
  EXPECT_EQ(value, 0);
  // 0.25 * 188 = 47 pixels past the leftmost thumb centre, a quarter of the travel, so the range 0
  // to 10 gives 2.5.
  down({106 + 0.25f * 188, 305});  // on the track: the thumb jumps under the pointer
  frame();
  EXPECT_NEAR(value, 2.5f, 1e-4f);
  move({106 + 0.75f * 188, 500});  // dragging keeps going off the track
  frame();
  EXPECT_NEAR(value, 7.5f, 1e-4f);
  move({1000, 500});
  frame();
  EXPECT_EQ(value, 10.0f) << "clamped to the range";
  up({1000, 500});
  frame();
  move({106, 305});
  frame();
  EXPECT_EQ(value, 10.0f) << "released: the pointer no longer moves it";
  // x 50 lies outside the slider, which begins at 100. A press there must not grab it, or the
  // value would fall to 0.
  down({50, 305});  // left of the slider
  frame();
  EXPECT_EQ(value, 10.0f);
}

TEST_F(GuiTest, SliderGrabbedByItsThumbKeepsTheGrabOffset) {
  const Rect r{0, 0, 212, 20};  // travel 200 for the 12-pixel thumb
  float value = 0.5f;           // thumb centre at 6 + 100 = 106
  probe->draw = [&] { value = sy::Gui::horizontalSlider(r, value, 0, 1); };
  frame();
  // The thumb covers x 100 to 112, so 109 is on it and the 3 pixel offset is kept.
  down({109, 10});  // 3 pixels right of the centre: no jump
  frame();
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  // The pointer moves 50 of the 200 pixels of travel, adding 0.25 to 0.5. Centring the thumb on
  // the pointer instead would give 0.765.
  move({159, 10});
  frame();
  EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST_F(GuiTest, SliderWithReversedRangeAndOutOfRangeInput) {
  const Rect r{0, 0, 212, 20};
  float value = 42;
  // The left end stands for 10 and the right end for 0, so clamping has to order the two limits
  // first; 42 then becomes 10.
  probe->draw = [&] { value = sy::Gui::horizontalSlider(r, value, 10, 0); };
  frame();
  EXPECT_EQ(value, 10.0f) << "clamped into [0, 10]";
  // The travel starts at x 6, so x 156 is 150 / 200 = 0.75 along it, and 10 - 0.75 * 10 = 2.5.
  down({6 + 150, 10});  // three quarters of the way from min (10) to max (0)
  frame();
  EXPECT_NEAR(value, 2.5f, 1e-4f);
}

TEST_F(GuiTest, ToolbarSelectsTheCellReleasedOn) {
  // Three cells of 100 pixels start at x 10, 110 and 210. So x 250 is index 2, x 30 is index 0 and
  // x 150 is index 1.
  const Rect r{10, 10, 300, 40};
  int selected = 0;
  probe->draw = [&] { selected = sy::Gui::toolbar(r, selected, {"General", "Wheels", "Info"}); };
  frame();
  down({250, 20});
  frame();
  EXPECT_EQ(selected, 0) << "not before the release";
  up({250, 20});
  frame();
  EXPECT_EQ(selected, 2);
  down({30, 20});  // down on "General", released on "Wheels"
  frame();
  up({150, 20});
  frame();
  // Press and release fell on different cells, so the earlier selection stays.
  EXPECT_EQ(selected, 2);
  down({110, 20});  // exactly the left edge of "Wheels"
  up({110, 20});
  frame();
  EXPECT_EQ(selected, 1);
}

// ------------------------------------------------------------------ drawing

TEST_F(GuiTest, ColoursAndContentDecideWhatIsDrawn) {
  std::string caption = "Play";
  probe->draw = [&] {
    button(kButton, caption);
    sy::Gui::label({0, 0, 100, 20}, "score");
  };
  frame();
  sy::Gui::PassStats s = sy::Gui::lastPassStats();
  EXPECT_EQ(s.texts, 2);
  EXPECT_GT(s.vertices, 0);

  // With alpha 0 the text is left out of the statistics altogether, not merely drawn transparent.
  // The colour is a global and is set back to white below, so that later tests draw text again.
  sy::Gui::contentColor = sy::Color(1, 1, 1, 0);  // text invisible, background stays
  frame();
  EXPECT_EQ(sy::Gui::lastPassStats().texts, 0);
  EXPECT_GT(sy::Gui::lastPassStats().vertices, 0);
  sy::Gui::contentColor = sy::Color::white();

  // Pictures need the renderer's textures; without them nothing is drawn for them.
  probe->draw = [&] { button(kButton, sy::Gui::Image{"ui/play"}); };
  frame();
  EXPECT_EQ(sy::Gui::lastPassStats().images, 0);
  sy::Gui::setTextureLookup([](const std::string& n) {
    return n == "ui/play" ? sy::Gui::TextureHandle{7, 64, 32, false} : sy::Gui::TextureHandle{};
  });
  frame();
  EXPECT_EQ(sy::Gui::lastPassStats().images, 1);
  sy::Gui::setTextureLookup(nullptr);
}

TEST_F(GuiTest, TextSizeFollowsFontAndSize) {
  // Starting from three copies of one style means that the size and the font set below are the
  // differences being measured.
  sy::GuiStyle small = sy::Gui::style("none"), big = small, bold = small;
  small.fontSize = 16;
  big.fontSize = 40;
  bold.fontSize = 16;
  bold.font = "DejaVuSans-Bold";
  Vec2 a = sy::Gui::textSize(small, "Accelarate"), b = sy::Gui::textSize(big, "Accelarate");
  Vec2 c = sy::Gui::textSize(bold, "Accelarate");
  EXPECT_GT(a.x, 40);
  // The width should grow with the font size, here 40 / 16 = 2.5 times; the tolerance leaves room
  // for rounding of glyph widths.
  EXPECT_NEAR(b.x / a.x, 40.0f / 16.0f, 0.1f);
  EXPECT_GT(c.x, a.x) << "bold is wider";
  // With a width limit of 60 the text has to break into more than two lines, so its height exceeds
  // twice that of a single line.
  EXPECT_GT(sy::Gui::textSize(small, "one two three four", 60).y, a.y * 2) << "wraps";
}

// ------------------------------------------------------------------ styles

TEST_F(GuiTest, StyleFilesResolveBasesAcrossFiles) {
  sy::log::Capture cap;
  // The styles are loaded again after the capture begins, so errors raised while reading the files
  // are counted at the end of the test.
  sy::Gui::reloadStyles();
  const sy::GuiStyle* big = sy::Gui::findStyle("bigText");
  const sy::GuiStyle* menu = sy::Gui::findStyle("menuButton");
  ASSERT_TRUE(big && menu);
  EXPECT_EQ(big->font, "DejaVuSans-Bold");
  EXPECT_EQ(big->fontSize, 40);
  EXPECT_EQ(big->alignment, sy::TextAnchor::MiddleLeft);
  EXPECT_EQ(big->padding[0], 10);
  EXPECT_EQ(big->hover.fill, sy::Gui::style("button").hover.fill) << "states kept from the base";

  EXPECT_EQ(menu->name, "menuButton");
  EXPECT_EQ(menu->fontSize, 40);
  EXPECT_EQ(menu->normal.background, "ui/button");
  EXPECT_EQ(menu->normal.textColor, sy::Color::hex(0xffcc00));
  // The file gives a new normal look but no hover look. Hover must follow normal here, or the
  // button would fall back to its base's look under the pointer.
  EXPECT_EQ(menu->hover, menu->normal) << "a new normal look carries over to hover";
  EXPECT_EQ(menu->active.background, "ui/button");
  EXPECT_EQ(menu->active.textColor, sy::Color(1, 0, 0, 1));
  // A style that does not set the look of the "on" state uses the active look for it.
  EXPECT_EQ(menu->onNormal, menu->active);

  const sy::GuiStyle* plain = sy::Gui::findStyle("plainSized");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->fontSize, 20);
  EXPECT_EQ(plain->hover.textColor, sy::Color::black());
  EXPECT_EQ(plain->normal.fill.a, 0.0f) << "starts from \"none\"";

  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
}

TEST_F(GuiTest, BrokenStylesAreReportedAndLeftOut) {
  sy::log::Capture cap;
  // Nothing here reloads the styles after the root changes, so the lookup that follows also shows
  // that they are read from the new root.
  sy::Engine::get().setAssetRoot(STUNTYARD_FIXTURE_DIR "/gui-broken");
  ASSERT_NE(sy::Gui::findStyle("fine"), nullptr) << "a broken neighbour does not spoil a good style";
  for (const char* bad : {"loopA", "loopB", "typo", "badFont", "badState", "unclosed"})
    EXPECT_EQ(sy::Gui::findStyle(bad), nullptr) << bad;
  EXPECT_TRUE(cap.containsSubstring("style 'loopB': base: style 'loopA' is its own base"));
  EXPECT_TRUE(cap.containsSubstring("a_bad.json: style 'typo': fontSzie: unknown key"));
  EXPECT_TRUE(cap.containsSubstring("a_bad.json: style 'badFont': font: not a font name"));
  EXPECT_TRUE(cap.containsSubstring("a_bad.json: style 'badState': hover: unknown key 'colour'"));
  EXPECT_TRUE(cap.containsSubstring("c_broken.json: "));
}

TEST_F(GuiTest, UnknownStyleWarnsOnceAndDrawsPlain) {
  sy::log::Capture cap;
  EXPECT_EQ(sy::Gui::style("nope"), sy::Gui::style("none"));
  sy::Gui::style("nope");
  // The name was looked up twice but is reported once; a widget asks for its style on each pass,
  // so repeated warnings would flood the log.
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 1u);
  EXPECT_TRUE(cap.contains(sy::log::Level::Warning, "no GUI style 'nope'; drawing it plain"));
}

TEST_F(GuiTest, StyleFieldsTakeANameOrAnInlineStyle) {
  sy::GuiStyle s;
  std::string err;
  ASSERT_TRUE(sy::ValueTraits<sy::GuiStyle>::from(sy::Value("menuButton"), s, nullptr, err)) << err;
  EXPECT_EQ(s, *sy::Gui::findStyle("menuButton"));
  // A style that came from a name is written back as that name, not as a list of its fields.
  EXPECT_EQ(sy::ValueTraits<sy::GuiStyle>::to(s), sy::Value("menuButton"));

  sy::Value inline_ = sy::Value::parseJson(R"({"base": "label", "fontSize": 20, "textColor": [0, 0, 0, 1]})");
  ASSERT_TRUE(sy::ValueTraits<sy::GuiStyle>::from(inline_, s, nullptr, err)) << err;
  // An inline style has no name, even when it has a base, so it cannot be mistaken for the named
  // style when it is written out.
  EXPECT_EQ(s.name, "");
  EXPECT_TRUE(s.wordWrap) << "from the label base";
  EXPECT_EQ(s.fontSize, 20);
  EXPECT_EQ(s.normal.textColor, sy::Color::black());

  // What a state dump writes reads back as the same style.
  sy::GuiStyle back;
  ASSERT_TRUE(sy::ValueTraits<sy::GuiStyle>::from(sy::ValueTraits<sy::GuiStyle>::to(s), back, nullptr, err)) << err;
  EXPECT_EQ(back, s);

  EXPECT_FALSE(sy::ValueTraits<sy::GuiStyle>::from(sy::Value("nope"), s, nullptr, err));
  EXPECT_EQ(err, "no GUI style 'nope'");
  EXPECT_FALSE(sy::ValueTraits<sy::GuiStyle>::from(sy::Value::parseJson(R"({"alignment": "sideways"})"), s,
                                                   nullptr, err));
  EXPECT_EQ(err, "alignment: unknown alignment 'sideways'");
}

// ------------------------------------------------------------------ scene controls

TEST_F(GuiTest, SceneButtonAndSliderCallTheirTargets) {
  // Button, slider and receiver share one object and no target is set, so the messages have to
  // reach components on the controls' own object.
  sy::GameObject* obj = sy::Engine::get().createObject("panel");
  auto* b = obj->addComponent<sy::GuiButton>();
  b->rect = {0, 0, 100, 40};
  b->message = "Hit";
  auto* sl = obj->addComponent<sy::GuiSlider>();
  sl->rect = {0, 100, 212, 20};
  sl->message = "Value";
  auto* receiver = obj->addComponent<GuiTestProbe>();
  EXPECT_EQ(b->style, sy::Gui::style("button")) << "default look";
  frame();
  down({50, 20});
  up({50, 20});
  frame();
  EXPECT_EQ(b->presses, 1);
  EXPECT_EQ(receiver->hits, 1);
  // x 106 is the middle of a 212 pixel slider, so the value becomes 0.5 and is sent to the
  // receiver in the same frame.
  down({106, 110});
  frame();
  EXPECT_NEAR(sl->value, 0.5f, 1e-5f);
  EXPECT_NEAR(receiver->lastValue, 0.5f, 1e-5f);
}

}  // namespace

namespace {

// The game's own style files load cleanly and name pictures that exist.
TEST(GuiGameStyles, ShippedStylesLoad) {
  // This test uses no fixture, so it resets the engine itself, both here and at the end.
  sy::Engine::get().reset();
  sy::Engine::get().setAssetRoot(STUNTYARD_ASSET_DIR);
  sy::log::Capture cap;
  sy::Gui::reloadStyles();
  for (const char* n : {"pauseButton", "skipButton", "panelButton", "arrowButton", "hudLabel", "timerLabel", "scoreLabel"})
    EXPECT_NE(sy::Gui::findStyle(n), nullptr) << n;
  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
  const sy::GuiStyle& pause = *sy::Gui::findStyle("pauseButton");
  EXPECT_EQ(pause.normal.background, "hud/btn_pause");
  EXPECT_EQ(pause.normal.tint.a, 0.7f);
  EXPECT_EQ(pause.onNormal, pause.active);
  EXPECT_EQ(sy::Gui::findStyle("timerLabel")->normal.textColor, sy::Color::black());
  for (const char* n : {"pauseButton", "skipButton"}) {
    const sy::GuiStyle& s = *sy::Gui::findStyle(n);
    // Each of the four states can name its own background, so each is loaded; a missing picture in
    // one would otherwise show only when that state is drawn.
    for (const sy::GuiStyleState* st : {&s.normal, &s.hover, &s.active, &s.onNormal})
      EXPECT_NE(sy::Textures::get(st->background), nullptr) << n << ": " << st->background;
  }
  // Checked a second time because loading the pictures above can log errors that the first check
  // came too early to see.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
  sy::Textures::clear();
  sy::Engine::get().reset();
}

}  // namespace

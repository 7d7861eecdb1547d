/*
 * Tests how screen images are sized, stretched, hit and animated. Images are built at a position
 * given as a fraction of the screen plus a pixel inset; the layout functions rewrite that inset,
 * and the hit tests and button sets work on the resulting rectangle. Timed behaviour is driven by
 * queueing pointer events and running frames of a tenth of a second. Sizing also leaves its
 * intermediate results in the static guiControl fields, which some tests read to see whether the
 * width rule ran.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ScreenLayout.h"
#include "core/guiControl.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ScreenImage.h"
#include "platform/Tween.h"

namespace {

using ScreenLayout::ButtonSet;
using ScreenLayout::Trigger;
using sy::Rect;
using sy::Vec2;
using sy::Vec3;

// Polls a button set from its every-frame hook, as the screens do.
class LayoutTestScreen : public sy::Component {
  SY_COMPONENT(LayoutTestScreen)
 public:
  ButtonSet buttons;
  Trigger trigger = Trigger::Press;
  // Polling once per frame is what lets a held pointer fire again and again under the Hold
  // trigger.
  void update() override { buttons.poll(trigger); }
};

}  // namespace

SY_REGISTER(LayoutTestScreen) {}

namespace {

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is emptied first, then leftover tweens are dropped and the tween system
    // installed, so slides and fades advance with the frames run below. Tests that do not set a
    // size rely on 800 x 600.
    sy::Engine::get().reset();
    sy::Tween::clear();
    sy::Tween::install();
    sy::Screen::setSize(800, 600);
  }
  void TearDown() override { sy::Engine::get().reset(); }

  sy::ScreenImage* image(const std::string& name, Vec3 pos, Rect inset) {
    sy::GameObject* o = sy::Engine::get().createObject(name);
    o->transform().setPosition(pos);
    // With no x or y scale the inset alone gives the size in pixels, so expected rectangles can be
    // worked out from position and inset.
    o->transform().setLocalScale({0, 0, 1});
    auto* img = o->addComponent<sy::ScreenImage>();
    img->pixelInset = inset;
    return img;
  }
  // Only queues the event; it takes effect in the next frame. The id stays 0 so that down, move
  // and up belong to one pointer.
  static void pointer(sy::InputEvent::Type t, Vec2 p) {
    sy::InputEvent e;
    e.type = t;
    e.id = 0;
    e.position = p;
    sy::Input::queue(e);
  }
  void frame() { sy::Engine::get().runFrame(0.1f); }
};

TEST_F(LayoutTest, SizingFollowsTheScreenWidthAlone) {
  struct Case {
    int w, h;
    float w0, h0;
    float width, height;
  } cases[] = {
      {1280, 720, 256, 128, 256, 128},   // the design page
      {1920, 1080, 256, 128, 384, 192},
      {800, 480, 256, 128, 160, 80},
      {640, 1000, 300, 50, 150, 25},     // halved, whatever the height
      {640, 100, 300, 50, 150, 25},
  };
  // For 300 x 50 on a 640 wide screen the divisors are 1280 / 300 = 4.267 and 6 * 4.267 = 25.6,
  // giving 150 x 25. The two 640 wide cases differ only in height and must agree.
  for (const auto& c : cases) {
    sy::Engine::get().reset();
    sy::Screen::setSize(c.w, c.h);
    sy::ScreenImage* img = image("button", {0.5f, 0.5f, 1}, {0, 0, c.w0, c.h0});
    ScreenLayout::sizeToScreenWidth(*img);
    EXPECT_FLOAT_EQ(img->pixelInset.width, c.width) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(img->pixelInset.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(img->pixelInset.x, 0.0f);
    EXPECT_EQ(img->pixelInset.y, 0.0f);
  }
}

TEST_F(LayoutTest, SizingByNameKeepsOffsetsAndStartsFromTheCurrentInset) {
  sy::Screen::setSize(1920, 1080);
  sy::ScreenImage* img = image("pauseBtn", {0.5f, 0.5f, 1}, {-5, -5, 256, 128});
  // The offsets passed in replace the authored -5, -5 unscaled, while the size becomes 1920 / 5 =
  // 384 by 1920 / 10 = 192.
  EXPECT_EQ(ScreenLayout::sizeToScreenWidth("pauseBtn", 12, 34), img);
  EXPECT_EQ(img->pixelInset, Rect(12, 34, 384, 192));
  EXPECT_EQ(guiControl::ydashval, 5.0f);
  // A second application scales the scaled size again: once per scene load.
  ScreenLayout::sizeToScreenWidth(*img);
  EXPECT_FLOAT_EQ(img->pixelInset.width, 576);

  sy::log::Capture cap;
  EXPECT_EQ(ScreenLayout::sizeToScreenWidth("nothere"), nullptr);
  EXPECT_TRUE(cap.containsSubstring("no object 'nothere'"));
  sy::Engine::get().createObject("bare");
  EXPECT_EQ(ScreenLayout::sizeToScreenWidth("bare"), nullptr);
  EXPECT_TRUE(cap.containsSubstring("no screen image on object 'bare'"));
  // A zero width would make the width divisor a division by zero, so the inset must stay as it was
  // and a message be logged.
  sy::ScreenImage* flat = image("flat", {0, 0, 0}, {0, 0, 0, 40});
  ScreenLayout::sizeToScreenWidth(*flat);
  EXPECT_EQ(flat->pixelInset, Rect(0, 0, 0, 40)) << "a zero size is left alone";
  EXPECT_TRUE(cap.containsSubstring("'flat' has a zero-sized inset"));
}

TEST_F(LayoutTest, BackgroundFillsTheScreen) {
  sy::Screen::setSize(1024, 768);
  sy::ScreenImage* bg = image("lcombg", {0, 0, 0}, {10, 10, 640, 360});
  ScreenLayout::fillScreen(*bg);
  EXPECT_EQ(bg->pixelInset, Rect(0, 0, 1024, 768));
  EXPECT_EQ(guiControl::ydashval, 2.0f) << "the width rule ran first (1280 / 640)";
  // A marker the width rule could not produce here: if it survives the call, passing false really
  // skipped that rule.
  guiControl::ydashval = -1;
  bg->pixelInset = {0, 0, 640, 360};
  ScreenLayout::fillScreen(*bg, false);
  EXPECT_EQ(bg->pixelInset, Rect(0, 0, 1024, 768));
  EXPECT_EQ(guiControl::ydashval, -1.0f);
}

TEST_F(LayoutTest, InTheLandscapeFrameSizingFollowsTheAreaAndBackdropsStillCoverTheScreen) {
  struct Case {
    int w, h;
    float width, height;  // of a 256 x 128 image
  } cases[] = {
      {2560, 1080, 384, 192},  // the area is 1920 wide: as on a 1920 x 1080 screen
      {3440, 1440, 512, 256},
      {720, 1280, 144, 72},    // portrait: the short side
      {1280, 720, 256, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    sy::Engine::get().reset();
    sy::Screen::setSize(c.w, c.h);
    sy::ScreenImage* img = image("button", {0.5f, 0.5f, 1}, {0, 0, 256, 128});
    // The frame has to be set before sizing, since it decides which width the rule uses: 720 for a
    // 720 x 1280 window, so 256 * 720 / 1280 = 144.
    img->frame = sy::ScreenFrame::Landscape;
    ScreenLayout::sizeToScreenWidth(*img);
    EXPECT_FLOAT_EQ(img->pixelInset.width, c.width);
    EXPECT_FLOAT_EQ(img->pixelInset.height, c.height);
    sy::ScreenImage* bg = image("bg", {0, 0, 0}, {0, 0, 1280, 720});
    bg->frame = sy::ScreenFrame::Landscape;
    ScreenLayout::fillScreen(*bg);
    // The backdrop must reach the window's edges even though its frame is smaller, so the drawn
    // rectangle is compared and not the inset.
    EXPECT_EQ(bg->screenRect(), Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h)));
  }
}

TEST_F(LayoutTest, CoverGrowsABackdropThatLeavesTheWindowBareKeepingItsShape) {
  struct Case {
    int w, h;
    Rect before, after;  // the rectangle on screen
  } cases[] = {
      {1280, 720, {0, 0, 1280, 800}, {0, 0, 1280, 800}},        // covers already: left alone
      {720, 1280, {0, 0, 720, 450}, {-664, 0, 2048, 1280}},     // portrait: grows by the height, centred
      {1024, 768, {0, 0, 1024, 640}, {-102.4f, 0, 1228.8f, 768}},
      {800, 480, {100, 0, 400, 480}, {0, -240, 800, 960}},      // too narrow: grows by the width
  };
  // In the portrait case the height needs 1280 / 450 = 2.844 times, so the width becomes 720 *
  // 2.844 = 2048 and x is (720 - 2048) / 2 = -664. The last case doubles to fit the width and
  // overhangs by 240 above and below.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    sy::Engine::get().reset();
    sy::Screen::setSize(c.w, c.h);
    // The image sits a quarter of the way across, and the inset takes those pixels off again, so
    // it is drawn at the intended place. Growing it must allow for the position as well as the
    // inset.
    sy::ScreenImage* bg = image("bg", {0.25f, 0, 0}, {c.before.x - 0.25f * c.w, c.before.y, c.before.width, c.before.height});
    ScreenLayout::coverScreen(*bg);
    const Rect r = bg->screenRect();
    EXPECT_NEAR(r.x, c.after.x, 0.01f);
    EXPECT_NEAR(r.y, c.after.y, 0.01f);
    EXPECT_NEAR(r.width, c.after.width, 0.01f);
    EXPECT_NEAR(r.height, c.after.height, 0.01f);
  }
}

TEST_F(LayoutTest, LeftAndBottomEdgesHitRightAndTopDoNot) {
  // 800 x 600: left = 0.25 * 800 + 10 = 210, bottom = 0.5 * 600 + 20 = 320.
  sy::ScreenImage* img = image("btn", {0.25f, 0.5f, 1}, {10, 20, 100, 50});
  ASSERT_EQ(img->screenRect(), Rect(210, 320, 100, 50));
  struct Case {
    Vec2 p;
    bool hit;
  } cases[] = {
      {{210, 320}, true},       {{210, 345}, true},   {{250, 320}, true},
      {{309.99f, 369.99f}, true}, {{310, 345}, false}, {{250, 370}, false},
      {{209.99f, 345}, false},  {{250, 319.99f}, false},
  };
  // The right edge at 210 + 100 = 310 and the top at 320 + 50 = 370 are already outside, so images
  // that share an edge cannot both be hit there.
  for (const auto& c : cases)
    EXPECT_EQ(ScreenLayout::hits(img, c.p), c.hit) << c.p.x << ", " << c.p.y;
  EXPECT_FALSE(ScreenLayout::hits(nullptr, {250, 345}));
}

TEST_F(LayoutTest, EveryContainingButtonFiresInTestOrder) {
  sy::ScreenImage* a = image("a", {0, 0, 1}, {0, 0, 200, 200});
  sy::ScreenImage* b = image("b", {0, 0, 1}, {100, 100, 200, 200});
  sy::ScreenImage* c = image("c", {0, 0, 1}, {500, 500, 10, 10});
  std::vector<std::string> log;
  ButtonSet set;
  // The order of adding differs from the order of creation, which shows that callbacks follow the
  // former. The point 150, 150 lies in both a and b, and the count returned is the number of
  // callbacks run.
  set.add(b, [&] { log.push_back("b"); }).add(c, [&] { log.push_back("c"); }).add(a, [&] { log.push_back("a"); });
  EXPECT_EQ(set.click({150, 150}), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  log.clear();
  EXPECT_EQ(set.click({50, 50}), 1);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  log.clear();
  EXPECT_EQ(set.click({700, 50}), 0);
  EXPECT_TRUE(log.empty());

  // The set still has an entry for b after its object is gone; the click has to pass over it and
  // go on to a.
  sy::Engine::get().destroyImmediate(&b->gameObject());
  EXPECT_EQ(set.click({150, 150}), 1) << "a destroyed button is skipped";
}

TEST_F(LayoutTest, PressTriggeredActsOnceHoldTriggeredEveryFrame) {
  for (Trigger trigger : {Trigger::Press, Trigger::Hold}) {
    // Starting the engine afresh also restarts the frame count, so both triggers can be checked
    // against the same frame numbers.
    sy::Engine::get().reset();
    sy::Screen::setSize(800, 600);
    image("btn", {0, 0, 1}, {0, 0, 100, 100});
    auto* screen = sy::Engine::get().createObject("screen")->addComponent<LayoutTestScreen>();
    screen->trigger = trigger;
    std::vector<long> frames;
    screen->buttons.add(ScreenLayout::imageNamed("btn"), [&] { frames.push_back(sy::Engine::get().frameCount()); });
    frame();                                             // 1: the screen starts
    pointer(sy::InputEvent::Type::PointerDown, {50, 50});
    frame();                                             // 2
    frame();                                             // 3
    pointer(sy::InputEvent::Type::PointerMove, {150, 50});  // slides off the button, still held
    frame();                                             // 4
    pointer(sy::InputEvent::Type::PointerMove, {60, 60});
    frame();                                             // 5
    pointer(sy::InputEvent::Type::PointerUp, {60, 60});
    frame();                                             // 6
    frame();
    // Press fires only in the frame where the pointer goes down. Hold fires while the pointer is
    // down and over the button, so it misses frame 4, resumes in 5 and stops with the release in
    // 6.
    if (trigger == Trigger::Press)
      EXPECT_EQ(frames, std::vector<long>{2});
    else
      EXPECT_EQ(frames, (std::vector<long>{2, 3, 5}));
  }
}

TEST_F(LayoutTest, AButtonSlidingInIsHitOnlyWhereItIsDrawn) {
  // The home button of the level-complete screen: from x -1 to 0.035 after 1.8 s.
  sy::ScreenImage* home = image("Homebtn", {0, 0, 0}, {0, 0, 100, 50});
  ScreenLayout::slideIn(home->gameObject(), {-1, 0.05f, 1}, {0.035f, 0.05f, 1}, 0.5f, 1.8f);
  // The start position applies at once, before the delay has run, so the button does not show at
  // its old place meanwhile.
  EXPECT_EQ(home->transform().position(), Vec3(-1, 0.05f, 1));
  // In pixels this is 28 + 50 = 78 across and 30 + 25 = 55 up, the middle of the button at rest.
  const Vec2 finalCentre{0.035f * 800 + 50, 0.05f * 600 + 25};
  int presses = 0;
  ButtonSet set;
  set.add(home, [&] { ++presses; });
  for (int i = 0; i < 10; ++i) frame();  // 1.0 s
  // The 1.8 s delay is still running, so the button spans x -800 to -700 and a click at its
  // resting place must miss.
  EXPECT_EQ(set.click(finalCentre), 0);
  for (int i = 0; i < 15; ++i) frame();  // 2.5 s: the tween is over
  EXPECT_EQ(home->transform().position(), Vec3(0.035f, 0.05f, 1));
  EXPECT_EQ(set.click(finalCentre), 1);
}

TEST_F(LayoutTest, FadeAndPopEndExactlyOnTheirValues) {
  sy::ScreenImage* star = image("LCstar1", {0.5f, 0.5f, 1}, {0, 0, 64, 64});
  // The pop starts from this scale and runs down to zero, so a nonzero value is needed to see it
  // move.
  star->gameObject().transform().setLocalScale({0.3f, 0.3f, 0.3f});
  star->color.a = 0;
  ScreenLayout::popIn(star->gameObject(), 0.5f, 0.3f);
  ScreenLayout::fadeIn(star->gameObject(), 0.3f, 0.1f, "easeInCubic");
  frame();
  frame();  // 0.2 s: the fade is running, the pop has not started
  EXPECT_GT(star->color.a, 0.0f);
  EXPECT_EQ(star->transform().localScale(), Vec3(0.3f, 0.3f, 0.3f));
  // This brings the time to 1.2 s, past the fade's end at 0.4 s and the pop's at 0.8 s. The values
  // are compared exactly because a tween must land on its target, not near it.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(star->color.a, 1.0f);
  EXPECT_EQ(star->transform().localScale(), Vec3(0, 0, 0));
  // With the scale at zero the inset alone sizes the star: 0.5 * 800 = 400, 0.5 * 600 = 300, and
  // 64 x 64.
  EXPECT_EQ(star->screenRect(), Rect(400, 300, 64, 64));
}

}  // namespace

// The classic bikes' touch controls: pictures with boxes in front of the
// camera under them (multiAnchor), and the two scanners' rules: a command
// starts only with a touch that begins on its box, and stays on until no
// finger at all is on the screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "classic_support.h"
#include "platform/ScreenImage.h"
#include "vehicles/multi.h"
#include "vehicles/multiAnchor.h"
#include "vehicles/multiKeys.h"

namespace {

using classictest::ClassicTest;
using Type = sy::InputEvent::Type;

class ClassicTouch : public ClassicTest {
 protected:
  void SetUp() override {
    ClassicTest::SetUp();
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("ClassicYard"));
  }
  // A picture at screen fractions (x, y), a side of 0.1 of the width, and the box under it.
  sy::ScreenImage* control(const std::string& box, float x, float y) {
    sy::Engine& e = sy::Engine::get();
    sy::GameObject* pic = e.createObject(box + " picture");
    pic->transform().setPosition({x, y, 10});
    pic->transform().setLocalScale({0, 0, 1});
    sy::ScreenImage* img = pic->addComponent<sy::ScreenImage>();
    sy::GameObject* o = e.createObject(box);
    o->addComponent<sy::BoxCollider>();
    multiAnchor* a = o->addComponent<multiAnchor>();
    a->image = img;
    a->sizeByWidth = 0.1f;
    return img;
  }
  static sy::Vec2 centre(sy::ScreenImage* i) { return i->screenRect().center(); }
  // Physics takes a new collider size within four steps.
  static void settle() { frames(20); }
};

TEST_F(ClassicTouch, BoxesSitUnderTheirPicturesOnEveryScreen) {
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {800, 480}, {2560, 1080}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    SetUp();
    sy::Screen::setSize(s.w, s.h);
    sy::ScreenImage* img = control("btn1", 0.85f, 0.05f);
    settle();
    const sy::Rect r = img->screenRect();
    EXPECT_FLOAT_EQ(r.width, std::min(s.w * 0.1f, s.h * 16 / 9.0f * 0.1f));
    const sy::Vec2 inside[] = {r.center(), {r.x + 2, r.y + 2}, {r.x + r.width - 2, r.y + r.height - 2}};
    for (sy::Vec2 p : inside) {
      sy::RaycastHit hit;
      ASSERT_TRUE(sy::Physics::raycastFromCamera(p, hit)) << p.x << "," << p.y;
      EXPECT_EQ(hit.gameObject()->name(), "btn1");
    }
    // The box has some depth, so a ray may catch its side a hair off the picture.
    const float m = s.w * 0.015f;
    const sy::Vec2 outside[] = {{r.x - m, r.center().y}, {r.center().x, r.y + r.height + m}};
    for (sy::Vec2 p : outside) {
      sy::RaycastHit hit;
      bool any = sy::Physics::raycastFromCamera(p, hit);
      EXPECT_TRUE(!any || hit.gameObject()->name() != "btn1") << p.x << "," << p.y;
    }
  }
}

TEST_F(ClassicTouch, MultiRaisesOnlyForTouchesThatBeginOnAButton) {
  sy::ScreenImage* drive = control("btn1", 0.85f, 0.05f);
  sy::ScreenImage* brake = control("btn2", 0.7f, 0.05f);
  sy::Engine::get().createObject("scanner")->addComponent<multi>();
  settle();
  // Down on empty road, then slid onto the throttle: nothing.
  queue(Type::TouchBegin, 1, {640, 500});
  frames(1);
  queue(Type::TouchMove, 1, centre(drive));
  frames(3);
  EXPECT_FALSE(bikemove::accelarate);
  // A second finger that begins on the throttle raises it.
  queue(Type::TouchBegin, 2, centre(drive));
  frames(1);
  EXPECT_TRUE(bikemove::accelarate);
  EXPECT_FALSE(bikemove::brake);
  // Lifting it keeps the throttle on while the first finger stays down.
  queue(Type::TouchEnd, 2);
  frames(2);
  EXPECT_TRUE(bikemove::accelarate);
  // A touch beginning on "btn2" raises the brake (a bike would spend it in one frame).
  queue(Type::TouchBegin, 3, centre(brake));
  frames(1);
  EXPECT_TRUE(bikemove::brake);
  // The screen empty: both cleared.
  queue(Type::TouchEnd, 1);
  queue(Type::TouchEnd, 3);
  frames(2);
  EXPECT_FALSE(bikemove::accelarate);
  EXPECT_FALSE(bikemove::brake);
}

TEST_F(ClassicTouch, MultipletouchKeepsLeftUntilTheScreenIsEmpty) {
  sy::ScreenImage* acc = control("Accelarate", 0.85f, 0.05f);
  acc->gameObject().addComponent<multipletouch>();
  sy::ScreenImage* left = control("Left", 0.02f, 0.05f);
  control("Right", 0.14f, 0.05f);
  settle();
  queue(Type::TouchBegin, 1, centre(left));
  frames(1);
  EXPECT_TRUE(multipletouch::left);
  queue(Type::TouchBegin, 2, centre(acc));
  frames(1);
  EXPECT_TRUE(multipletouch::acc);
  EXPECT_TRUE(multipletouch::left);
  EXPECT_FALSE(multipletouch::right);
  queue(Type::TouchEnd, 1);
  frames(2);
  EXPECT_TRUE(multipletouch::left) << "one finger is still down";
  queue(Type::TouchEnd, 2);
  frames(2);
  EXPECT_FALSE(multipletouch::left);
  EXPECT_FALSE(multipletouch::acc);
}

TEST_F(ClassicTouch, AccelarateOutsideTheScannersPictureRaisesNothing) {
  sy::ScreenImage* accPic = control("Accelarate", 0.85f, 0.05f);
  // The scanner's own picture sits elsewhere on the screen.
  sy::GameObject* pad = sy::Engine::get().createObject("pad");
  pad->transform().setPosition({0.4f, 0.6f, 10});
  pad->transform().setLocalScale({0, 0, 1});
  pad->addComponent<sy::ScreenImage>()->pixelInset = {0, 0, 200, 200};
  pad->addComponent<multipletouch>();
  settle();
  queue(Type::TouchBegin, 1, centre(accPic));
  frames(1);
  EXPECT_FALSE(multipletouch::acc);
  // With the scanner's picture over the button, the same touch raises it.
  queue(Type::TouchEnd, 1);
  frames(1);
  pad->transform().setPosition(accPic->gameObject().transform().position());
  queue(Type::TouchBegin, 2, centre(accPic));
  frames(1);
  EXPECT_TRUE(multipletouch::acc);
}

TEST_F(ClassicTouch, KeysAndMouseRideTheTouchCourses) {
  sy::ScreenImage* drive = control("btn1", 0.85f, 0.05f);
  sy::Engine& e = sy::Engine::get();
  e.createObject("scanner")->addComponent<multi>();
  e.createObject("keys")->addComponent<multiKeys>();
  settle();
  queue(Type::KeyDown, 0, {}, "up");
  frames(3);
  EXPECT_TRUE(bikemove::accelarate) << "held up keeps the throttle on past the scanner";
  queue(Type::KeyUp, 0, {}, "up");
  frames(2);
  EXPECT_FALSE(bikemove::accelarate);
  queue(Type::KeyDown, 0, {}, "down");
  frames(1);
  EXPECT_TRUE(bikemove::brake);
  queue(Type::KeyDown, 0, {}, "left");
  frames(1);
  EXPECT_TRUE(tiltrigth::rightrot) << "left leans back, as the tilt-back button does";
  queue(Type::KeyUp, 0, {}, "left");
  frames(1);
  EXPECT_FALSE(tiltrigth::rightrot);
  // The mouse pressed on the throttle picture holds it until released.
  queue(Type::PointerDown, 0, centre(drive));
  frames(3);
  EXPECT_TRUE(bikemove::accelarate);
  queue(Type::PointerUp, 0, centre(drive));
  frames(2);
  EXPECT_FALSE(bikemove::accelarate);
  // Pressed elsewhere and slid on, it does nothing, like a finger.
  queue(Type::PointerDown, 0, {640, 500});
  frames(1);
  queue(Type::PointerMove, 0, centre(drive));
  frames(2);
  EXPECT_FALSE(bikemove::accelarate);
}

TEST_F(ClassicTouch, KeysRideTheMultiTouchBike) {
  sy::ScreenImage* acc = control("Accelarate", 0.85f, 0.05f);
  acc->gameObject().addComponent<multipletouch>();
  sy::Engine::get().createObject("keys")->addComponent<multiKeys>()->bike = "newbike1";
  settle();
  queue(Type::KeyDown, 0, {}, "up");
  queue(Type::KeyDown, 0, {}, "left");
  frames(2);
  EXPECT_TRUE(multipletouch::acc);
  EXPECT_TRUE(multipletouch::left);
  EXPECT_FALSE(multipletouch::right);
  EXPECT_FALSE(bikemove::accelarate);
  queue(Type::KeyUp, 0, {}, "up");
  queue(Type::KeyUp, 0, {}, "left");
  frames(2);
  EXPECT_FALSE(multipletouch::acc);
  EXPECT_FALSE(multipletouch::left);
}

}  // namespace

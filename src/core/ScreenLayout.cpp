/*
 * Sizes, places and hit-tests screen images for the menu screens. Sizing reads an image's current
 * inset, passes it through the class-wide results of guiControl and writes a new inset, so the
 * results must be used before the next calculation. Placing sets a position at once or hands a
 * tween to the platform. ButtonSet joins the pointer trigger to the rectangle test and runs the
 * action of each button hit.
 */
#include "core/ScreenLayout.h"

#include <algorithm>

#include "core/guiControl.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace ScreenLayout {

sy::ScreenImage* imageNamed(const std::string& objectName) {
  sy::GameObject* o = sy::Engine::get().find(objectName);
  sy::ScreenImage* img = o ? o->getComponent<sy::ScreenImage>() : nullptr;
  if (!img)
    sy::log::error("scene '" + sy::Engine::get().sceneName() + "' has no " +
                   (o ? "screen image on object '" : "object '") + objectName + "'");
  return img;
}

void sizeToScreenWidth(sy::ScreenImage& image, float ox, float oy) {
  const float w0 = image.pixelInset.width, h0 = image.pixelInset.height;
  // Both sizes end up as divisors in guiControl, so a zero must stop here.
  if (w0 == 0.0f || h0 == 0.0f) {
    sy::log::error("screen image '" + image.name() + "' has a zero-sized inset and cannot be sized to the screen");
    return;
  }
  guiControl::buttoncalculations(w0, h0, kPageRes, kMinScreen);
  // The width of the image's frame: the screen's, or the landscape area's.
  const float w = image.frameRect().width;
  // For a 320 x 160 inset in a frame 640 wide, ydashval is 4 and zval is 8, which gives 160 x 80.
  // A second call would start from 160 x 80 and shrink the image again.
  image.pixelInset = {ox, oy, w / guiControl::ydashval, w / guiControl::zval};
}

sy::ScreenImage* sizeToScreenWidth(const std::string& objectName, float ox, float oy) {
  sy::ScreenImage* img = imageNamed(objectName);
  if (img) sizeToScreenWidth(*img, ox, oy);
  return img;
}

void fillScreen(sy::ScreenImage& image, bool runCalculations) {
  // Must run before the inset is overwritten, as it needs the authored size; the results stay
  // behind in guiControl's shared fields.
  if (runCalculations && image.pixelInset.width != 0.0f && image.pixelInset.height != 0.0f)
    guiControl::buttoncalculations(image.pixelInset.width, image.pixelInset.height, kPageRes, kMinScreen);
  const float w = static_cast<float>(sy::Screen::width()), h = static_cast<float>(sy::Screen::height());
  if (image.frame == sy::ScreenFrame::Screen) {
    image.pixelInset = {0, 0, w, h};
    return;
  }
  // A backdrop in a smaller frame still covers the whole window.
  const sy::Rect f = image.frameRect();
  const sy::Vec3 p = image.transform().position();
  // Cancels the frame's origin and the image's position within it. With a frame at x 160, 960
  // wide, and position 0.5, the inset x is -640, and 160 + 480 - 640 = 0, the window's left edge.
  image.pixelInset = {-f.x - p.x * f.width, -f.y - p.y * f.height, w, h};
}

sy::ScreenImage* fillScreen(const std::string& objectName, bool runCalculations) {
  sy::ScreenImage* img = imageNamed(objectName);
  if (img) fillScreen(*img, runCalculations);
  return img;
}

void coverScreen(sy::ScreenImage& image) {
  const float w = static_cast<float>(sy::Screen::width()), h = static_cast<float>(sy::Screen::height());
  const sy::Rect r = image.screenRect();
  if (r.width <= 0 || r.height <= 0) return;
  if (r.x <= 0 && r.y <= 0 && r.xMax() >= w && r.yMax() >= h) return;
  // The larger ratio covers both directions. In a 1280 x 720 window, a 1280 x 600 rectangle at (0,
  // 60) gets k = 1.2 and becomes 1536 x 720 at (-128, 0).
  const float k = std::max(w / r.width, h / r.height);
  const float nw = r.width * k, nh = r.height * k;
  const sy::Rect& in = image.pixelInset;
  // The inset is changed by the difference between the old and new rectangles, so whatever the
  // frame and position add to it is kept.
  image.pixelInset = {in.x + (w - nw) * 0.5f - r.x, in.y + (h - nh) * 0.5f - r.y, in.width + nw - r.width,
                      in.height + nh - r.height};
}

void place(sy::GameObject& object, const sy::Vec3& position) { object.transform().setPosition(position); }

sy::Tween::Id moveTo(sy::GameObject& object, const sy::Vec3& end, float time, float delay, const std::string& ease) {
  sy::TweenArgs a;
  a.axis = sy::TweenAxis::All;
  a.value = end;
  a.time = time;
  a.delay = delay;
  a.ease = ease;
  return sy::Tween::moveTo(&object, a);
}

sy::Tween::Id slideIn(sy::GameObject& object, const sy::Vec3& start, const sy::Vec3& end, float time, float delay,
                      const std::string& ease) {
  // Placed at once, so the object waits at the start during the delay and the tween begins from
  // there.
  place(object, start);
  return moveTo(object, end, time, delay, ease);
}

sy::Tween::Id fadeIn(sy::GameObject& object, float time, float delay, const std::string& ease) {
  sy::TweenArgs a;
  a.value = 1.0f;
  a.time = time;
  a.delay = delay;
  a.ease = ease;
  return sy::Tween::fadeTo(&object, a);
}

sy::Tween::Id popIn(sy::GameObject& object, float time, float delay) {
  sy::TweenArgs a;
  a.axis = sy::TweenAxis::All;
  a.value = sy::Vec3(0, 0, 0);
  a.time = time;
  a.delay = delay;
  a.ease = "easeInOutElastic";
  return sy::Tween::scaleTo(&object, a);
}

std::optional<sy::Vec2> pointerTrigger(Trigger trigger) {
  const bool on = trigger == Trigger::Press ? sy::Input::getMouseButtonDown(0) : sy::Input::getMouseButton(0);
  if (!on) return std::nullopt;
  return sy::Input::mousePosition();
}

bool hits(const sy::ScreenImage* image, sy::Vec2 point) {
  return image && image->hitTest(point);
}

ButtonSet& ButtonSet::add(sy::ScreenImage* image, std::function<void()> action) {
  buttons_.push_back({sy::Ref<sy::ScreenImage>(image), std::move(action)});
  return *this;
}

// Each image is looked up and tested only when its turn comes, so an earlier action can move or
// destroy a later button. An action must not add to this set, since growing the vector would
// invalidate the loop. A hit counts even when the button has no action.
int ButtonSet::click(sy::Vec2 point) const {
  int acted = 0;
  for (const Button& b : buttons_) {
    if (!hits(b.image.get(), point)) continue;
    ++acted;
    if (b.action) b.action();
  }
  return acted;
}

// With Hold, the actions run again on every frame the button stays down.
int ButtonSet::poll(Trigger trigger) const {
  std::optional<sy::Vec2> p = pointerTrigger(trigger);
  return p ? click(*p) : 0;
}

}  // namespace ScreenLayout

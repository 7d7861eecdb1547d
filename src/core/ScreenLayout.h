#pragma once
// The three patterns every menu-like screen is built from, so screens do not
// repeat them:
//
//  - Sizing: an image authored for the 1280-pixel design page keeps its share
//    of the width of its frame (the screen, or the centred landscape area of
//    ScreenArea.h): width = W * w0 / 1280, height = W * h0 / 1280, from its
//    current (authored) inset w0 x h0. Apply once per image per scene load,
//    since the result becomes the next input. A full-screen background takes
//    the inset (0, 0, W, H) instead (in a landscape frame, offset so that it
//    still covers the whole window).
//  - Placing: positions are frame fractions (x, y; z orders drawing), set at
//    once or reached through the tweening service: a move to an end position
//    (world space), a fade of the alpha to 1, a pop of the scale to (0, 0, 0)
//    with easeInOutElastic.
//  - Hit-testing: when pointer button 0 went down this frame (press-triggered
//    screens) or is held (hold-triggered screens, which act every frame), the
//    pointer position (pixels from the bottom-left) is tested against each
//    button's screen rectangle as drawn at this moment, in a fixed order;
//    every button containing it acts, the test does not stop at the first.
//    Left and bottom edges are inside, right and top edges outside.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ScreenImage.h"
#include "platform/Tween.h"

namespace ScreenLayout {

// The design page the images are authored for, and the divisor that cancels out.
inline constexpr float kPageRes = 1280.0f;
inline constexpr float kMinScreen = 480.0f;

// --- sizing -------------------------------------------------------------
// The screen image of the first active object of that name; null (and a
// logged error naming it) when there is none.
sy::ScreenImage* imageNamed(const std::string& objectName);

// Width-scaled sizing through guiControl.buttoncalculations; the inset
// becomes (ox, oy, W / ydashval, W / zval). Images must be authored with a
// non-zero size: a zero one is left as it is and logged.
void sizeToScreenWidth(sy::ScreenImage& image, float ox = 0, float oy = 0);
sy::ScreenImage* sizeToScreenWidth(const std::string& objectName, float ox = 0, float oy = 0);

// Inset (0, 0, W, H). With `runCalculations` the width rule's arithmetic runs
// first and its result is ignored, as the level-complete screens do.
void fillScreen(sy::ScreenImage& image, bool runCalculations = true);
sy::ScreenImage* fillScreen(const std::string& objectName, bool runCalculations = true);

// Grows the image, keeping its shape and centred on the window, when its
// rectangle leaves part of the window bare; one that covers it is left alone.
void coverScreen(sy::ScreenImage& image);

// --- placing ------------------------------------------------------------
// Sets the world position (screen fractions and z) at once.
void place(sy::GameObject& object, const sy::Vec3& position);
// Tween of the world position to `end`; the start is the position when the
// delay is over.
sy::Tween::Id moveTo(sy::GameObject& object, const sy::Vec3& end, float time, float delay,
                     const std::string& ease = "");
// place(start), then moveTo(end).
sy::Tween::Id slideIn(sy::GameObject& object, const sy::Vec3& start, const sy::Vec3& end, float time, float delay,
                      const std::string& ease = "");
// Alpha to 1.
sy::Tween::Id fadeIn(sy::GameObject& object, float time, float delay, const std::string& ease = "");
// Scale to (0, 0, 0) with easeInOutElastic.
sy::Tween::Id popIn(sy::GameObject& object, float time, float delay);

// --- hit-testing ----------------------------------------------------------
enum class Trigger {
  Press,  // pointer button 0 went down this frame
  Hold,   // pointer button 0 is held this frame
};

// The pointer position (pixels, bottom-left origin) when the trigger holds
// this frame.
std::optional<sy::Vec2> pointerTrigger(Trigger trigger);

// Whether `point` lies in the image's screen rectangle at this moment, as
// the screens test it: by rectangle alone (a hidden image still has one).
// A destroyed image (null) is never hit.
bool hits(const sy::ScreenImage* image, sy::Vec2 point);

// A screen's buttons in their test order, each with its action.
class ButtonSet {
 public:
  ButtonSet& add(sy::ScreenImage* image, std::function<void()> action);
  // Tests every button in order; each one containing `point` acts. Returns
  // how many acted. Actions may change the screen (the next buttons are
  // tested as they are then).
  int click(sy::Vec2 point) const;
  // pointerTrigger, then click; 0 when the trigger does not hold.
  int poll(Trigger trigger) const;
  size_t size() const { return buttons_.size(); }
  // The image of button i in test order (null once destroyed).
  sy::ScreenImage* image(size_t i) const { return i < buttons_.size() ? buttons_[i].image.get() : nullptr; }

 private:
  struct Button {
    sy::Ref<sy::ScreenImage> image;
    std::function<void()> action;
  };
  std::vector<Button> buttons_;
};

}  // namespace ScreenLayout

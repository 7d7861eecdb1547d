#pragma once
// The tweening service: moves, scales and fades scene objects over time.
//
//   sy::Tween::moveTo(panel, {.axis = sy::TweenAxis::X, .value = 0.5f, .time = 0.4f, .ease = "easeOutQuint"});
//   sy::Tween::scaleTo(button, {.value = 0.0f, .time = 0.2f});            // uniform scale to zero
//   sy::Tween::fadeFrom(title, {.value = 0.0f, .time = 1, .delay = 0.5f});
//
// Rules a screen can rely on:
//  - A tween waits its delay, then takes its start from the property's value
//    at that moment; a "from" tween instead sets the given start value and
//    runs back to the value the property had then. Nothing is touched while
//    the delay runs.
//  - When a tween starts it stops every other started tween of the same
//    property on the same object (overlapping axes of position or scale;
//    world and local position count as one property). A tween still waiting
//    its delay is not affected, and stops the others when it starts itself.
//    A stopped tween ends silently: no callback, no message.
//  - Time is scaled game time; at time scale 0 nothing moves. A tween ends
//    exactly on its end value, so screens may compare with ==. (World
//    positions under a rotated or scaled parent are as exact as the
//    parent's transform allows; local positions, scale and alpha are exact.)
//  - Tweens run in frame phase 6, after the every-frame hooks and timed
//    routines. One requested during a frame starts counting from the moment
//    of the request, so a tween requested in update() has not moved yet when
//    that frame's after-frame hooks run (a "from" tween has set its start).
//  - Tweens keep running while their object is inactive; a tween whose
//    object is destroyed (or about to be, at the end of the frame) ends
//    silently.
//  - Alpha drives every AlphaCarrier component (screen images, screen texts,
//    renderers) of the object and of all its descendants, each from its own
//    current alpha; carriers added after the tween started are left alone.
//  - On completion the end value is set, then onComplete runs, then the
//    operation `oncomplete` (if named) is sent as a message to
//    `oncompleteTarget` (the tweened object when null). Both may request new
//    tweens.
//  - Easing curves by name, any case: "linear", "easeInQuad", "easeInCubic",
//    "easeOutSine", "easeOutQuint", "easeOutExpo", "easeOutElastic",
//    "easeInOutElastic", "spring". No name means easeOutExpo; an unknown
//    name logs a warning and uses easeOutExpo.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"

namespace sy {

enum class TweenAxis { X, Y, Z, All };

enum class Ease { Linear, EaseInQuad, EaseInCubic, EaseOutSine, EaseOutQuint, EaseOutExpo, EaseOutElastic,
                  EaseInOutElastic, Spring };

// A single number or a vector. A number with TweenAxis::All applies to all
// three axes; a vector with a single axis uses that axis's component.
struct TweenValue {
  Vec3 v;
  bool isVector = false;
  TweenValue() = default;
  TweenValue(float f) : v{f, f, f} {}
  TweenValue(double d) : TweenValue(static_cast<float>(d)) {}
  TweenValue(int i) : TweenValue(static_cast<float>(i)) {}
  TweenValue(const Vec3& x) : v(x), isVector(true) {}
};

struct TweenArgs {
  TweenAxis axis = TweenAxis::All;  // position and scale; ignored by fades
  TweenValue value{};               // end value, or the start value of a "from" tween
  bool local = false;               // position only: local instead of world space
  float time = 1.0f;                // seconds of scaled time; 0 jumps to the end when it starts
  float delay = 0.0f;
  std::string ease{};               // empty: easeOutExpo
  std::function<void()> onComplete{};
  std::string oncomplete{};         // operation sent as a message on completion
  GameObject* oncompleteTarget = nullptr;
};

class Tween {
 public:
  using Id = uint64_t;

  // Puts the service into frame phase 6 (Engine hooks().tweens), with no
  // tweens pending. Requests install it too when nothing is installed.
  static void install();

  // Each returns an id (0 when the target is null, destroyed or about to be).
  static Id moveTo(GameObject* target, const TweenArgs& args);
  static Id moveFrom(GameObject* target, const TweenArgs& args);
  static Id scaleTo(GameObject* target, const TweenArgs& args);
  static Id scaleFrom(GameObject* target, const TweenArgs& args);
  static Id fadeTo(GameObject* target, const TweenArgs& args);
  static Id fadeFrom(GameObject* target, const TweenArgs& args);

  // Ends the object's tweens (waiting or running) silently.
  static void stopAll(GameObject* target);
  static void stop(Id id);
  // Waiting or running.
  static bool isActive(Id id);
  static size_t count();
  static size_t count(const GameObject* target);
  // Drops every tween silently (tests, engine reset).
  static void clear();

  // Phase 6: the engine calls it through the hook; dt is informational,
  // progress follows the engine's scaled clock.
  static void advance(float dt);

  // Curves. parseEase is case-insensitive; false for an unknown name.
  static bool parseEase(const std::string& name, Ease& out);
  // Normalised curve: 0 at t <= 0, 1 at t >= 1; elastic and spring curves
  // overshoot in between.
  static float curve(Ease e, float t);
  static float evaluate(Ease e, float start, float end, float t) { return start + (end - start) * curve(e, t); }
};

}  // namespace sy

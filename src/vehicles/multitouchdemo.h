#pragma once
// The truck's input. Every frame it turns touches, the mouse, the keys and a
// gamepad into four class-wide flags that the truck reads every physics
// step. Several inputs combine: flags are only ever set while a frame's
// input is applied, and cleared once at its start.
//
// Keys: the arrows always drive (up drive, down brake, left tilt back, right
// tilt forward), and each action has a second key the player may change on
// the settings screen (W, S, A, D by default), kept in the stored settings
// under "sy.key.<action>". Escape, or the pause action's key (P), pauses.
// Gamepad: right trigger (or A) drives, left trigger (or B) brakes, the left
// stick (or the pad's left and right) tilts, Start pauses.

#include <string>
#include <vector>

#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class multitouchdemo : public sy::Component {
  SY_COMPONENT(multitouchdemo)
 public:
  sy::Ref<sy::ScreenImage> buttonDrive, buttonDriveBackwards, buttonTurnLeft, buttonTurnRight;

  static inline bool accelG = false;    // drive
  static inline bool deAccelG = false;  // brake / reverse
  static inline bool Left = false;      // tilt back
  static inline bool Right = false;     // tilt forward

  void start() override;
  void update() override;
  // Applies one screen position (pixels from the bottom-left) to the flags.
  void MovementControl(sy::Vec2 position);
  // Sizes the four buttons from the screen width (again after a resize).
  void layoutButtons();

  // --- key bindings ---
  enum class Action { Drive, Brake, TiltBack, TiltForward, Pause };
  struct Binding {
    Action action;
    const char* name;      // "drive": the stored key is "sy.key.drive"
    const char* caption;   // "Drive"
    const char* fixedKey;  // always works: "up"
    std::string padButton;  // a known pad's button that works too, "gamepad a" (a string: read every frame without allocating)
    const char* defaultKey;
    std::string key;  // the player's key now
  };
  // Every action with its keys, as the settings and help screens list them.
  static const std::vector<Binding>& bindings();
  // Sets an action's second key and stores it. Refused (false) for a key that
  // is not a plain key name or that another action already uses.
  static bool rebind(Action action, const std::string& key);
  // Back to W, S, A, D, P.
  static void resetBindings();
  // Re-reads the stored keys (after the store was opened or changed outside).
  static void reloadBindings();
  // Whether the action's keys are held / went down this frame.
  static bool held(Action action);
  static bool pressed(Action action);
  // "Drive: Up / W", one line an action.
  static std::vector<std::string> bindingLines();

  // Gamepad thresholds: a trigger past this drives or brakes, the stick past this tilts.
  static constexpr float kTriggerOn = 0.3f;
  static constexpr float kStickOn = 0.5f;

 private:
  int laidOutWidth_ = 0;
};

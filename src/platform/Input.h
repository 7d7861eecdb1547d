#pragma once
// Input state as the game reads it, sampled once per frame (phase 2).
//
// Sources (the window, a script, tests) queue raw events at any time; the
// next beginFrame() applies them in order, so "went down this frame" and
// "went up this frame" cover everything that arrived since the last frame.
// Key names are lower-case as a player reads them: "up", "space", "page up",
// "a", "1", "joystick 1 button 0", and a known pad's buttons by their place:
// "gamepad a", "gamepad b", "gamepad x", "gamepad y", "gamepad start",
// "gamepad back", "gamepad guide", "gamepad left shoulder", "gamepad right
// shoulder", "gamepad left stick", "gamepad right stick", "gamepad dpad up"
// (down, left, right). Pointer and touch positions are pixels
// from the bottom-left corner. The first touch also acts as pointer button 0.
//
// Axes: "Horizontal" and "Vertical" come from the arrows and WASD, -1, 0 or 1
// (no smoothing, so replays are exact), and with none of those keys held from
// the first gamepad's left stick; "Mouse X"/"Mouse Y" are the pointer
// movement this frame in pixels x 0.1; "Mouse ScrollWheel" is wheel notches
// x 0.1. Gamepad axes of the first pad: "Left Stick X" and "Left Stick Y"
// (-1..1, right and up positive, with a dead zone), "Left Trigger" and
// "Right Trigger" (0..1). A scripted value for an axis ("axis NAME VALUE")
// sets it exactly as a pad would, and overrides the keys until set back to 0.

#include <string>
#include <vector>

#include "platform/Math.h"

namespace sy {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Type {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    Axis,
    Accel,
    Wheel
  };
  Type type = Type::KeyDown;
  std::string name;  // key or axis name
  int id = 0;        // pointer button or finger id
  Vec2 position;
  float value = 0;  // axis value, wheel notches
  Vec3 vector;      // acceleration in g
};

// Something that feeds input events once per frame, before sampling.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of frame `frame` (counting from 1).
  virtual void feed(long frame) = 0;
};

class Input {
 public:
  static void queue(const InputEvent& e);
  static void addSource(InputSource* s);
  static void removeSource(InputSource* s);
  // Phase 2: lets sources feed, applies queued events, updates touches.
  static void beginFrame(long frame);
  static void reset();
  // Sees every event as it is applied, with its frame (the run recorder).
  using Observer = void (*)(long frame, const InputEvent& e);
  static void setObserver(Observer o);
  // Takes events from the game as they are queued (a watched run's controls:
  // the player's keys must not drive the run being watched). True keeps the
  // event from the game; it is neither applied nor observed.
  using Capture = bool (*)(const InputEvent& e);
  static void setCapture(Capture c);

  static bool getKey(const std::string& name);
  static bool getKeyDown(const std::string& name);
  static bool getKeyUp(const std::string& name);
  static bool anyKey();
  static bool anyKeyDown();
  // The names of the keys that went down this frame (key remapping).
  static std::vector<std::string> keysDown();
  // The names of the keys held now, in name order (a recorded run starts with them).
  static std::vector<std::string> keysHeld();

  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static Vec2 mousePosition();

  static int touchCount();
  static const Touch& getTouch(int index);
  static const std::vector<Touch>& touches();
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool on);

  static float getAxis(const std::string& name);
  static float getAxisRaw(const std::string& name) { return getAxis(name); }
  static Vec3 acceleration();
};

}  // namespace sy
